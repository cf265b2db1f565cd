// The editor in its window on a private X server, typed at with xdotool and
// looked at through the X server, against what the headless runner shows
// for the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/desk/tool_cells.h"
#include "host/window/window_view.h"
#include "support/png_read.h"
#include "support/xsession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using xsession::Child;
using xsession::Clock;

// The editor's window; its title goes on to name the disk folder.
constexpr const char* kTitle = "Mosaiko \xE2\x80\x94 ";
// The dialog a close at a prompt opens.
constexpr const char* kEndDialog = "Mosaiko: end now?";

// The name joins the tag, the process id and a clock reading, so test processes running side by
// side and repeated calls within one process, as headless() makes for every picture, get folders
// of their own. The caller removes the folder. A folder that cannot be made throws.
fs::path fresh_dir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() / ("mosaiko-window-" + tag + "-" + std::to_string(::getpid()) + "-" +
                                                std::to_string(Clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    return dir;
}

// Binary mode leaves the bytes as they are on disk, which the size and byte checks on .GRA files
// need. A file that is missing or cannot be opened reads as an empty string rather than an error.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixels of two pictures of the display that differ, up to a count.
::testing::AssertionResult same_picture(const host::Image& got, const host::Image& want) {
    // The sizes must agree before the loop, which indexes both pictures with the width and height
    // of `want`.
    if (got.width != want.width || got.height != want.height)
        return ::testing::AssertionFailure()
               << "size " << got.width << "x" << got.height << ", want " << want.width << "x" << want.height;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            // Pixels lie row by row at three bytes each. On a display 320 wide, pixel (2, 1)
            // starts at byte 3 * (1 * 320 + 2) = 966. The cast does the arithmetic in size_t.
            std::size_t i = 3 * (static_cast<std::size_t>(y) * want.width + x);
            // The first difference ends the search, and as rows are walked from the top, it is the
            // topmost one and the leftmost in its row.
            if (got.rgb[i] != want.rgb[i] || got.rgb[i + 1] != want.rgb[i + 1] || got.rgb[i + 2] != want.rgb[i + 2])
                return ::testing::AssertionFailure() << "first difference at pixel (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

// What the window shows, read back at the display's resolution: the centre
// of each stretched pixel, and whether the bars around the picture are black.
::testing::AssertionResult window_matches(const host::Image& window, const host::Image& picture,
                                          bool integer_scale = false) {
    // The place of the picture comes from the host's own picture_rect and the size the window has
    // now, so the check holds at any size. `integer_scale` must be the mode the editor is in, or
    // the samples fall in the wrong places.
    host::Rect r = host::picture_rect(window.width, window.height, integer_scale);
    auto at = [&](int x, int y) { return &window.rgb[3 * (static_cast<std::size_t>(y) * window.width + x)]; };
    host::Image seen{picture.width, picture.height, {}};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // The centre of display pixel x is x + 1/2, written as (2x + 1) / 2 to stay in
            // integers. With a picture 320 wide stretched to 960, x = 0 gives 960 / 640 = 1, the
            // middle of window columns 0 to 2, and x = 1 gives 2880 / 640 = 4, the middle of
            // columns 3 to 5.
            const uint8_t* p =
                at(r.x + (2 * x + 1) * r.w / (2 * picture.width), r.y + (2 * y + 1) * r.h / (2 * picture.height));
            // `seen` starts with its size set but no bytes. Appending in row order fills it with
            // just the layout that same_picture indexes.
            seen.rgb.insert(seen.rgb.end(), p, p + 3);
        }
    if (auto same = same_picture(seen, picture); !same) return same;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            // The right and bottom edges are exclusive, so the column at r.x + r.w already belongs
            // to the bar and must be black.
            bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            const uint8_t* p = at(x, y);
            if (!inside && (p[0] | p[1] | p[2]) != 0)
                return ::testing::AssertionFailure() << "bar pixel (" << x << ", " << y << ") is not black";
        }
    return ::testing::AssertionSuccess();
}

