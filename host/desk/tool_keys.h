// The keys that pick and use the drawing tools in the window and on the page:
// Ctrl with a letter (or an arrow), which the program ignores at its command
// loop. Each tool's key is in its entry of the tool table (tool_table.h);
// these read it for the window, the page, --help and the README.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/desk/input.h"

namespace host {

// The tool whose key is Ctrl (and Shift) with `key`: a letter in either
// case, or "Left", "Right", "Up" or "Down"; nullopt for a key that is no
// tool's.
std::optional<desk::Tool> tool_key_for(std::string_view key, bool shift);

// A tool's key as the help writes it: "Ctrl+Shift+R" and the like.
std::string_view tool_key_text(desk::Tool tool);

// The key reference as --help prints it, one tool per line.
const char* tool_keys_help();

// The same reference as the README's Markdown table.
std::string tool_keys_markdown();

}  // namespace host
