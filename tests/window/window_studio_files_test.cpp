// The studio panel's file actions in the window, on a private X server with
// a window manager: a picture opened from a folder of the disk is saved back
// there, a session that used the shelf's Duplicate, Rename and Delete and a
// drop replays from its journal to the same disk and the same screen, a
// sheet export asks before it replaces a file, and each row of the table of
// file actions that the page's test reads too says and leaves what it says.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/studio/settings.h"
#include "window/studio_window.h"

namespace {

using namespace studio_window;

class WindowStudioFiles : public StudioWindow {
protected:
    // The items of a shelf file's menu (a right-click on its thumbnail), as
    // far below and right of the click as the menu lays them out.
    static constexpr Point kDuplicate{30, 55}, kRename{30, 72}, kDelete{20, 89};

    // Right-clicks the thumbnail at `at`, puts `name` (if any) into the menu's
    // field in place of what it held, and clicks `item`: all at once, faster
    // than the panel draws its frames, which must still take each event
    // where it would have gone had it come slowly (the click into the menu
    // it opened, the keys into the field clicked, the item's click after
    // them). The name goes last in its burst, as xdotool types everything
    // after `type`; the item's click follows as the next burst.
    void file_menu(Point at, const std::string& name, Point item) {
        auto move_to = [&](Point p) {
            return std::vector<std::string>{"mousemove", "--window", std::to_string(window_), std::to_string(p.x),
                                            std::to_string(p.y)};
        };
        std::vector<std::string> burst = move_to(at);
        burst.insert(burst.end(), {"click", "3"});
        if (!name.empty()) {
            std::vector<std::string> field = move_to({at.x + 20, at.y + 35});
            burst.insert(burst.end(), field.begin(), field.end());
            burst.insert(burst.end(), {"click", "1", "key", "--delay", kKeyDelay});
            burst.insert(burst.end(), kNameBuffer, "BackSpace");
            burst.insert(burst.end(), {"type", "--delay", kKeyDelay, name});
        }
        xdotool(burst);
        std::vector<std::string> choose = move_to({at.x + item.x, at.y + item.y});
        choose.insert(choose.end(), {"click", "1"});
        xdotool(choose);
    }
    static constexpr std::size_t kNameBuffer = 12;  // backspaces enough for any name these tests type
    // Milliseconds between keys: a key pressed again at once is taken by SDL
    // for the key held down and repeating, so one release is never seen.
    static constexpr const char* kKeyDelay = "15";

    // The thumbnail of colour `value` once the shelf shows one of colour
    // `left` just before it in its row: the shelf has listed a file the
    // test made there, and its thumbnails have taken their new places.
    Point find_square_after(int value, int left, std::chrono::milliseconds limit = 5s) {
        const platform::Rgb c = platform::kRgbiColours[left];
        auto until = Clock::now() + limit;
        do {
            Point p = find_square(value, 0ms);
            host::Image window;
            if (p.x >= 0 && x_.grab(window_, window) && p.y < window.height)
                for (int x = std::max(0, p.x - kNeighbour); x < p.x; ++x) {
                    const uint8_t* px = &window.rgb[3 * (static_cast<std::size_t>(p.y) * window.width + x)];
                    if (px[0] == c.r && px[1] == c.g && px[2] == c.b) return p;
                }
            std::this_thread::sleep_for(20ms);
        } while (Clock::now() < until);
        return {};
    }
    static constexpr int kNeighbour = 100;  // pixels from a thumbnail's centre into the one before it

    static std::string to_text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

    // The headless runner on `journal` in a fresh folder that holds `files`
    // (name, bytes), as the session's disk was at its start: the folder after
    // the run, and in `screen` the display at its end.
    fs::path replay(const std::string& journal, const std::map<std::string, std::string>& files,
                    host::Image* screen = nullptr) {
        fs::path folder = dir_ / "replay";
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : files) {
            fs::create_directories((folder / name).parent_path());
            write_bytes(folder / name, {bytes.begin(), bytes.end()});
        }
        std::ofstream(dir_ / "journal.keys", std::ios::binary) << journal;
        Child::Options o;
        o.cwd = folder.string();
        o.output = (dir_ / "replay.txt").string();
        EXPECT_EQ(xsession::run({MOSAIKO_BINARY, "--keys-file", (dir_ / "journal.keys").string(), "--screenshot",
                                 (dir_ / "replay.png").string()},
                                o),
                  3)
            << read_text(dir_ / "replay.txt");
        if (screen != nullptr) *screen = picture_of(dir_ / "replay.png");
        return folder;
    }

