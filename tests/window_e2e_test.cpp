// The editor in its window on a private X server, typed at with xdotool and
// looked at through the X server, against what the headless runner shows
// for the same keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/xsession.h"
#include "host/png_writer.h"
#include "host/window/window_view.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using xsession::Child;
using xsession::Clock;

// The editor's window; its title goes on to name the disk folder.
constexpr const char* kTitle = "Mosaiko \xE2\x80\x94 ";
// The dialog a close at a prompt opens.
constexpr const char* kEndDialog = "Mosaiko: end now?";

// The tag, the process id and the clock's count go into the name, so two runs at once, or two
// calls with one tag, get folders of their own. The caller removes the folder.
fs::path fresh_dir(const std::string& tag) {
    fs::path dir = fs::temp_directory_path() /
                   ("mosaiko-window-" + tag + "-" + std::to_string(::getpid()) + "-" +
                    std::to_string(Clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    return dir;
}

// A file that is missing or cannot be opened reads as an empty string, so callers find out by size
// or content. Binary mode keeps every byte as it is, which the .GRA comparisons need.
std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixels of two pictures of the display that differ, up to a count.
::testing::AssertionResult same_picture(const host::Image& got, const host::Image& want) {
    // Sizes are settled first because the loop below indexes both pictures with the wanted width
    // and height.
    if (got.width != want.width || got.height != want.height)
        return ::testing::AssertionFailure() << "size " << got.width << "x" << got.height << ", want "
                                             << want.width << "x" << want.height;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x) {
            // Three bytes a pixel, row after row: in a picture 320 wide, pixel (2, 1) starts at 3
            // * (320 + 2) = 966. The cast makes the product size_t before it can outgrow an int.
            std::size_t i = 3 * (static_cast<std::size_t>(y) * want.width + x);
            if (got.rgb[i] != want.rgb[i] || got.rgb[i + 1] != want.rgb[i + 1] || got.rgb[i + 2] != want.rgb[i + 2])
                return ::testing::AssertionFailure() << "first difference at pixel (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

// What the window shows, read back at the display's resolution: the centre
// of each stretched pixel, and whether the bars around the picture are black.
::testing::AssertionResult window_matches(const host::Image& window, const host::Image& picture,
                                          bool integer_scale = false) {
    // The bars and the sample points both follow from this rectangle, so integer_scale has to be
    // the mode the editor is in at that moment.
    host::Rect r = host::picture_rect(window.width, window.height, integer_scale);
    auto at = [&](int x, int y) { return &window.rgb[3 * (static_cast<std::size_t>(y) * window.width + x)]; };
    host::Image seen{picture.width, picture.height, {}};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Doubling keeps the half pixel in whole numbers. With 320 columns shown on 960, x = 0
            // gives 960 / 640 = 1, the middle of columns 0 to 2, and x = 1 gives 2880 / 640 = 4.
            // With 200 rows on 720, y = 1 gives 2160 / 400 = 5, inside its span from 3.6 to 7.2.
            // Sampling the middle keeps clear of the uneven edges.
            const uint8_t* p = at(r.x + (2 * x + 1) * r.w / (2 * picture.width),
                                  r.y + (2 * y + 1) * r.h / (2 * picture.height));
            seen.rgb.insert(seen.rgb.end(), p, p + 3);
        }
    if (auto same = same_picture(seen, picture); !same) return same;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            // The right and lower edges are outside: a picture at x 0 with width 960 ends at
            // column 959.
            bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            const uint8_t* p = at(x, y);
            // The OR of the three channels is zero just when each of them is, so even a nearly
            // black bar pixel fails.
            if (!inside && (p[0] | p[1] | p[2]) != 0)
                return ::testing::AssertionFailure() << "bar pixel (" << x << ", " << y << ") is not black";
        }
    return ::testing::AssertionSuccess();
}

// Each test gets its own X server, client connection and folder. A test calls start_editor first,
// then types, closes or points, and compares with shows() against a headless run of the same keys.
// Input and drawing happen in other processes, so checks poll up to a limit instead of looking
// once.
class WindowE2E : public ::testing::Test {
protected:
    // A missing xdotool or a server that does not start skips the test, while a server that
    // started but cannot be opened fails it. Either way the body does not run, but TearDown still
    // does.
    void SetUp() override {
        xdotool_ = xsession::find_program("xdotool");
        if (xdotool_.empty()) GTEST_SKIP() << "xdotool is not installed (the install script lists it)";
        std::string why;
        if (!xvfb_.start(why)) GTEST_SKIP() << why;
        ASSERT_TRUE(x_.open(xvfb_.display(), why)) << why;
        dir_ = fresh_dir("run");
        // These tests look at the display alone: the studio panel stays hidden.
        fs::create_directories(dir_ / "config" / "mosaiko");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the editor starts and can read it.
        std::ofstream(dir_ / "config" / "mosaiko" / "panel.conf") << "shown 0\n";
    }

    // The editor is stopped before its folder goes, or it could still write there. dir_ is empty
    // when SetUp left early, and the error code keeps a failed removal from throwing.
    void TearDown() override {
        editor_.stop();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // Used for the editor and for xdotool alike, so both reach the same private display. State and
    // config point into the test's folder, away from the user's own. The two unset variables could
    // otherwise lead SDL to a video driver other than X11.
    Child::Options in_display(const fs::path& cwd) const {
        Child::Options o;
        o.cwd = cwd.string();
        o.set_env = {"DISPLAY=" + xvfb_.display(), "XDG_STATE_HOME=" + (dir_ / "state").string(),
                     "XDG_CONFIG_HOME=" + (dir_ / "config").string()};
        o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        return o;
    }

    // Starts the editor and waits for its window and first frame.
    void start_editor(const std::vector<std::string>& args = {}, const std::vector<std::string>& env = {}) {
        Child::Options o = in_display(dir_);
        o.output = (dir_ / "output.txt").string();
        for (const std::string& e : env) {
            // The name keeps its '=', so "XDG_STATE_HOME=/x" replaces that variable alone and not
            // one whose name merely begins the same. Each entry must have an '=': without one,
            // npos + 1 is 0, the name is empty, and every setting would match and be erased.
            std::string name = e.substr(0, e.find('=') + 1);
            std::erase_if(o.set_env, [&](const std::string& s) { return s.starts_with(name); });
            o.set_env.push_back(e);
        }
        std::vector<std::string> argv = {MOSAIKO_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(editor_.start(argv, o));
        // Zero stands for no window within the time; the editor's output is then the best clue, so
        // it goes into the message.
        window_ = x_.wait_for_window(kTitle, 10s);
        ASSERT_NE(window_, 0u) << "no window titled " << kTitle << "; it said: " << read_text(dir_ / "output.txt");
        // xdotool sends keys to the window that has the focus, so this comes before any type().
        // The wait for the first frame then keeps keys from arriving before the editor draws.
        x_.focus(window_);
        ASSERT_TRUE(shows(headless(""))) << "the first frame";
    }

    // Keys carry xdotool's names here, "alt+r" for what a headless script calls <Alt-R>. The call
    // returns when xdotool has ended, not when the editor has handled the keys, so a test waits
    // for their effect afterwards. A failed ASSERT leaves just this function, hence
    // ASSERT_NO_FATAL_FAILURE around the calls.
    void type(const std::vector<std::string>& keys) {
        std::vector<std::string> argv = {xdotool_, "key", "--delay", "15"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        ASSERT_EQ(xsession::run(argv, in_display(dir_)), 0) << "xdotool failed";
    }

    // This is a request the editor may answer with a question, so the window can still be there
    // afterwards.
    void close_window() { x_.request_close(window_); }

    // The editor's exit status, or -1 while it still runs after the time.
    int exit_status(std::chrono::milliseconds limit = 10s) {
        int status = -1;
        // Still running is an answer too, not a failure: one test waits 300 ms and expects the -1.
        if (!editor_.wait(limit, status)) return -1;
        std::string said = read_text(dir_ / "output.txt");
        // Any output fails the test, even when the status is the expected one.
        if (!said.empty()) ADD_FAILURE() << "the editor said: " << said;
        return status;
    }

    // The display after the same keys on the headless runner.
    host::Image headless(const std::string& keys) {
        // Each call runs in a new folder, so a script that saves a picture does not touch the
        // files of the editor under test, and starts without files from earlier runs.
        fs::path dir = fresh_dir("headless");
        fs::path shot = dir / "headless.png";
        Child::Options o;
        o.cwd = dir.string();
        int status = xsession::run({MOSAIKO_BINARY, "--keys", keys, "--screenshot", shot.string()}, o);
        // Status 3 means the script ran out while the program was still going. A script that quits
        // by itself ends with 0, as the journal replay below does, and so does not suit this
        // helper.
        EXPECT_EQ(status, 3) << "the headless run of " << keys << " should end with its keys";
        host::Image image;
        std::string why;
        EXPECT_TRUE(host::read_png(shot.string(), image, why)) << why;
        fs::remove_all(dir);
        return image;
    }

    // Waits for the window to show the picture; its last look if it never does.
    ::testing::AssertionResult shows(const host::Image& picture, std::chrono::milliseconds limit = 5s) {
        // Uses the mode the editor was started in; a test that switches the mode by key passes it
        // to the other overload.
        return shows(picture, limit, integer_scale_);
    }
    ::testing::AssertionResult shows(const host::Image& picture, std::chrono::milliseconds limit, bool integer_scale) {
        // The deadline is checked after a look, so there is at least one look even with no time
        // left, and a match counts even if it comes late.
        auto until = Clock::now() + limit;
        for (;;) {
            host::Image window;
            bool grabbed = x_.grab(window_, window);
            // The new id is kept in the fixture, so later focus, close and xdotool calls go to the
            // new window as well. If none is found it becomes 0 and the next round looks again.
            if (!grabbed) window_ = x_.find_window(kTitle);  // SDL may have made it anew
            ::testing::AssertionResult r = grabbed ? window_matches(window, picture, integer_scale)
                                                   : ::testing::AssertionFailure() << "cannot read the window";
            if (r || Clock::now() > until) return r;
            std::this_thread::sleep_for(10ms);
        }
    }

    // Waits for a screenshot the window wrote and reads it.
    host::Image screenshot(const std::string& name) {
        // A read that fails is tried again, which covers a file not there yet and one still being
        // written.
        auto until = Clock::now() + 5s;
        host::Image image;
        std::string why;
        while (!host::read_png((dir_ / name).string(), image, why) && Clock::now() < until)
            std::this_thread::sleep_for(10ms);
        // This last read puts the reason into the test's result if the time ran out.
        EXPECT_TRUE(host::read_png((dir_ / name).string(), image, why)) << why;
        return image;
    }

    std::string xdotool_;
    // Members are destroyed in reverse order, so the editor and the client connection go before
    // the server they use.
    xsession::Xvfb xvfb_;
    xsession::XClient x_;
    fs::path dir_;
    Child editor_;
    // Zero until start_editor has found the window.
    Window window_ = 0;
    bool integer_scale_ = false;  // the editor was started with --integer-scale
};

TEST_F(WindowE2E, PaintsSavesAndQuitsLikeTheHeadlessRunner) {
    // With number 001 taken, F12 has to go on to 002 and leave this file alone.
    std::ofstream(dir_ / "mosaiko-001.png") << "an earlier screenshot";
    ASSERT_NO_FATAL_FAILURE(start_editor());

    ASSERT_NO_FATAL_FAILURE(type({"Right", "5", "alt+r", "p", "i", "c", "Return", "F12"}));
    host::Image want = headless("<Right>5<Alt-R>pic<Enter>");
    EXPECT_TRUE(same_picture(screenshot("mosaiko-002.png"), want)) << "the F12 screenshot";
    EXPECT_EQ(read_text(dir_ / "mosaiko-001.png"), "an earlier screenshot");
    EXPECT_TRUE(shows(want)) << "the window";

    // The y confirms the exit and the n answers the SaveY question that follows.
    ASSERT_NO_FATAL_FAILURE(type({"alt+q", "y", "n"}));
    EXPECT_EQ(exit_status(), 0);
    std::string gra = read_text(dir_ / "pic.GRA");
    ASSERT_EQ(gra.size(), 140u);
    // The explicit length is needed because the text holds zero bytes; without it the string would
    // end after the first byte.
    EXPECT_EQ(gra.substr(0, 4), std::string("\x40\x00\x10\x00", 4));
    // Row 1's first byte holds cells 1 (high nibble) and 2 (low nibble).
    EXPECT_EQ(static_cast<uint8_t>(gra[4]), 0x05);
    // These are bytes 5 to 131. Right moved to cell 2 before the 5 was typed, so byte 4 is 0x05
    // and the rest of this stretch stays zero. The last eight of the 140 bytes are not compared.
    EXPECT_EQ(gra.substr(5, 127), std::string(127, '\0')) << "only the painted cell is coloured";
}

TEST_F(WindowE2E, FirstCloseAsksTheExitQuestionASecondEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    close_window();
    EXPECT_TRUE(shows(headless("<Alt-Q>")));
    // The wait above makes sure the question is on the screen, so this close meets it still
    // unanswered.
    close_window();
    EXPECT_EQ(exit_status(5s), 255);
}

TEST_F(WindowE2E, CloseAfterTheQuestionWasAnsweredAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    close_window();
    ASSERT_TRUE(shows(headless("<Alt-Q>")));
    ASSERT_NO_FATAL_FAILURE(type({"n"}));
    ASSERT_TRUE(shows(headless("<Alt-Q>n")));
    close_window();
    // F12 works while the question is up and is not taken as its answer, so the y and n that
    // follow still count.
    ASSERT_NO_FATAL_FAILURE(type({"F12"}));
    EXPECT_TRUE(same_picture(screenshot("mosaiko-001.png"), headless("<Alt-Q>n<Alt-Q>")));
    ASSERT_NO_FATAL_FAILURE(type({"y", "n"}));
    EXPECT_EQ(exit_status(), 0);
}

TEST_F(WindowE2E, CloseAtAPromptAsksInADialogAndGoesOnWhenTheUserSaysSo) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"5", "alt+r", "p"}));
    ASSERT_TRUE(shows(headless("5<Alt-R>p")));
    close_window();
    Window dialog = x_.wait_for_window(kEndDialog, 5s);
    ASSERT_NE(dialog, 0u) << "no dialog titled " << kEndDialog << " among " << x_.all_titles()
                          << "; the editor said: " << read_text(dir_ / "output.txt");
    // No status within 300 ms shows that the close alone did not end the program.
    EXPECT_EQ(exit_status(300ms), -1) << "the editor waits for the answer";
    x_.focus(dialog);
    // The focus has to move to the dialog for Escape and back to the editor for the rest of the
    // name, since keys follow the focus.
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));  // the dialog's "Go on editing"
    x_.focus(window_);
    // The p typed before the close must still be in the prompt: p and then ic give pic.
    ASSERT_NO_FATAL_FAILURE(type({"i", "c", "Return"}));
    EXPECT_TRUE(shows(headless("5<Alt-R>pic<Enter>"))) << "the prompt took the rest of the name";
    EXPECT_EQ(read_text(dir_ / "pic.GRA").size(), 140u);
    EXPECT_EQ(x_.find_window(kEndDialog), 0u) << "the dialog has gone";
    close_window();
    ASSERT_TRUE(shows(headless("5<Alt-R>pic<Enter><Alt-Q>"))) << "back at the command loop a close asks the exit question";
    ASSERT_NO_FATAL_FAILURE(type({"y", "n"}));
    EXPECT_EQ(exit_status(), 0);
}

