// The studio panel in the window, on a private X server with a window
// manager: the shelf's clicks against the program's own load, the question
// before changes are discarded, a file appearing on the shelf, and the
// panel's key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/convert/editor_files.h"
#include "host/convert/palette.h"
#include "host/studio/actions.h"
#include "host/display/png_writer.h"
#include "host/help/help.h"
#include "host/window/studio_panel.h"
#include "host/window/window_view.h"
#include "platform/display.h"
#include "support/xsession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using xsession::Child;
using xsession::Clock;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// A .GRA of one colour: its thumbnail is a square of that colour, which the
// tests find in the window's pixels.
std::vector<uint8_t> gra_of_colour(uint8_t colour) {
    host::convert::Sprite s;
    s.pixels.fill(colour);
    host::convert::EditorMachine machine;
    return machine.write(host::convert::Format::Gra, s, "");
}

struct Point {
    int x = -1, y = -1;
};

class WindowStudio : public ::testing::Test {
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

    void start_editor() {
        Child::Options o = in_display();
        o.output = (dir_ / "output.txt").string();
        ASSERT_TRUE(editor_.start({MOSAIKO_BINARY, "."}, o));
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

    // The centre of a square of at least side x side pixels of colour value
    // `value` in the panel's strip; none when the panel does not show one.
    Point find_square(int value, std::chrono::milliseconds limit = 5s, int side = 30) {
        const platform::Rgb c = platform::kRgbiColours[value];
        auto until = Clock::now() + limit;
        do {
            host::Image w;
            if (x_.grab(window_, w)) {
                auto is = [&](int x, int y) {
                    const uint8_t* p = &w.rgb[3 * (static_cast<std::size_t>(y) * w.width + x)];
                    return p[0] == c.r && p[1] == c.g && p[2] == c.b;
                };
                const int e = side - 1, h = side / 2;
                for (int y = 0; y + side < w.height; y += 2)
                    for (int x = w.width - host::StudioPanel::kWidth; x + side < w.width; x += 2)
                        if (is(x, y) && is(x + e, y) && is(x, y + e) && is(x + e, y + e) && is(x + h, y + h))
                            return {x + h, y + h};
            }
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < until);
        return {};
    }

    // The session's journal, waited for until it holds `want` (what it holds then).
    std::string journal_when(const std::string& want, std::chrono::milliseconds limit = 5s) {
        auto until = Clock::now() + limit;
        std::string text;
        do {
            text.clear();
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(dir_ / "state" / "mosaiko", ec))
                if (e.path().extension() == ".keys") text += read_text(e.path());
            if (text == want) return text;
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < until);
        return text;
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

    std::string xdotool_;
    xsession::Xvfb xvfb_;
    xsession::XClient x_;
    Child wm_;
    Child editor_;
    fs::path dir_;
    Window window_ = 0;
};

// What the click typed is the load command and the file's name, nothing
// else; the program run headless on the journal ends in the same machine
// state as on those keys typed by hand.
TEST_F(WindowStudio, AClickOnAShelfPictureLoadsItAsTheProgramsOwnLoadCommand) {
    write_bytes(dir_ / "disk" / "RED.GRA", gra_of_colour(12));
    write_bytes(dir_ / "disk" / "GREEN.GRA", gra_of_colour(10));
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point green = find_square(10);
    ASSERT_GE(green.x, 0) << "no thumbnail of GREEN.GRA";
    click(green);
    std::string journal = journal_when("<Alt-G>GREEN.GRA<Enter>");
    ASSERT_EQ(journal, "<Alt-G>GREEN.GRA<Enter>");
    EXPECT_EQ(headless_screen(journal), headless_screen("<Alt-G>GREEN.GRA<Enter>"));
    host::Image want;
    std::string why;
    auto until = Clock::now() + 5s;
    std::string title;
    while ((title = x_.title(window_)).find("GREEN.GRA") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_NE(title.find("\xE2\x80\x94 GREEN.GRA"), std::string::npos) << title;
}

TEST_F(WindowStudio, AChangedPictureIsDiscardedOnlyAfterTheUserSaysYes) {
    write_bytes(dir_ / "disk" / "RED.GRA", gra_of_colour(12));
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point red = find_square(12);
    ASSERT_GE(red.x, 0);
    ASSERT_NO_FATAL_FAILURE(type({"5"}));
    ASSERT_EQ(journal_when("5"), "5");
    auto until = Clock::now() + 5s;
    while (x_.title(window_).find("new picture *") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_NE(x_.title(window_).find("new picture *"), std::string::npos) << x_.title(window_);
    click(red);
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(journal_when("5", 500ms), "5") << "No: nothing typed, and the Escape never reached the program";
    click(red);
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    EXPECT_EQ(journal_when("5<Alt-G>RED.GRA<Enter>"), "5<Alt-G>RED.GRA<Enter>");
}

TEST_F(WindowStudio, AFileAddedToTheFolderAppearsOnTheShelf) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    EXPECT_LT(find_square(14, 500ms).x, 0) << "no yellow picture yet";
    write_bytes(dir_ / "disk" / "SUN.GRA", gra_of_colour(14));
    EXPECT_GE(find_square(14).x, 0) << "the new file's thumbnail";
    fs::remove(dir_ / "disk" / "SUN.GRA");
    auto until = Clock::now() + 5s;
    while (find_square(14, 0ms).x >= 0 && Clock::now() < until) std::this_thread::sleep_for(20ms);
    EXPECT_LT(find_square(14, 0ms).x, 0) << "gone with the file";
}

// The display keeps its size: the window grows and shrinks by the panel's width.
TEST_F(WindowStudio, ThePanelsKeyHidesAndShowsItAndTheChoiceIsRemembered) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    host::Image with_panel, without;
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(x_.grab(window_, with_panel));
    ASSERT_NO_FATAL_FAILURE(type({"shift+F11"}));
    auto until = Clock::now() + 5s;
    while (x_.grab(window_, without) && without.width == with_panel.width && Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(without.width, with_panel.width - host::StudioPanel::kWidth);
    EXPECT_EQ(journal_when("", 300ms), "") << "the program never saw the key";
    EXPECT_EQ(read_text(dir_ / "config" / "mosaiko" / "panel.conf").substr(0, 8), "shown 0\n");
}

// The palette section open (as a setting remembered from an earlier run):
// its Save is its own button, not the picture's Save above it.
TEST_F(WindowStudio, ThePalettesSaveWritesTheRegistersColoursAsAFile) {
    fs::create_directories(dir_ / "config" / "mosaiko");
    std::ofstream(dir_ / "config" / "mosaiko" / "panel.conf") << "sections 8\n";
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point blue = find_square(1, 5s, 16);  // register 1's swatch, the first row's second
    ASSERT_GE(blue.x, 0) << "no palette section";
    // The file field and its Load and Save are a row below the second row of swatches.
    click({blue.x + 169, blue.y + 51});
    auto until = Clock::now() + 5s;
    while (!fs::exists(dir_ / "disk" / "machine.gpl") && Clock::now() < until) std::this_thread::sleep_for(20ms);
    std::vector<uint8_t> want;
    std::string why;
    ASSERT_TRUE(host::convert::format_palette(host::convert::Format::Gpl,
                                              host::studio::palette_of_registers(platform::default_palette()),
                                              "machine", want, why))
        << why;
    EXPECT_EQ(read_text(dir_ / "disk" / "machine.gpl"), std::string(want.begin(), want.end()));
    EXPECT_EQ(journal_when("", 300ms), "") << "the program was given nothing";
}

// The tool buttons are found from the chosen tool's (the pencil's) lit
// button: Flip H two rows below it, the mirror mode's at the end of the row
// after. Each click is journalled as the host action its key gives.
TEST_F(WindowStudio, AToolButtonIsJournalledAsTheHostActionOfItsKey) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    Point pen{};
    auto until = Clock::now() + 5s;
    while (pen.x < 0 && Clock::now() < until) {
        host::Image w;
        if (x_.grab(window_, w))
            for (int y = 0; y + 18 < w.height && pen.x < 0; ++y)
                for (int x = w.width - host::StudioPanel::kWidth; x + 28 < w.width; ++x) {
                    auto lit = [&](int px, int py) {
                        const uint8_t* p = &w.rgb[3 * (static_cast<std::size_t>(py) * w.width + px)];
                        return p[0] == 204 && p[1] == 153 && p[2] == 26;
                    };
                    if (lit(x, y) && lit(x + 28, y) && lit(x, y + 18) && lit(x + 28, y + 18)) {
                        pen = {x + 14, y + 9};
                        break;
                    }
                }
        if (pen.x < 0) std::this_thread::sleep_for(20ms);
    }
    ASSERT_GE(pen.x, 0) << "no lit pencil button";
    click({pen.x + 11, pen.y + 92});
    EXPECT_EQ(journal_when("<FlipH>"), "<FlipH>");
    click({pen.x + 185, pen.y + 115});
    EXPECT_EQ(journal_when("<FlipH><Mirror-X>"), "<FlipH><Mirror-X>");
}

}  // namespace