    std::string title_when(const std::string& part, std::chrono::milliseconds limit = 5s) {
        auto until = Clock::now() + limit;
        std::string title;
        while ((title = x_.title(window_)).find(part) == std::string::npos && Clock::now() < until)
            std::this_thread::sleep_for(20ms);
        return title;
    }
};

// Opened as `mosaiko --disk DIR DIR/sub/PIC.GRA` with a PIC.GRA at the top
// as well: the picture is sub\PIC.GRA in the title and the panel, the top
// file's thumbnail is not marked as the picture's, and Save writes the
// picture back into sub/ through the program's own save of that name.
TEST_F(WindowStudioFiles, SaveWritesAPictureOpenedFromAFolderOfTheDiskBackThere) {
    fs::create_directories(dir_ / "disk" / "sub");
    write_bytes(dir_ / "disk" / "PIC.GRA", gra_of_colour(12));
    write_bytes(dir_ / "disk" / "sub" / "PIC.GRA", gra_of_colour(10));
    const std::string top = read_text(dir_ / "disk" / "PIC.GRA");
    const std::string inner = read_text(dir_ / "disk" / "sub" / "PIC.GRA");
    ASSERT_NO_FATAL_FAILURE(start_editor_on_disk({"sub/PIC.GRA"}));
    const std::string opened = "<Alt-G>sub\\PIC.GRA<Enter>";
    ASSERT_EQ(journal_when(opened), opened);
    EXPECT_NE(title_when("\xE2\x80\x94 sub\\PIC.GRA").find("\xE2\x80\x94 sub\\PIC.GRA"), std::string::npos);
    Point red = find_square(12);
    ASSERT_GE(red.x, 0) << "the top file's thumbnail";
    host::Image window;
    ASSERT_TRUE(x_.grab(window_, window));
    // find_square gives the point 15 pixels into the thumbnail; its button's frame is just outside.
    const uint8_t* frame = &window.rgb[3 * (static_cast<std::size_t>(red.y) * window.width + red.x - 16)];
    EXPECT_FALSE(frame[0] == kLit[0] && frame[1] == kLit[1] && frame[2] == kLit[2])
        << "PIC.GRA at the top is not the picture";

    ASSERT_NO_FATAL_FAILURE(type({"5"}));
    ASSERT_EQ(journal_when(opened + "5"), opened + "5");
    Point pen = find_lit(28, 18);
    ASSERT_GE(pen.x, 0) << "no lit pencil button";
    click({pen.x + 45, pen.y - 107});  // the picture's Save, above the tools
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));  // yes, replace it
    const std::string saved = opened + "5<Alt-R>sub\\PIC.GRA<Enter>y";
    ASSERT_EQ(journal_when(saved), saved);
    fs::path replayed = replay(saved, {{"PIC.GRA", top}, {"sub/PIC.GRA", inner}});
    EXPECT_NE(read_text(replayed / "sub" / "PIC.GRA"), inner) << "painted and saved";
    EXPECT_EQ(disk_file("sub/PIC.GRA"), read_text(replayed / "sub" / "PIC.GRA"));
    EXPECT_EQ(read_text(dir_ / "disk" / "PIC.GRA"), top) << "the top file of the same name is untouched";
}

