// The DOS file layer over the host's files: I/O result numbers, DOS names,
// record counts, and saves that never destroy the old file when they fail.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/dosfile.h"
#include "platform/dos/dosname.h"

namespace fs = std::filesystem;
using namespace platform::dos;

namespace {

// Each test runs in a fresh, empty current directory: the one disk.
class DosFileTest : public ::testing::Test {
protected:
    // mkdtemp writes the chosen name over the X's, so the template must be a string of its own.
    // The old directory is noted before leaving it, for TearDown to go back to.
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "dosfile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        old_cwd_ = fs::current_path();
        fs::current_path(dir_);
        clear_faults();
        // Reading the I/O result also resets it, so an error left by an earlier test cannot be
        // taken for this one's.
        IORESULT();
    }
    // Files are closed first, while the current directory is still the one their names were opened
    // in. The directory is left before it is deleted.
    void TearDown() override {
        close_all_files();
        clear_faults();
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
    }

    // The stream closes at the end of its statement, and the chmod then sets the mode exactly,
    // whatever the umask. Putting over an existing file keeps its inode.
    static void put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    // This reads past the layer under test, straight from the host, so it also shows what is on
    // disk while a File is still open.
    static std::string get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // An unchanged inode means the file was written in place, a new one that another file took its
    // name.
    static ino_t inode_of(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_ino;
    }
    // The mask keeps the set-id and sticky bits along with the permissions and drops the file
    // type.
    static mode_t mode_of(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
    // Every entry of the directory, hidden ones too, sorted.
    static std::vector<std::string> listing(const std::string& dir = ".") {
        // The iterator gives no fixed order and leaves out the . and .. entries, so after sorting
        // a list can be compared whole. A leftover temporary file would show up here.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A whole save as the program does one: the first I/O result of it.
    static int16_t save(const char* name, const std::string& bytes) {
        // A save that cannot be opened returns at once. Otherwise the file is closed even after a
        // failed write, because the close is what settles the save.
        File f;
        ASSIGN(f, name);
        REWRITE(f, 1);
        if (int16_t io = IORESULT()) return io;
        uint16_t written = 0;
        BLOCKWRITE(f, bytes.data(), static_cast<uint16_t>(bytes.size()), written);
        // The write's result is taken before the close, so that the two can be told apart and the
        // earlier one wins.
        int16_t io = IORESULT();
        CLOSE(f);
        int16_t closing = IORESULT();
        // A block write can stop short and still report 0, so the count has to be checked as well.
        if (io == 0 && written != bytes.size()) ADD_FAILURE() << "short save of " << name;
        return io ? io : closing;
    }
    // The file's contents read through the layer; "<io N>" when it cannot be opened.
    static std::string load(const char* name) {
        // At most 1000 bytes are read, enough for the small files here. The buffer is then cut to
        // the count that arrived, which works because the records are one byte long.
        File f;
        ASSIGN(f, name);
        RESET(f, 1);
        if (int16_t io = IORESULT()) return "<io " + std::to_string(io) + ">";
        std::string bytes(1000, '\0');
        uint16_t got = 0;
        BLOCKREAD(f, bytes.data(), static_cast<uint16_t>(bytes.size()), got);
        EXPECT_EQ(IORESULT(), 0);
        CLOSE(f);
        EXPECT_EQ(IORESULT(), 0);
        bytes.resize(got);
        return bytes;
    }
    // The result is read here and so reset, and each call reports its own error alone. With the
    // default record size of 1, record counts are byte counts.
    static int16_t open(File& f, const char* name, bool rewrite, uint16_t recsize = 1) {
        ASSIGN(f, name);
        if (rewrite) REWRITE(f, recsize);
        else RESET(f, recsize);
        return IORESULT();
    }

    fs::path dir_;
    fs::path old_cwd_;
};

// Besides the error number, each refusal must leave the variable closed and both directories as
// they were, so a failed REWRITE may not leave a new or temporary file behind.
TEST_F(DosFileTest, NamesThatCannotBeOpenedGiveTheirDosError) {
    fs::create_directory("sub");
    put("sub/pic", "in sub");
    put("plain", "a plain file");
    put("locked", "read-only", 0444);
    put("bare", "no permission bits at all", 0000);
    const std::vector<std::string> top = listing(), inner = listing("sub");

    // A colon after the first character marks a drive: a letter is accepted and names the one
    // disk, a digit gives 15. A colon further in, as in sub:pic, gives 3.
    struct Case {
        const char* what;
        const char* name;
        bool rewrite;
        int16_t expected;
    } cases[] = {
        {"missing file", "nofile", false, 2},
        {"missing file in a subdirectory", "sub\\nofile", false, 2},
        {"missing directory", "nodir\\pic", false, 3},
        {"missing directory, rewrite", "nodir\\pic", true, 3},
        {"plain file as a directory", "plain\\pic", false, 3},
        {"plain file as a directory, rewrite", "plain\\pic", true, 3},
        {"plain file with a trailing separator", "plain\\", false, 3},
        {"directory", "sub", false, 5},
        {"directory, rewrite", "sub", true, 5},
        {"directory with a trailing separator", "SUB/", true, 5},
        {"the drive alone is its directory", "a:", false, 5},
        {"read-only file", "locked", false, 5},
        {"read-only file, rewrite", "locked", true, 5},
        {"file without any bits", "bare", false, 5},
        {"file without any bits, rewrite", "bare", true, 5},
        {"drive that is not a letter", "1:pic", false, 15},
        {"colon inside the name", "sub:pic", true, 3},
    };
    // The host lets root open files whatever their permission bits, so for root a result of 5 on
    // the locked and bare files cannot come from the host's own check.
    ASSERT_EQ(::geteuid(), 0u) << "the read-only cases are meant to show that root is refused too";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        File f;
        EXPECT_EQ(open(f, c.name, c.rewrite), c.expected);
        EXPECT_EQ(f.mode, OpenMode::closed);
        // The failed open must not have left anything to close.
        CLOSE(f);
        EXPECT_EQ(IORESULT(), kNotOpen);
        EXPECT_EQ(listing(), top);
        EXPECT_EQ(listing("sub"), inner);
    }
    EXPECT_EQ(get("locked"), "read-only");
    EXPECT_EQ(mode_of("locked"), 0444u);
}

TEST_F(DosFileTest, HostErrorsMapToIoResults) {
    put("pic", "old");
    // These are the three host calls that can fail: opening for RESET, opening the old file for
    // REWRITE, and creating the temporary file. The same errno may differ by step: EIO gives 100,
    // 5 and 101 in that order.
    enum Step { reset_open, old_file_open, temp_create };
    struct Case {
        Step step;
        int error;
        int16_t expected;
    } cases[] = {
        {reset_open, ENOENT, 2},    {reset_open, EACCES, 5},    {reset_open, EMFILE, 4},
        {reset_open, ENFILE, 4},    {reset_open, EIO, 100},     {old_file_open, EACCES, 5},
        {old_file_open, EPERM, 5},  {old_file_open, EROFS, 5},  {old_file_open, ETXTBSY, 5},
        {old_file_open, EMFILE, 4}, {old_file_open, EIO, 5},    {temp_create, EACCES, 5},
        {temp_create, EPERM, 5},    {temp_create, EROFS, 5},    {temp_create, EMFILE, 4},
        {temp_create, ENFILE, 4},   {temp_create, ENOSPC, 101}, {temp_create, ENAMETOOLONG, 3},
        {temp_create, ENOTDIR, 3},  {temp_create, EIO, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "errno " << c.error << " at step " << c.step);
        Faults faults;
        (c.step == reset_open      ? faults.open_error
         : c.step == old_file_open ? faults.overwrite_error
                                   : faults.create_error) = c.error;
        // The chosen expression above sets exactly one field, so just the step under test fails.
        set_faults(faults);
        File f;
        // A temporary file that cannot be made beside an old one is no error
        // (the save goes into the old file): those cases save a new name.
        EXPECT_EQ(open(f, c.step == temp_create ? "fresh" : "pic", c.step != reset_open), c.expected);
        EXPECT_EQ(f.mode, OpenMode::closed);
        // The faults go before the next round, which starts from a clean set again.
        clear_faults();
        EXPECT_EQ(listing(), std::vector<std::string>{"pic"});
        EXPECT_EQ(get("pic"), "old");
    }
}

// The empty listing shows that REWRITE without a name creates nothing. Each result is read before
// the next call, since a pending error would hide the next one.
TEST_F(DosFileTest, UnassignedFilesGive102) {
    File f;
    RESET(f, 1);
    EXPECT_EQ(IORESULT(), kNotAssigned);
    REWRITE(f, 1);
    EXPECT_EQ(IORESULT(), kNotAssigned);
    REWRITE_TEXT(f);
    EXPECT_EQ(IORESULT(), kNotAssigned);
    EXPECT_EQ(listing(), std::vector<std::string>{});
}

TEST_F(DosFileTest, TransfersCheckHowTheFileIsOpen) {
    // closed_again and reset both start with RESET, and only the first is closed again. The two
    // rewritten states differ in kind: one is a file of records, the other of text.
    enum State { never_opened, closed_again, rewritten, rewritten_text, reset };
    enum Op { blockread, blockwrite, read_record, write_record, write_text, close };
    // 103 means not open at all, 104 not open for reading, 105 not open for this kind of writing.
    // That is why text to a record file gives 105, and records to a text file as well.
    struct Case {
        State state;
        Op op;
        int16_t expected;
        // clang-format off
    } cases[] = {
        {never_opened, blockread, 103},  {never_opened, blockwrite, 103},  {never_opened, read_record, 103},
        {never_opened, write_record, 103}, {never_opened, write_text, 103}, {never_opened, close, 103},
        {closed_again, blockread, 103},  {closed_again, blockwrite, 103},  {closed_again, read_record, 103},
        {closed_again, write_record, 103}, {closed_again, write_text, 103}, {closed_again, close, 103},
        {rewritten, blockread, 104},     {rewritten, read_record, 104},    {rewritten, write_text, 105},
        {rewritten, blockwrite, 0},      {rewritten, write_record, 0},
        {rewritten_text, blockread, 104}, {rewritten_text, read_record, 104}, {rewritten_text, blockwrite, 105},
        {rewritten_text, write_record, 105}, {rewritten_text, write_text, 0},
        {reset, write_text, 105},        {reset, blockread, 0},            {reset, read_record, 0},
        {reset, blockwrite, 0},          {reset, write_record, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", operation " << c.op);
        // The file is put afresh for each case, because the writing cases to a reset file change
        // it in place.
        put("data", "abcdefgh");
        File f;
        ASSIGN(f, "data");
        if (c.state == closed_again || c.state == reset) RESET(f, 2);
        if (c.state == rewritten) REWRITE(f, 2);
        if (c.state == rewritten_text) REWRITE_TEXT(f);
        if (c.state == closed_again) CLOSE(f);
        ASSERT_EQ(IORESULT(), 0);

        // Four bytes are exactly two records of the size 2 used below, the most that any operation
        // here moves.
        char rec[4] = {'x', 'y', 'z', 'w'};
        // 99 is a count no transfer here can give, so a refused block that left the result
        // untouched would be noticed. It has to be set to 0.
        uint16_t result = 99;
        switch (c.op) {
            case blockread: BLOCKREAD(f, rec, 2, result); break;
            case blockwrite: BLOCKWRITE(f, rec, 2, result); break;
            case read_record: READ_RECORD(f, rec); break;
            case write_record: WRITE_RECORD(f, rec); break;
            case write_text: WRITE_TEXT(f, rec, 2); break;
            case close: CLOSE(f); break;
        }
        EXPECT_EQ(IORESULT(), c.expected);
        if (c.op == blockread || c.op == blockwrite) {
            EXPECT_EQ(result, c.expected ? 0 : 2);
        }
        // This ends whatever the case left open and drops its unfinished save, so no open file
        // carries over into the next case.
        close_all_files();
    }
}

// Saving under another case must land in the file already there and keep its spelling. Only a name
// that matches nothing is created as typed, and a directory in the path is matched the same way.
TEST_F(DosFileTest, ExistingNamesAreFoundWithoutRegardToCase) {
    put("pic.GRA", "old");
    fs::create_directory("Sub");
    put("Sub/Inner.Asc", "inner");

    EXPECT_EQ(load("PIC.gra"), "old");
    EXPECT_EQ(load("sUB\\INNER.asc"), "inner");

    EXPECT_EQ(save("PIC.gra", "new"), 0);
    EXPECT_EQ(get("pic.GRA"), "new");
    EXPECT_EQ(save("New.Gra", "typed"), 0);
    EXPECT_EQ(save("SUB/Other.Asc", "in the existing directory"), 0);

    // The order is by byte value, so capitals come before small letters.
    EXPECT_EQ(listing(), (std::vector<std::string>{"New.Gra", "Sub", "pic.GRA"}));
    EXPECT_EQ(listing("Sub"), (std::vector<std::string>{"Inner.Asc", "Other.Asc"}));
    EXPECT_EQ(get("Sub/Other.Asc"), "in the existing directory");
}

// The three files differ in case alone, so the disk holding the temporary directory must tell
// cases apart. Capitals sort first, which makes PIC.GRA the choice for a spelling that matches
// none exactly.
TEST_F(DosFileTest, AnExactSpellingWinsOverOtherCases) {
    put("pic.gra", "lower");
    put("Pic.Gra", "mixed");
    put("PIC.GRA", "upper");
    EXPECT_EQ(load("pic.gra"), "lower");
    EXPECT_EQ(load("Pic.Gra"), "mixed");
    EXPECT_EQ(load("pIC.gRA"), "upper");  // no exact match: the spelling that sorts first
    // A save has to pick the same file as a load, or a picture would be read from one file and
    // written to another.
    EXPECT_EQ(save("pIC.gRA", "replaced"), 0);
    EXPECT_EQ(get("PIC.GRA"), "replaced");
    EXPECT_EQ(get("pic.gra"), "lower");
    EXPECT_EQ(listing().size(), 3u);
}

// The lookup finds directories as well as files, and reports false for a missing name, a missing
// directory and a bad drive alike.
TEST_F(DosFileTest, ATypedNameIsLookedUpAsTheFileCommandsFindIt) {
    put("pic.GRA", "old");
    fs::create_directory("Sub");
    put("Sub/Inner.Asc", "inner");
    struct Case {
        const char* typed;
        const char* found;  // nullptr: the name reaches nothing
        // clang-format off
    } cases[] = {
        {"PIC.gra", "pic.GRA"}, {"c:\\sub\\inner.ASC", "Sub/Inner.Asc"}, {"sub", "Sub"},
        {"missing.gra", nullptr}, {"nosuch\\pic.gra", nullptr}, {"1:pic.gra", nullptr},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        char path[kHostPathMax] = "unchanged";
        ASSERT_EQ(find_typed_name(c.typed, path), c.found != nullptr);
        if (c.found != nullptr) {
            // Both sides are normalised, so a path that merely starts with ./ still counts as the
            // same name.
            EXPECT_EQ(fs::path(path).lexically_normal(), fs::path(c.found));
        }
    }
}

// The drive letter and any leading separators fall away, both kinds of slash separate, and doubled
// ones count once. A parent step is followed too: sub\..\pic7 is pic7.
TEST_F(DosFileTest, BackslashesAndDrivePrefixesNameTheCurrentDirectory) {
    fs::create_directory("sub");
    struct Case {
        const char* typed;
        const char* host;
    } cases[] = {
        {"a:pic1", "pic1"},        {"C:\\sub\\pic2", "sub/pic2"}, {"\\sub\\pic3", "sub/pic3"},
        {"/sub/pic4", "sub/pic4"}, {"b:/sub//pic5", "sub/pic5"},  {"Z:sub\\pic6", "sub/pic6"},
        {"sub\\..\\pic7", "pic7"}, {"A:\\pic8", "pic8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The contents are the typed name itself, so each file shows which spelling wrote it.
        EXPECT_EQ(save(c.typed, c.typed), 0);
        EXPECT_EQ(get(c.host), c.typed);
        EXPECT_EQ(load(c.typed), c.typed);
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"pic1", "pic7", "pic8", "sub"}));
    EXPECT_EQ(listing("sub"), (std::vector<std::string>{"pic2", "pic3", "pic4", "pic5", "pic6"}));
}

