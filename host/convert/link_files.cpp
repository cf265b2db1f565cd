// Each picture, and the palette, is written to a file made for it (O_EXCL: an existing file is
// never opened, so a name taken between the look at the folder and the
// write is passed over), and made durable; a failure takes back every file
// of the link written so far.
#include "host/convert/link_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "host/convert/palette.h"
#include "host/output/ascii.h"
#include "host/output/typed_name.h"
#include "host/output/write_all.h"

namespace host::convert {
namespace {

namespace fs = std::filesystem;

// The names a link's files take, a number in each, and what the files are.
struct LinkFileKind {
    const char* pattern;
    const char* what;
};
constexpr LinkFileKind kLinkPictures{"LINK%02d.GRA", "pictures"};
constexpr LinkFileKind kLinkPalette{"LINK%02d.GPL", "palette"};
// The palette file's own name for it, as GIMP lists it.
constexpr std::string_view kLinkPaletteTitle = "Sprite link";
constexpr mode_t kPictureMode = 0666;  // what the umask leaves, as for a picture the editor saves

static_assert(sizeof("LINK9999.GRA") - 1 <= kTypedNameMax, "every link file's name can be typed at the prompt");

std::string link_file_name(const char* pattern, int number) {
    char name[kTypedNameMax + 1];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

// The folder's names, in lower case: a name is taken in any case.
bool names_in(const fs::path& folder, std::set<std::string>& names, std::string& error) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(ascii::lowered(it->path().filename().string()));
    if (ec) return error = "cannot list the disk folder " + folder.string() + ": " + ec.message(), false;
    return true;
}

// The bytes into a new file of that name: 0, EEXIST when there is one, or
// the errno of what failed (the file then removed).
int write_new(const fs::path& path, const std::vector<uint8_t>& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPictureMode);
    if (fd < 0) return errno;
    int failed = write_all(fd, bytes.data(), bytes.size());
    if (failed == 0 && ::fsync(fd) != 0) failed = errno;
    if (::close(fd) != 0 && failed == 0) failed = errno;
    if (failed != 0) ::unlink(path.c_str());
    return failed;
}

// The bytes under the lowest free name of the kind from `number` on, which
// is left past the name taken. Names already `taken` are passed over, and
// the name written is added to them.
bool write_free(const fs::path& dir, const LinkFileKind& kind, const std::vector<uint8_t>& bytes, int& number,
                std::set<std::string>& taken, std::string& name, std::string& error) {
    for (; number <= kMostLinkFileNumber; ++number) {
        name = link_file_name(kind.pattern, number);
        if (taken.count(ascii::lowered(name)) != 0) continue;
        int failed = write_new(dir / name, bytes);
        if (failed == 0) {
            taken.insert(ascii::lowered(name));
            ++number;
            return true;
        }
        if (failed != EEXIST) {
            error = "cannot write " + name + " into the disk folder: " + std::strerror(failed);
            return false;
        }
    }
    error = std::string("the disk folder has no free name for the link's ") + kind.what + " (" +
            link_file_name(kind.pattern, 1) + " to " + link_file_name(kind.pattern, kMostLinkFileNumber) +
            " are taken)";
    return false;
}

}  // namespace

bool write_link_files(const std::string& folder, const SpriteLink& link, std::vector<std::string>& names,
                      std::string& error) {
    names.clear();
    fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    std::set<std::string> taken;
    if (!names_in(dir, taken, error)) return false;
    int number = 1;
    for (const std::vector<uint8_t>& frame : link.frames) {
        std::string name;
        if (!write_free(dir, kLinkPictures, frame, number, taken, name, error)) {
            for (const std::string& n : names) ::unlink((dir / n).c_str());
            names.clear();
            return false;
        }
        names.push_back(name);
    }
    return true;
}

bool write_link_palette(const std::string& folder, const Palette& palette, std::string& name, std::string& error) {
    fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    std::vector<uint8_t> bytes;
    if (!format_palette(Format::Gpl, palette, kLinkPaletteTitle, bytes, error)) return false;
    std::set<std::string> taken;
    if (!names_in(dir, taken, error)) return false;
    int number = 1;
    return write_free(dir, kLinkPalette, bytes, number, taken, name, error);
}

}  // namespace host::convert
