// Listing the sessions of the state folder and writing one's picture out.
#include "host/desktop/recover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "host/desktop/journal.h"
#include "host/desktop/session_picture.h"
#include "host/output/ascii.h"
#include "host/output/say.h"
#include "host/output/write_all.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Free names for the picture: rescue01.GRA to rescue99.GRA, names the
// editor can type.
constexpr int kMostRescues = 99;

// A journal with what known_sessions finds out about it. A session's place in the sorted list,
// counted from 1, is the number the user sees and gives; the struct does not hold it.
struct Session {
    fs::path journal;
    fs::file_time_type written;
    bool running = false;
    KeptPicture picture;
};

// The sessions of the state folder, the last written first: number 1 is the
// latest.
std::vector<Session> known_sessions(const std::string& folder) {
    // An unreadable or missing folder sets `ec` and gives an iterator already at its end, so the
    // result is an empty list, which the callers report as no sessions.
    std::vector<Session> found;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        std::string name = e.path().filename().string();
        // Each entry has an error code of its own: a journal that vanishes between the listing and
        // the look at its time is left out, and the others are still found.
        std::error_code entry_ec;
        if (!is_journal_name(name) || !e.is_regular_file(entry_ec)) continue;
        fs::file_time_type written = e.last_write_time(entry_ec);
        if (!entry_ec) found.push_back({e.path(), written, false, {}});
    }
    // The picture is read into memory here, for every session: the list, the default choice and
    // the recovery itself all work from this one reading.
    for (Session& s : found) {
        s.running = journal_in_use(s.journal.string());
        s.picture = read_session_picture(picture_path_of(s.journal.string()));
    }
    // Directory order is unspecified and std::sort is not stable, so journals with equal times are
    // ordered by path, the greater first. Without that tie-break, a number shown by --list could
    // mean another session in the next run.
    std::sort(found.begin(), found.end(), [](const Session& a, const Session& b) {
        return a.written != b.written ? a.written > b.written : a.journal > b.journal;
    });
    return found;
}

