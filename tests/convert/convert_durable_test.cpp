// A batch's outputs made durable together and put in place afterwards: a run
// killed before its flush or between its flush and its renames leaves every
// output as it was, and a collection whose last file cannot be put in place
// leaves the files put in place before it as they were, too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/convert/convert.h"
#include "host/convert/output_file.h"
#include "host/convert/palette.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

using host::convert::CommitPoint;

// What a hook of the commit does at its point, set before the converter runs.
CommitPoint stop_point = CommitPoint::BeforeFlush;
void (*at_stop)() = nullptr;

void on_commit(CommitPoint point) {
    if (point == stop_point) at_stop();
}

// The converter run in a child process with the hook set; its wait status.
int run_in_child(const std::vector<std::string>& args, CommitPoint point, void (*action)()) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        stop_point = point;
        at_stop = action;
        host::convert::set_commit_hook(on_commit);
        ::_exit(host::convert::convert_main(args));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The files of the folder, without the temporary ones a killed run leaves.
std::vector<std::string> outputs_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (!e.path().filename().string().starts_with(".mosaiko-")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Inputs {
    TempDir dir;
    Inputs() {
        for (unsigned k = 0; k < 3; ++k) {
            std::string name(1, static_cast<char>('a' + k));
            dir.write(name + ".png", rgb_png_of(random_sprite(20 + k), host::convert::machine_palette()));
            EXPECT_EQ(run_binary({"convert", name + ".png", name + ".GRA"}), 0);
            fs::remove(name + ".png");
        }
    }
};

void kill_myself() { ::raise(SIGKILL); }

TEST(ConvertDurable, ARunKilledBeforeItsRenamesLeavesEveryOutputAsItWas) {
    for (CommitPoint point : {CommitPoint::BeforeFlush, CommitPoint::BeforeRenames}) {
        SCOPED_TRACE(static_cast<int>(point));
        Inputs in;
        // a.png there before with other bytes, b.png and c.png not.
        fs::create_directory("out");
        in.dir.write("out/a.png", {'o', 'l', 'd'});
        int status = run_in_child({"--to", "png", "-o", "out", "a.GRA", "b.GRA", "c.GRA"}, point, kill_myself);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(outputs_in("out"), std::vector<std::string>{"a.png"});
        EXPECT_EQ(in.dir.read("out/a.png"), (std::vector<uint8_t>{'o', 'l', 'd'}));
        // The next run puts every output in place, each whole, and leaves no temporary file.
        for (const auto& e : fs::directory_iterator("out"))
            if (e.path().filename().string().starts_with(".mosaiko-")) fs::remove(e.path());  // what the kill left
        ASSERT_EQ(run_binary({"convert", "--to", "png", "-o", "out", "a.GRA", "b.GRA", "c.GRA"}), 0);
        EXPECT_EQ(outputs_in("out"), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
        for (const auto& e : fs::directory_iterator("out"))
            EXPECT_FALSE(e.path().filename().string().starts_with(".mosaiko-")) << e.path();
        EXPECT_EQ(sprite_of_png(in.dir.read("out/a.png")).pixels, random_sprite(20).pixels);
        EXPECT_EQ(sprite_of_png(in.dir.read("out/c.png")).pixels, random_sprite(22).pixels);
    }
}

TEST(ConvertDurable, ASliceKilledBetweenItsFlushAndItsRenamesLeavesTheOldCells) {
    Inputs in;
    ASSERT_EQ(run_binary({"convert", "--sheet", "sheet.png", "a.GRA", "b.GRA", "c.GRA"}), 0);
    fs::create_directory("cut");
    in.dir.write("cut/sheet_r0_c1.gra", {'o', 'l', 'd'});
    int status =
        run_in_child({"--slice", "sheet.png", "--to", "gra", "-o", "cut"}, CommitPoint::BeforeRenames, kill_myself);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(outputs_in("cut"), std::vector<std::string>{"sheet_r0_c1.gra"});
    EXPECT_EQ(in.dir.read("cut/sheet_r0_c1.gra"), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// At the renames, the header's place has become a folder with a file in it.
void block_the_header() { fs::create_directories("pack.h/inside"); }

TEST(ConvertDurable, ACollectionWhoseLastFileCannotBePutInPlaceLeavesTheOthersAsTheyWere) {
    Inputs in;
    const std::vector<std::string> before = {"pack.png", "pack.json", "pack.tsx", "pack.gif"};
    for (const std::string& name : before) in.dir.write(name, {'o', 'l', 'd'});
    int status = run_in_child({"--sheet", "pack.png", "--data", "pack.json", "--tileset", "pack.tsx", "--gif",
                               "pack.gif", "--header", "pack.h", "a.GRA", "b.GRA", "c.GRA"},
                              CommitPoint::BeforeRenames, block_the_header);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    for (const std::string& name : before) {
        SCOPED_TRACE(name);
        EXPECT_EQ(in.dir.read(name), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
    EXPECT_TRUE(fs::is_directory("pack.h"));
    std::vector<uint8_t> err = in.dir.read("err.txt");
    EXPECT_EQ(std::string(err.begin(), err.end()), "mosaiko convert: pack.h: cannot write: Is a directory\n");
    for (const auto& e : fs::directory_iterator("."))
        EXPECT_FALSE(e.path().filename().string().starts_with(".mosaiko-")) << e.path();
}

}  // namespace