TEST_F(DosFileTest, BlockTransfersCountWholeRecords) {
    // These are five 16-bit numbers with the low byte first: 1, 2, 3, 32767 and -32768.
    const uint8_t words[10] = {1, 0, 2, 0, 3, 0, 0xFF, 0x7F, 0, 0x80};
    File f;
    ASSERT_EQ(open(f, "words.asc", true, 2), 0);
    uint16_t result = 0;
    // With records of 2 bytes, a count of 5 moves 10 bytes, and the result counts records too.
    BLOCKWRITE(f, words, 5, result);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(IORESULT(), 0);
    CLOSE(f);
    ASSERT_EQ(IORESULT(), 0);
    EXPECT_EQ(get("words.asc"), std::string(reinterpret_cast<const char*>(words), 10));

    ASSERT_EQ(open(f, "words.asc", false, 2), 0);
    // Eight records are asked for, so the buffer needs room for 16 bytes even though just 10
    // arrive.
    uint8_t back[16] = {};
    BLOCKREAD(f, back, 8, result);
    EXPECT_EQ(result, 5);  // short at the end of the file, and no error
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_TRUE(std::equal(words, words + 10, back));
    // At the end of the file a block read is still no error. The count of 0 is the caller's only
    // sign.
    BLOCKREAD(f, back, 8, result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(IORESULT(), 0);
}

// The count is the bytes there divided by the record size, rounded down, and at most what was
// asked for. Of 7 bytes, records of 3 give 2, a record of 8 gives 0, and five single bytes give 5.
TEST_F(DosFileTest, AShortReadCountsOnlyCompleteRecords) {
    put("odd", "1234567");
    struct Case {
        uint16_t recsize, count, expected;
    } cases[] = {{2, 4, 3}, {3, 4, 2}, {7, 2, 1}, {8, 1, 0}, {1, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "records of " << c.recsize);
        File f;
        ASSERT_EQ(open(f, "odd", false, c.recsize), 0);
        // The largest request is 2 records of 7, or 14 bytes.
        char buf[64];
        uint16_t result = 99;
        BLOCKREAD(f, buf, c.count, result);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(IORESULT(), 0);
        CLOSE(f);
    }
}

// Three bytes hold one record of 2, and the lone c left over does not make a second. Unlike a
// block read, a record read has no count to return, so the shortfall must be an error.
TEST_F(DosFileTest, ARecordReadPastTheEndGives100) {
    put("short.asc", "abc");
    File f;
    ASSERT_EQ(open(f, "short.asc", false, 2), 0);
    char rec[2];
    READ_RECORD(f, rec);
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_EQ(std::string(rec, 2), "ab");
    READ_RECORD(f, rec);
    EXPECT_EQ(IORESULT(), kDiskRead);
    EXPECT_EQ(IORESULT(), 0);  // read, and so reset
}

// Reading and writing share one position: the read takes bytes 0 and 1, so the write lands on 2
// and 3. It must reach the disk at once, since there is no save to finish at the close.
TEST_F(DosFileTest, AResetFileIsReadAndWrittenInPlace) {
    put("pic", "abcdef", 0600);
    File f;
    ASSERT_EQ(open(f, "pic", false, 2), 0);
    char rec[2];
    READ_RECORD(f, rec);
    WRITE_RECORD(f, "XY");
    EXPECT_EQ(get("pic"), "abXYef");  // no temporary in between
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_EQ(get("pic"), "abXYef");
    EXPECT_EQ(listing(), std::vector<std::string>{"pic"});
}

// Reads come through a page read ahead: whatever the sizes, and with writes
// among them, each transfer hands over and writes exactly where reading the
// file straight would.
TEST_F(DosFileTest, ReadsAndWritesOfAResetFileGoOnWhereTheLastStopped) {
    std::string model(10000, '\0');
    // i * 7 alone repeats every 256 bytes. The i / 251 term breaks that, so data taken from a
    // wrong page does not match by chance.
    for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>(i * 7 + i / 251);
    put("big", model, 0600);
    struct Step {
        char op;  // 'r': read `count` records; 'w': write one record
        uint16_t count;
    };
    // The positions run 0, 2, 5002, 5004, 5006, 9102, 9104, 9106, 9112, 10000. The ninth step asks
    // for 1000 records and gets the 444 left, and the last gets none. The writes fall right after
    // reads, where the page read ahead is already past the place to write.
    const Step steps[] = {{'r', 1}, {'r', 2500}, {'w', 1}, {'r', 1},    {'r', 2048},
                          {'w', 1}, {'w', 1},    {'r', 3}, {'r', 1000}, {'r', 1000}};
    File f;
    ASSERT_EQ(open(f, "big", false, 2), 0);
    std::size_t at = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << step.op << " " << step.count << " at byte " << at);
        uint16_t result = 0;
        if (step.op == 'w') {
            WRITE_RECORD(f, "WW");
            // The model takes each write as well, so later reads and the final comparison expect
            // the changed bytes.
            model.replace(at, 2, "WW");
            at += 2;
        } else {
            std::string got(std::size_t{step.count} * 2, '?');
            BLOCKREAD(f, got.data(), step.count, result);
            // A read is cut at the end of the file, counted in whole records of 2 bytes.
            const std::size_t expected = std::min<std::size_t>(step.count, (model.size() - at) / 2);
            ASSERT_EQ(result, expected);
            EXPECT_EQ(got.substr(0, expected * 2), model.substr(at, expected * 2));
            at += expected * 2;
        }
        EXPECT_EQ(IORESULT(), 0);
    }
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_EQ(get("big"), model);
}

