// A drag and drop source for the window tests: it drags files from a file
// manager of its own onto a window as the XDND protocol has it (enter,
// position, drop; the target asks for the selection as text/uri-list and
// says when it is finished), on a connection of its own so that its events
// never mix with the test's other looks at the server.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/xsession.h"

namespace xsession {

class DragSource {
public:
    DragSource() = default;
    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;
    ~DragSource() {
        if (display_ == nullptr) return;
        if (source_ != 0) x_->DestroyWindow(display_, source_);
        x_->CloseDisplay(display_);
    }

    bool open(const std::string& name, std::string& why) {
        x_ = Xlib::get();
        if (x_ == nullptr) return why = "libX11.so.6 cannot be loaded", false;
        display_ = x_->OpenDisplay(name.c_str());
        if (display_ == nullptr) return why = "cannot connect to " + name, false;
        source_ = x_->CreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        return true;
    }

    // Drops the files on `target` at (x, y) of it. True once the target has
    // said it finished with them and took them; false with what went wrong.
    bool drop(Window target, int x, int y, const std::vector<std::filesystem::path>& files, std::string& why,
              std::chrono::milliseconds limit = 5s) {
        auto until = Clock::now() + limit;
        long version = aware_version(target);
        if (version < kLeastVersion) return why = "the window is not XdndAware", false;
        version = std::min(version, kVersion);
        std::string uris;
        for (const auto& f : files) uris += uri_of(f) + "\r\n";

        x_->SetSelectionOwner(display_, atom("XdndSelection"), source_, CurrentTime);
        int root_x = 0, root_y = 0;
        Window child = 0;
        x_->TranslateCoordinates(display_, target, DefaultRootWindow(display_), x, y, &root_x, &root_y, &child);
        send(target, "XdndEnter", {static_cast<long>(source_), version << 24, static_cast<long>(atom(kUriList)), 0, 0});
        send(target, "XdndPosition",
             {static_cast<long>(source_), 0, root_x << 16 | (root_y & 0xFFFF), CurrentTime,
              static_cast<long>(atom("XdndActionCopy"))});
        XEvent e;
        if (!next_message("XdndStatus", e, until)) return why = "no XdndStatus from the window", false;
        if ((e.xclient.data.l[1] & 1) == 0) {
            send(target, "XdndLeave", {static_cast<long>(source_), 0, 0, 0, 0});
            return why = "the window refused the drop", false;
        }
        send(target, "XdndDrop", {static_cast<long>(source_), 0, CurrentTime, 0, 0});
        bool asked = false;
        for (;;) {
            if (!next_event(e, until))
                return why = asked ? "no XdndFinished from the window" : "the window never asked for the files", false;
            if (e.type == SelectionRequest) {
                answer(e.xselectionrequest, uris);
                asked = true;
            } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) {
                if (!asked) return why = "the window finished without asking for the files", false;
                if (version >= 5 && (e.xclient.data.l[1] & 1) == 0) return why = "the window did not take them", false;
                return true;
            }
        }
    }

private:
    static constexpr long kVersion = 5, kLeastVersion = 3;
    static constexpr const char* kUriList = "text/uri-list";

    Atom atom(const char* name) { return x_->InternAtom(display_, name, False); }

    long aware_version(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long version = -1;
        if (x_->GetWindowProperty(display_, w, atom("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                                  &data) == Success &&
            data != nullptr && count == 1)
            version = static_cast<long>(*reinterpret_cast<Atom*>(data));
        if (data != nullptr) x_->Free(data);
        return version;
    }

    // file:// and the path, each byte outside the unreserved ones and '/' as %XX.
    static std::string uri_of(const std::filesystem::path& file) {
        std::string uri = "file://";
        for (unsigned char c : std::filesystem::absolute(file).string()) {
            if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
                uri += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                uri += hex;
            }
        }
        return uri;
    }

    void send(Window target, const char* type, std::array<long, 5> data) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = atom(type);
        e.xclient.format = 32;
        for (int k = 0; k < 5; ++k) e.xclient.data.l[k] = data[k];
        x_->SendEvent(display_, target, False, NoEventMask, &e);
        x_->Flush(display_);
    }

    // The selection's text to the window that asked for it as text/uri-list;
    // any other target is refused.
    void answer(const XSelectionRequestEvent& request, const std::string& uris) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        if (request.target == atom(kUriList) && request.property != None) {
            x_->ChangeProperty(display_, request.requestor, request.property, request.target, 8, PropModeReplace,
                               reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
            reply.xselection.property = request.property;
        }
        x_->SendEvent(display_, request.requestor, False, NoEventMask, &reply);
        x_->Flush(display_);
    }

    bool next_event(XEvent& e, Clock::time_point until) {
        while (x_->Pending(display_) == 0) {
            if (Clock::now() > until) return false;
            std::this_thread::sleep_for(1ms);
        }
        x_->NextEvent(display_, &e);
        return true;
    }

    bool next_message(const char* type, XEvent& e, Clock::time_point until) {
        while (next_event(e, until))
            if (e.type == ClientMessage && e.xclient.message_type == atom(type)) return true;
        return false;
    }

    const Xlib* x_ = nullptr;
    Display* display_ = nullptr;
    Window source_ = 0;
};

}  // namespace xsession