// Each prompt, question and report reads a key outside the command loop.
TEST_F(WindowE2E, ASecondCloseAtAnyPromptEndsAtOnce) {
    // Each case holds the same keys twice, in xdotool's names and as a headless script; the two
    // must stay in step.
    struct Case {
        std::vector<std::string> keys;
        const char* script;
    } cases[] = {
        {{"alt+r"}, "<Alt-R>"},                           // Name?
        {{"alt+d"}, "<Alt-D>"},                           // Color?
        {{"alt+d", "3"}, "<Alt-D>3"},                     // Value?
        {{"alt+a"}, "<Alt-A>"},                           // the name prompt of the text screen
        {{"alt+g", "x", "Return"}, "<Alt-G>x<Enter>"},    // the report of a missing file
        {{"alt+q", "y"}, "<Alt-Q>y"},                     // SaveY ?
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
        // Closing the dialog itself is the second close and ends the program with 255, without
        // another question.
        x_.request_close(dialog);
        EXPECT_EQ(exit_status(5s), 255);
        // The fixture's one Child is used again in the next round, so it is stopped before
        // start_editor runs on it.
        editor_.stop();
    }
}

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
    // One size is too wide and one too tall. At 1200 x 720 the 4:3 picture is 960 x 720 and leaves
    // 240 columns for bars; at 700 x 900 it is 700 x 525 and leaves 375 rows.
    for (auto [w, h] : {std::pair{1200, 720}, std::pair{700, 900}}) {
        ASSERT_EQ(xsession::run({xdotool_, "windowsize", std::to_string(window_), std::to_string(w), std::to_string(h)},
                                in_display(dir_)),
                  0);
        host::Image window;
        auto until = Clock::now() + 5s;
        // The resize takes effect some time after xdotool returns, so the size is polled. A failed
        // grab stops the condition before the sizes are read.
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
    // Without these variables SDL finds neither an X nor a Wayland display from the environment,
    // whatever desktop the test is run on.
    o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    o.output = (dir / "output.txt").string();
    EXPECT_EQ(xsession::run({MOSAIKO_BINARY}, o), 2);
    std::string said = read_text(dir / "output.txt");
    fs::remove_all(dir);
    // The first newline must be the last character, so there is exactly one line. Empty output
    // would pass here, as npos equals 0 - 1 in size_t, and fails at the next check.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_TRUE(said.starts_with("mosaiko: no display")) << said;
    EXPECT_NE(said.find("--keys"), std::string::npos) << said;
}

}  // namespace