TEST_F(DosFileTest, AFailedSaveLeavesTheOldFileAsItWas) {
    // The length is given because the text holds a zero byte, which would otherwise end the string
    // after 11 of its 14 bytes.
    const std::string old("old picture\0\xff\x01", 14);
    enum Op { blockwrite, write_record, write_text };
    // write_limit is how many bytes the disk still takes, -1 for no limit, and close_error an
    // errno for the close. A limit of 3 with records of 2 completes 1 record. A limit of 16 with
    // records of 6 completes 2, and passes the old file's 14 bytes on the way.
    struct Case {
        const char* what;
        Op op;
        uint16_t recsize;
        long write_limit;
        int close_error;
        uint16_t expected_result;
        int16_t expected_write_io;
    } cases[] = {
        {"disk full in a byte block", blockwrite, 1, 3, 0, 3, 0},
        {"disk full inside a record of a block", blockwrite, 2, 3, 0, 1, 0},
        {"disk full before the block", blockwrite, 2, 0, 0, 0, 0},
        {"disk full in a record", write_record, 2, 1, 0, 0, 101},
        {"disk full in text", write_text, 1, 2, 0, 0, 101},
        {"failed close", blockwrite, 2, -1, EIO, 4, 0},
        {"disk full at the close", write_record, 2, -1, ENOSPC, 0, 0},
        {"disk full past the old end", blockwrite, 6, 16, 0, 2, 0},
    };
    // Into a temporary file, and into the old file itself when no temporary
    // file can be made beside it.
    for (bool in_place : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (in_place ? ", in place" : ""));
            put("PIC.GRA", old, 0640);
            ino_t inode = inode_of("PIC.GRA");
            Faults faults;
            // Refusing the temporary file sends the save into the old file, the harder case: its
            // bytes really are overwritten and have to be put back.
            faults.create_error = in_place ? EACCES : 0;
            set_faults(faults);
            File f;
            ASSIGN(f, "pic.gra");
            if (c.op == write_text) REWRITE_TEXT(f);
            else REWRITE(f, c.recsize);
            ASSERT_EQ(IORESULT(), 0);
            // The write and close faults are set only after the file is open, so the opening
            // itself succeeds and the failure falls where the case wants it.
            faults.write_limit = c.write_limit;
            faults.close_error = c.close_error;
            set_faults(faults);

            // 23 characters and the closing zero make 24 bytes, as many as the largest block here,
            // 4 records of 6.
            const char data[24] = "new!new!new!new!new!new";
            uint16_t result = 99;
            if (c.op == blockwrite) BLOCKWRITE(f, data, 4, result);
            if (c.op == write_record) WRITE_RECORD(f, data);
            if (c.op == write_text) WRITE_TEXT(f, data, 8);
            if (c.op == blockwrite) {
                EXPECT_EQ(result, c.expected_result);
            }
            // A block that stops short reports 0 and shows the failure in its count alone. Record
            // and text writes have no count, so they report 101.
            EXPECT_EQ(IORESULT(), c.expected_write_io);
            CLOSE(f);
            // The close must fail even when the write's error was already read. Otherwise a caller
            // who looks only at the close would think the picture saved.
            EXPECT_EQ(IORESULT(), kDiskWrite);
            clear_faults();

            EXPECT_EQ(get("PIC.GRA"), old);
            EXPECT_EQ(mode_of("PIC.GRA"), 0640u);
            EXPECT_EQ(listing(), std::vector<std::string>{"PIC.GRA"});
            // The restored file must be the same one, not a copy under its name.
            if (in_place) {
                EXPECT_EQ(inode_of("PIC.GRA"), inode);
            }
        }
}

