// Duplicate, rename, delete, and new files of the disk folder.
#include "host/studio/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/convert/output_file.h"
#include "host/studio/picture_files.h"

namespace host::studio {

namespace fs = std::filesystem;

namespace {

// Changes files in the disk folder, with every operation returning an empty string for success or
// a sentence saying why not. Names are first looked up without regard to case, and the spelling
// found on the disk is what later steps use. Rename and delete then refuse the picture being
// edited, and duplicate and rename check the new name before anything is touched. New content is
// written through write_new_file, which looks the name up once more.
std::string check_new_name(const fs::path& folder, std::string_view to) {
    if (std::string why = untypable_reason(to); !why.empty()) return std::string(to) + ": " + why;
    if (!is_picture_name(to)) return std::string(to) + ": not a .GRA, .GFX, .ASC or .PNG name";
    if (std::string there = name_on_disk(folder, to); !there.empty()) return "the disk already has " + there;
    return {};
}

std::string existing(const fs::path& folder, std::string_view name, std::string& on_disk) {
    on_disk = name_on_disk(folder, name);
    return on_disk.empty() ? std::string(name) + ": no such file" : std::string{};
}

std::string open_picture(std::string_view name, const PictureState& state) {
    if (!state.name().empty() && same_name(name, state.name()))
        return std::string(name) + " is the picture being edited";
    return {};
}

}  // namespace

// The error-code forms keep a bad folder from throwing; the walk just ends, so an unreadable
// folder gives the same empty answer as a missing name.
std::string name_on_disk(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        if (same_name(n, name)) return n;
    }
    return {};
}

std::string write_new_file(const fs::path& folder, std::string_view name, const std::vector<uint8_t>& bytes,
                           bool replace) {
    std::string there = name_on_disk(folder, name);
    if (!there.empty() && !replace) return "the disk already has " + there;
    std::string why;
    // Replacing writes to the spelling already on the disk. With ship.gra there and SHIP.GRA
    // given, a case-sensitive folder would otherwise end up with both.
    fs::path target = folder / (there.empty() ? std::string(name) : there);
    if (!convert::write_whole(target.string(), bytes, why)) return why;
    return {};
}

// No picture state is needed, since the source is only read and the edited picture may be
// duplicated too.
std::string duplicate_file(const fs::path& folder, std::string_view from, std::string_view to) {
    std::string source;
    if (std::string why = existing(folder, from, source); !why.empty()) return why;
    if (std::string why = check_new_name(folder, to); !why.empty()) return why;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!convert::read_whole((folder / source).string(), help::kMaxPictureFileBytes, bytes, why)) return why;
    return write_new_file(folder, to, bytes, false);
}

// No replace: a name that appeared since the check is left alone. The
// page's file system has no such call, and nothing else runs in it between
// the check and the rename.
bool rename_no_replace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
    // errno is set by hand because access succeeded, and rename_file builds its message from
    // errno.
    if (::access(to.c_str(), F_OK) == 0) return errno = EEXIST, false;
    return std::rename(from.c_str(), to.c_str()) == 0;
#else
    // The kernel tests and renames in one step, but only for this exact spelling; names differing
    // in case are caught earlier by check_new_name.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#endif
}

std::string rename_file(const fs::path& folder, std::string_view from, std::string_view to, const PictureState& state) {
    std::string source;
    if (std::string why = existing(folder, from, source); !why.empty()) return why;
    if (std::string why = open_picture(source, state); !why.empty()) return why;
    // The source itself counts as a taken name, so a rename that changes only the case, ship.gra
    // to SHIP.GRA, is refused.
    if (std::string why = check_new_name(folder, to); !why.empty()) return why;
    if (!rename_no_replace(folder / source, folder / std::string(to)))
        return "cannot rename " + source + ": " + std::strerror(errno);
    return {};
}

std::string delete_file(const fs::path& folder, std::string_view name, const PictureState& state) {
    std::string source;
    if (std::string why = existing(folder, name, source); !why.empty()) return why;
    if (std::string why = open_picture(source, state); !why.empty()) return why;
    if (::unlink((folder / source).c_str()) != 0) return "cannot delete " + source + ": " + std::strerror(errno);
    return {};
}

std::string copy_into(const fs::path& folder, const fs::path& source, bool replace) {
    std::string name = source.filename().string();
    Format f = convert::format_of_path(name);
    if (f != Format::Gra && f != Format::Gfx && f != Format::Asc)
        return name + ": only .GRA, .GFX and .ASC files are copied to the disk";
    // The file keeps its own name, so one the editor's prompt cannot take is refused here instead
    // of being copied and then never loaded.
    if (std::string why = untypable_reason(name); !why.empty()) return name + ": " + why;
    std::error_code ec;
    auto size = fs::file_size(source, ec);
    // Refuses a large file before any of it is read. When the size cannot be had, the value means
    // nothing, so ec is tested first and the read goes ahead to report its own reason.
    if (!ec && size > help::kMaxPictureFileBytes) return name + ": too large for a picture file";
    std::vector<uint8_t> bytes;
    std::string why;
    if (!convert::read_whole(source.string(), help::kMaxPictureFileBytes, bytes, why)) return name + ": " + why;
    // Tested again on what was really read, since the size may have been unavailable or the file
    // may have grown in between.
    if (bytes.size() > help::kMaxPictureFileBytes) return name + ": too large for a picture file";
    return write_new_file(folder, name, bytes, replace);
}

}  // namespace host::studio