namespace {

// The journal files of the sessions run with the fixture's state folder.
std::vector<fs::path> journals(const fs::path& dir) {
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception. The order of the entries is not fixed, so callers expect a single one.
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "state" / "mosaiko", ec)) found.push_back(e.path());
    return found;
}

// Adds a check of the window's title, where the editor shows its disk folder, passing news and the
// state of the picture.
class WindowTitleE2E : public WindowE2E {
protected:
    // Waits for the title to start with `want`; the title it had if it never does.
    ::testing::AssertionResult title_says(const std::string& want, std::chrono::milliseconds limit = 5s) {
        auto until = Clock::now() + limit;
        std::string seen;
        while (Clock::now() < until) {
            seen = x_.title(window_);
            // The whole title is compared, so a trailing " *" or news still on show counts as a
            // difference.
            if (seen == want) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(10ms);
        }
        return ::testing::AssertionFailure() << "the title is \"" << seen << "\"";
    }
};

TEST_F(WindowTitleE2E, NamesTheDiskFolderAndForAWhileWhatWasSavedLoadedOrTaken) {
    fs::create_directory(dir_ / "disk");
    ASSERT_NO_FATAL_FAILURE(start_editor({(dir_ / "disk").string()}));
    const std::string base = kTitle + (dir_ / "disk").string();
    // The picture's name and whether it changed since, last.
    const std::string dash = " \xE2\x80\x94 ", fresh = dash + "new picture", pic = dash + "pic.GRA";
    EXPECT_TRUE(title_says(base + fresh));

    // The backslash makes the save fail, which must leave the title as it was.
    ASSERT_NO_FATAL_FAILURE(type({"alt+r", "n", "o", "backslash", "x", "Return"}));
    ASSERT_TRUE(shows(headless("<Alt-R>no\\x<Enter>"))) << "a failed save reports on the PC's screen";
    EXPECT_TRUE(title_says(base + fresh)) << "and only there";
    ASSERT_NO_FATAL_FAILURE(type({"Escape", "5", "alt+r", "p", "i", "c", "Return"}));
    // The parts come in the order folder, news, picture: the folder, then "saved pic.GRA", then
    // "pic.GRA", with a dash between them.
    EXPECT_TRUE(title_says(base + dash + "saved pic.GRA" + pic));
    EXPECT_TRUE(fs::exists(dir_ / "disk" / "pic.GRA"));
    // Typed in capitals, the name still finds pic.GRA, and the title shows it as it is spelled on
    // the disk.
    ASSERT_NO_FATAL_FAILURE(type({"alt+g", "P", "I", "C", "Return"}));
    EXPECT_TRUE(title_says(base + dash + "loaded pic.GRA" + pic));
    ASSERT_NO_FATAL_FAILURE(type({"F12"}));
    EXPECT_TRUE(title_says(base + dash + "F12: mosaiko-001.png" + pic));
    EXPECT_TRUE(fs::exists(dir_ / "disk" / "mosaiko-001.png")) << "screenshots go on the disk";
    // The wait is longer than the usual 5 seconds because the news has to run out first.
    EXPECT_TRUE(title_says(base + pic, 6s)) << "the news goes after a few seconds";
}

