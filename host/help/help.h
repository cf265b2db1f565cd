// The one reference of every key and mouse action, the program's and the
// host's, that the panel, the page and the README all show.
#pragma once

#include <span>
#include <string>

namespace host::help {

enum class HelpPart { Program, Mouse, Window, Panel };

struct HelpRow {
    HelpPart part;
    const char* keys;
    const char* action;
};

std::span<const HelpRow> help_rows();
const char* help_part_title(HelpPart part);

// A row's text without its Markdown (code marks, the escaped bar), for a
// panel; a backquote written as code (the backquote key) stays.
std::string help_plain(const char* text);

// The reference as Markdown tables, one per part, as the README has it.
std::string help_markdown();

// The key that hides and shows the panel; the program never sees it.
constexpr const char* kPanelKeyName = "Shift+F11";

}  // namespace host::help
