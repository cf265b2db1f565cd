// The manual page `man mosaiko` shows, read back as man renders it: its key
// reference holds every row of the help table and every drawing tool's Ctrl
// key, each with what it does, in the tables' order.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "host/desk/tool_keys.h"
#include "host/desk/tool_table.h"
#include "host/help/help.h"

namespace {

// Every run of white space as one space: man breaks and fills lines as it likes.
std::string squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (space && (out.empty() || out.back() == ' ')) continue;
        out += space ? ' ' : c;
    }
    return out;
}

std::string rendered_man_page() {
    // Wide enough that man hyphenates nothing; plain text, no bold.
    std::string command =
        std::string("MANWIDTH=400 MAN_KEEP_FORMATTING= man -l -P cat '") + MOSAIKO_MAN_PAGE + "' 2>/dev/null | col -b";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    ::pclose(pipe);
    return squeezed(text);
}

TEST(ManPage, ItsKeyReferenceIsTheHelpTableAndTheToolKeys) {
    const std::string page = rendered_man_page();
    ASSERT_NE(page.find("KEYS"), std::string::npos) << "man rendered no page: " << page.substr(0, 200);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const host::help::HelpRow& row : host::help::help_rows())
        rows.emplace_back(host::help::help_plain(row.keys), host::help::help_plain(row.action));
    for (const host::desk::ToolEntry& t : host::desk::tool_table())
        rows.emplace_back(std::string(host::tool_key_text(t.tool)), t.does);
    std::size_t at = page.find("KEYS");
    for (const auto& [keys, does] : rows) {
        std::string entry = squeezed(keys + " " + does);
        std::size_t found = page.find(entry, at);
        ASSERT_NE(found, std::string::npos) << "not in the page after the row before it: " << entry;
        at = found + entry.size();
    }
    for (int part : {0, 1, 2, 3})
        EXPECT_NE(page.find(host::help::help_part_title(static_cast<host::help::HelpPart>(part))), std::string::npos);
}

}  // namespace