TEST_F(WindowE2E, JournalHoldsEveryKeyAndReplaysTheSession) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    // "less" is xdotool's name for the < key. A script and the journal write it <lt>, since a bare
    // < opens a key's name.
    ASSERT_NO_FATAL_FAILURE(type({"Right", "5", "alt+r", "p", "i", "c", "Return", "F12", "less"}));
    ASSERT_TRUE(shows(headless("<Right>5<Alt-R>pic<Enter><lt>")));
    std::vector<fs::path> found = journals(dir_);
    ASSERT_EQ(found.size(), 1u);
    // The editor is still running here, so keys have to reach the file as they come and not just
    // at exit.
    EXPECT_EQ(read_text(found[0]), "<Right>5<Alt-R>pic<Enter><lt>") << "each key as it was given; the window's own keys not";
    close_window();
    ASSERT_TRUE(shows(headless("<Right>5<Alt-R>pic<Enter><lt><Alt-Q>")));
    ASSERT_NO_FATAL_FAILURE(type({"y", "n"}));
    EXPECT_EQ(exit_status(), 0);
    std::string journal = read_text(found[0]);
    EXPECT_EQ(journal, "<Right>5<Alt-R>pic<Enter><lt><Alt-Q>yn") << "the close gave the exit command";

    fs::path replay = dir_ / "replay";
    // The replay saves its own pic.GRA here, leaving the first one to compare with.
    fs::create_directory(replay);
    Child::Options o;
    o.cwd = replay.string();
    // The journal ends with the answers that quit, so the status is 0 and not the 3 of a script
    // that runs out.
    EXPECT_EQ(xsession::run({MOSAIKO_BINARY, "--keys-file", found[0].string()}, o), 0);
    EXPECT_EQ(read_text(replay / "pic.GRA"), read_text(dir_ / "pic.GRA")) << "the replay saved the same picture";
}

