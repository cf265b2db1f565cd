// The constant include export (.INC): one line of text that declares the
// 256 colour numbers, column by column, as a constant list.
#include <cstdio>

#include "editor/screen/fileprompt.h"
#include "files/common.h"
#include "files/files.h"
#include "files/pictures.h"
#include "platform/dos/dosfile.h"

namespace files {

using namespace platform::dos;

namespace {

constexpr const char* kPrompt = " Image Name? ( Example : \"A:image1\" )";

struct Text {
    char* bytes;
    std::size_t cap;
    std::size_t len = 0;
    bool add(std::string_view s) {
        if (s.size() > cap - len) return false;
        for (char c : s) bytes[len++] = c;
        return true;
    }
};

}  // namespace

std::size_t inc_text(std::string_view name, const PictureCells pic, char* out, std::size_t cap) {
    Text text{out, cap};
    bool fits = text.add("Const  ") && text.add(name) && text.add(" = ( ");
    for (int i = 1; i <= 16 && fits; ++i) {
        for (int j = 1; j <= 16 && fits; ++j) {
            char number[8];
            int n = std::snprintf(number, sizeof number, "%d,", pic[i][j]);
            fits = text.add({number, static_cast<std::size_t>(n)});
        }
    }
    fits = fits && text.add(");");
    return fits ? text.len : 0;
}

void MAKEINCLUDE() {
    static PictureCells pic;  // no heap: the picture's cells live for the run
    read_preview(pic);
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
    static char text[inc_text_bytes(editor::STR14::kCapacity)];  // no heap: the file's text lives for the run
    std::size_t len = inc_text(typed.view(), pic, text, sizeof text);
    WRITE_TEXT(f, text, len);
    io = CLOSEFILE(f, IORESULT());
    if (io != 0) editor::SAYERR(io);
    editor::TOGRAPHICS();
}

}  // namespace files
