// The window with its studio panel on a private X server with a window
// manager, for the panel's tests: the editor started on a disk folder of
// its own, clicks and keys by xdotool, files dropped by a drag source of the
// tests' own, and what came of them read back from the window's pixels, the
// session's journal, the disk and the headless runner.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/window/studio_panel.h"
#include "platform/display.h"
#include "support/png_read.h"
#include "support/xdnd.h"
#include "support/xsession.h"

namespace studio_window {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using xsession::Child;
using xsession::Clock;

inline std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> gra_of(const host::convert::Sprite& s) {
    host::convert::EditorMachine machine;
    return machine.write(host::convert::Format::Gra, s, "");
}

// A .GRA of one colour: its thumbnail is a square of that colour, which the
// tests find in the window's pixels.
inline std::vector<uint8_t> gra_of_colour(uint8_t colour) {
    host::convert::Sprite s;
    s.pixels.fill(colour);
    return gra_of(s);
}

// Whether two pictures of the display are the same, pixel for pixel.
inline ::testing::AssertionResult same_picture(const host::Image& got, const host::Image& want) {
    if (got.width != want.width || got.height != want.height)
        return ::testing::AssertionFailure()
               << "size " << got.width << "x" << got.height << ", want " << want.width << "x" << want.height;
    for (std::size_t i = 0; i < want.rgb.size(); i += 3)
        if (got.rgb[i] != want.rgb[i] || got.rgb[i + 1] != want.rgb[i + 1] || got.rgb[i + 2] != want.rgb[i + 2])
            return ::testing::AssertionFailure()
                   << "first difference at pixel (" << i / 3 % want.width << ", " << i / 3 / want.width << ")";
    return ::testing::AssertionSuccess();
}

struct Point {
    int x = -1, y = -1;
};

// The colour of an ImGui button the panel marks as chosen or current.
constexpr uint8_t kLit[3] = {204, 153, 26};
// The colour of an ImGui field's frame (its background) on the panel.
constexpr uint8_t kFieldFrame[3] = {33, 51, 78};

// The Export section's PNG, sheet and GIF buttons from the first shelf
// thumbnail's centre (as find_square finds it), with the Shelf and Export
// sections open.
constexpr Point kPngButton{86, 178}, kSheetButton{86, 201}, kGifButton{86, 224};

class StudioWindow : public ::testing::Test {
protected:
    void SetUp() override {
        xdotool_ = xsession::find_program("xdotool");
        std::string openbox = xsession::find_program("openbox");
        if (xdotool_.empty() || openbox.empty()) GTEST_SKIP() << "xdotool or openbox is not installed";
        std::string why;
        if (!xvfb_.start(why)) GTEST_SKIP() << why;
        ASSERT_TRUE(x_.open(xvfb_.display(), why)) << why;
        dir_ = fs::temp_directory_path() / ("mosaiko-studio-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(Clock::now().time_since_epoch().count()));
        fs::create_directories(dir_ / "disk");
        Child::Options o;
        o.set_env = {"DISPLAY=" + xvfb_.display()};
        ASSERT_TRUE(wm_.start({openbox, "--sm-disable"}, o));
        // A window mapped while the window manager is still starting may
        // never be shown: wait until it names itself on the root window.
        std::string xprop = xsession::find_program("xprop");
        if (xprop.empty()) GTEST_SKIP() << "xprop is not installed (x11-utils)";
        fs::path said = dir_ / "wm.txt";
        auto until = Clock::now() + 10s;
        for (;;) {
            Child::Options q = o;
            q.output = said.string();
            xsession::run({xprop, "-root", "_NET_SUPPORTING_WM_CHECK"}, q);
            if (read_text(said).find("window id") != std::string::npos) break;
            ASSERT_LT(Clock::now(), until) << "openbox did not start";
            std::this_thread::sleep_for(20ms);
        }
    }

    void TearDown() override {
        editor_.stop();
        wm_.stop();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    Child::Options in_display() const {
        Child::Options o;
        o.cwd = (dir_ / "disk").string();
        o.set_env = {"DISPLAY=" + xvfb_.display(), "XDG_STATE_HOME=" + (dir_ / "state").string(),
                     "XDG_CONFIG_HOME=" + (dir_ / "config").string()};
        o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        return o;
    }

    // The panel's sections that are open at the start (host::studio::kSection...),
    // as a setting remembered from an earlier run.
    void open_sections(unsigned sections) {
        fs::create_directories(dir_ / "config" / "mosaiko");
        std::ofstream(dir_ / "config" / "mosaiko" / "panel.conf") << "sections " << sections << "\n";
    }

    void start_editor() { start_with({"."}); }

    // The editor on the disk folder ".", with these arguments after it.
    void start_editor_on_disk(const std::vector<std::string>& args) {
        std::vector<std::string> with_disk = {"--disk", "."};
        with_disk.insert(with_disk.end(), args.begin(), args.end());
        start_with(with_disk);
    }

    // The editor with these arguments, its window found and focused.
    void start_with(const std::vector<std::string>& args) {
        Child::Options o = in_display();
        o.output = (dir_ / "output.txt").string();
        std::vector<std::string> argv = {MOSAIKO_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(editor_.start(argv, o));
        window_ = find_client(10s);
        ASSERT_NE(window_, 0u) << "no window; it said: " << read_text(dir_ / "output.txt")
                               << "; xdotool found: " << read_text(dir_ / "found.txt");
        x_.focus(window_);
    }

    // The editor's own window, which the window manager has put in a frame
    // of its own (so it is no child of the root).
    Window find_client(std::chrono::milliseconds limit) {
        auto until = Clock::now() + limit;
        fs::path found = dir_ / "found.txt";
        do {
            Child::Options o = in_display();
            o.output = found.string();
            if (xsession::run({xdotool_, "search", "--onlyvisible", "--class", "^mosaiko$"}, o) == 0) {
                std::string text = read_text(found);
                if (!text.empty()) return static_cast<Window>(std::stoul(text));
            }
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < until);
        return 0;
    }

    void xdotool(std::vector<std::string> args) {
        std::vector<std::string> argv = {xdotool_};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(xsession::run(argv, in_display()), 0) << "xdotool failed";
    }

    void type(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"key", "--delay", "15"};
        args.insert(args.end(), keys.begin(), keys.end());
        xdotool(args);
    }

    void click(Point p) {
        xdotool({"mousemove", "--window", std::to_string(window_), std::to_string(p.x), std::to_string(p.y)});
        std::this_thread::sleep_for(50ms);
        xdotool({"click", "1"});
    }

    // Files dragged from outside and dropped on the display.
    void drop(const std::vector<fs::path>& files) {
        xsession::DragSource source;
        std::string why;
        ASSERT_TRUE(source.open(xvfb_.display(), why)) << why;
        ASSERT_TRUE(source.drop(window_, 100, 100, files, why)) << why;
    }

    // The centre of a square of at least side x side pixels of colour value
    // `value` in the panel's strip; none when the panel does not show one.
    Point find_square(int value, std::chrono::milliseconds limit = 5s, int side = 30) {
        const platform::Rgb c = platform::kRgbiColours[value];
        const uint8_t rgb[3] = {c.r, c.g, c.b};
        return find_in_panel(rgb, side - 1, side - 1, limit);
    }

    // The centre of the first box (top to bottom, left to right) whose four
    // corners, `w` and `h` pixels apart, and centre are of colour `rgb` in
    // the panel's strip.
    Point find_in_panel(const uint8_t (&rgb)[3], int w, int h, std::chrono::milliseconds limit = 5s) {
        return find_box(rgb, w, h, true, limit);
    }

    // The centre of the panel's first lit button of w x h pixels (its
    // frame, so the centre may be any colour).
    Point find_lit(int w, int h, std::chrono::milliseconds limit = 5s) { return find_box(kLit, w, h, false, limit); }

    // The centre of the first box in the panel's strip whose corners, and
    // with `centre` its centre too, are of colour `rgb`.
    Point find_box(const uint8_t (&rgb)[3], int w, int h, bool centre, std::chrono::milliseconds limit) {
        auto until = Clock::now() + limit;
        do {
            host::Image window;
            if (x_.grab(window_, window)) {
                auto is = [&](int x, int y) {
                    const uint8_t* p = &window.rgb[3 * (static_cast<std::size_t>(y) * window.width + x)];
                    return p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2];
                };
                for (int y = 0; y + h < window.height; ++y)
                    for (int x = window.width - host::StudioPanel::kWidth; x + w < window.width; ++x)
                        if (is(x, y) && is(x + w, y) && is(x, y + h) && is(x + w, y + h) &&
                            (!centre || is(x + (w + 1) / 2, y + (h + 1) / 2)))
                            return {x + (w + 1) / 2, y + (h + 1) / 2};
            }
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < until);
        return {};
    }

    // The session's journal, waited for until it holds `want` (what it holds then).
    std::string journal_when(const std::string& want, std::chrono::milliseconds limit = 5s) {
        return journal_until([&](const std::string& text) { return text == want; }, limit);
    }

    template <class Done>
    std::string journal_until(Done done, std::chrono::milliseconds limit = 5s) {
        auto until = Clock::now() + limit;
        std::string text;
        do {
            text.clear();
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(dir_ / "state" / "mosaiko", ec))
                if (e.path().extension() == ".keys") text += read_text(e.path());
            if (done(text)) return text;
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < until);
        return text;
    }