TEST_F(WindowTitleE2E, AJournalThatCannotBeWrittenIsSaidOnceAndTheEditorGoesOn) {
    // A plain file in this place makes it impossible to create the mosaiko folder below it.
    std::ofstream(dir_ / "blocked") << "a file where the state folder should be";
    ASSERT_NO_FATAL_FAILURE(start_editor({}, {"XDG_STATE_HOME=" + (dir_ / "blocked").string()}));
    std::string title = x_.title(window_);
    EXPECT_NE(title.find("no journal: cannot make " + (dir_ / "blocked" / "mosaiko").string()), std::string::npos)
        << title;
    ASSERT_NO_FATAL_FAILURE(type({"5"}));
    EXPECT_TRUE(shows(headless("5")));
    // The star is there because the 5 changed the new picture.
    EXPECT_TRUE(title_says(kTitle + dir_.string() + " \xE2\x80\x94 new picture *", 6s)) << "said once, then gone";
}

TEST_F(WindowE2E, FullScreenTogglesAndKeeps4To3WholeMultiplesOnRequest) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    host::Image initial = headless("");
    // Under X a program asks the window manager for full screen. The test answers such requests
    // itself, and does so in each round because a request may come after the key has been sent.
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
    ASSERT_TRUE(size_becomes(1280, 1024)) << "F11: the whole screen";
    EXPECT_TRUE(shows(initial)) << "4:3 between black bars above and below";
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+F11"}));
    EXPECT_TRUE(shows(initial, 5s, true)) << "960 x 600, three times the frame";
    // The whole-multiple mode outlasts the change: 960 x 720 holds three times 320 x 200, which is
    // 960 x 600 with 60 black rows above and below.
    ASSERT_NO_FATAL_FAILURE(type({"alt+Return"}));
    ASSERT_TRUE(size_becomes(960, 720)) << "Alt+Enter: back in the window";
    EXPECT_TRUE(shows(initial, 5s, true));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+F11", "5"}));
    EXPECT_TRUE(shows(headless("5"))) << "stretched again; the keys went on reaching the program";
}

