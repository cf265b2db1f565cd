// Each picture goes to a hidden file of its own first, made durable, then is
// hard-linked to its name: link() never replaces a file, so a name taken
// between the look at the folder and the write is simply passed over.
#include "host/desktop/link_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "host/convert/editor_files.h"
#include "host/output/ascii.h"
#include "host/output/typed_name.h"
#include "host/output/write_all.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLinkFilePattern = "LINK%02d.GRA";
constexpr const char* kStagingPattern = ".mosaiko-link-XXXXXX";

std::string link_file_name(int number) {
    char name[kTypedNameMax + 1];
    std::snprintf(name, sizeof name, kLinkFilePattern, number);
    return name;
}

static_assert(sizeof("LINK9999.GRA") - 1 <= kTypedNameMax, "every link file's name can be typed at the prompt");

// The folder's names, in lower case: a name is taken in any case.
bool names_in(const fs::path& folder, std::set<std::string>& names, std::string& error) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(ascii::lowered(it->path().filename().string()));
    if (ec) return error = "cannot list the disk folder " + folder.string() + ": " + ec.message(), false;
    return true;
}

// The bytes in a hidden file of the folder, written and made durable.
bool stage(const fs::path& folder, const std::vector<uint8_t>& bytes, std::string& staged, std::string& error) {
    staged = (folder / kStagingPattern).string();
    int fd = ::mkstemp(staged.data());
    if (fd < 0)
        return error = "cannot write into the disk folder " + folder.string() + ": " + std::strerror(errno), false;
    // mkstemp makes the file for its owner alone; a picture gets what the umask leaves, as a saved one does.
    mode_t mask = ::umask(0);
    ::umask(mask);
    int failed = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
    if (failed == 0) failed = write_all(fd, bytes.data(), bytes.size());
    if (failed == 0 && ::fsync(fd) != 0) failed = errno;
    if (::close(fd) != 0 && failed == 0) failed = errno;
    if (failed == 0) return true;
    ::unlink(staged.c_str());
    error = "cannot write into the disk folder " + folder.string() + ": " + std::strerror(failed);
    return false;
}

}  // namespace

bool read_command_line_link(const std::string& address, convert::SpriteLink& link, std::string& error) {
    std::string why;
    if (!convert::parse_link_fragment(convert::fragment_of(address), link, why))
        return error = "cannot open the link: " + why, false;
    convert::EditorMachine machine;
    if (!convert::check_link_frames(machine, link, why)) return error = "cannot open the link: " + why, false;
    return true;
}

bool write_link_files(const std::string& folder, const convert::SpriteLink& link, std::vector<std::string>& names,
                      std::string& error) {
    names.clear();
    fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    std::set<std::string> taken;
    if (!names_in(dir, taken, error)) return false;
    auto undo = [&] {
        for (const std::string& n : names) ::unlink((dir / n).c_str());
        names.clear();
        return false;
    };
    int number = 1;
    for (const std::vector<uint8_t>& frame : link.frames) {
        std::string staged;
        if (!stage(dir, frame, staged, error)) return undo();
        bool placed = false;
        for (; !placed && number <= kMostLinkFileNumber; ++number) {
            std::string name = link_file_name(number);
            if (taken.count(ascii::lowered(name)) != 0) continue;
            if (::link(staged.c_str(), (dir / name).c_str()) == 0) {
                names.push_back(name);
                placed = true;
            } else if (errno != EEXIST) {
                error = "cannot write " + name + " into the disk folder: " + std::strerror(errno);
                break;
            }
        }
        ::unlink(staged.c_str());
        if (!placed) {
            if (error.empty())
                error = "the disk folder has no free name for the link's pictures (LINK01.GRA to " +
                        link_file_name(kMostLinkFileNumber) + " are taken)";
            return undo();
        }
    }
    return true;
}

}  // namespace host
