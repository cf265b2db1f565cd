// File actions on the disk folder, each on the exact name given.
#include "host/desk/disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/help/file_limits.h"
#include "platform/dos/dosname.h"
#include "platform/dos/replace.h"

namespace host::desk {
namespace {

// The folder "." adds no prefix: SHIP.GRA stays SHIP.GRA, while a folder pics gives pics/SHIP.GRA.
// The name is not checked here, so callers first pass it through not_a_file_name; a '/' in it
// would otherwise reach outside the folder.
std::string path_in(const std::string& folder, std::string_view name) {
    return folder == "." ? std::string(name) : folder + "/" + std::string(name);
}

// The error number comes in as a value, so a caller can keep it across a later call that may
// change errno.
std::string because(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The file of exactly this name: there, and a plain file (a link is taken
// for the file it leads to, as the shelf lists it).
std::string check_source(const std::string& folder, const std::string& name) {
    if (std::string why = not_a_file_name(name); !why.empty()) return name + ": " + why;
    struct stat st;
    // lstat looks at the entry itself, so a link that leads nowhere passes here and is refused by
    // the stat below as "not a file" instead of "no such file".
    if (::lstat(path_in(folder, name).c_str(), &st) != 0) return name + ": no such file";
    if (::stat(path_in(folder, name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return name + ": not a file";
    return {};
}

// A link counts as present even when its target is gone, since its name is taken all the same.
bool exists_exactly(const std::string& folder, std::string_view name) {
    struct stat st;
    return ::lstat(path_in(folder, name).c_str(), &st) == 0;
}

// A name that is to be made: no file of it in any case, but with
// `may_replace` the file of exactly this name, which is then replaced.
// `known`, when given, holds the folder's names.
std::string check_target(const std::string& folder, const std::string& name, bool may_replace,
                         const FolderNames* known) {
    if (std::string why = not_a_file_name(name); !why.empty()) return name + ": " + why;
    // An exact match settles it, even when other spellings exist beside it. With only ship.gra on
    // the disk, a dropped SHIP.GRA goes on to the checks below and is refused.
    if (may_replace && exists_exactly(folder, name)) return {};
    // The caller's names are only read here; after a new file is made, the caller must add its
    // name itself.
    if (known != nullptr) {
        std::string there = known->found(name);
        return there.empty() ? std::string() : "the disk already has " + there;
    }
    platform::dos::CaseMatches matches;
    if (!platform::dos::find_case_matches(folder.c_str(), name, matches))
        return because("cannot read the disk folder", errno);
    if (matches.count > 0) return "the disk already has " + std::string(matches.first);
    return {};
}

// The bytes of a plain file of at most kMaxPictureFileBytes; a FIFO or a
// device is refused without waiting for it.
std::string read_bytes(const std::string& path, const std::string& name, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return because("cannot read " + name, errno);
    struct stat st;
    // The open descriptor is tested, not the path, so the answer holds for the very file read
    // below even if the name has changed hands since check_source.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return name + ": not a file";
    }
    bytes.clear();
    char chunk[4096];
    int error = 0;
    // The <= lets a file of exactly the limit take one more read, which finds its end. A larger
    // one stops the loop less than one chunk past the limit plus one, so memory stays bounded.
    while (bytes.size() <= help::kMaxPictureFileBytes) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) bytes.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) {
            // Kept before close, which may set errno itself.
            error = errno;
            break;
        }
    }
    ::close(fd);
    if (error != 0) return because("cannot read " + name, error);
    if (bytes.size() > help::kMaxPictureFileBytes) return name + ": too large for a picture file";
    return {};
}

std::string write_bytes(const std::string& path, const std::string& name, const std::string& bytes) {
    // replace_file returns the error number itself, zero meaning success.
    if (int error = platform::dos::replace_file(path.c_str(), bytes.data(), bytes.size()))
        return because("cannot write " + name, error);
    return {};
}

// No replace: a name that appeared since the check is left alone. The
// page's file system has no such call, and nothing else runs in it between
// the check and the rename.
bool rename_no_replace(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // errno is set by hand so that the caller reports a taken name as it does after a failed
    // renameat2.
    if (::access(to.c_str(), F_OK) == 0) return errno = EEXIST, false;
    return std::rename(from.c_str(), to.c_str()) == 0;
#else
    // The kernel tests the target and renames in one step, failing with EEXIST if the name is
    // taken.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
#endif
}

}  // namespace

// Keep this list in step with the switches of carry_out_file_action and file_action_done.
bool is_file_action(Action action) {
    return action == Action::DeleteFile || action == Action::RenameFile || action == Action::DuplicateFile ||
           action == Action::DropFile;
}

std::string not_a_file_name(std::string_view name) {
    if (name.empty()) return "no name";
    if (name == "." || name == "..") return "not a file's name";
    if (name.find('/') != std::string_view::npos) return "a file's name has no '/'";
    // Paths go to the system as C strings, which would end at the NUL and reach a different,
    // shorter name.
    if (name.find('\0') != std::string_view::npos) return "a file's name has no NUL";
    // The limit counts bytes, not characters.
    if (name.size() > NAME_MAX) return "longer than a file's name may be";
    return {};
}

std::string name_in_any_case(const std::string& folder, std::string_view name) {
    if (!not_a_file_name(name).empty()) return {};
    if (exists_exactly(folder, name)) return std::string(name);
    platform::dos::CaseMatches matches;
    // A folder that cannot be read gives the same empty answer as one without a match.
    if (!platform::dos::find_case_matches(folder.c_str(), name, matches) || matches.count == 0) return {};
    return matches.first;
}

std::string carry_out_file_action(const Input& action, const std::string& folder, const FolderNames* known) {
    const std::string& name = action.file_name();
    const std::string& second = action.second();
    switch (action.action) {
        case Action::DeleteFile: {
            if (std::string why = check_source(folder, name); !why.empty()) return why;
            // For a link this removes the link and leaves the file it leads to.
            if (::unlink(path_in(folder, name).c_str()) != 0) return because("cannot delete " + name, errno);
            return {};
        }
        case Action::RenameFile: {
            if (std::string why = check_source(folder, name); !why.empty()) return why;
            // The source counts as a match too, so renaming SHIP.GRA to ship.gra is refused with
            // "the disk already has SHIP.GRA".
            if (std::string why = check_target(folder, second, false, known); !why.empty()) return why;
            if (!rename_no_replace(path_in(folder, name), path_in(folder, second)))
                return because("cannot rename " + name, errno);
            return {};
        }
        case Action::DuplicateFile: {
            if (std::string why = check_source(folder, name); !why.empty()) return why;
            if (std::string why = check_target(folder, second, false, known); !why.empty()) return why;
            std::string bytes;
            // The whole source is in memory before anything is written, so a failed or oversized
            // read leaves no partial copy.
            if (std::string why = read_bytes(path_in(folder, name), name, bytes); !why.empty()) return why;
            return write_bytes(path_in(folder, second), second, bytes);
        }
        case Action::DropFile: {
            // There is no source to check: the bytes come in the action itself, in second().
            if (std::string why = check_target(folder, name, true, known); !why.empty()) return why;
            if (second.size() > help::kMaxPictureFileBytes) return name + ": too large for a picture file";
            return write_bytes(path_in(folder, name), name, second);
        }
        default: return "no file action";
    }
}

std::string file_action_done(const Input& action) {
    const std::string& name = action.file_name();
    switch (action.action) {
        case Action::DeleteFile: return "deleted " + name;
        case Action::RenameFile: return "renamed " + name + " to " + action.second();
        case Action::DuplicateFile: return "duplicated " + name + " as " + action.second();
        case Action::DropFile: {
            const std::string& origin = action.origin();
            if (origin.empty() || origin == name) return "Uploaded " + name + ".";
            return "Uploaded " + origin + " as " + name + ".";
        }
        default: return {};
    }
}

}  // namespace host::desk