// Runs the editor on an X server that belongs to one test, with its disk, state, settings and
// output under dir_. A test types or clicks through xdotool, then compares the window by shows()
// with a headless run of the equivalent key script. SetUp starts no window manager, so focus is
// given explicitly and a test that needs full screen or a visible title has to provide for it.
// start_editor must come before the helpers that use window_.
class WindowE2E : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, but TearDown still runs,
    // perhaps with dir_ not yet set.
    void SetUp() override {
        xdotool_ = xsession::find_program("xdotool");
        if (xdotool_.empty()) GTEST_SKIP() << "xdotool is not installed (the install script lists it)";
        std::string why;
        if (!xvfb_.start(why)) GTEST_SKIP() << why;
        ASSERT_TRUE(x_.open(xvfb_.display(), why)) << why;
        dir_ = fresh_dir("run");
        // These tests look at the display alone: the studio panel stays hidden.
        fs::create_directories(dir_ / "config" / "mosaiko");
        // The stream is a temporary, closed at the end of the statement, so the setting is on disk
        // before an editor starts. The editor finds it because in_display() points XDG_CONFIG_HOME
        // at this config folder.
        std::ofstream(dir_ / "config" / "mosaiko" / "panel.conf") << "shown 0\n";
    }

    // The editor is stopped before its working folder is deleted. dir_ is empty when SetUp left
    // early, and the error_code overload keeps a failed removal from throwing out of the teardown.
    void TearDown() override {
        editor_.stop();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // Only the working folder varies: state and settings stay under dir_ whatever `cwd` is, which
    // is where journals() looks. With WAYLAND_DISPLAY and SDL_VIDEODRIVER gone, the surroundings
    // of the test run cannot steer SDL away from the private X server.
    Child::Options in_display(const fs::path& cwd) const {
        Child::Options o;
        o.cwd = cwd.string();
        // A UTF-8 locale, as a desktop has, for the title's dashes.
        o.set_env = {"DISPLAY=" + xvfb_.display(), "XDG_STATE_HOME=" + (dir_ / "state").string(),
                     "XDG_CONFIG_HOME=" + (dir_ / "config").string(), "LC_ALL=C.UTF-8"};
        o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        return o;
    }

    // Starts the editor and waits for its window and first frame.
    void start_editor(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
        Child::Options o = in_display(dir_);
        o.output = (dir_ / "output.txt").string();
        for (const std::string& e : env) {
            // The name keeps its '=' so that it matches a whole variable name. "LC_ALL=C" gives
            // "LC_ALL=", which removes the default "LC_ALL=C.UTF-8" before the new entry goes in,
            // leaving one value per variable. Entries must have the form NAME=value.
            std::string name = e.substr(0, e.find('=') + 1);
            std::erase_if(o.set_env, [&](const std::string& s) { return s.starts_with(name); });
            o.set_env.push_back(e);
        }
        std::vector<std::string> argv = {MOSAIKO_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(editor_.start(argv, o));
        // The window is found by how its title starts, so a test that expects another title sets
        // title_start_ before calling this.
        window_ = x_.wait_for_window(title_start_, 10s);
        ASSERT_NE(window_, 0u) << "no window titled " << title_start_ << " among " << x_.all_titles()
                               << "; it said: " << read_text(dir_ / "output.txt");
        x_.focus(window_);
        // Waiting for the first frame means that keys typed next reach an editor that is already
        // up. The comparison uses integer_scale_, which therefore has to be right before the
        // start.
        ASSERT_TRUE(shows(headless(""))) << "the first frame";
    }

    // The keys go in one xdotool call, in order, 15 ms apart, to whichever window has the focus,
    // so the editor or its dialog must have been focused first. A failed ASSERT leaves just this
    // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void type(const std::vector<std::string>& keys) {
        std::vector<std::string> argv = {xdotool_, "key", "--delay", "15"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        ASSERT_EQ(xsession::run(argv, in_display(dir_)), 0) << "xdotool failed";
    }

    void close_window() { x_.request_close(window_); }

    // The editor's exit status, or -1 while it still runs after the time.
    int exit_status(std::chrono::milliseconds limit = 10s) {
        // A timeout gives -1 without looking at the output. Once the editor has ended, anything it
        // printed fails the test, even when the status is the expected one.
        int status = -1;
        if (!editor_.wait(limit, status)) return -1;
        std::string said = read_text(dir_ / "output.txt");
        if (!said.empty()) ADD_FAILURE() << "the editor said: " << said;
        return status;
    }

    // The display after the same keys on the headless runner.
    host::Image headless(const std::string& keys) {
        // Each call is a new program in an empty folder. The script must therefore hold all the
        // keys since the start, and files it saves, such as pic.GRA, do not touch the test's own
        // disk.
        fs::path dir = fresh_dir("headless");
        fs::path shot = dir / "headless.png";
        Child::Options o;
        o.cwd = dir.string();
        int status = xsession::run({MOSAIKO_BINARY, "--keys", keys, "--screenshot", shot.string()}, o);
        // Status 3 is how a run ends when its keys run out with the program still going. A script
        // that answers the exit question to the end gives 0 instead, so it does not suit this
        // helper.
        EXPECT_EQ(status, 3) << "the headless run of " << keys << " should end with its keys";
        host::Image image;
        std::string why;
        EXPECT_TRUE(testing_support::read_png(shot.string(), image, why)) << why;
        fs::remove_all(dir);
        return image;
    }

    // Waits for the window to show the picture; its last look if it never does.
    ::testing::AssertionResult shows(const host::Image& picture, std::chrono::milliseconds limit = 5s) {
        // Uses the mode kept in integer_scale_. A test that switches the scaling by key either
        // updates that field or calls the other overload with the mode spelled out.
        return shows(picture, limit, integer_scale_);
    }
    ::testing::AssertionResult shows(const host::Image& picture, std::chrono::milliseconds limit, bool integer_scale) {
        // The window is looked at before the clock is, so even a very short limit gets one look.
        auto until = Clock::now() + limit;
        for (;;) {
            host::Image window;
            bool grabbed = x_.grab(window_, window);
            // The new id is stored in window_, so the next turn and later steps such as focusing
            // or closing use it too.
            if (!grabbed) window_ = x_.find_window(title_start_);  // SDL may have made it anew
            ::testing::AssertionResult r = grabbed ? window_matches(window, picture, integer_scale)
                                                   : ::testing::AssertionFailure() << "cannot read the window";
            // Success returns at once. Otherwise the result of the last look comes back, with its
            // first differing pixel or the note that the window could not be read. A check that
            // expects no match therefore takes the whole limit.
            if (r || Clock::now() > until) return r;
            std::this_thread::sleep_for(10ms);
        }
    }

    // Waits for a screenshot the window wrote and reads it.
    host::Image screenshot(const std::string& name) {
        // A PNG that is missing or only partly written fails to read, so reading is simply tried
        // again. A readable file already under that name would be returned at once, so the caller
        // must name the number the next F12 will take.
        auto until = Clock::now() + 5s;
        host::Image image;
        std::string why;
        while (!testing_support::read_png((dir_ / name).string(), image, why) && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        // Reads once more so that a file that never became readable is reported with its reason.
        EXPECT_TRUE(testing_support::read_png((dir_ / name).string(), image, why)) << why;
        return image;
    }

    std::string xdotool_;
    // Declared before x_ and editor_. Members are destroyed in reverse order, so the server object
    // outlives both the test's own connection and the editor.
    xsession::Xvfb xvfb_;
    xsession::XClient x_;
    fs::path dir_;
    Child editor_;
    // The X id of the editor's window, or 0 before one is found. shows() may replace it while a
    // test runs.
    Window window_ = 0;
    bool integer_scale_ = false;        // the editor was started with --integer-scale
    std::string title_start_ = kTitle;  // how the editor's window title starts
};

// The file written first occupies mosaiko-001.png, so F12 has to take number 002 and leave the
// other alone. F12 is typed but is not in the headless script, because the window handles it and
// the program does not see it.
TEST_F(WindowE2E, PaintsSavesAndQuitsLikeTheHeadlessRunner) {
    std::ofstream(dir_ / "mosaiko-001.png") << "an earlier screenshot";
    ASSERT_NO_FATAL_FAILURE(start_editor());

    ASSERT_NO_FATAL_FAILURE(type({"Right", "5", "alt+r", "p", "i", "c", "Return", "F12"}));
    host::Image want = headless("<Right>5<Alt-R>pic<Enter>");
    EXPECT_TRUE(same_picture(screenshot("mosaiko-002.png"), want)) << "the F12 screenshot";
    EXPECT_EQ(read_text(dir_ / "mosaiko-001.png"), "an earlier screenshot");
    EXPECT_TRUE(shows(want)) << "the window";

    // y confirms the exit and n declines the save offered after it, which ends the program
    // normally with status 0.
    ASSERT_NO_FATAL_FAILURE(type({"alt+q", "y", "n"}));
    EXPECT_EQ(exit_status(), 0);
    std::string gra = read_text(dir_ / "pic.GRA");
    ASSERT_EQ(gra.size(), 140u);
    // The length is given because the bytes include zeros, at which a string built from the bare
    // literal would stop.
    EXPECT_EQ(gra.substr(0, 4), std::string("\x40\x00\x10\x00", 4));
    // Row 1's first byte holds cells 1 (high nibble) and 2 (low nibble).
    EXPECT_EQ(static_cast<uint8_t>(gra[4]), 0x05);
    // Byte 4 and the 127 bytes from 5 to 131 make 128 bytes, two cells to a byte, for the 16 x 16
    // grid. Right moved the cursor to cell 2 before the 5 was typed, so the colour sits in the low
    // half of byte 4.
    EXPECT_EQ(gra.substr(5, 127), std::string(127, '\0')) << "only the painted cell is coloured";
}

// The first close acts as Alt-Q. Waiting for the question to show makes sure that it was handled
// before the second arrives, which ends the program with 255, the same status as Ctrl-Break,
// rather than the 0 of an answered exit.
TEST_F(WindowE2E, FirstCloseAsksTheExitQuestionASecondEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    close_window();
    EXPECT_TRUE(shows(headless("<Alt-Q>")));
    close_window();
    EXPECT_EQ(exit_status(5s), 255);
}

// Answering n puts the editor back at the command loop, and the next close must count as a first
// one again. The final status 0 shows that the program left through its question, where a close
// taken as the second would give 255.
TEST_F(WindowE2E, CloseAfterTheQuestionWasAnsweredAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    close_window();
    ASSERT_TRUE(shows(headless("<Alt-Q>")));
    ASSERT_NO_FATAL_FAILURE(type({"n"}));
    ASSERT_TRUE(shows(headless("<Alt-Q>n")));
    close_window();
    ASSERT_NO_FATAL_FAILURE(type({"F12"}));
    EXPECT_TRUE(same_picture(screenshot("mosaiko-001.png"), headless("<Alt-Q>n<Alt-Q>")));
    ASSERT_NO_FATAL_FAILURE(type({"y", "n"}));
    EXPECT_EQ(exit_status(), 0);
}

// The save prompt holds half a name when the close comes. The dialog is a window of its own, and
// cancelling it must leave the prompt as it was, so that "ic" completes "pic".
TEST_F(WindowE2E, CloseAtAPromptAsksInADialogAndGoesOnWhenTheUserSaysSo) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"5", "alt+r", "p"}));
    ASSERT_TRUE(shows(headless("5<Alt-R>p")));
    close_window();
    Window dialog = x_.wait_for_window(kEndDialog, 5s);
    ASSERT_NE(dialog, 0u) << "no dialog titled " << kEndDialog << " among " << x_.all_titles()
                          << "; the editor said: " << read_text(dir_ / "output.txt");
    // Here -1 is the wanted result: 300 ms pass and the editor is still running.
    EXPECT_EQ(exit_status(300ms), -1) << "the editor waits for the answer";
    // Typed keys follow the focus, so it is moved to the dialog for the Escape and back to the
    // editor for the rest of the name.
    x_.focus(dialog);
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));  // the dialog's "Go on editing"
    x_.focus(window_);
    ASSERT_NO_FATAL_FAILURE(type({"i", "c", "Return"}));
    EXPECT_TRUE(shows(headless("5<Alt-R>pic<Enter>"))) << "the prompt took the rest of the name";
    EXPECT_EQ(read_text(dir_ / "pic.GRA").size(), 140u);
    EXPECT_EQ(x_.find_window(kEndDialog), 0u) << "the dialog has gone";
    close_window();
    ASSERT_TRUE(shows(headless("5<Alt-R>pic<Enter><Alt-Q>")))
        << "back at the command loop a close asks the exit question";
    ASSERT_NO_FATAL_FAILURE(type({"y", "n"}));
    EXPECT_EQ(exit_status(), 0);
}

