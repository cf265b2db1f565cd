// Word-array files (.ASC): 256 signed 16-bit colour numbers, low byte first,
// column by column from the top-left pixel.
#include "editor/screen/fileprompt.h"
#include "editor/screen/grid.h"
#include "files/common.h"
#include "files/files.h"
#include "files/pictures.h"
#include "gfxservice/dizerero.h"
#include "platform/dos/dosfile.h"

namespace files {

using namespace platform::dos;

namespace {

// Opens the file of the typed name on the text screen; false (after the
// report, or for an empty name) when there is nothing to do.
bool open_named(File& f, const char* prompt, bool create) {
    editor::TOTEXTSCREEN(prompt);
    editor::STR14 name;
    editor::READNAME(name);
    if (name.empty()) return false;
    editor::DEFAULTEXT(name, ".ASC");
    ASSIGN(f, name.c_str());
    if (create) REWRITE(f, 2);
    else RESET(f, 2);
    int16_t io = IORESULT();
    if (io != 0) {
        editor::SAYERR(io);
        return false;
    }
    return true;
}

}  // namespace

void WRITEFOTO() {
    static PictureCells pic;  // no heap: the picture's cells live for the run
    read_preview(pic);
    File f;
    if (open_named(f, " Image/File Name? Example: a:pictures", true)) {
        int16_t io = 0;
        for (int i = 1; i <= 16 && io == 0; ++i) {
            for (int j = 1; j <= 16 && io == 0; ++j) {
                uint8_t record[2];
                asc_record(pic[i][j], record);
                WRITE_RECORD(f, record);
                io = IORESULT();
            }
        }
        io = CLOSEFILE(f, io);
        if (io != 0) editor::SAYERR(io);
    }
    editor::TOGRAPHICS();
}

void USEFILE() {
    static PictureCells pic;  // no heap: the picture's cells live for the run
    File f;
    if (!open_named(f, " Image/file name? ", false)) {
        editor::TOGRAPHICS();
        return;
    }
    int16_t io = 0;
    for (int i = 1; i <= 16 && io == 0; ++i) {
        for (int j = 1; j <= 16 && io == 0; ++j) {
            uint8_t record[2] = {};
            READ_RECORD(f, record);
            io = IORESULT();
            pic[i][j] = asc_value(record);
        }
    }
    io = CLOSEFILE(f, io);
    if (io != 0) {
        editor::SAYERR(io);  // a file shorter than 512 bytes gives 100
        editor::TOGRAPHICS();
        return;
    }
    editor::TOGRAPHICS();
    paint_picture(pic);
}

void asc_record(int16_t v, uint8_t record[2]) {
    record[0] = static_cast<uint8_t>(v & 0xFF);
    record[1] = static_cast<uint8_t>(v >> 8 & 0xFF);
}

int16_t asc_value(const uint8_t record[2]) { return static_cast<int16_t>(record[0] | record[1] << 8); }

void paint_picture(const PictureCells pic) {
    for (int16_t i = 1; i <= 16; ++i) {
        for (int16_t j = 1; j <= 16; ++j) {
            int16_t v = pic[i][j];
            gfxservice::SETCOLOR(v, 1);
            gfxservice::POINT(editor::PREVIEWX(i), editor::PREVIEWY(j));
            gfxservice::FILLBOX(editor::cell_first(i), editor::cell_first(j), editor::cell_last(i),
                                editor::cell_last(j), v);
        }
    }
}

}  // namespace files
