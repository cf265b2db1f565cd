// The shelf's file actions as the studio's core plans them for both faces,
// the window's panel and the page: the same question, the same words said,
// and the same disk after, for every action in one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/desk/disk_files.h"
#include "host/studio/flows.h"
#include "support/temp_dir.h"

namespace {

namespace studio = host::studio;
using testing_support::TempDir;

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StudioFlows, EachShelfFileActionAsksSaysAndLeavesTheDiskAsItsRowOfTheTableSays) {
    struct Case {
        studio::FileOp op;
        const char* name;
        const char* to;
        const char* question;
        const char* said;  // the done message, or the refusal
        std::vector<std::string> disk;
    };
    const Case cases[] = {
        {studio::FileOp::Duplicate,
         "SHIP.GRA",
         "COPY.GRA",
         "",
         "Duplicated SHIP.GRA as COPY.GRA.",
         {"COIN.GRA", "COPY.GRA", "SHIP.GRA"}},
        {studio::FileOp::Rename,
         "COIN.GRA",
         "MONEY.GRA",
         "Rename COIN.GRA to MONEY.GRA?",
         "Renamed COIN.GRA to MONEY.GRA.",
         {"MONEY.GRA", "SHIP.GRA"}},
        {studio::FileOp::Delete, "COIN.GRA", "", "Delete COIN.GRA from the disk?", "Deleted COIN.GRA.", {"SHIP.GRA"}},
        {studio::FileOp::Duplicate,
         "SHIP.GRA",
         "coin.gra",
         "",
         "the disk already has COIN.GRA",
         {"COIN.GRA", "SHIP.GRA"}},
        {studio::FileOp::Rename,
         "COIN.GRA",
         "A-NAME-TOO-LONG.GRA",
         "Rename COIN.GRA to A-NAME-TOO-LONG.GRA?",
         "A-NAME-TOO-LONG.GRA: the name has 19 characters; the editor takes at most 14",
         {"COIN.GRA", "SHIP.GRA"}},
        {studio::FileOp::Rename,
         "SHIP.GRA",
         "BOAT.GRA",
         "Rename SHIP.GRA to BOAT.GRA?",
         "SHIP.GRA is the picture being edited",
         {"COIN.GRA", "SHIP.GRA"}},
        {studio::FileOp::Delete,
         "SHIP.GRA",
         "",
         "Delete SHIP.GRA from the disk?",
         "SHIP.GRA is the picture being edited",
         {"COIN.GRA", "SHIP.GRA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + c.to);
        TempDir dir;
        dir.write("SHIP.GRA", {1});
        dir.write("COIN.GRA", {2});
        studio::PictureState editing;
        editing.file_closed(platform::dos::FileEvent::Read, "SHIP.GRA");
        studio::FilePlan plan = studio::file_plan(c.op, ".", c.name, c.to, editing);
        EXPECT_EQ(plan.question, c.question);
        // As each face carries it out: the refusal said, or the desk's action
        // carried out and the plan's words said.
        std::string said = plan.refusal ? plan.refusal->text : host::desk::carry_out_file_action(plan.action, ".");
        if (said.empty()) said = plan.done;
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(names_in("."), c.disk);
    }
}

}  // namespace