// Each prompt, question and report reads a key outside the command loop.
TEST_F(WindowE2E, ASecondCloseAtAnyPromptEndsAtOnce) {
    // `keys` and `script` name the same input twice, for xdotool and for the headless runner. They
    // must be changed together, or the wait for the prompt fails before the close is tried.
    struct Case {
        std::vector<std::string> keys;
        const char* script;
    } cases[] = {
        {{"alt+r"}, "<Alt-R>"},                         // Name?
        {{"alt+d"}, "<Alt-D>"},                         // Color?
        {{"alt+d", "3"}, "<Alt-D>3"},                   // Value?
        {{"alt+a"}, "<Alt-A>"},                         // the name prompt of the text screen
        {{"alt+g", "x", "Return"}, "<Alt-G>x<Enter>"},  // the report of a missing file
        {{"alt+q", "y"}, "<Alt-Q>y"},                   // SaveY ?
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_NO_FATAL_FAILURE(start_editor());
        ASSERT_NO_FATAL_FAILURE(type(c.keys));
        ASSERT_TRUE(shows(headless(c.script)));
        close_window();
        Window dialog = x_.wait_for_window(kEndDialog, 5s);
        ASSERT_NE(dialog, 0u) << "no dialog titled " << kEndDialog << " among " << x_.all_titles()
                              << "; the editor said: " << read_text(dir_ / "output.txt");
        // The close of the editor opened the dialog, and closing the dialog itself counts as the
        // second close.
        x_.request_close(dialog);
        EXPECT_EQ(exit_status(5s), 255);
        // Each case starts a new editor through the same Child, so the last one is put away first.
        editor_.stop();
    }
}

// Ctrl-Break asks nothing and ends with 255, where the answered exit question gives 0.
TEST_F(WindowE2E, CtrlBreakEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+Pause"}));
    EXPECT_EQ(exit_status(5s), 255);
}

TEST_F(WindowE2E, ResizedWindowKeepsThePictureAt4To3BetweenBlackBars) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    host::Image initial = headless("");
    // All on the screen, which is where the X server keeps the window's pixels.
    ASSERT_EQ(xsession::run({xdotool_, "windowmove", std::to_string(window_), "0", "0"}, in_display(dir_)), 0);
    // One size is wider than 4:3 and one is taller. In 1200 x 720 the picture fits as 960 x 720,
    // leaving 240 columns for the side bars. In 700 x 900 it fits as 700 x 525, leaving 375 rows
    // above and below.
    for (auto [w, h] : {std::pair{1200, 720}, std::pair{700, 900}}) {
        ASSERT_EQ(xsession::run({xdotool_, "windowsize", std::to_string(window_), std::to_string(w), std::to_string(h)},
                                in_display(dir_)),
                  0);
        host::Image window;
        auto until = Clock::now() + 5s;
        // The new size has to be seen first. shows() works from whatever size it grabs, so without
        // this wait it could pass on the window as it was before the resize.
        while ((!x_.grab(window_, window) || window.width != w || window.height != h) && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        ASSERT_EQ(window.width, w);
        ASSERT_EQ(window.height, h);
        EXPECT_TRUE(shows(initial)) << w << "x" << h;
    }
}

TEST(WindowWithoutDisplay, ExitsWithOneLineNamingTheHeadlessWay) {
    fs::path dir = fresh_dir("nodisplay");
    Child::Options o;
    o.cwd = dir.string();
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    o.output = (dir / "output.txt").string();
    EXPECT_EQ(xsession::run({MOSAIKO_BINARY}, o), 2);
    std::string said = read_text(dir / "output.txt");
    fs::remove_all(dir);
    // The first newline being the last character means exactly one line. With no output at all
    // both sides are npos and this check passes, so the next one is what catches silence.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_TRUE(said.starts_with("mosaiko: no display")) << said;
    EXPECT_NE(said.find("--keys"), std::string::npos) << said;
}

}  // namespace

