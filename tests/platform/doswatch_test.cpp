// What the host hears of the program's files: a clean save or a read, each
// once its file is closed, and nothing for a test of existence or a failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dosfile.h"
#include "platform/dos/doswatch.h"
#include "support/machine.h"

namespace fs = std::filesystem;
using namespace platform::dos;

namespace {

// The watcher gets the fixture itself as its context pointer, so heard_ collects the events of one
// test in order. TearDown must take the watcher off, or it would keep a pointer to a destroyed
// fixture.
class DosWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        clear_faults();
        // IORESULT hands over the pending error and clears it, so a result left by an earlier test
        // cannot reach this one.
        IORESULT();
        set_file_watcher(
            [](FileEvent e, const char* path, void* self) {
                static_cast<DosWatchTest*>(self)->heard_.push_back((e == FileEvent::Saved ? "saved " : "read ") +
                                                                   fs::path(path).filename().string());
            },
            this);
    }
    void TearDown() override {
        // The watcher goes first, so that closing leftover files cannot add to heard_.
        set_file_watcher(nullptr, nullptr);
        close_all_files();
        clear_faults();
    }

    static void save(const char* name, const std::string& bytes) {
        File f;
        ASSIGN(f, name);
        REWRITE(f, 1);
        uint16_t done = 0;
        BLOCKWRITE(f, bytes.data(), static_cast<uint16_t>(bytes.size()), done);
        CLOSE(f);
        // The result is dropped here because callers save under injected faults and look only at
        // what was heard.
        IORESULT();
    }

    testing_support::TempDir dir_;  // the disk, and the current directory
    std::vector<std::string> heard_;
};

TEST_F(DosWatchTest, ACleanSaveIsHeardOnceClosedUnderItsNameOnTheDisk) {
    // The file on the disk is pic.GRA while the program assigns PIC.gra; the watcher must report
    // the disk's spelling.
    std::ofstream("pic.GRA") << "old";
    File f;
    ASSIGN(f, "PIC.gra");
    REWRITE(f, 1);
    uint16_t done = 0;
    BLOCKWRITE(f, "new", 3, done);
    EXPECT_TRUE(heard_.empty()) << "nothing is heard before the close";
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_EQ(heard_, std::vector<std::string>{"saved pic.GRA"});
}

TEST_F(DosWatchTest, AReadIsHeardButNotATestOfExistence) {
    std::ofstream("pic.GFX") << "bytes";
    File f;
    ASSIGN(f, "pic.gfx");
    RESET(f, 1);
    CLOSE(f);
    EXPECT_TRUE(heard_.empty()) << "opened and closed without reading";
    RESET(f, 1);
    char buf[5];
    uint16_t got = 0;
    BLOCKREAD(f, buf, 5, got);
    CLOSE(f);
    // With a record size of 5, one READ_RECORD takes the whole of "bytes", so record reads count
    // as well as block reads.
    RESET(f, 5);
    READ_RECORD(f, buf);
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_EQ(heard_, (std::vector<std::string>{"read pic.GFX", "read pic.GFX"}));
}

TEST_F(DosWatchTest, FailuresAndSavesNeverClosedAreNotHeard) {
    // Two bytes is less than the four being saved, so the write falls short.
    set_faults({.write_limit = 2});
    save("full.GRA", "four");
    set_faults({.close_error = EIO});
    save("eio.GRA", "four");
    clear_faults();
    File f;
    ASSIGN(f, "open.GRA");
    REWRITE(f, 1);
    close_all_files();
    ASSIGN(f, "missing.GRA");
    RESET(f, 1);
    CLOSE(f);
    IORESULT();
    // The message is evaluated only on failure, when heard_ has a first element to show.
    EXPECT_TRUE(heard_.empty()) << heard_.front();
}

}  // namespace