// The shelf's Duplicate, Rename and Delete and a drop, then the program's own
// keys that meet their files: a load of the file dropped and a save under
// the name deleted, which asks nothing now. The journal holds each file
// action as its host action, and the headless runner on it, from the disk
// as the session found it, leaves the same files and the same screen.
TEST_F(WindowStudioFiles, ASessionThatUsedTheShelfsFileActionsReplaysToTheSameDiskAndScreen) {
    const std::map<std::string, std::string> start = {{"RED.GRA", to_text(gra_of_colour(12))},
                                                      {"GREEN.GRA", to_text(gra_of_colour(10))},
                                                      {"BLUE.GRA", to_text(gra_of_colour(9))}};
    for (const auto& [name, bytes] : start) write_bytes(dir_ / "disk" / name, {bytes.begin(), bytes.end()});
    fs::create_directories(dir_ / "outside");
    write_bytes(dir_ / "outside" / "SUN.GRA", gra_of_colour(14));
    // The shelf alone: no scroll bar comes and goes to move the thumbnails as files do.
    open_sections(host::studio::kSectionShelf);
    ASSERT_NO_FATAL_FAILURE(start_editor_on_disk({}));
    auto holds = [this](const std::string& part) {
        return journal_until([&](const std::string& text) { return text.find(part) != std::string::npos; });
    };

    Point red = find_square(12);
    ASSERT_GE(red.x, 0);
    ASSERT_NO_FATAL_FAILURE(file_menu(red, "COPY.GRA", kDuplicate));
    const std::string duplicated = "<DuplicateFile-RED.GRA-COPY.GRA>";
    ASSERT_NE(holds(duplicated).find(duplicated), std::string::npos) << holds(duplicated);
    EXPECT_NE(title_when("duplicated RED.GRA as COPY.GRA").find("duplicated RED.GRA as COPY.GRA"), std::string::npos);
    ASSERT_FALSE(disk_file("COPY.GRA").empty());

    // BLUE, COPY, GREEN, RED: GREEN.GRA has moved along, after the red copy.
    Point green = find_square_after(10, 12);
    ASSERT_GE(green.x, 0) << "GREEN.GRA's thumbnail after COPY.GRA's";
    ASSERT_NO_FATAL_FAILURE(file_menu(green, "LIME.GRA", kRename));
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    const std::string renamed = "<RenameFile-GREEN.GRA-LIME.GRA>";
    ASSERT_NE(holds(renamed).find(renamed), std::string::npos) << holds(renamed);
    EXPECT_NE(title_when("renamed GREEN.GRA to LIME.GRA").find("renamed GREEN.GRA to LIME.GRA"), std::string::npos);
    ASSERT_FALSE(disk_file("LIME.GRA").empty());
    EXPECT_FALSE(fs::exists(dir_ / "disk" / "GREEN.GRA"));

    Point blue = find_square(9);
    ASSERT_GE(blue.x, 0);
    ASSERT_NO_FATAL_FAILURE(file_menu(blue, "", kDelete));
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    const std::string deleted = "<DeleteFile-BLUE.GRA>";
    ASSERT_NE(holds(deleted).find(deleted), std::string::npos) << holds(deleted);
    EXPECT_NE(title_when("deleted BLUE.GRA").find("deleted BLUE.GRA"), std::string::npos) << "the desk did it";

    ASSERT_NO_FATAL_FAILURE(drop({dir_ / "outside" / "SUN.GRA"}));
    ASSERT_NE(holds("<DropFile-SUN.GRA-").find("<DropFile-SUN.GRA-"), std::string::npos) << holds("<DropFile-");
    ASSERT_FALSE(disk_file("SUN.GRA").empty());

    ASSERT_NO_FATAL_FAILURE(type({"alt+g"}));
    xdotool({"type", "--delay", "20", "SUN.GRA"});
    ASSERT_NO_FATAL_FAILURE(type({"Return", "5", "alt+r"}));
    xdotool({"type", "--delay", "20", "BLUE"});
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    const std::string typed = "<Alt-G>SUN.GRA<Enter>5<Alt-R>BLUE<Enter>";
    const std::string journal = holds(typed);
    ASSERT_NE(journal.find(typed), std::string::npos) << journal;
    ASSERT_FALSE(disk_file("BLUE.GRA").empty());
    host::Image session = screenshot(1);

    host::Image screen;
    fs::path replayed = replay(journal, start, &screen);
    std::vector<std::string> names, replayed_names;
    for (const auto& e : fs::directory_iterator(dir_ / "disk"))
        if (e.path().filename() != "mosaiko-001.png") names.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(replayed)) replayed_names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::sort(replayed_names.begin(), replayed_names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BLUE.GRA", "COPY.GRA", "LIME.GRA", "RED.GRA", "SUN.GRA"}));
    EXPECT_EQ(replayed_names, names);
    for (const std::string& n : names) EXPECT_EQ(read_text(replayed / n), read_text(dir_ / "disk" / n)) << n;
    EXPECT_TRUE(same_picture(screen, session));
}