namespace {

// The journals of the sessions run with the fixture's state folder.
std::vector<fs::path> journals(const fs::path& dir) {
    std::vector<fs::path> found;
    // With the error_code overload a state folder that does not exist gives an empty list instead
    // of an exception. The order of the entries is unspecified, so callers check that there is
    // exactly one before they use it.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "state" / "mosaiko", ec))
        if (e.path().extension() == ".keys") found.push_back(e.path());
    return found;
}

// Adds a wait on the window's title, where the editor reports what it saved, loaded or failed to
// do.
class WindowTitleE2E : public WindowE2E {
protected:
    // Waits for the title to start with `want`; the title it had if it never does.
    ::testing::AssertionResult title_says(const std::string& want, std::chrono::milliseconds limit = 5s) {
        auto until = Clock::now() + limit;
        std::string seen;
        while (Clock::now() < until) {
            seen = x_.title(window_);
            // The whole title has to equal `want`, not just its start. A piece of news still
            // standing in the title therefore keeps the wait going.
            if (seen == want) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(10ms);
        }
        return ::testing::AssertionFailure() << "the title is \"" << seen << "\"";
    }
};

TEST_F(WindowTitleE2E, NamesTheDiskFolderAndForAWhileWhatWasSavedLoadedOrTaken) {
    fs::create_directory(dir_ / "disk");
    // The disk is a subfolder given as an argument, while the editor's working folder stays dir_.
    // The files checked below thus show that saves and screenshots follow the disk.
    ASSERT_NO_FATAL_FAILURE(start_editor({(dir_ / "disk").string()}));
    const std::string base = kTitle + (dir_ / "disk").string();
    // The picture's name and whether it changed since, last.
    const std::string dash = " \xE2\x80\x94 ", fresh = dash + "new picture", pic = dash + "pic.GRA";
    EXPECT_TRUE(title_says(base + fresh));

    ASSERT_NO_FATAL_FAILURE(type({"alt+r", "n", "o", "backslash", "x", "Return"}));
    ASSERT_TRUE(shows(headless("<Alt-R>no\\x<Enter>"))) << "a failed save reports on the PC's screen";
    EXPECT_TRUE(title_says(base + fresh)) << "and only there";
    // Escape leaves the report of the failed save, after which 5 and the save run from the command
    // loop.
    ASSERT_NO_FATAL_FAILURE(type({"Escape", "5", "alt+r", "p", "i", "c", "Return"}));
    EXPECT_TRUE(title_says(base + dash + "saved pic.GRA" + pic));
    EXPECT_TRUE(fs::exists(dir_ / "disk" / "pic.GRA"));
    // The name is typed in capitals, yet the file on disk is pic.GRA, and the title must show it
    // as the disk has it.
    ASSERT_NO_FATAL_FAILURE(type({"alt+g", "P", "I", "C", "Return"}));
    EXPECT_TRUE(title_says(base + dash + "loaded pic.GRA" + pic));
    ASSERT_NO_FATAL_FAILURE(type({"F12"}));
    EXPECT_TRUE(title_says(base + dash + "F12: mosaiko-001.png" + pic));
    EXPECT_TRUE(fs::exists(dir_ / "disk" / "mosaiko-001.png")) << "screenshots go on the disk";
    // The news stands for some seconds before it goes, so this wait gets more time than the
    // default five.
    EXPECT_TRUE(title_says(base + pic, 6s)) << "the news goes after a few seconds";
}

TEST_F(WindowTitleE2E, AScreenshotThatCannotBeWrittenSaysWhyAndTheEditorGoesOn) {
    fs::create_directory(dir_ / "disk");
    ASSERT_NO_FATAL_FAILURE(start_editor({(dir_ / "disk").string()}));
    // fs::remove takes a folder only when it is empty, which holds because nothing has been saved.
    // The state folder lies beside it under dir_, so the journal is not affected.
    fs::remove(dir_ / "disk");  // the folder went away, as a stick pulled out does
    ASSERT_NO_FATAL_FAILURE(type({"F12"}));
    EXPECT_TRUE(title_says(kTitle + (dir_ / "disk").string() + " \xE2\x80\x94 F12 failed: cannot create a " +
                           "screenshot in the disk folder: No such file or directory \xE2\x80\x94 new picture"));
    ASSERT_NO_FATAL_FAILURE(type({"5"}));
    EXPECT_TRUE(shows(headless("5")));
}

TEST_F(WindowE2E, JournalHoldsEveryKeyAndReplaysTheSession) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"Right", "5", "alt+r", "p", "i", "c", "Return", "F12", "less"}));
    // The window shows the result of the last key before the journal is read, so the comparison
    // does not run ahead of the typing. The key named "less" is journalled as <lt>, since a bare <
    // opens a key name.
    ASSERT_TRUE(shows(headless("<Right>5<Alt-R>pic<Enter><lt>")));
    std::vector<fs::path> found = journals(dir_);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(read_text(found[0]), "<Right>5<Alt-R>pic<Enter><lt>")
        << "each key as it was given; the window's own keys not";
    close_window();
    ASSERT_TRUE(shows(headless("<Right>5<Alt-R>pic<Enter><lt><Alt-Q>")));
    ASSERT_NO_FATAL_FAILURE(type({"y", "n"}));
    EXPECT_EQ(exit_status(), 0);
    std::string journal = read_text(found[0]);
    EXPECT_EQ(journal, "<Right>5<Alt-R>pic<Enter><lt><Alt-Q>yn") << "the close gave the exit command";

    fs::path replay = dir_ / "replay";
    fs::create_directory(replay);
    Child::Options o;
    o.cwd = replay.string();
    // The journal ends with the answered exit question, so the replay ends by itself with 0 and
    // not with the 3 of keys that ran out.
    EXPECT_EQ(xsession::run({MOSAIKO_BINARY, "--keys-file", found[0].string()}, o), 0);
    EXPECT_EQ(read_text(replay / "pic.GRA"), read_text(dir_ / "pic.GRA")) << "the replay saved the same picture";
}

TEST_F(WindowTitleE2E, AJournalThatCannotBeWrittenIsSaidOnceAndTheEditorGoesOn) {
    // A plain file stands where a folder is needed, so nothing can be made beneath it. The
    // environment entry passed to start_editor replaces the fixture's own XDG_STATE_HOME.
    std::ofstream(dir_ / "blocked") << "a file where the state folder should be";
    ASSERT_NO_FATAL_FAILURE(start_editor({}, {"XDG_STATE_HOME=" + (dir_ / "blocked").string()}));
    std::string title = x_.title(window_);
    EXPECT_NE(title.find("no journal: cannot make " + (dir_ / "blocked" / "mosaiko").string()), std::string::npos)
        << title;
    ASSERT_NO_FATAL_FAILURE(type({"5"}));
    EXPECT_TRUE(shows(headless("5")));
    EXPECT_TRUE(title_says(kTitle + dir_.string() + " \xE2\x80\x94 new picture *", 6s)) << "said once, then gone";
}

TEST_F(WindowE2E, FullScreenTogglesAndKeeps4To3WholeMultiplesOnRequest) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    host::Image initial = headless("");
    // With no window manager on this server, the test must answer the editor's full-screen
    // requests itself. It does so on every turn while it waits for the size; a wait that only
    // looked would leave the request unanswered.
    auto size_becomes = [&](int w, int h) {
        host::Image window;
        auto until = Clock::now() + 5s;
        while ((!x_.grab(window_, window) || window.width != w || window.height != h) && Clock::now() < until) {
            x_.answer_full_screen_requests();
            std::this_thread::sleep_for(10ms);
        }
        return window.width == w && window.height == h;
    };
    x_.answer_full_screen_requests();
    ASSERT_NO_FATAL_FAILURE(type({"F11"}));
    // A 4:3 picture in 1280 x 1024 fills the width and is 960 high, which leaves 64 rows for the
    // two bars.
    ASSERT_TRUE(size_becomes(1280, 1024)) << "F11: the whole screen";
    EXPECT_TRUE(shows(initial)) << "4:3 between black bars above and below";
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+F11"}));
    // The mode is passed explicitly because integer_scale_ stays false in this test. After the
    // second Ctrl+F11 below, the plain form of shows() is right again.
    EXPECT_TRUE(shows(initial, 5s, true)) << "960 x 600, three times the frame";
    ASSERT_NO_FATAL_FAILURE(type({"alt+Return"}));
    ASSERT_TRUE(size_becomes(960, 720)) << "Alt+Enter: back in the window";
    EXPECT_TRUE(shows(initial, 5s, true));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+F11", "5"}));
    EXPECT_TRUE(shows(headless("5"))) << "stretched again; the keys went on reaching the program";
}