TEST_F(DosFileTest, AWritableFileInAFolderThatIsNotIsSavedInPlace) {
    // The old file is overwritten, then cut to the new length; it keeps its
    // inode, so its owner, mode and links too.
    for (const std::string& fresh : {std::string("short"), std::string(300, 'L'), std::string("exactly 14 by")}) {
        SCOPED_TRACE(fresh.size());
        // The old contents are 13 bytes. The new ones are 5, 300 and 13, so the file must be cut,
        // grown and kept at its length in turn.
        put("pic", "old contents!", 0604);
        // The second name points to the same inode. Had the save put a new file in place, that
        // name would still show the old contents.
        fs::create_hard_link("pic", "other name");
        ino_t inode = inode_of("pic");
        Faults faults;
        faults.create_error = EACCES;
        set_faults(faults);
        File f;
        ASSERT_EQ(open(f, "pic", true), 0);
        uint16_t written = 0;
        BLOCKWRITE(f, fresh.data(), static_cast<uint16_t>(fresh.size()), written);
        EXPECT_EQ(written, fresh.size());
        CLOSE(f);
        EXPECT_EQ(IORESULT(), 0);
        clear_faults();
        EXPECT_EQ(get("pic"), fresh);
        EXPECT_EQ(get("other name"), fresh);
        EXPECT_EQ(inode_of("pic"), inode);
        EXPECT_EQ(mode_of("pic"), 0604u);
        EXPECT_EQ(listing(), (std::vector<std::string>{"other name", "pic"}));
        // The link is made anew in each round, and creating it fails while the name exists.
        fs::remove("other name");
    }
}