// When the journal was last written, in local time.
std::string local_time(const fs::path& journal) {
    struct stat st {};
    // The journal may have been removed since the folder was listed; its row is still printed,
    // with this in place of the time.
    if (::stat(journal.c_str(), &st) != 0) return "(gone)";
    std::time_t when = st.st_mtime;
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Creates the first rescueNN.GRA that nothing in `dir` is called, in any
// case (the editor finds names in any case), exclusively and following no
// link. The descriptor, or -1 with errno set.
int create_rescue_file(const fs::path& dir, std::string& name) {
    std::set<std::string> taken;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
        taken.insert(ascii::lowered(e.path().filename().string()));
    if (ec) {
        // The caller words its message from errno, which the filesystem library does not promise
        // to set, so the code is copied there.
        errno = ec.value();
        return -1;
    }
    for (int n = 1; n <= kMostRescues; ++n) {
        char candidate[16];
        std::snprintf(candidate, sizeof candidate, "rescue%02d.GRA", n);
        // Both sides are lowered: with RESCUE01.gra in the folder, rescue01.GRA counts as taken
        // and number 2 is tried.
        if (taken.count(ascii::lowered(candidate)) != 0) continue;
        // O_EXCL makes the test for the name and its creation one step, so a file that appeared
        // after the listing gives EEXIST and the loop goes on to the next number.
        int fd = ::open((dir / candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        // Any other error, such as a folder that may not be written, ends the search instead of
        // being met again under each remaining number.
        if (errno != EEXIST) return -1;
    }
    // With all 99 names in `taken`, open() was never called and errno holds nothing useful; it is
    // set so that the caller can give a reason.
    errno = EEXIST;
    return -1;
}

// Hands back the status so that a caller can report and leave in one return statement.
int fail(const std::string& why) {
    say_err("mosaiko recover: " + why + "\n");
    return kRecoverFailedStatus;
}

// For faults of the command line alone: recover_main calls it before it looks at the state folder.
int usage_error(const std::string& why) {
    say_err("mosaiko recover: " + why + " (try mosaiko recover --help)\n");
    return kRecoverUsageStatus;
}

// The session recover takes when none is named: the latest that has ended
// and left a picture other than a blank start (reopening the editor starts
// a session that is running and blank, and is then the latest). Its index,
// or the list's size when there is none.
std::size_t default_choice(const std::vector<Session>& sessions) {
    // The first match is the latest only because known_sessions puts the newest first. Callers
    // must compare the result with the size before using it as an index.
    for (std::size_t k = 0; k < sessions.size(); ++k)
        if (!sessions[k].running && sessions[k].picture.state == KeptPictureState::Drawn) return k;
    return sessions.size();
}

// What --list says of a session's picture.
const char* picture_word(KeptPictureState state) {
    // The longest word, "no picture", has 10 characters, the width list() gives this column; a
    // longer one would push the journal paths out of line.
    switch (state) {
        case KeptPictureState::None: return "no picture";
        case KeptPictureState::Damaged: return "damaged";
        case KeptPictureState::Blank: return "blank";
        case KeptPictureState::Drawn: return "picture";
    }
    return "";
}

// `fault` is joined straight after the path, so it has to read as the rest of the sentence.
// `number` is the user's, from 1, not an index.
std::string picture_fault(const Session& session, std::size_t number) {
    return "session " + std::to_string(number) + "'s picture " + picture_path_of(session.journal.string()) + " " +
           session.picture.fault;
}

int list(const std::string& folder, const std::vector<Session>& sessions) {
    // Having nothing to list is a success here, while recover_main fails when it is asked to
    // recover from an empty list.
    if (sessions.empty()) {
        say_out("no sessions in " + folder + "\n");
        return 0;
    }
    // When no session qualifies this equals the list's size, which no `k` reaches: no row gets the
    // star and the last line says so.
    const std::size_t chosen = default_choice(sessions);
    for (std::size_t k = 0; k < sessions.size(); ++k) {
        const Session& s = sessions[k];
        std::printf("%c%3zu  %s  %-7s  %-10s  %s", k == chosen ? '*' : ' ', k + 1, local_time(s.journal).c_str(),
                    s.running ? "running" : "ended", picture_word(s.picture.state), s.journal.c_str());
        if (s.picture.state == KeptPictureState::Damaged) std::printf(" (its picture %s)", s.picture.fault.c_str());
        std::printf("\n");
    }
    if (chosen < sessions.size()) std::printf("* mosaiko recover without --session takes session %zu\n", chosen + 1);
    else std::printf("no session is taken without --session: none has ended with a picture other than a blank start\n");
    return 0;
}

// Refuses only a missing or damaged picture. A blank one, or that of a running session, is written
// when --session names it; passing over those is default_choice's rule, not this function's.
int recover(const Session& session, std::size_t number, const std::string& dir_given) {
    const char* replay = "; its journal replays it: mosaiko --keys-file JOURNAL --stop-before-exit";
    if (session.picture.state == KeptPictureState::None)
        return fail("session " + std::to_string(number) + " (" + session.journal.string() + ") left no picture" +
                    replay);
    if (session.picture.state == KeptPictureState::Damaged) return fail(picture_fault(session, number) + replay);
    const SessionPicture& picture = session.picture.bytes;
    fs::path dir = dir_given.empty() ? fs::path(".") : fs::path(dir_given);
    std::string name;
    int fd = create_rescue_file(dir, name);
    if (fd < 0) return fail("cannot write a picture in " + dir.string() + ": " + std::strerror(errno));
    int why = write_all(fd, picture.data(), kGraBytes);
    bool ok = why == 0;
    // A write error may be reported only at close(), so its failure counts too; if the write had
    // already failed, that first reason is kept.
    if (::close(fd) != 0 && ok) ok = false, why = errno;
    // Without a folder the message shows the bare name, not ./rescue01.GRA.
    fs::path written = dir_given.empty() ? fs::path(name) : dir / name;
    if (!ok) {
        ::unlink((dir / name).c_str());  // no half-written picture left behind
        return fail("cannot write " + written.string() + ": " + std::strerror(why));
    }
    say_out("session " + std::to_string(number) + " recovered as " + written.string() + "\n");
    return 0;
}

}  // namespace

// The text repeats rules kept elsewhere: the last name follows kMostRescues, the picture words
// picture_word, and the default session default_choice. A change to one of them needs a change
// here.
std::string recover_usage() {
    return "usage: mosaiko recover [--session N] [DIR]\n"
           "       mosaiko recover --list\n"
           "\n"
           "Writes the picture a window session left, as it stood after its last\n"
           "command, however the session ended (a crash, Ctrl-Break, an exit that\n"
           "did not save), into DIR (default: the current directory) as the first\n"
           "free rescue01.GRA .. rescue99.GRA, and says which.\n"
           "\n"
           "  --list         the sessions kept, the latest first: number, last\n"
           "                 written, running or ended, its picture (picture,\n"
           "                 blank, no picture, or damaged and what is wrong),\n"
           "                 journal; * marks the one taken without --session\n"
           "  --session N    session N of the list (default: the latest that has\n"
           "                 ended and left a picture other than a blank start)\n"
           "\n"
           "Exit status: 0 when the picture was written (or listed), 1 when there\n"
           "is none to recover, it is damaged or it cannot be written, 2 for a\n"
           "bad command line.\n";
}

// The whole command line is read before any session is, so a bad one has no effect. Arguments are
// taken in order: --help answers at once, whatever follows it, but a fault before it is reported
// first.
int recover_main(const std::vector<std::string>& args) {
    bool listing = false, numbered = false;
    std::size_t number = 1;
    std::string dir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            say_out(recover_usage());
            return 0;
        } else if (a == "--list") {
            listing = true;
        } else if (a == "--session") {
            if (numbered) return usage_error("--session may be given once");
            if (i + 1 >= args.size()) return usage_error("--session needs a number");
            const std::string& v = args[++i];
            // from_chars takes no sign or leading space for an unsigned type and reports overflow.
            // The test on `end` refuses trailing characters: "3x" stops at the x. 0 is refused
            // because the list counts from 1.
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
            if (ec != std::errc{} || end != v.data() + v.size() || number == 0)
                return usage_error("--session wants a number from 1, not " + v);
            numbered = true;
        } else if (a.starts_with("-")) {
            return usage_error("unknown option " + a);
        } else {
            if (!dir.empty()) return usage_error("only one folder may be given");
            dir = a;
        }
    }
    // Tested after the loop, since the options may come in any order.
    if (listing && (numbered || !dir.empty())) return usage_error("--list takes no session and no folder");
    std::string folder = journal_folder();
    if (folder.empty()) return fail("no state folder (neither XDG_STATE_HOME nor HOME is set)");
    std::vector<Session> sessions = known_sessions(folder);
    if (listing) return list(folder, sessions);
    if (sessions.empty()) return fail("no sessions in " + folder);
    if (!numbered) {
        const std::size_t chosen = default_choice(sessions);
        if (chosen == sessions.size())
            return fail(
                "no session has ended with a picture other than a blank start (mosaiko recover --list shows "
                "them all; --session N takes any)");
        // A later session whose picture is damaged is passed over, and said.
        for (std::size_t k = 0; k < chosen; ++k)
            if (!sessions[k].running && sessions[k].picture.state == KeptPictureState::Damaged)
                say_err("mosaiko recover: " + picture_fault(sessions[k], k + 1) + "; taking session " +
                        std::to_string(chosen + 1) + "\n");
        // From index to number: index 2 is session 3.
        number = chosen + 1;
    }
    // Both ways of setting `number` give at least 1, so this upper bound is all the index below
    // still needs: of 5 sessions, 5 is index 4 and 6 is refused.
    if (number > sessions.size())
        return fail("there is no session " + std::to_string(number) + "; " + std::to_string(sessions.size()) +
                    " are kept (mosaiko recover --list)");
    return recover(sessions[number - 1], number, dir);
}

}  // namespace host
