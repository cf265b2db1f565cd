// The constant include export (.INC): one line of text that declares the
// 256 colour numbers, column by column, as a constant list.
#include <cstdio>

#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "files/common.h"
#include "files/files.h"
#include "gfxservice/dizerero.h"
#include "platform/dos/dosfile.h"

namespace files {

using namespace platform::dos;

namespace {

constexpr const char* kPrompt = " Image Name? ( Example : \"A:image1\" )";

// "Const  " + 14-character name + " = ( " + 256 numbers of up to two digits
// with their commas + ");"
constexpr std::size_t kTextCapacity = 7 + 14 + 5 + 256 * 3 + 2;

struct Text {
    char bytes[kTextCapacity];
    std::size_t len = 0;
    void add(std::string_view s) {
        for (char c : s) bytes[len++] = c;
    }
};

}  // namespace

void MAKEINCLUDE() {
    static uint8_t pic[17][17];
    for (int16_t i = 1; i <= 16; ++i)
        for (int16_t j = 1; j <= 16; ++j) pic[i][j] = static_cast<uint8_t>(gfxservice::PGETCOLOR(editor::PREVIEWX(i), editor::PREVIEWY(j)));
    editor::TOTEXTSCREEN(kPrompt);
    editor::STR14 typed;
    editor::READNAME(typed);
    editor::STR14 output = typed;
    output.append(".INC");
    if (editor::EXISTS(output) && !editor::OVERWRITE(output)) {
        editor::TOGRAPHICS();
        return;
    }
    File f;
    ASSIGN(f, output.c_str());
    REWRITE_TEXT(f);
    int16_t io = IORESULT();
    if (io != 0) {
        editor::SAYERR(io);
        editor::TOGRAPHICS();
        return;
    }
    static Text text;
    text.len = 0;
    text.add("Const  ");
    text.add(typed.view());
    text.add(" = ( ");
    for (int i = 1; i <= 16; ++i) {
        for (int j = 1; j <= 16; ++j) {
            char number[4];
            int n = std::snprintf(number, sizeof number, "%u,", static_cast<unsigned>(pic[i][j]));
            text.add({number, static_cast<std::size_t>(n)});
        }
    }
    text.add(");");
    WRITE_TEXT(f, text.bytes, text.len);
    io = CLOSEFILE(f, IORESULT());
    if (io != 0) editor::SAYERR(io);
    editor::TOGRAPHICS();
}

}  // namespace files