TEST_F(WindowE2E, IntegerScaleFromTheCommandLine) {
    // Set before the start, since start_editor compares the first frame using this mode.
    integer_scale_ = true;
    ASSERT_NO_FATAL_FAILURE(start_editor({"--integer-scale"}));
    ASSERT_NO_FATAL_FAILURE(type({"5"}));
    EXPECT_TRUE(shows(headless("5")));
}

TEST(WindowDisk, AFolderThatCannotBeUsedOpensNoWindow) {
    fs::path dir = fresh_dir("nodisk");
    Child::Options o;
    o.cwd = dir.string();
    // No display: the refusal's dialog has its own test (window_refusal_test).
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    o.output = (dir / "output.txt").string();
    // "missing" is relative to the new, empty working folder, so it cannot exist. The whole output
    // is compared below, so an extra line would fail too.
    EXPECT_EQ(xsession::run({MOSAIKO_BINARY, "missing"}, o), 2);
    std::string said = read_text(dir / "output.txt");
    fs::remove_all(dir);
    EXPECT_EQ(said, "mosaiko: cannot use missing as the disk: No such file or directory\n");
}

}  // namespace

namespace {

// The mouse and undo in the window, through xdotool's pointer.
class WindowDeskE2E : public WindowE2E {
protected:
    // Where the centre of grid cell (i, j) is in the window.
    std::pair<int, int> cell_point(int i, int j) {
        host::Image window;
        EXPECT_TRUE(x_.grab(window_, window));
        host::Rect r = host::picture_rect(window.width, window.height);
        // Cells count from 1 and lie 10 pixels apart on the 320 x 200 display, with display pixel
        // (10i + 5, 10j + 5) as the middle. That pixel's centre is then scaled as in
        // window_matches. In a 960 x 720 window cell (3, 4) is display pixel (35, 45), so x = 71 *
        // 960 / 640 = 106 and y = 91 * 720 / 400 = 163. This uses the stretched scaling, not whole
        // multiples.
        return {r.x + (2 * (10 * i + 5) + 1) * r.w / (2 * 320), r.y + (2 * (10 * j + 5) + 1) * r.h / (2 * 200)};
    }
    // Returns the arguments of one xdotool call without running it. The point is worked out when
    // the list of steps is built, so the window must keep its size until pointer() has run them.
    std::vector<std::string> move_to(int i, int j) {
        auto [x, y] = cell_point(i, j);
        return {"mousemove", "--window", std::to_string(window_), std::to_string(x), std::to_string(y)};
    }
    // Runs each step as an xdotool call of its own with a short pause, so the window gets separate
    // presses, moves and releases. The button stays down between steps, which lets a test stop in
    // the middle of a drag.
    void pointer(const std::vector<std::vector<std::string>>& steps) {
        for (const auto& step : steps) {
            std::vector<std::string> argv = {xdotool_};
            argv.insert(argv.end(), step.begin(), step.end());
            ASSERT_EQ(xsession::run(argv, in_display(dir_)), 0) << "xdotool " << step[0];
            std::this_thread::sleep_for(20ms);
        }
    }
    // When there is not exactly one journal the count comes back as text, such as "(0 journals)",
    // so the caller's comparison fails with a message that tells why.
    std::string journal() {
        std::vector<fs::path> found = journals(dir_);
        return found.size() == 1 ? read_text(found[0]) : "(" + std::to_string(found.size()) + " journals)";
    }
};

TEST_F(WindowDeskE2E, AClickPaintsTheCellAndTheJournalHoldsIt) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(3, 4), {"click", "1"}}));
    EXPECT_TRUE(shows(headless("<Click-3-4>")));
    // A second script without the mouse name checks what <Click-3-4> means: from cell (1, 1), two
    // steps right and three down reach (3, 4), and F paints it.
    EXPECT_TRUE(shows(headless("<Right><Right><Down><Down><Down>F"))) << "the keys it stands for";
    EXPECT_EQ(journal(), "<Click-3-4>");
}

TEST_F(WindowDeskE2E, AFastDragAcrossARowPaintsEveryCell) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"6"}));
    // The pointer jumps from column 1 to column 16 in one move, so the cells between them are
    // painted without the pointer having stopped on any.
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(1, 5), {"mousedown", "1"}, move_to(16, 5), {"mouseup", "1"}}));
    EXPECT_TRUE(shows(headless("6<Drag-1-5-16-5>")));
    EXPECT_EQ(journal(), "6<Drag-1-5-16-5>");
    // Round a corner: one stroke through the cells the pointer was on.
    ASSERT_NO_FATAL_FAILURE(
        pointer({move_to(2, 8), {"mousedown", "1"}, move_to(6, 8), move_to(6, 12), {"mouseup", "1"}}));
    EXPECT_TRUE(shows(headless("6<Drag-1-5-16-5><Drag-2-8-6-8><Drag-6-8-6-12>")));
    // The screen equals two drags that share the corner (6, 8), but the journal keeps the stroke
    // as one entry with three points.
    EXPECT_EQ(journal(), "6<Drag-1-5-16-5><Drag-2-8-6-8-6-12>");
}

TEST_F(WindowDeskE2E, ARightClickThenAClickCopiesAColour) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"3", "Right", "7"}));
    // Button 3 is the right button. It picks up the 3 in cell (1, 1) in place of the current 7,
    // and the left click then paints (4, 4) with it. The script of plain keys below confirms this
    // without using the mouse names.
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(1, 1), {"click", "3"}, move_to(4, 4), {"click", "1"}}));
    host::Image want = headless("3<Right>7<RightClick-1-1><Click-4-4>");
    EXPECT_TRUE(shows(want));
    EXPECT_TRUE(same_picture(want, headless("3<Right>7<Left><Right><Right><Right><Down><Down><Down>3")));
    EXPECT_EQ(journal(), "3<Right>7<RightClick-1-1><Click-4-4>");
}

TEST_F(WindowDeskE2E, UndoAfterBlankGivesThePictureBackAndRedoTheBlank) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"5", "Right", "a", "Down", "3", "F3"}));
    const std::string picture = "5<Right>a<Down>3<F3>";
    ASSERT_TRUE(shows(headless(picture)));
    ASSERT_NO_FATAL_FAILURE(type({"alt+b"}));
    ASSERT_TRUE(shows(headless(picture + "<Alt-B>")));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z", "F12"}));
    EXPECT_TRUE(same_picture(screenshot("mosaiko-001.png"), headless(picture)));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+y"}));
    EXPECT_TRUE(shows(headless(picture + "<Alt-B>"))) << "redo gives back the blank";
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z"}));
    EXPECT_TRUE(shows(headless(picture)));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+shift+z"}));
    EXPECT_TRUE(shows(headless(picture + "<Alt-B>"))) << "Ctrl+Shift+Z redoes too";
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z", "alt+r", "b", "a", "c", "k", "Return"}));
    EXPECT_TRUE(shows(headless(picture + "<Alt-R>back<Enter>")));
    // Undoing does not shorten the journal: the blank, each undo and each redo stay as entries in
    // the order given. Ctrl+Y and Ctrl+Shift+Z are both written as <Redo>.
    EXPECT_EQ(journal(), picture + "<Alt-B><Undo><Redo><Undo><Redo><Undo><Alt-R>back<Enter>");

    // The picture saved after the undo is the picture before the blank,
    // byte for byte, and so is the whole screen memory a replay leaves.
    fs::path replay = dir_ / "replay";
    fs::create_directory(replay);
    Child::Options o;
    o.cwd = replay.string();
    ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "--keys", picture + "<Alt-R>back<Enter>"}, o), 3);
    EXPECT_EQ(read_text(dir_ / "back.GRA"), read_text(replay / "back.GRA"));
    // The dumps compare the program's screen memory, which can differ where the displayed picture
    // looks the same.
    ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "--keys", picture, "--dump-screen", "before.bin"}, o), 3);
    ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "--keys", picture + "<Alt-B><Undo>", "--dump-screen", "undone.bin"}, o),
              3);
    EXPECT_EQ(read_text(replay / "undone.bin"), read_text(replay / "before.bin"));
}

