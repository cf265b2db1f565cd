// A run that would open a window and is refused at start says why in a
// dialog as well when its standard error is not a terminal, as for a
// program a file manager starts, where that line is shown to no one. The
// programs reach the X server through a recorder, which shows the text the
// dialog drew and whether a run connected at all: headless runs, and runs
// whose standard error is a terminal, never do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/xrecorder.h"
#include "support/xsession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using xsession::Child;
using xsession::Clock;

constexpr const char* kDialog = "Mosaiko did not start";
constexpr const char* kPrefix = "mosaiko: ";

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RefusalDialog : public ::testing::Test {
protected:
    void SetUp() override {
        xdotool_ = xsession::find_program("xdotool");
        std::string openbox = xsession::find_program("openbox");
        if (xdotool_.empty() || openbox.empty()) GTEST_SKIP() << "xdotool or openbox is not installed";
        std::string why;
        if (!xvfb_.start(why)) GTEST_SKIP() << why;
        ASSERT_TRUE(x_.open(xvfb_.display(), why)) << why;
        ASSERT_TRUE(recorder_.start(xvfb_.display(), why)) << why;
        dir_ = fs::temp_directory_path() / ("mosaiko-refusal-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(Clock::now().time_since_epoch().count()));
        for (const char* folder : {"disk", "other", "no-tools"}) fs::create_directories(dir_ / folder);
        std::vector<char> picture(140, 0);
        for (const char* name : {"disk/a-very-long-name.GRA", "disk/two words.GRA", "other/x.GRA", "disk/ok.GRA"})
            std::ofstream(dir_ / name, std::ios::binary).write(picture.data(), static_cast<long>(picture.size()));
        Child::Options o;
        o.set_env = {"DISPLAY=" + xvfb_.display()};
        ASSERT_TRUE(wm_.start({openbox, "--sm-disable"}, o));
        auto until = Clock::now() + 10s;
        while (!x_.window_manager_runs() && Clock::now() < until) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(x_.window_manager_runs()) << "openbox did not start";
    }

    void TearDown() override {
        wm_.stop();
        recorder_.stop();
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // As a desktop starts the program: standard error into a file, the
    // display through the recorder. No dialog tool of the desktop's is on
    // the PATH (zenity, which SDL would try first), so SDL draws its own.
    Child::Options as_from_the_desktop() const {
        Child::Options o;
        o.cwd = dir_.string();
        o.output = (dir_ / "stderr.txt").string();
        o.set_env = {"DISPLAY=" + recorder_.display(),
                     "PATH=" + (dir_ / "no-tools").string(),
                     "HOME=" + dir_.string(),
                     "XDG_STATE_HOME=" + (dir_ / "state").string(),
                     "XDG_CONFIG_HOME=" + (dir_ / "config").string(),
                     "LC_ALL=C.UTF-8"};
        o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        return o;
    }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    std::string xdotool_;
    xsession::Xvfb xvfb_;
    xsession::XClient x_;
    xsession::XRecorder recorder_;
    Child wm_;
    fs::path dir_;
};

TEST_F(RefusalDialog, AFileRefusedAtStartIsSaidInADialogUntilTheUserDismissesIt) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
        const char* dismiss;  // a key, or "close" for the window manager's close button
    } cases[] = {
        {{"--home-disk", path("disk/a-very-long-name.GRA")}, "takes at most 14 characters", "Return"},
        {{"--home-disk", path("disk/two words.GRA")}, "cannot take the name", "Escape"},
        {{"--home-disk", path("disk/missing.GRA")}, "no such file", "close"},
        {{"--disk", path("disk"), path("other/x.GRA")}, "is not in the disk folder", "Return"},
        {{path("missing-folder")}, "cannot use", "Return"},
        {{"--disk", path("disk"), "https://example.org/#s=AAAA"}, "cannot open the link", "Return"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> argv = {MOSAIKO_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Child program;
        ASSERT_TRUE(program.start(argv, as_from_the_desktop()));
        Window dialog = x_.wait_for_window(kDialog, 10s);
        std::string said = read_text(dir_ / "stderr.txt");
        ASSERT_NE(dialog, 0u) << "no dialog among " << x_.all_titles() << "; it said: " << said;
        // The same one line on standard error as ever, and in the dialog.
        ASSERT_TRUE(said.starts_with(kPrefix) && said.find('\n') == said.size() - 1) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        std::string message = said.substr(std::string(kPrefix).size(), said.size() - 1 - std::string(kPrefix).size());
        auto until = Clock::now() + 5s;
        while (!recorder_.drew_text(message) && Clock::now() < until) std::this_thread::sleep_for(10ms);
        EXPECT_TRUE(recorder_.drew_text(message)) << "the dialog drew no text \"" << message << "\"";
        int status = -1;
        EXPECT_FALSE(program.wait(300ms, status)) << "the program waits for the dialog, but ended with " << status;
        if (std::string(c.dismiss) == "close") {
            x_.request_close(dialog);
        } else {
            x_.focus(dialog);
            Child::Options o;
            o.set_env = {"DISPLAY=" + xvfb_.display()};
            ASSERT_EQ(xsession::run({xdotool_, "key", c.dismiss}, o), 0);
        }
        ASSERT_TRUE(program.wait(10s, status)) << "the program did not end when the dialog was dismissed";
        EXPECT_EQ(status, 2);
        EXPECT_EQ(x_.find_window(kDialog), 0u) << "the dialog has gone";
    }
}

TEST_F(RefusalDialog, HeadlessRunsAndRunsFromATerminalShowNoDialogAndNeverConnectToTheDisplay) {
    std::string script = xsession::find_program("script");
    if (script.empty()) GTEST_SKIP() << "script (util-linux) is not installed";
    std::string bad = path("disk/a-very-long-name.GRA");
    struct Case {
        std::vector<std::string> argv;
        int status;
        const char* says;
    } cases[] = {
        {{MOSAIKO_BINARY, bad, "--keys", "<Alt-Q>yn"}, 2, "takes at most 14 characters"},
        {{MOSAIKO_BINARY, path("disk/ok.GRA"), "--keys-file", path("missing.keys")}, 2, "missing.keys"},
        {{MOSAIKO_BINARY, "convert", path("disk/missing.GRA"), path("out.png")}, 1, "cannot be read"},
        {{MOSAIKO_BINARY, "recover", "--session", "x"}, 2, "--session"},
        // A window's run from a terminal: standard error is where the user looks.
        {{script, "-qec", "'" MOSAIKO_BINARY "' '" + bad + "'", "/dev/null"}, 2, "takes at most 14 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[1]);
        EXPECT_EQ(xsession::run(c.argv, as_from_the_desktop(), 20s), c.status);
        std::string said = read_text(dir_ / "stderr.txt");
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    EXPECT_EQ(recorder_.connections(), 0) << "a run connected to the display";
    EXPECT_EQ(x_.find_window(kDialog), 0u);
}

}  // namespace
