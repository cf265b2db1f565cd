// A private X server for driving the editor's window from outside, as a
// person at the desktop would: the window test and the window benchmark
// start Xvfb, run build/mosaiko on it, and look at the window through Xlib.
// Xlib is loaded at run time, so the project links no X library of its own.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "host/display/render.h"

namespace xsession {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

inline std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// A child process, killed when the object goes unless it has been reaped.
class Child {
public:
    struct Options {
        std::string cwd;                     // empty: this process's
        std::vector<std::string> set_env;    // NAME=VALUE
        std::vector<std::string> unset_env;  // NAME
        std::string output;                  // stdout and stderr go here; empty: /dev/null
        int keep_fd = -1;                    // a descriptor the child inherits
    };

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    bool start(const std::vector<std::string>& argv, const Options& o) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry = *e, name = entry.substr(0, entry.find('='));
            bool drop = false;
            for (const std::string& u : o.unset_env) drop = drop || u == name;
            for (const std::string& s : o.set_env) drop = drop || s.substr(0, s.find('=')) == name;
            if (!drop) env.push_back(entry);
        }
        env.insert(env.end(), o.set_env.begin(), o.set_env.end());
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        envp.push_back(nullptr);
        started_ = Clock::now();
        pid_ = ::fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            int out = o.output.empty() ? ::open("/dev/null", O_WRONLY)
                                       : ::open(o.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int in = ::open("/dev/null", O_RDONLY);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != o.keep_fd) ::close(fd);
            if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) ::_exit(127);
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        return true;
    }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }
    Clock::time_point started() const { return started_; }

    // Waits for the exit; false when it has not ended within the time.
    bool wait(std::chrono::milliseconds limit, int& status) {
        auto until = Clock::now() + limit;
        while (pid_ > 0) {
            int raw = 0;
            pid_t r = ::waitpid(pid_, &raw, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                return true;
            }
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        if (!wait(2000ms, status)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    Clock::time_point started_;
};

// Runs a program to its end; its exit status, or -1 when it hangs.
inline int run(const std::vector<std::string>& argv, const Child::Options& o = {},
               std::chrono::milliseconds limit = 10000ms) {
    Child child;
    if (!child.start(argv, o)) return -1;
    int status = -1;
    return child.wait(limit, status) ? status : -1;
}

// An Xvfb of its own, on a display number it picks itself.
class Xvfb {
public:
    // False with a reason when no X server could be started.
    bool start(std::string& why) {
        std::string program = find_program("Xvfb");
        if (program.empty()) {
            why = "Xvfb is not installed (the install script lists xvfb)";
            return false;
        }
        int fds[2];
        if (::pipe(fds) != 0) return why = "no pipe", false;
        Child::Options o;
        o.keep_fd = fds[1];
        bool started = server_.start(
            {program, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, o);
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (started && ::poll(&p, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            why = "Xvfb did not start";
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    const std::string& display() const { return display_; }

private:
    Child server_;
    std::string display_;
};

// What the test and the benchmark need of Xlib.
struct Xlib {
    decltype(&::XOpenDisplay) OpenDisplay;
    decltype(&::XCloseDisplay) CloseDisplay;
    decltype(&::XInternAtom) InternAtom;
    decltype(&::XSendEvent) SendEvent;
    decltype(&::XFlush) Flush;
    decltype(&::XSync) Sync;
    decltype(&::XQueryTree) QueryTree;
    decltype(&::XFetchName) FetchName;
    decltype(&::XFree) Free;
    decltype(&::XGetWindowAttributes) GetWindowAttributes;
    decltype(&::XGetImage) GetImage;
    decltype(&::XSetInputFocus) SetInputFocus;
    decltype(&::XKeysymToKeycode) KeysymToKeycode;
    decltype(&::XSetErrorHandler) SetErrorHandler;
    decltype(&::XGetWindowProperty) GetWindowProperty;
    decltype(&::XSelectInput) SelectInput;
    decltype(&::XPending) Pending;
    decltype(&::XNextEvent) NextEvent;
    decltype(&::XMoveResizeWindow) MoveResizeWindow;
    decltype(&::XChangeProperty) ChangeProperty;
    decltype(&::XCreateSimpleWindow) CreateSimpleWindow;
    decltype(&::XDestroyWindow) DestroyWindow;
    decltype(&::XSetSelectionOwner) SetSelectionOwner;
    decltype(&::XTranslateCoordinates) TranslateCoordinates;

    static const Xlib* get() {
        static Xlib lib;
        static bool loaded = lib.load();
        return loaded ? &lib : nullptr;
    }

private:
    bool load() {
        void* h = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (h == nullptr) return false;
        auto sym = [&](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(::dlsym(h, name));
            return f != nullptr;
        };
        return sym(OpenDisplay, "XOpenDisplay") && sym(CloseDisplay, "XCloseDisplay") &&
               sym(InternAtom, "XInternAtom") && sym(SendEvent, "XSendEvent") && sym(Flush, "XFlush") &&
               sym(Sync, "XSync") && sym(QueryTree, "XQueryTree") && sym(FetchName, "XFetchName") &&
               sym(Free, "XFree") && sym(GetWindowAttributes, "XGetWindowAttributes") && sym(GetImage, "XGetImage") &&
               sym(SetInputFocus, "XSetInputFocus") && sym(KeysymToKeycode, "XKeysymToKeycode") &&
               sym(SetErrorHandler, "XSetErrorHandler") && sym(GetWindowProperty, "XGetWindowProperty") &&
               sym(SelectInput, "XSelectInput") && sym(Pending, "XPending") && sym(NextEvent, "XNextEvent") &&
               sym(MoveResizeWindow, "XMoveResizeWindow") && sym(ChangeProperty, "XChangeProperty") &&
               sym(CreateSimpleWindow, "XCreateSimpleWindow") && sym(DestroyWindow, "XDestroyWindow") &&
               sym(SetSelectionOwner, "XSetSelectionOwner") && sym(TranslateCoordinates, "XTranslateCoordinates");
    }
};

// A connection to the X server, looking at the editor's window.
class XClient {
public:
    XClient() = default;
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    ~XClient() {
        if (display_ != nullptr) x_->CloseDisplay(display_);
    }

    bool open(const std::string& name, std::string& why) {
        x_ = Xlib::get();
        if (x_ == nullptr) return why = "libX11.so.6 cannot be loaded", false;
        // A window that goes away while it is looked at is not an error here.
        x_->SetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display_ = x_->OpenDisplay(name.c_str());
        if (display_ == nullptr) return why = "cannot connect to " + name, false;
        return true;
    }

    Display* display() const { return display_; }
    const Xlib& x() const { return *x_; }

    // A window's title as the desktop shows it: the UTF-8 name, else the
    // plain one.
    std::string title(Window w) {
        std::string text;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (x_->GetWindowProperty(display_, w, x_->InternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False,
                                  x_->InternAtom(display_, "UTF8_STRING", False), &type, &format, &count, &after,
                                  &data) == Success &&
            data != nullptr && format == 8)
            text.assign(reinterpret_cast<char*>(data), count);
        if (data != nullptr) x_->Free(data);
        if (!text.empty()) return text;
        char* name = nullptr;
        if (x_->FetchName(display_, w, &name) != 0 && name != nullptr) {
            text = name;
            x_->Free(name);
        }
        return text;
    }

    // The shown top-level window whose title starts with `title`; 0 while
    // there is none. Under a window manager the top-level windows are its
    // frames, and the program's windows are inside them.
    Window find_window(const std::string& title) {
        Window found = 0;
        each_shown_window([&](Window w, const std::string& t) {
            if (found == 0 && t.starts_with(title)) found = w;
        });
        return found;
    }

    // The titles of all shown top-level windows, for a test that did not
    // find the one it looked for.
    std::string all_titles() {
        std::string all;
        each_shown_window([&](Window, const std::string& t) { all += "\"" + t + "\" "; });
        return all;
    }

    // A property of a window as text (UTF8_STRING or STRING); empty when
    // the window has none.
    std::string text_property(Window w, const char* name) {
        std::string text;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (x_->GetWindowProperty(display_, w, x_->InternAtom(display_, name, False), 0, 1024, False, AnyPropertyType,
                                  &type, &format, &count, &after, &data) == Success &&
            data != nullptr && format == 8)
            text.assign(reinterpret_cast<char*>(data), count);
        if (data != nullptr) x_->Free(data);
        return text;
    }

    // Whether a window manager runs: it names its own window on the root.
    bool window_manager_runs() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = x_->GetWindowProperty(display_, DefaultRootWindow(display_),
                                           x_->InternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                     count == 1;
        if (data != nullptr) x_->Free(data);
        return found;
    }

    Window wait_for_window(const std::string& title, std::chrono::milliseconds limit) {
        auto until = Clock::now() + limit;
        for (;;) {
            if (Window w = find_window(title)) return w;
            if (Clock::now() > until) return 0;
            std::this_thread::sleep_for(1ms);
        }
    }

    void focus(Window w) {
        x_->SetInputFocus(display_, w, RevertToParent, CurrentTime);
        x_->Sync(display_, False);
    }

    // The window's pixels as the X server holds them.
    bool grab(Window w, host::Image& out) {
        XWindowAttributes a;
        if (x_->GetWindowAttributes(display_, w, &a) == 0) return false;
        XImage* image = x_->GetImage(display_, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                                     AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        out.width = a.width;
        out.height = a.height;
        out.rgb.resize(static_cast<std::size_t>(a.width) * a.height * 3);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                to_rgb(image, x, y, &out.rgb[3 * (static_cast<std::size_t>(y) * a.width + x)]);
        XDestroyImage(image);
        return true;
    }

    // One pixel of the window: a cheap look for timing when a frame arrives.
    bool pixel(Window w, int x, int y, uint8_t rgb[3]) {
        XImage* image = x_->GetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        to_rgb(image, 0, 0, rgb);
        XDestroyImage(image);
        return true;
    }

    // What a window manager sends when the user clicks the close button.
    void request_close(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = x_->InternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(x_->InternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        x_->SendEvent(display_, w, False, NoEventMask, &e);
        x_->Flush(display_);
    }

    // The part of a window manager that full screen needs, since the private
    // server has none: a request to add or remove _NET_WM_STATE_FULLSCREEN
    // (which a client sends to the root window) is granted by covering the
    // screen, or by putting the window back where it was. Listening starts
    // with the first call; each call answers what has come since.
    void answer_full_screen_requests() {
        Window root = DefaultRootWindow(display_);
        if (!listening_) {
            x_->SelectInput(display_, root, SubstructureNotifyMask);
            x_->Sync(display_, False);
            listening_ = true;
        }
        Atom state = x_->InternAtom(display_, "_NET_WM_STATE", False);
        Atom full = x_->InternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
        while (x_->Pending(display_) > 0) {
            XEvent e;
            x_->NextEvent(display_, &e);
            if (e.type != ClientMessage || e.xclient.message_type != state ||
                static_cast<Atom>(e.xclient.data.l[1]) != full)
                continue;
            Window w = e.xclient.window;
            long action = e.xclient.data.l[0];  // 0 remove, 1 add, 2 toggle
            bool now_full = action == 1 || (action == 2 && !full_screen_.count(w));
            if (now_full && !full_screen_.count(w)) {
                XWindowAttributes a;
                if (x_->GetWindowAttributes(display_, w, &a) == 0) continue;
                full_screen_[w] = {a.x, a.y, a.width, a.height};
                x_->MoveResizeWindow(display_, w, 0, 0, static_cast<unsigned>(DisplayWidth(display_, 0)),
                                     static_cast<unsigned>(DisplayHeight(display_, 0)));
                x_->ChangeProperty(display_, w, state, XA_ATOM, 32, PropModeReplace,
                                   reinterpret_cast<unsigned char*>(&full), 1);
            } else if (!now_full && full_screen_.count(w)) {
                Geometry g = full_screen_[w];
                full_screen_.erase(w);
                x_->MoveResizeWindow(display_, w, g.x, g.y, static_cast<unsigned>(g.w), static_cast<unsigned>(g.h));
                x_->ChangeProperty(display_, w, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
            }
            x_->Flush(display_);
        }
    }

private:
    // Calls visit(window, title) for each shown top-level window with a
    // title, and for the shown windows with titles inside those without
    // (a window manager's frames).
    template <class Visit>
    void each_shown_window(Visit visit, Window parent = 0, int depth = 0) {
        Window root_return = 0, parent_return = 0, *children = nullptr;
        unsigned count = 0;
        if (parent == 0) parent = DefaultRootWindow(display_);
        if (x_->QueryTree(display_, parent, &root_return, &parent_return, &children, &count) == 0) return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (x_->GetWindowAttributes(display_, children[i], &a) == 0 || a.map_state != IsViewable) continue;
            std::string t = title(children[i]);
            if (!t.empty()) visit(children[i], t);
            else if (depth < kFrameDepth) each_shown_window(visit, children[i], depth + 1);
        }
        if (children != nullptr) x_->Free(children);
    }
    static constexpr int kFrameDepth = 2;

    struct Geometry {
        int x, y, w, h;
    };
    bool listening_ = false;
    std::map<Window, Geometry> full_screen_;

    static void to_rgb(XImage* image, int x, int y, uint8_t* rgb) {
        unsigned long p = XGetPixel(image, x, y);
        rgb[0] = static_cast<uint8_t>((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
        rgb[1] = static_cast<uint8_t>((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
        rgb[2] = static_cast<uint8_t>((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
    }

    const Xlib* x_ = nullptr;
    Display* display_ = nullptr;
};

}  // namespace xsession