// The window stopped while the menu is used, as a busy machine leaves it
// without a turn: the right-click, the click into the menu it opens, the
// name and the click on Duplicate all wait for it together. Each still goes
// where it would have gone one at a time: the name into the field, no key
// to the program, and the copy made under that name.
TEST_F(WindowStudioFiles, ClicksAndKeysThatWaitedForTheWindowTogetherGoWhereEachWouldHaveGone) {
    write_bytes(dir_ / "disk" / "RED.GRA", gra_of_colour(12));
    open_sections(host::studio::kSectionShelf);
    ASSERT_NO_FATAL_FAILURE(start_editor_on_disk({}));
    Point red = find_square(12);
    ASSERT_GE(red.x, 0);
    ASSERT_EQ(::kill(editor_.pid(), SIGSTOP), 0);
    file_menu(red, "COPY.GRA", kDuplicate);
    ASSERT_EQ(::kill(editor_.pid(), SIGCONT), 0);
    ASSERT_FALSE(HasFatalFailure());
    const std::string duplicated = "<DuplicateFile-RED.GRA-COPY.GRA>";
    EXPECT_EQ(journal_when(duplicated), duplicated) << "nothing typed to the program";
    EXPECT_EQ(disk_file("COPY.GRA"), read_text(dir_ / "disk" / "RED.GRA"));
}

