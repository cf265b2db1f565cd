// The tools' keys, read from the tool table.
#include "host/desk/tool_keys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/desk/tool_table.h"
#include "host/output/ascii.h"

namespace host {
namespace {

std::string binding_text(const desk::ToolEntry& e) { return std::string("Ctrl+") + (e.shift ? "Shift+" : "") + e.key; }

}  // namespace

std::optional<desk::Tool> tool_key_for(std::string_view key, bool shift) {
    for (const desk::ToolEntry& e : desk::tool_table())
        if (e.shift == shift && ascii::same_ignoring_case(e.key, key)) return e.tool;
    return std::nullopt;
}

std::string_view tool_key_text(desk::Tool tool) {
    static const auto texts = [] {  // the table never changes, so each text is written out once
        std::vector<std::string> t;
        for (const desk::ToolEntry& e : desk::tool_table()) t.push_back(binding_text(e));
        return t;
    }();
    auto table = desk::tool_table();
    for (std::size_t k = 0; k < table.size(); ++k)
        if (table[k].tool == tool) return texts[k];
    return {};
}

const char* tool_keys_help() {
    static const std::string text = [] {  // the table never changes, so the text is written out once
        std::string t;
        for (const desk::ToolEntry& e : desk::tool_table()) {
            std::string keys = binding_text(e);
            keys.resize(std::max<std::size_t>(keys.size() + 1, 16), ' ');
            t += "  " + keys + e.does + "\n";
        }
        return t;
    }();
    return text.c_str();
}

std::string tool_keys_markdown() {
    std::string t = "| Keys | What they do |\n|---|---|\n";
    for (const desk::ToolEntry& e : desk::tool_table()) t += "| " + binding_text(e) + " | " + e.does + " |\n";
    return t;
}

}  // namespace host