    // A file of the disk folder, once it is there and has stopped growing
    // (empty when it never came).
    std::string disk_file(const std::string& name, std::chrono::milliseconds limit = 5s) {
        auto until = Clock::now() + limit;
        std::string last;
        do {
            std::error_code ec;
            if (fs::exists(dir_ / "disk" / name, ec)) {
                std::string now = read_text(dir_ / "disk" / name);
                if (!now.empty() && now == last) return now;
                last = now;
            }
            std::this_thread::sleep_for(50ms);
        } while (Clock::now() < until);
        return last;
    }

    // The window's F12 screenshot, the n-th of the session.
    host::Image screenshot(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "mosaiko-%03d.png", n);
        EXPECT_NO_FATAL_FAILURE(type({"F12"}));
        return picture_of(dir_ / "disk" / name);
    }

    // A PNG once it can be read whole.
    host::Image picture_of(const fs::path& png) {
        auto until = Clock::now() + 5s;
        host::Image image;
        std::string why;
        while (!testing_support::read_png(png.string(), image, why) && Clock::now() < until)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(testing_support::read_png(png.string(), image, why)) << why;
        return image;
    }

    // The headless runner's display and screen memory after these keys.
    std::string headless_screen(const std::string& keys) {
        fs::path dump = dir_ / "headless.bin";
        Child::Options o;
        o.cwd = (dir_ / "disk").string();
        EXPECT_EQ(xsession::run({MOSAIKO_BINARY, "--keys", keys, "--dump-screen", dump.string(), "--dump-palette",
                                 (dir_ / "headless.pal").string()},
                                o),
                  3);
        return read_text(dump) + read_text(dir_ / "headless.pal");
    }