TEST_F(WindowE2E, IntegerScaleFromTheCommandLine) {
    // Set before the start, because start_editor already compares the first frame in this mode.
    integer_scale_ = true;
    ASSERT_NO_FATAL_FAILURE(start_editor({"--integer-scale"}));
    ASSERT_NO_FATAL_FAILURE(type({"5"}));
    EXPECT_TRUE(shows(headless("5")));
}

TEST(WindowDisk, AFolderThatCannotBeUsedOpensNoWindow) {
    fs::path dir = fresh_dir("nodisk");
    Child::Options o;
    o.cwd = dir.string();
    o.output = (dir / "output.txt").string();
    // The name is relative to the fresh working folder, where nothing called missing exists.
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
        // The grab is there for the window's present size, so the point stays right after a
        // resize.
        host::Image window;
        EXPECT_TRUE(x_.grab(window_, window));
        host::Rect r = host::picture_rect(window.width, window.height);
        // Cells are 10 pixels wide and high, so cell (1, 1) has its middle at pixel 15. In a 960 x
        // 720 picture that is 31 * 960 / 640 = 46 across and 31 * 720 / 400 = 55 down, before the
        // picture's offset is added. The rectangle is the stretched one, so this does not fit the
        // whole-multiple mode.
        return {r.x + (2 * (10 * i + 5) + 1) * r.w / (2 * 320), r.y + (2 * (10 * j + 5) + 1) * r.h / (2 * 200)};
    }
    // Gives the arguments of one xdotool command. In a list of steps they are worked out before
    // the first step runs, so the window must keep its size until the last.
    std::vector<std::string> move_to(int i, int j) {
        auto [x, y] = cell_point(i, j);
        return {"mousemove", "--window", std::to_string(window_), std::to_string(x), std::to_string(y)};
    }
    // Each step is an xdotool run of its own; the X server keeps a button down between mousedown
    // and mouseup. The pause gives the editor time to see each position before the next.
    void pointer(const std::vector<std::vector<std::string>>& steps) {
        for (const auto& step : steps) {
            std::vector<std::string> argv = {xdotool_};
            argv.insert(argv.end(), step.begin(), step.end());
            ASSERT_EQ(xsession::run(argv, in_display(dir_)), 0) << "xdotool " << step[0];
            std::this_thread::sleep_for(20ms);
        }
    }
    std::string journal() {
        std::vector<fs::path> found = journals(dir_);
        // Any number of journals but one gives a text with the count, which then shows up in the
        // failed comparison.
        return found.size() == 1 ? read_text(found[0]) : "(" + std::to_string(found.size()) + " journals)";
    }
};