// Until a save in place is closed, the old contents must stay recoverable, because the file on
// disk is already changed.
TEST_F(DosFileTest, AnUnfinishedSaveInPlaceIsUndoneAtTheEndOfTheRun) {
    put("pic", "the old picture");
    Faults faults;
    faults.create_error = EACCES;
    set_faults(faults);
    File f;
    ASSERT_EQ(open(f, "pic", true), 0);
    WRITE_TEXT(f, "NEW", 3);  // a record file: nothing written
    EXPECT_EQ(IORESULT(), kNotOpenForOutput);
    uint16_t written = 0;
    // Nothing is cut before the close, so three bytes go over the first three and the rest of the
    // old text remains.
    BLOCKWRITE(f, "NEW", 3, written);
    EXPECT_EQ(get("pic"), "NEW old picture");  // in place: no temporary in between
    // Closing all files puts the old bytes back. It does not finish the save.
    close_all_files();
    clear_faults();
    EXPECT_EQ(get("pic"), "the old picture");
    // The variable still looks like an open file's, but its entry is gone, so a late CLOSE must
    // not touch the restored file.
    CLOSE(f);
    EXPECT_EQ(IORESULT(), kNotOpen);
}

TEST_F(DosFileTest, AFileThisProcessMayNotWriteIsNeverReplaced) {
    // What the host says goes: an owner, ACL or mount that refuses writing
    // refuses the save, whatever the write bits say.
    for (int error : {EACCES, EPERM, EROFS}) {
        SCOPED_TRACE(error);
        // The bits allow everyone to write and the folder can take a temporary file. The refusal
        // rests only on the error from opening the old file.
        put("pic", "someone else's", 0666);
        Faults faults;
        faults.overwrite_error = error;
        set_faults(faults);
        File f;
        // The save may not go round the refusal by putting a new file over the old name, which a
        // writable folder would allow.
        EXPECT_EQ(open(f, "pic", true), kAccessDenied);
        clear_faults();
        EXPECT_EQ(get("pic"), "someone else's");
        EXPECT_EQ(listing(), std::vector<std::string>{"pic"});
    }
}

