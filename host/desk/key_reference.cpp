// The manual page's key reference, made from the help and tool tables.
#include "host/desk/key_reference.h"

#include "host/desk/tool_keys.h"
#include "host/desk/tool_table.h"
#include "host/help/help.h"

namespace host {
namespace {

// scdoc reads * and _ as the start of bold and underlined text: written with
// a backslash, they stand for themselves.
std::string scdoc_text(const std::string& plain) {
    std::string out;
    for (char c : plain) {
        if (c == '*' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// One entry of a part: the keys in bold, what they do indented below them.
void entry(std::string& out, const std::string& keys, const std::string& does) {
    out += "*" + scdoc_text(keys) + "*\n\t" + scdoc_text(does) + "\n\n";
}

}  // namespace

std::string key_reference_scdoc() {
    std::string out;
    bool first = true;
    help::HelpPart part{};
    for (const help::HelpRow& row : help::help_rows()) {
        if (first || row.part != part) {
            out += std::string("## ") + help::help_part_title(row.part) + "\n\n";
            part = row.part;
            first = false;
        }
        entry(out, help::help_plain(row.keys), help::help_plain(row.action));
    }
    out += "## The drawing tools' keys\n\n";
    for (const desk::ToolEntry& t : desk::tool_table()) entry(out, std::string(tool_key_text(t.tool)), t.does);
    return out;
}

}  // namespace host