TEST_F(WindowDeskE2E, AClickPaintsTheCellAndTheJournalHoldsIt) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(3, 4), {"click", "1"}}));
    EXPECT_TRUE(shows(headless("<Click-3-4>")));
    // From cell 1-1, two steps right and three down reach 3-4, and F paints there.
    EXPECT_TRUE(shows(headless("<Right><Right><Down><Down><Down>F"))) << "the keys it stands for";
    EXPECT_EQ(journal(), "<Click-3-4>");
}

TEST_F(WindowDeskE2E, AFastDragAcrossARowPaintsEveryCell) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"6"}));
    // The pointer jumps from column 1 to 16 with no stop between, so the editor has to fill in
    // cells 2 to 15 itself.
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(1, 5), {"mousedown", "1"}, move_to(16, 5), {"mouseup", "1"}}));
    EXPECT_TRUE(shows(headless("6<Drag-1-5-16-5>")));
    EXPECT_EQ(journal(), "6<Drag-1-5-16-5>");
    // Round a corner: one stroke through the cells the pointer was on.
    ASSERT_NO_FATAL_FAILURE(
        pointer({move_to(2, 8), {"mousedown", "1"}, move_to(6, 8), move_to(6, 12), {"mouseup", "1"}}));
    EXPECT_TRUE(shows(headless("6<Drag-1-5-16-5><Drag-2-8-6-8><Drag-6-8-6-12>")));
    // The journal writes the stroke as one entry with its corner, 2-8 to 6-8 to 6-12, where the
    // script above uses two drags that share cell 6-8. The picture is the same.
    EXPECT_EQ(journal(), "6<Drag-1-5-16-5><Drag-2-8-6-8-6-12>");
}