TEST_F(DosFileTest, ASaveKeepsTheOldFilesPermissions) {
    // 0200 is a file its owner may not read and 06644 carries the set-id bits. Both must come
    // through the replacement.
    for (mode_t mode : {0600, 0640, 0604, 0755, 0200, 06644}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        put("pic", "old", mode);
        File f;
        ASSERT_EQ(open(f, "pic", true), 0);
        uint16_t result;
        BLOCKWRITE(f, "brand new", 9, result);
        EXPECT_EQ(get("pic"), "old");  // replaced only at the close
        // The two entries are the old file and the temporary one beside it. The new bytes are in
        // the latter until the close.
        EXPECT_EQ(listing().size(), 2u);
        CLOSE(f);
        EXPECT_EQ(IORESULT(), 0);
        EXPECT_EQ(get("pic"), "brand new");
        EXPECT_EQ(mode_of("pic"), mode);
        EXPECT_EQ(listing(), std::vector<std::string>{"pic"});
    }
}

// While a save is running, its bytes must not be readable by someone whom the old file's mode
// shuts out.
TEST_F(DosFileTest, TheTemporaryFileIsNeverMoreOpenThanTheFileItReplaces) {
    for (mode_t mode : {0600, 0640, 0200, 0666}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        put("pic", "old", mode);
        File f;
        ASSERT_EQ(open(f, "pic", true), 0);
        uint16_t result;
        BLOCKWRITE(f, "new", 3, result);
        std::vector<std::string> names = listing();
        ASSERT_EQ(names.size(), 2u);
        for (const std::string& name : names) {
            if (name == "pic") continue;
            // This keeps the bits the temporary file has and the old one lacks. For an old mode of
            // 0640, a temporary of 0600 gives 0 and passes, and one of 0644 leaves 04 and fails.
            EXPECT_EQ(mode_of(name) & ~mode, 0u) << name << ": " << std::oct << mode_of(name);
        }
        CLOSE(f);
        EXPECT_EQ(IORESULT(), 0);
        EXPECT_EQ(mode_of("pic"), mode);
        // The file is removed so that the next mode starts from a new one.
        fs::remove("pic");
    }
}