TEST_F(WindowDeskE2E, UndoAfterASaveLeavesTheFileAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"5", "alt+r", "p", "i", "c", "Return"}));
    ASSERT_TRUE(shows(headless("5<Alt-R>pic<Enter>")));
    std::string saved = read_text(dir_ / "pic.GRA");
    ASSERT_EQ(saved.size(), 140u);
    // Two undos bring the screen back to the start, past both the save and the paint, while
    // pic.GRA must keep its bytes.
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z", "ctrl+z"}));
    EXPECT_TRUE(shows(headless(""))) << "back before the paint";
    EXPECT_EQ(read_text(dir_ / "pic.GRA"), saved) << "the file stays as it was saved";
    auto until = Clock::now() + 5s;
    std::string title;
    while ((title = x_.title(window_)).find("undo does not unsave files") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(title.find("undo does not unsave files"), std::string::npos) << title;
}

// The drawing tools through the window's keys and mouse: the same screen as
// their key-script names, and a journal that replays to it.
TEST_F(WindowDeskE2E, ToolsThroughKeysAndMouseGiveTheScreenOfTheirScriptNames) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"5", "ctrl+l"}));
    // No mouseup yet: the drag is left open so that the preview can be looked at before anything
    // is painted.
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(2, 2), {"mousedown", "1"}, move_to(5, 3), move_to(8, 5)}));
    // While the drag is under way the window shows the line over the display;
    // the program and F12 do not see it.
    // The preview: the picture before, with the inside of each of the line's
    // cells as the line will paint it.
    host::Image before = headless("5"), line = headless("5<Line-2-2-8-5>"), preview = before;
    // Only the nine by nine pixels inside each cell are taken from the finished line, for cell 2
    // those from 21 to 29. The grid lines at multiples of 10 and the rest of the screen stay as in
    // `before`.
    for (host::desk::Cell c : host::desk::line_cells({2, 2}, {8, 5}))
        for (int y = 10 * c.j + 1; y < 10 * c.j + 10; ++y)
            for (int x = 10 * c.i + 1; x < 10 * c.i + 10; ++x)
                for (int k = 0; k < 3; ++k) preview.rgb[3 * (y * 320 + x) + k] = line.rgb[3 * (y * 320 + x) + k];
    ASSERT_TRUE(shows(preview));
    ASSERT_NO_FATAL_FAILURE(type({"F12"}));
    EXPECT_TRUE(same_picture(screenshot("mosaiko-001.png"), before));
    ASSERT_NO_FATAL_FAILURE(pointer({{"mouseup", "1"}}));
    // From here `script` grows with each step, and every check replays all of it. Picking the
    // line, ellipse or selection tool adds no entry of its own; what the tool then does is what
    // gets recorded.
    std::string script = "5<Line-2-2-8-5>";
    ASSERT_TRUE(shows(headless(script)));

    ASSERT_NO_FATAL_FAILURE(type({"ctrl+shift+e"}));
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(1, 6), {"mousedown", "1"}, move_to(9, 12), {"mouseup", "1"}}));
    script += "<FilledEllipse-1-6-9-12>";
    ASSERT_TRUE(shows(headless(script)));

    ASSERT_NO_FATAL_FAILURE(type({"ctrl+b", "ctrl+p"}));
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(2, 14), {"click", "1"}}));
    script += "<Mirror-X><Click-2-14>";
    ASSERT_TRUE(shows(headless(script)));

    ASSERT_NO_FATAL_FAILURE(type({"ctrl+g"}));
    // Shift is held by steps of its own around the drag, so it is down from the press to the
    // release.
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(16, 16),
                                     {"keydown", "shift"},
                                     {"mousedown", "1"},
                                     move_to(12, 16),
                                     {"mouseup", "1"},
                                     {"keyup", "shift"}}));
    script += "<FlipH><Line-16-16-12-16>";
    ASSERT_TRUE(shows(headless(script))) << "Shift with a drag draws a line, mirrored as the mode says";

    ASSERT_NO_FATAL_FAILURE(type({"ctrl+s"}));
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(1, 1), {"mousedown", "1"}, move_to(4, 4), {"mouseup", "1"}}));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+u", "ctrl+c"}));
    // The pointer is moved without a press, because the paste goes to the cell under it, here (10,
    // 10).
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(10, 10)}));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+v", "ctrl+Right"}));
    script += "<Select-1-1-4-4><RotateCW><Copy><Paste-10-10><Shift-Right>";
    // A match is not wanted here, and that uses up the whole limit, so it is kept short. Ctrl+D
    // then drops the selection, and with the outline gone the same display must match.
    EXPECT_FALSE(shows(headless(script), 200ms)) << "the selection's outline is shown over the display";
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+d"}));
    script += "<SelectNone>";
    ASSERT_TRUE(shows(headless(script)));
    EXPECT_EQ(journal(), script);

    // At a question the tools do nothing, and the title says why.
    ASSERT_NO_FATAL_FAILURE(type({"alt+q", "ctrl+g"}));
    auto until = Clock::now() + 5s;
    std::string title;
    while ((title = x_.title(window_)).find("command loop") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(title.find("the tools work only at the command loop"), std::string::npos) << title;
    ASSERT_NO_FATAL_FAILURE(type({"n"}));
    // The flip typed at the question changes nothing but is still journalled, so the expected
    // script keeps <FlipH> between <Alt-Q> and n.
    script += "<Alt-Q><FlipH>n";
    EXPECT_TRUE(shows(headless(script)));
    EXPECT_EQ(journal(), script);

    // The journal replays to the same screen memory.
    fs::path replay = dir_ / "replay";
    fs::create_directory(replay);
    Child::Options o;
    o.cwd = replay.string();
    std::vector<fs::path> found = journals(dir_);
    ASSERT_EQ(found.size(), 1u);
    // Relative dump names land in the replay folder, the working folder of both runs. The recorded
    // journal and the script built up here must leave the same screen memory.
    ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "--keys-file", found[0].string(), "--dump-screen", "replayed.bin"}, o), 3);
    ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "--keys", script, "--dump-screen", "scripted.bin"}, o), 3);
    EXPECT_EQ(read_text(replay / "replayed.bin"), read_text(replay / "scripted.bin"));
}