TEST_F(WindowDeskE2E, ARightClickThenAClickCopiesAColour) {
    ASSERT_NO_FATAL_FAILURE(start_editor());
    ASSERT_NO_FATAL_FAILURE(type({"3", "Right", "7"}));
    // Button 3 on cell 1-1 picks up its colour 3, and button 1 then paints 4-4 with it, although 7
    // was the last colour typed.
    ASSERT_NO_FATAL_FAILURE(pointer({move_to(1, 1), {"click", "3"}, move_to(4, 4), {"click", "1"}}));
    host::Image want = headless("3<Right>7<RightClick-1-1><Click-4-4>");
    EXPECT_TRUE(shows(want));
    // In keys: Left goes back from 2-1 to 1-1, three steps right and three down reach 4-4, and 3
    // paints it.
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
    // The screenshot gives the display's own pixels, so the undone picture is compared without the
    // window's scaling.
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z", "F12"}));
    EXPECT_TRUE(same_picture(screenshot("mosaiko-001.png"), headless(picture)));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+y"}));
    EXPECT_TRUE(shows(headless(picture + "<Alt-B>"))) << "redo gives back the blank";
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z"}));
    EXPECT_TRUE(shows(headless(picture)));
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+shift+z"}));
    EXPECT_TRUE(shows(headless(picture + "<Alt-B>"))) << "Ctrl+Shift+Z redoes too";
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z", "alt+r", "b", "a", "c", "k", "Return"}));
    // The script has neither the blank nor the undo, since together they should leave no trace on
    // the screen.
    EXPECT_TRUE(shows(headless(picture + "<Alt-R>back<Enter>")));
    // Both redo shortcuts are written as <Redo>, so the journal holds what was done and not which
    // keys were pressed.
    EXPECT_EQ(journal(), picture + "<Alt-B><Undo><Redo><Undo><Redo><Undo><Alt-R>back<Enter>");

    // The picture saved after the undo is the picture before the blank,
    // byte for byte, and so is the whole screen memory a replay leaves.
    fs::path replay = dir_ / "replay";
    fs::create_directory(replay);
    Child::Options o;
    o.cwd = replay.string();
    ASSERT_EQ(xsession::run({MOSAIKO_BINARY, "--keys", picture + "<Alt-R>back<Enter>"}, o), 3);
    EXPECT_EQ(read_text(dir_ / "back.GRA"), read_text(replay / "back.GRA"));
    // The dump names are relative, so both files land in the replay folder, which is the working
    // folder of these runs.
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
    // Two undos go back past the save to the picture before the 5.
    ASSERT_NO_FATAL_FAILURE(type({"ctrl+z", "ctrl+z"}));
    EXPECT_TRUE(shows(headless(""))) << "back before the paint";
    EXPECT_EQ(read_text(dir_ / "pic.GRA"), saved) << "the file stays as it was saved";
    // The title is polled for the phrase alone, since the news is on show for a few seconds and
    // the folder and picture parts are not at issue here.
    auto until = Clock::now() + 5s;
    std::string title;
    while ((title = x_.title(window_)).find("undo does not unsave files") == std::string::npos && Clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_NE(title.find("undo does not unsave files"), std::string::npos) << title;
}

}  // namespace
