// A display of its own between the programs a test starts and a real X
// server: every byte passes on, both ways, and the programs' requests are
// read as they pass. The requests that draw text carry the text itself, so
// a test can tell what a dialog that another library drew says, and whether
// a program connected to the display at all.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace xsession {

class XRecorder {
public:
    XRecorder() = default;
    XRecorder(const XRecorder&) = delete;
    XRecorder& operator=(const XRecorder&) = delete;
    ~XRecorder() { stop(); }

    // Listens as a display of its own for the server at `server` (":N");
    // false with a reason when no display number could be had.
    bool start(const std::string& server, std::string& why) {
        server_path_ = std::string(kSocketFolder) + "X" + server.substr(server.find(':') + 1);
        // The number is claimed as X servers claim one, by its lock file, so
        // that no server started meanwhile takes it.
        for (int n = kFirstNumber; n < kFirstNumber + kNumbersTried && listen_fd_ < 0; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (fd < 0) continue;
            char pid[16];
            int len = std::snprintf(pid, sizeof pid, "%10d\n", static_cast<int>(::getpid()));
            bool written = ::write(fd, pid, static_cast<std::size_t>(len)) == len;
            ::close(fd);
            std::string path = std::string(kSocketFolder) + "X" + std::to_string(n);
            int s = written ? listen_on(path) : -1;
            if (s < 0) {
                ::unlink(lock.c_str());
                continue;
            }
            listen_fd_ = s;
            lock_path_ = lock;
            socket_path_ = path;
            display_ = ":" + std::to_string(n);
        }
        if (listen_fd_ < 0) return why = "no free display number for the recorder", false;
        if (::pipe(wake_) != 0) return why = "no pipe", false;
        thread_ = std::thread([this] { run(); });
        return true;
    }

    // The display to give the programs.
    const std::string& display() const { return display_; }

    // How many connections the programs opened so far.
    int connections() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return connections_;
    }

    // Whether the programs drew `text`: the characters of their text
    // requests, one after another in the order sent (a library may draw a
    // line a character at a time), hold it.
    bool drew_text(const std::string& text) const {
        std::lock_guard<std::mutex> hold(mutex_);
        return drawn_.find(text) != std::string::npos;
    }

    void stop() {
        if (thread_.joinable()) {
            char c = 0;
            if (::write(wake_[1], &c, 1) != 1) return;
            thread_.join();
        }
        for (int fd : {wake_[0], wake_[1], listen_fd_})
            if (fd >= 0) ::close(fd);
        wake_[0] = wake_[1] = listen_fd_ = -1;
        if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
        if (!lock_path_.empty()) ::unlink(lock_path_.c_str());
        socket_path_.clear();
        lock_path_.clear();
    }