// Copy puts the cells on the system clipboard as rows of hexadecimal digits,
// and a paste takes such rows that another program put there.
TEST_F(WindowDeskE2E, CopyAndPasteGoThroughTheSystemClipboard) {
    std::string xclip = xsession::find_program("xclip");
    if (xclip.empty()) GTEST_SKIP() << "xclip is not installed (the install script lists it)";
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"a", "Right", "3", "ctrl+s"}));
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(1, 1), {"mousedown", "1"}, move_to(2, 2), {"mouseup", "1"}}));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+c"}));
    fs::path out = dir_ / "clipboard.txt";
    Child::Options o = in_display(dir_);
    o.output = out.string();
    auto until = Clock::now() + 5s;
    // The copy happens some time after the key is sent, so xclip is asked again until it succeeds
    // and gives some text.
    while ((xsession::run({xclip, "-selection", "clipboard", "-o"}, o) != 0 || read_text(out).empty()) &&
           Clock::now() < until)
        std::this_thread::sleep_for(20ms);
    // One digit for each cell and one line for each row: cells (1, 1) and (2, 1) hold A and 3, and
    // the two below them are empty.
    EXPECT_EQ(read_text(out), "A3\n00\n");

    // Another program's rows: the window's paste takes them, and its journal
    // holds them for the replay.
    ASSERT_EQ(xsession::run({"/bin/sh", "-c", "printf '12\\n34\\n' | \"$0\" -selection clipboard -i", xclip},
                            in_display(dir_)),
              0);
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(9, 9)}));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+d", "ctrl+v"}));
    const std::string script = "a<Right>3<Select-1-1-2-2><Copy><SelectNone><Clip-12-34><Paste-9-9>";
    EXPECT_TRUE(shows(headless(script)));
    EXPECT_EQ(journal(), script);
}

}  // namespace

namespace {

// The window's own pixels, whole, against what a full redraw of the same
// display paints: every pixel, not only the centres of the stretched ones.
::testing::AssertionResult same_window(const host::Image& got, const host::Image& full) {
    if (got.width != full.width || got.height != full.height)
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height << ", the full redraw's "
                                             << full.width << "x" << full.height;
    long differ = 0;
    int first_x = -1, first_y = -1;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            std::size_t i = 3 * (static_cast<std::size_t>(y) * full.width + x);
            // Counts the differing pixels instead of stopping at the first, so a failure tells a
            // stray pixel from a whole area left undrawn.
            if (std::equal(&got.rgb[i], &got.rgb[i] + 3, &full.rgb[i])) continue;
            if (differ++ == 0) first_x = x, first_y = y;
        }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ from the full redraw's, the first at (" << first_x
                                         << ", " << first_y << ")";
}

// Helpers to compare a window built up by small updates with the same window drawn whole.
class WindowRedrawE2E : public WindowE2E {
protected:
    // Ctrl+F11 draws the whole window anew in the other scaling; waiting for
    // the picture to show that way waits for that redraw.
    void toggle_scale(const host::Image& picture) {
        ASSERT_NO_FATAL_FAILURE(type({"ctrl+F11"}));
        // Flipped after the key is sent and before the wait, so that shows() expects the new
        // scaling. The field must keep in step with the editor's mode.
        integer_scale_ = !integer_scale_;
        ASSERT_TRUE(shows(picture)) << (integer_scale_ ? "whole multiples" : "4:3");
    }

    host::Image grab() {
        host::Image window;
        EXPECT_TRUE(x_.grab(window_, window));
        return window;
    }
};

// Keys that change a little of the screen (a cell, the cursor, the preview)
// or much of it (the sample area, a blank), and a palette rotation, after
// which all of it is drawn.
struct RandomKey {
    const char* typed;   // as xdotool names it
    const char* script;  // as a key script names it
};
// Each pair must name the same key in both notations. Right and Down are listed twice among the 16
// entries, so each of them comes up with a chance of 2 in 16 and the others with 1 in 16.
constexpr RandomKey kRandomKeys[] = {
    {"Right", "<Right>"}, {"Left", "<Left>"},   {"Up", "<Up>"},       {"Down", "<Down>"},
    {"Right", "<Right>"}, {"Down", "<Down>"},   {"0", "0"},           {"3", "3"},
    {"5", "5"},           {"9", "9"},           {"a", "a"},           {"c", "c"},
    {"f", "f"},           {"alt+p", "<Alt-P>"}, {"alt+b", "<Alt-B>"}, {"F1", "<F1>"},
};

TEST_F(WindowRedrawE2E, AfterAnyKeysTheWindowEqualsItsOwnFullRedrawInBothScalings) {
    constexpr int kRuns = 6, kLongestRun = 12;
    // The fixed seed gives the same keys on each run with a given standard library, so a failure
    // can be repeated.
    std::mt19937 random(16);
    ASSERT_NO_FATAL_FAILURE(start_editor());
    // One editor runs through all the rounds, so this holds each key typed since its start and
    // headless() can rebuild the display.
    std::string script;
    for (bool integer : {false, true}) {
        if (integer_scale_ != integer) {
            ASSERT_NO_FATAL_FAILURE(toggle_scale(headless(script)));
        }
        for (int run = 0; run < kRuns; ++run) {
            std::vector<std::string> typed;
            std::string keys;
            int n = std::uniform_int_distribution<int>(1, kLongestRun)(random);
            for (int k = 0; k < n; ++k) {
                const RandomKey& key =
                    kRandomKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kRandomKeys) - 1)(random)];
                typed.push_back(key.typed);
                keys += key.script;
            }
            // Names the earlier keys and those of this round, so a failure can be replayed from
            // its message.
            SCOPED_TRACE((integer ? "whole multiples, after " : "4:3, after ") + script + " then " + keys);
            ASSERT_NO_FATAL_FAILURE(type(typed));
            script += keys;
            host::Image want = headless(script);
            ASSERT_TRUE(shows(want));
            // Grabbed before any full redraw. shows() has checked just the centres of the
            // stretched pixels, so a wrong edge would still be in this picture.
            host::Image partial = grab();
            ASSERT_NO_FATAL_FAILURE(toggle_scale(want));
            // The second toggle returns to the scaling `partial` was taken in, now with the whole
            // window drawn anew, so the two can be compared pixel for pixel.
            ASSERT_NO_FATAL_FAILURE(toggle_scale(want));
            EXPECT_TRUE(same_window(partial, grab()));
        }
    }
}

}  // namespace

namespace {

// The title as a window manager shows it, in the locale the editor runs in.
class WindowLocaleE2E : public WindowE2E {
protected:
    void start_window_manager() {
        std::string openbox = xsession::find_program("openbox");
        if (openbox.empty()) GTEST_SKIP() << "openbox is not installed (the install script lists it)";
        ASSERT_TRUE(window_manager_.start({openbox, "--sm-disable"}, in_display(dir_)));
        // The editor is started after this wait, so that its window is mapped with the window
        // manager already at work.
        auto until = Clock::now() + 10s;
        while (!x_.window_manager_runs() && Clock::now() < until) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(x_.window_manager_runs()) << "openbox did not start";
    }

