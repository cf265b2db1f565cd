// DOS names to host paths: drive prefixes, separators and case-insensitive matching.
#include "platform/dos/detail/resolve_name.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/dos/detail/doshost.h"
#include "platform/dos/dosfile.h"

namespace platform::dos::detail {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A path being built from the current directory outwards.
class PathBuilder {
public:
    explicit PathBuilder(char* buf) : buf_(buf) { buf_[0] = '\0'; }
    const char* dir() const { return len_ == 0 ? "." : buf_; }
    bool append(std::string_view component) {
        std::size_t need = len_ + (len_ ? 1 : 0) + component.size();
        if (need >= kHostPathMax) return false;
        if (len_) buf_[len_++] = '/';
        std::memcpy(buf_ + len_, component.data(), component.size());
        len_ += component.size();
        buf_[len_] = '\0';
        return true;
    }
    void finish() {
        if (len_ == 0) std::strcpy(buf_, ".");
    }
    const char* path() const { return buf_; }

private:
    char* buf_;
    std::size_t len_ = 0;
};

// Looks `name` up in `dir` as DOS would: the exact spelling if it is there,
// else the case-insensitive match that sorts first. Gives 0 with the host's
// spelling in `found`, ENOENT, or the errno that stopped the look-up.
int look_up(const char* dir, std::string_view name, char (&found)[NAME_MAX + 1]) {
    char probe[kHostPathMax];
    PathBuilder p(probe);
    if (std::strcmp(dir, ".") != 0 && !p.append(dir)) return ENAMETOOLONG;
    if (!p.append(name)) return ENAMETOOLONG;
    struct stat st;
    if (::lstat(probe, &st) == 0) {
        std::memcpy(found, name.data(), name.size());
        found[name.size()] = '\0';
        return 0;
    }
    if (errno != ENOENT) return errno;

    CaseMatches matches;
    // listed or not, the exact name is not there
    if (!find_case_matches(dir, name, matches) || matches.count == 0) return ENOENT;
    std::strcpy(found, matches.first);
    return 0;
}

bool is_directory(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace
}  // namespace platform::dos::detail

namespace platform::dos {

bool find_case_matches(const char* dir, std::string_view name, CaseMatches& out) {
    out = CaseMatches{};
    DIR* d = ::opendir(dir);
    if (d == nullptr) return false;
    while (const dirent* e = ::readdir(d)) {
        if (!detail::same_ignoring_case(e->d_name, name)) continue;
        ++out.count;
        if (out.count == 1 || std::strcmp(e->d_name, out.first) < 0) {
            std::strcpy(out.second, out.first);
            std::strcpy(out.first, e->d_name);
        } else if (out.count == 2 || std::strcmp(e->d_name, out.second) < 0) {
            std::strcpy(out.second, e->d_name);
        }
    }
    ::closedir(d);
    return true;
}

}  // namespace platform::dos

namespace platform::dos::detail {

int16_t resolve_name(const char* typed, HostName& out) {
    std::string_view rest(typed);
    if (rest.size() >= 2 && rest[1] == ':') {
        if (!is_letter(rest[0])) return kInvalidDrive;
        rest.remove_prefix(2);
    }
    if (rest.find(':') != std::string_view::npos) return kPathNotFound;  // no such name on DOS

    PathBuilder path(out.path);
    out.exists = true;  // no component at all: the current directory
    while (!rest.empty()) {
        std::size_t sep = 0;
        while (sep < rest.size() && !is_separator(rest[sep])) ++sep;
        std::string_view component = rest.substr(0, sep);
        bool last = sep == rest.size();  // a trailing separator makes every component a directory
        rest.remove_prefix(sep < rest.size() ? sep + 1 : sep);
        if (component.empty()) continue;
        if (component.size() > NAME_MAX) return kPathNotFound;

        char found[NAME_MAX + 1];
        int err = look_up(path.dir(), component, found);
        if (err == ENOENT && last) {
            if (!path.append(component)) return kPathNotFound;
            out.exists = false;
            break;
        }
        if (err == ENOENT) return kPathNotFound;
        if (err != 0) return io_result_of(err, kPathNotFound);
        if (!path.append(found)) return kPathNotFound;
        if (!last && !is_directory(path.path())) return kPathNotFound;
    }
    path.finish();
    return kOk;
}

int dangling_link_end(const char* link, char (&out)[kHostPathMax]) {
    constexpr int kMaxLinks = 40;  // as many as the host follows before ELOOP
    char here[kHostPathMax], text[kHostPathMax];
    std::strcpy(here, link);
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st;
        if (::lstat(here, &st) != 0) {
            if (errno != ENOENT) return errno;
            std::strcpy(out, here);
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) return EEXIST;  // it appeared meanwhile: not ours to take
        ssize_t n = ::readlink(here, text, sizeof text - 1);
        if (n < 0) return errno;
        if (n == 0) return ENOENT;
        text[n] = '\0';
        if (text[0] == '/') {
            std::strcpy(here, text);
            continue;
        }
        // A relative link is read from the directory that holds it.
        const char* slash = std::strrchr(here, '/');
        int dir_len = slash ? static_cast<int>(slash - here) + 1 : 0;
        if (static_cast<std::size_t>(dir_len + n) >= sizeof here) return ENAMETOOLONG;
        std::memmove(here + dir_len, text, static_cast<std::size_t>(n) + 1);
    }
    return ELOOP;
}

}  // namespace platform::dos::detail

namespace platform::dos {

bool find_typed_name(const char* typed, char (&path)[kHostPathMax]) {
    detail::HostName found;
    if (detail::resolve_name(typed, found) != 0 || !found.exists) return false;
    std::memcpy(path, found.path, sizeof path);
    return true;
}

}  // namespace platform::dos
