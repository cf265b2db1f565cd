// The editor's formats through the program's own capture, draw, record and
// text procedures, on a machine in the graphics mode with a blank screen.
#include "host/convert/editor_files.h"

#include <climits>

#include <algorithm>
#include <cstring>

#include "editor/screen/grid.h"
#include "files/files.h"
#include "files/pictures.h"
#include "gfxservice/dizerero.h"
#include "host/convert/inc_reader.h"
#include "platform/display.h"
#include "platform/machine.h"
#include "platform/picture_block.h"

namespace host::convert {
namespace {

constexpr std::size_t kBlockBytes = sizeof files::BUFFERT50;
constexpr std::size_t kGfxBytes = sizeof files::BUFFER;
constexpr std::size_t kRecordBytes = 2;
constexpr std::size_t kAscBytes = kRecordBytes * kSpriteSide * kSpriteSide;

std::string too_short(std::size_t missing) { return "too short by " + std::to_string(missing) + " bytes"; }

// The two header words of a .GRA (bits by rows) or a .GFX (pixels by pixels).
std::string bad_header(const char* kind, const char* unit, const uint8_t* block) {
    const platform::PictureHeader h = platform::read_picture_header(block);
    return std::string("a ") + kind + " header (" + std::to_string(h.across) + " " + unit + " by " +
           std::to_string(h.rows) + " rows) that does not describe a picture the editor would load";
}

bool refused(const files::LoadResult& r, const char* kind, const char* unit, const uint8_t* block, std::string& why) {
    if (r.gap != 0) why = too_short(static_cast<std::size_t>(r.gap));
    else if (r.io != 0) why = bad_header(kind, unit, block);
    else return false;
    return true;
}

}  // namespace

std::size_t editor_file_bytes(Format f) {
    switch (f) {
        case Format::Gra: return kBlockBytes;
        case Format::Gfx: return kGfxBytes;
        case Format::Asc: return kAscBytes;
        case Format::Inc: return files::inc_text_bytes(NAME_MAX);
        default: return 0;
    }
}

EditorMachine::EditorMachine() { platform::boot_machine(); }

void EditorMachine::fresh() {
    files::reset_data();
    gfxservice::GRAFACTION(2);  // the mode change clears the whole screen to colour 0
}

void EditorMachine::show(const Sprite& sprite) {
    for (int j = 0; j < kSpriteSide; ++j)
        for (int i = 0; i < kSpriteSide; ++i)
            platform::set_pixel(editor::kPreviewLeft + i, editor::kPreviewTop + j, sprite.at(i, j));
}

Sprite EditorMachine::shown() {
    static files::PictureCells pic;  // the program's own buffer kind, as its procedures take it: no heap
    files::read_preview(pic);
    Sprite s;
    for (int i = 1; i <= kSpriteSide; ++i)
        for (int j = 1; j <= kSpriteSide; ++j) s.at(i - 1, j - 1) = static_cast<uint8_t>(pic[i][j]);
    return s;
}

bool EditorMachine::read(Format f, const std::vector<uint8_t>& bytes, Sprite& out, std::string& why) {
    fresh();
    switch (f) {
        case Format::Gra: {
            static uint8_t incoming[kBlockBytes];  // the program's own buffer kind, as its procedures take it: no heap
            std::memset(incoming, 0, sizeof incoming);
            std::size_t got = std::min(bytes.size(), kBlockBytes);
            std::copy_n(bytes.begin(), got, incoming);
            if (refused(files::draw_gra(incoming, static_cast<uint16_t>(got)), ".GRA", "bits", incoming, why))
                return false;
            break;
        }
        case Format::Gfx: {
            std::size_t got = std::min(bytes.size(), kGfxBytes);
            std::copy_n(bytes.begin(), got, reinterpret_cast<uint8_t*>(files::BUFFER));
            if (refused(files::draw_gfx(static_cast<uint16_t>(got)), ".GFX", "pixels",
                        reinterpret_cast<const uint8_t*>(files::BUFFER), why))
                return false;
            break;
        }
        case Format::Asc: {
            if (bytes.size() < kAscBytes) {
                why = too_short(kAscBytes - bytes.size());
                return false;
            }
            static files::PictureCells pic;  // the program's own buffer kind, as its procedures take it: no heap
            const uint8_t* record = bytes.data();
            for (int i = 1; i <= kSpriteSide; ++i)
                for (int j = 1; j <= kSpriteSide; ++j, record += kRecordBytes) pic[i][j] = files::asc_value(record);
            files::paint_picture(pic);
            break;
        }
        case Format::Inc: {
            std::string name;
            return parse_include({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, out, name, why);
        }
        default: why = "not one of the editor's formats"; return false;
    }
    out = shown();
    return true;
}

std::vector<uint8_t> EditorMachine::write(Format f, const Sprite& sprite, std::string_view name) {
    fresh();
    show(sprite);
    switch (f) {
        case Format::Gra: files::capture_gra(); return {files::BUFFERT50, files::BUFFERT50 + kBlockBytes};
        case Format::Gfx: {
            files::capture_gfx();
            const auto* b = reinterpret_cast<const uint8_t*>(files::BUFFER);
            return {b, b + kGfxBytes};
        }
        case Format::Asc: {
            static files::PictureCells pic;  // the program's own buffer kind, as its procedures take it: no heap
            files::read_preview(pic);
            std::vector<uint8_t> out(kAscBytes);
            uint8_t* record = out.data();
            for (int i = 1; i <= kSpriteSide; ++i)
                for (int j = 1; j <= kSpriteSide; ++j, record += kRecordBytes) files::asc_record(pic[i][j], record);
            return out;
        }
        case Format::Inc: {
            static files::PictureCells pic;  // the program's own buffer kind, as its procedures take it: no heap
            files::read_preview(pic);
            std::vector<uint8_t> out(files::inc_text_bytes(name.size()));
            std::size_t len = files::inc_text(name, pic, reinterpret_cast<char*>(out.data()), out.size());
            out.resize(len);
            return out;
        }
        default: return {};
    }
}

}  // namespace host::convert