private:
    static constexpr const char* kSocketFolder = "/tmp/.X11-unix/";
    static constexpr int kFirstNumber = 300, kNumbersTried = 200;

    static int listen_on(const std::string& path) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        if (path.size() >= sizeof a.sun_path) return -1;
        path.copy(a.sun_path, path.size());
        int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return -1;
        if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 8) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }

    static bool send_all(int fd, const char* data, std::size_t n) {
        while (n > 0) {
            ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
            if (w <= 0) return false;
            data += w;
            n -= static_cast<std::size_t>(w);
        }
        return true;
    }

    // One program's connection: its socket and the server's, and what it
    // sent that is not yet read as whole requests.
    struct Pair {
        int client, server;
        std::string unread;
        bool set_up = false;      // the connection's opening has been read
        bool big_endian = false;  // the byte order the program chose
    };

    // The X requests that draw text, by their major opcodes.
    static constexpr uint8_t kPolyText8 = 74, kPolyText16 = 75, kImageText8 = 76, kImageText16 = 77;
    // A text request's own fields before its text: opcode, a byte, length,
    // drawable, graphics context, x, y.
    static constexpr std::size_t kTextHeader = 16;
    static constexpr uint8_t kFontShift = 255;  // a PolyText item that changes the font

    static std::size_t pad4(std::size_t n) { return (n + 3) / 4 * 4; }

    static unsigned number(const Pair& p, std::size_t at, int bytes) {
        unsigned n = 0;
        for (int i = 0; i < bytes; ++i) {
            auto b = static_cast<uint8_t>(p.unread[at + static_cast<std::size_t>(p.big_endian ? i : bytes - 1 - i)]);
            n = n << 8 | b;
        }
        return n;
    }

    // The characters of `count` 8-bit or 16-bit characters at `at` (16-bit
    // ones high byte first, whatever the byte order; beyond ASCII a '?').
    void take_text(const std::string& r, std::size_t at, std::size_t count, bool wide) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!wide) {
                drawn_ += r[at + i];
                continue;
            }
            bool ascii = r[at + 2 * i] == '\0' && static_cast<uint8_t>(r[at + 2 * i + 1]) < 0x80;
            drawn_ += ascii ? r[at + 2 * i + 1] : '?';
        }
    }

    // Reads the whole requests among what the program sent so far.
    void read_requests(Pair& p) {
        std::size_t at = 0;
        for (;;) {
            const std::size_t left = p.unread.size() - at;
            if (!p.set_up) {
                // Byte order, a byte, version (4), name and data lengths, 2 bytes.
                if (left < 12) break;
                p.big_endian = p.unread[at] == 'B';
                std::size_t whole = 12 + pad4(number(p, at + 6, 2)) + pad4(number(p, at + 8, 2));
                if (left < whole) break;
                at += whole;
                p.set_up = true;
                continue;
            }
            if (left < 4) break;
            std::size_t whole = 4 * static_cast<std::size_t>(number(p, at + 2, 2));
            if (whole == 0) {  // a big request: its length follows
                if (left < 8) break;
                whole = 4 * static_cast<std::size_t>(number(p, at + 4, 4));
            }
            if (whole < 4 || left < whole) break;
            std::string r = p.unread.substr(at, whole);
            at += whole;
            auto opcode = static_cast<uint8_t>(r[0]);
            if (opcode == kImageText8 || opcode == kImageText16) {
                std::size_t n = static_cast<uint8_t>(r[1]), size = opcode == kImageText16 ? 2 : 1;
                if (kTextHeader + n * size <= r.size()) take_text(r, kTextHeader, n, size == 2);
            } else if (opcode == kPolyText8 || opcode == kPolyText16) {
                std::size_t size = opcode == kPolyText16 ? 2 : 1;
                for (std::size_t i = kTextHeader; i + 2 <= r.size();) {
                    auto n = static_cast<uint8_t>(r[i]);
                    if (n == kFontShift) {
                        i += 5;
                        continue;
                    }
                    if (i + 2 + n * size > r.size()) break;
                    take_text(r, i + 2, n, size == 2);
                    i += 2 + n * size;
                }
            }
        }
        p.unread.erase(0, at);
    }

    void run() {
        std::vector<Pair> pairs;
        for (;;) {
            std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
            for (const Pair& p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents != 0) break;
            std::size_t polled = pairs.size();
            if (fds[1].revents & POLLIN) accept_one(pairs);
            std::vector<Pair> open(pairs.begin() + static_cast<long>(polled), pairs.end());
            for (std::size_t i = 0; i < polled; ++i) {
                bool ok =
                    pass(fds[2 + 2 * i], pairs[i].server, &pairs[i]) && pass(fds[3 + 2 * i], pairs[i].client, nullptr);
                if (ok) {
                    open.push_back(pairs[i]);
                } else {
                    ::close(pairs[i].client);
                    ::close(pairs[i].server);
                }
            }
            pairs = std::move(open);
        }
        for (const Pair& p : pairs) {
            ::close(p.client);
            ::close(p.server);
        }
    }

    void accept_one(std::vector<Pair>& pairs) {
        int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        int server = connect_to(server_path_);
        if (server < 0) {
            ::close(client);
            return;
        }
        pairs.push_back({client, server, {}});
        std::lock_guard<std::mutex> hold(mutex_);
        ++connections_;
    }

    static int connect_to(const std::string& path) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        path.copy(a.sun_path, std::min(path.size(), sizeof a.sun_path - 1));
        int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            s = -1;
        }
        return s;
    }

    // Passes what came on `from` to `to`, reading it first when it is the
    // program's (`program`); false when the connection ended.
    bool pass(const pollfd& from, int to, Pair* program) {
        if (from.revents == 0) return true;
        char buffer[65536];
        ssize_t n = ::read(from.fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        if (program != nullptr) {
            std::lock_guard<std::mutex> hold(mutex_);
            program->unread.append(buffer, static_cast<std::size_t>(n));
            read_requests(*program);
        }
        return send_all(to, buffer, static_cast<std::size_t>(n));
    }

    std::string server_path_, socket_path_, lock_path_, display_;
    int listen_fd_ = -1;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string drawn_;  // the characters of every text request, in order
    int connections_ = 0;
};

}  // namespace xsession