    // The headless runner's screenshot after these keys, on a disk of its own.
    host::Image headless_screenshot(const std::string& keys, const std::string& palette_out = "") {
        fs::path disk = dir_ / "headless";
        fs::create_directories(disk);
        std::vector<std::string> argv = {MOSAIKO_BINARY, "--keys", keys, "--screenshot",
                                         (dir_ / "headless.png").string()};
        if (!palette_out.empty()) argv.insert(argv.end(), {"--dump-palette", palette_out});
        Child::Options o;
        o.cwd = disk.string();
        fs::remove(dir_ / "headless.png");
        EXPECT_EQ(xsession::run(argv, o), 3) << "the headless run of " << keys;
        return picture_of(dir_ / "headless.png");
    }

    // Waits a while for the window's title to say `words`; the title then.
    std::string title_saying(const std::string& words) {
        auto until = Clock::now() + 5s;
        std::string title;
        while ((title = x_.title(window_)).find(words) == std::string::npos && Clock::now() < until)
            std::this_thread::sleep_for(20ms);
        return title;
    }

    // What `mosaiko convert` makes of a file (its options, then the input and output).
    std::string converted(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {MOSAIKO_BINARY, "convert"};
        argv.insert(argv.end(), args.begin(), args.end());
        Child::Options o;
        o.cwd = dir_.string();
        o.output = (dir_ / "convert.txt").string();
        EXPECT_EQ(xsession::run(argv, o), 0) << read_text(dir_ / "convert.txt");
        return read_text(dir_ / argv.back());
    }

    std::string xdotool_;
    xsession::Xvfb xvfb_;
    xsession::XClient x_;
    Child wm_;
    Child editor_;
    fs::path dir_;
    Window window_ = 0;
};

}  // namespace studio_window