TEST_F(DosFileTest, ANewFileGetsTheUsualModeLessTheUmask) {
    for (mode_t mask : {022, 027, 0, 077}) {
        SCOPED_TRACE(testing::Message() << std::oct << mask);
        // The umask belongs to the whole process, so the earlier one is put back before anything
        // is checked.
        mode_t before = ::umask(mask);
        int16_t io = save("fresh", "x");
        ::umask(before);
        EXPECT_EQ(io, 0);
        // A mask of 027 gives 0640 and 077 gives 0600. With no mask the file is still 0644, not
        // writable by all.
        EXPECT_EQ(mode_of("fresh"), 0644u & ~mask);
        fs::remove("fresh");
    }
}

// Moving the new file onto the link's own name would turn the link into a plain file and leave
// real.gra old. The link has to be followed first, and the mode kept is the target's.
TEST_F(DosFileTest, ASaveThroughALinkReplacesTheFileItPointsTo) {
    put("real.gra", "old", 0600);
    fs::create_symlink("real.gra", "link.gra");
    EXPECT_EQ(save("LINK.GRA", "new"), 0);
    EXPECT_TRUE(fs::is_symlink("link.gra"));
    EXPECT_EQ(get("real.gra"), "new");
    EXPECT_EQ(mode_of("real.gra"), 0600u);
}

// Each link points to a file that does not exist yet. The save must create that file and leave the
// link as it is.
TEST_F(DosFileTest, ASaveThroughADanglingLinkCreatesTheFileItNames) {
    fs::create_directory("sub");
    fs::create_directory("art");
    fs::create_symlink("real.gra", "link.gra");
    fs::create_symlink("../art/deep.gra", "sub/up.gra");
    // This passes through two links. The second one's ../art/deep.gra counts from sub, where that
    // link lies, and so leads to art/deep.gra. Counted from the current directory it would lead
    // outside.
    fs::create_symlink("sub/up.gra", "chain.gra");
    fs::create_symlink(fs::absolute("art/abs.gra"), "abs.gra");
    struct Case {
        const char* typed;
        const char* link;
        const char* created;
    } cases[] = {
        {"LINK.GRA", "link.gra", "real.gra"},
        {"chain.gra", "chain.gra", "art/deep.gra"},
        {"abs.gra", "abs.gra", "art/abs.gra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(save(c.typed, "new"), 0);
        EXPECT_TRUE(fs::is_symlink(c.link));
        // symlink_status does not follow links, so this shows that the created name is a file in
        // its own right.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.created)));
        EXPECT_EQ(get(c.link), "new");
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"abs.gra", "art", "chain.gra", "link.gra", "real.gra", "sub"}));
    EXPECT_EQ(listing("art"), (std::vector<std::string>{"abs.gra", "deep.gra"}));
}

// One link leads into a directory that is missing, the other to itself. Following the second must
// end with an error instead of going round for ever, and neither link may be replaced by a file.
TEST_F(DosFileTest, ALinkThatCannotBeFollowedIsLeftAlone) {
    fs::create_symlink("nodir/pic.gra", "into.gra");
    fs::create_symlink("loop.gra", "loop.gra");
    for (const char* name : {"into.gra", "loop.gra"}) {
        SCOPED_TRACE(name);
        File f;
        EXPECT_EQ(open(f, name, true), kPathNotFound);
        EXPECT_TRUE(fs::is_symlink(name));
    }
    EXPECT_EQ(listing(), (std::vector<std::string>{"into.gra", "loop.gra"}));
}