    // As a member of the derived class it is destroyed before the fixture's X server object.
    Child window_manager_;
};

TEST_F(WindowLocaleE2E, TheWindowManagerShowsTheTitleInUtf8OrInAsciiWhereTheLocaleHasNoUtf8) {
    ASSERT_NO_FATAL_FAILURE(start_window_manager());
    const std::string disk = "d\xC3\xADsk";  // "dísk"
    fs::create_directory(dir_ / disk);
    struct Case {
        const char* locale;
        std::string title;
    } cases[] = {
        {"LC_ALL=C.UTF-8", "Mosaiko \xE2\x80\x94 " + (dir_ / disk).string() + " \xE2\x80\x94 new picture"},
        {"LC_ALL=C", "Mosaiko - " + (dir_ / "d?sk").string() + " - new picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The whole title is used for the search. The default start has a long dash, which the
        // title in the plain C locale does not have, so start_editor would not find that window.
        title_start_ = c.title;
        ASSERT_NO_FATAL_FAILURE(start_editor({(dir_ / disk).string()}, {c.locale}));
        std::string shown;
        auto until = Clock::now() + 5s;
        // This property is written by the window manager, some time after the editor sets its
        // title, so it is waited for. The two properties checked next come from the editor itself.
        while ((shown = x_.text_property(window_, "_NET_WM_VISIBLE_NAME")) != c.title && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(shown, c.title) << "what openbox shows";
        EXPECT_EQ(x_.text_property(window_, "_NET_WM_NAME"), c.title) << "the name in UTF-8";
        EXPECT_EQ(x_.text_property(window_, "WM_NAME"), c.title) << "the name in the locale's character set";
        editor_.stop();
    }
}

// However a session ends, `mosaiko recover` gives back the picture as it
// stood after its last command, as the save would have written it; and its
// journal replays to that point.
TEST_F(WindowE2E, RecoverGivesBackThePictureOfASessionKilledBrokenOrLeftWithoutSaving) {
    struct Case {
        const char* ending;
        std::vector<std::string> keys;  // the ending, typed; none: killed
        int status;
        const char* journal_ends;
    } cases[] = {
        {"killed", {}, 128 + SIGKILL, "3a<Down>"},
        {"Ctrl-Break", {"ctrl+Pause"}, 255, "<Ctrl-Break>"},
        {"exit without saving", {"alt+q", "y", "n"}, 0, "<Alt-Q>yn"},
    };
    // The same keys as those typed below. The Alt-D command changes more than the cells, which is
    // why the replay at the end compares the palette dump too.
    const std::string work = "5<Right>7<Alt-D>3a<Down>";
    fs::path saved = dir_ / "saved";
    fs::create_directory(saved);
    Child::Options plain;
    plain.cwd = saved.string();
    // The reference is made by an ordinary save in a headless run, and the recovered file must
    // equal it byte for byte.
    ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "--keys", work + "<Alt-R>x<Enter>"}, plain), 3);
    const std::string want = read_text(saved / "x.GRA");
    ASSERT_EQ(want.size(), 140u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        // Journals of the case before would add sessions. With the state folder gone there is one
        // journal, and recover numbers its session 1.
        fs::remove_all(dir_ / "state");
        ASSERT_NO_FATAL_FAILURE(start_editor());
        ASSERT_NO_FATAL_FAILURE(type({"5", "Right", "7", "alt+d", "3", "a", "Down"}));
        // All keys must have taken effect before the session is ended, above all for the kill.
        ASSERT_TRUE(shows(headless(work)));
        int status = -1;
        if (c.keys.empty()) {
            ::kill(editor_.pid(), SIGKILL);
            // SIGKILL cannot be caught, so the editor gets no chance to write anything at its end:
            // the journal must already hold every key. The wait reports 128 plus the signal
            // number, 137.
            ASSERT_TRUE(editor_.wait(5s, status));
        } else {
            ASSERT_NO_FATAL_FAILURE(type(c.keys));
            status = exit_status(5s);
        }
        EXPECT_EQ(status, c.status);
        std::vector<fs::path> found = journals(dir_);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(read_text(found[0]).ends_with(c.journal_ends)) << read_text(found[0]);

        fs::path rescue = dir_ / "rescue";
        fs::remove_all(rescue);
        fs::create_directory(rescue);
        // recover gets the same XDG_STATE_HOME as the editor, which is how it finds the journal.
        Child::Options o = in_display(dir_);
        o.output = (dir_ / "recover.txt").string();
        ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "recover", rescue.string()}, o), 0) << read_text(dir_ / "recover.txt");
        EXPECT_EQ(read_text(dir_ / "recover.txt"),
                  "session 1 recovered as " + (rescue / "rescue01.GRA").string() + "\n");
        EXPECT_EQ(read_text(rescue / "rescue01.GRA"), want) << "the picture the save would have written";
        o.cwd = rescue.string();
        // Without a folder argument recover writes to its working folder, now the rescue folder.
        // rescue01.GRA is already there, so the next number is taken and the earlier file is kept.
        ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "recover"}, o), 0);
        EXPECT_EQ(read_text(dir_ / "recover.txt"), "session 1 recovered as rescue02.GRA\n") << "the next free name";
        ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "recover", "--list"}, o), 0);
        std::string listed = read_text(dir_ / "recover.txt");
        EXPECT_TRUE(listed.starts_with("*  1  ") && listed.find(" ended    picture ") != std::string::npos) << listed;

        // The whole history, replayed up to where the session last waited for a command.
        fs::path replay = dir_ / "replay";
        fs::remove_all(replay);
        fs::create_directory(replay);
        Child::Options r;
        r.cwd = replay.string();
        // The journals of the last two cases go on past the work with a break or an answered exit.
        // Stopping at the last wait for a command leaves each case at the state after `work`, so
        // one expectation serves all three.
        EXPECT_EQ(xsession::run({MOSAIKO_BINARY, "--keys-file", found[0].string(), "--stop-before-exit",
                                 "--dump-screen", "replayed.bin", "--dump-palette", "replayed.pal"},
                                r),
                  3);
        EXPECT_EQ(xsession::run(
                      {MOSAIKO_BINARY, "--keys", work, "--dump-screen", "want.bin", "--dump-palette", "want.pal"}, r),
                  3);
        EXPECT_EQ(read_text(replay / "replayed.bin"), read_text(replay / "want.bin"));
        EXPECT_EQ(read_text(replay / "replayed.pal"), read_text(replay / "want.pal"));
        editor_.stop();
    }
}

TEST_F(WindowDeskE2E, ALongDragIsJournalledSoThatItReplays) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"6"}));
    std::vector<std::vector<std::string>> steps = {move_to(1, 1), {"mousedown", "1"}};
    std::string want = "6<Drag-1-1";
    // Moves down the diagonal one cell at a time, building the expected entry alongside, from
    // 6<Drag-1-1-2-2 up to -16-16>: a single stroke with 16 points.
    for (int k = 2; k <= 16; ++k) {
        steps.push_back(move_to(k, k));
        want += "-" + std::to_string(k) + "-" + std::to_string(k);
    }
    steps.push_back({"mouseup", "1"});
    ASSERT_NO_FATAL_FAILURE(pointer(steps));
    want += ">";
    EXPECT_TRUE(shows(headless(want)));
    EXPECT_EQ(journal(), want);
    std::vector<fs::path> found = journals(dir_);
    ASSERT_EQ(found.size(), 1u);
    Child::Options o;
    o.cwd = dir_.string();
    EXPECT_EQ(xsession::run({MOSAIKO_BINARY, "--keys-file", found[0].string()}, o), 3) << "the journal reads back";
}

}  // namespace