// The export folder of the disk has the sheet's name in another case: the
// panel asks before the export replaces it; No leaves it, Yes writes the
// sheet over it under the folder's spelling with a map that names that
// file. The GIF, a name the folder does not have, is written without a
// question. The disk itself gets nothing, so the shelf shows the pictures.
TEST_F(WindowStudioFiles, TheSheetExportGoesIntoTheExportFolderAsksBeforeReplacingAndItsMapNamesTheFileWritten) {
    write_bytes(dir_ / "disk" / "WALK1.GRA", gra_of_colour(12));
    write_bytes(dir_ / "disk" / "WALK2.GRA", gra_of_colour(10));
    fs::create_directories(dir_ / "disk" / "export");
    write_bytes(dir_ / "disk" / "export" / "walk1_sheet.png", {'o', 'l', 'd'});
    open_sections(host::studio::kSectionShelf | host::studio::kSectionExport);
    ASSERT_NO_FATAL_FAILURE(start_editor_on_disk({"WALK1.GRA"}));
    ASSERT_EQ(journal_when("<Alt-G>WALK1.GRA<Enter>"), "<Alt-G>WALK1.GRA<Enter>");
    Point red = find_square(12);
    ASSERT_GE(red.x, 0) << "WALK1.GRA's thumbnail";
    const Point sheet{red.x + kSheetButton.x, red.y + kSheetButton.y}, gif{red.x + kGifButton.x, red.y + kGifButton.y};

    click(sheet);
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Escape"}));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(read_text(dir_ / "disk" / "export" / "walk1_sheet.png"), "old") << "No";
    EXPECT_FALSE(fs::exists(dir_ / "disk" / "export" / "WALK1_sheet.json")) << "No: nothing of the export written";

    click(sheet);
    std::this_thread::sleep_for(300ms);
    ASSERT_NO_FATAL_FAILURE(type({"Return"}));
    const std::string map = disk_file("export/WALK1_sheet.json");
    EXPECT_NE(map.find("\"image\": \"walk1_sheet.png\""), std::string::npos) << map;
    EXPECT_NE(map.find("\"animations\""), std::string::npos) << "the sequence as its tag: " << map;
    EXPECT_EQ(read_text(dir_ / "disk" / "export" / "walk1_sheet.png").substr(0, 4), "\x89PNG")
        << "Yes: the sheet over it";

    click(gif);
    EXPECT_EQ(disk_file("export/WALK1.gif").substr(0, 3), "GIF") << "written without a question";
    auto names_in = [](const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(names_in(dir_ / "disk" / "export"),
              (std::vector<std::string>{"WALK1.gif", "WALK1_sheet.json", "walk1_sheet.png"}));
    EXPECT_EQ(names_in(dir_ / "disk"), (std::vector<std::string>{"WALK1.GRA", "WALK2.GRA", "export"}));
}

// The disk folder's files, each name with its bytes.
std::map<std::string, std::string> disk_of(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = read_text(e.path());
    return files;
}

// Each row of the table the page's test reads too (tests/faces): its files
// on a disk of their own, the editor started on it, the row's action done
// with the panel's own controls (a drop from outside, or a thumbnail's menu)
// and its question answered, then the title holds the row's message and
// the disk holds the row's files. The question itself is drawn, not text,
// so only the page's test compares its words.
TEST_F(WindowStudioFiles, EveryRowOfTheFileActionTableSaysAndLeavesWhatTheRowSays) {
    std::ifstream in(std::string(MOSAIKO_SOURCE_DIR) + "/tests/faces/studio_actions.json");
    ASSERT_TRUE(in) << "no table of file actions";
    const nlohmann::json table = nlohmann::json::parse(in);
    ASSERT_FALSE(table.at("rows").empty());
    open_sections(host::studio::kSectionShelf);
    auto gra_text = [](int colour) { return to_text(gra_of_colour(static_cast<uint8_t>(colour))); };
    for (const nlohmann::json& row : table.at("rows")) {
        const std::string what = row.at("case");
        SCOPED_TRACE(what);
        editor_.stop();
        fs::remove_all(dir_ / "disk");
        fs::remove_all(dir_ / "outside");
        fs::create_directories(dir_ / "disk");
        fs::create_directories(dir_ / "outside");
        for (const auto& [name, colour] : row.at("disk").items())
            write_bytes(dir_ / "disk" / name, gra_of_colour(colour.get<uint8_t>()));
        ASSERT_NO_FATAL_FAILURE(start_editor_on_disk({}));
        for (const auto& [name, colour] : row.at("disk").items())
            ASSERT_GE(find_square(colour.get<int>()).x, 0) << name << "'s thumbnail";

        const std::string action = row.at("do");
        const std::string file = row.value("file", "");
        const std::string to = row.value("to", "");
        if (action == "drop") {
            // One file, or several dropped at once in their order.
            const nlohmann::json dropped =
                row.contains("files") ? row.at("files") : nlohmann::json::array({{file, row.at("colour")}});
            std::vector<fs::path> paths;
            for (const nlohmann::json& f : dropped) {
                paths.push_back(dir_ / "outside" / f.at(0).get<std::string>());
                write_bytes(paths.back(), gra_of_colour(f.at(1).get<uint8_t>()));
            }
            ASSERT_NO_FATAL_FAILURE(drop(paths));
        } else {
            const Point item = action == "duplicate" ? kDuplicate : action == "rename" ? kRename : kDelete;
            ASSERT_NO_FATAL_FAILURE(file_menu(find_square(row.at("disk").at(file).get<int>()), to, item));
        }
        if (!row.at("question").get<std::string>().empty()) {
            std::this_thread::sleep_for(300ms);
            ASSERT_NO_FATAL_FAILURE(type({row.at("answer") == "yes" ? "Return" : "Escape"}));
        }

        const std::string said = row.at("said");
        EXPECT_NE(title_when(said).find(said), std::string::npos) << x_.title(window_);
        std::map<std::string, std::string> want;
        for (const auto& [name, colour] : row.at("after").items()) want[name] = gra_text(colour.get<int>());
        auto until = Clock::now() + 5s;
        while (disk_of(dir_ / "disk") != want && Clock::now() < until) std::this_thread::sleep_for(50ms);
        std::vector<std::string> names;
        for (const auto& [name, bytes] : disk_of(dir_ / "disk")) names.push_back(name);
        EXPECT_TRUE(disk_of(dir_ / "disk") == want) << "the disk holds: " << testing::PrintToString(names);
    }
}

}  // namespace