// The three files cover the kinds of open file: a save over an old file, a save under a new name,
// and a file opened with RESET. The first two vanish. The third was written straight to disk, so
// its change stays.
TEST_F(DosFileTest, CloseAllFilesDiscardsUnfinishedSaves) {
    put("pic", "old");
    put("other", "read");
    File replacing, creating, reading;
    ASSERT_EQ(open(replacing, "pic", true), 0);
    ASSERT_EQ(open(creating, "fresh", true), 0);
    ASSERT_EQ(open(reading, "other", false), 0);
    WRITE_RECORD(replacing, "N");
    WRITE_RECORD(creating, "N");
    WRITE_RECORD(reading, "W");  // in place: kept
    ASSERT_EQ(IORESULT(), 0);
    close_all_files();

    EXPECT_EQ(get("pic"), "old");
    EXPECT_EQ(get("other"), "Wead");
    EXPECT_EQ(listing(), (std::vector<std::string>{"other", "pic"}));
    // The variables outlive the entries they refer to, so closing them afterwards must report that
    // they are not open.
    for (File* f : {&replacing, &creating, &reading}) {
        CLOSE(*f);
        EXPECT_EQ(IORESULT(), kNotOpen);
    }
    // Opening as many files as the table holds shows that all three entries were given back. One
    // kept entry would make the last open fail.
    File all[kMaxOpenFiles];
    for (File& f : all) EXPECT_EQ(open(f, "other", false), 0);  // the table is empty again
}

// One file may be open many times, and each opening takes an entry of its own.
TEST_F(DosFileTest, TheTableOfOpenFilesIsFixed) {
    put("pic", "p");
    File open_files[kMaxOpenFiles];
    for (File& f : open_files) ASSERT_EQ(open(f, "pic", false), 0);
    File extra;
    EXPECT_EQ(open(extra, "pic", false), kTooManyOpenFiles);
    // A full table must stop a REWRITE before it creates anything, which the listing below
    // confirms.
    EXPECT_EQ(open(extra, "fresh", true), kTooManyOpenFiles);
    EXPECT_EQ(listing(), std::vector<std::string>{"pic"});

    CLOSE(open_files[3]);
    ASSERT_EQ(IORESULT(), 0);
    EXPECT_EQ(open(extra, "fresh", true), 0);
    // The entry freed by the one CLOSE now belongs to extra, so the table is full again.
    EXPECT_EQ(open(open_files[3], "pic", false), kTooManyOpenFiles);
}

// A File can be copied, and a copy goes on referring to an entry after the original is closed. If
// the entry's place alone were compared, closing the copy would end the save that b has under way.
TEST_F(DosFileTest, AStaleCopyCannotCloseTheFileNowInItsPlace) {
    put("pic", "p");
    File a;
    ASSERT_EQ(open(a, "pic", false), 0);
    File copy = a;
    CLOSE(a);
    File b;
    ASSERT_EQ(open(b, "saved", true), 0);  // may take the slot `a` had
    CLOSE(copy);
    EXPECT_EQ(IORESULT(), kNotOpen);
    // The file b must still take a write and finish its save after the stale close.
    WRITE_RECORD(b, "S");
    CLOSE(b);
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_EQ(get("saved"), "S");
}

// The new file gets its name only when the save is finished, so RESET can find pic only if it
// closes the open REWRITE first. Discarding the save instead would give file not found.
TEST_F(DosFileTest, ReopeningAnOpenFileClosesItFirst) {
    File f;
    ASSERT_EQ(open(f, "pic", true), 0);
    WRITE_RECORD(f, "1");
    RESET(f, 1);  // the REWRITE is finished, so the new file is there to open
    EXPECT_EQ(IORESULT(), 0);
    char c = 0;
    READ_RECORD(f, &c);
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_EQ(c, '1');
    CLOSE(f);
    EXPECT_EQ(listing(), std::vector<std::string>{"pic"});
}

// This lets a caller make several calls and check once at the end: the first error is the one
// reported, here the missing file's and not the directory's.
TEST_F(DosFileTest, AnIoResultStaysUntilReadAndThenResets) {
    fs::create_directory("sub");
    put("pic", "p");
    File f;
    ASSIGN(f, "missing");
    RESET(f, 1);
    ASSIGN(f, "sub");
    RESET(f, 1);  // a second error does not hide the first
    ASSIGN(f, "pic");
    RESET(f, 1);  // nor does a success
    EXPECT_EQ(f.mode, OpenMode::inout);
    EXPECT_EQ(IORESULT(), kFileNotFound);
    EXPECT_EQ(IORESULT(), 0);
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
}

// Line ends are not converted and a zero byte does not end the text, because the length is passed
// with it. The 5 and 2 bytes must arrive as exactly 7.
TEST_F(DosFileTest, TextIsWrittenByteForByte) {
    File f;
    ASSIGN(f, "out.inc");
    REWRITE_TEXT(f);
    ASSERT_EQ(IORESULT(), 0);
    WRITE_TEXT(f, "A\r\nB\n", 5);
    WRITE_TEXT(f, "\0C", 2);
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
    EXPECT_EQ(get("out.inc"), std::string("A\r\nB\n\0C", 7));
}

}  // namespace
