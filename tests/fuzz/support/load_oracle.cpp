// The load's screen compared against the model of the load's areas and
// against the screen without it. The editor is booted and draws the picture
// once, on a stack of its own that then waits at its command loop; each
// input starts from a save state taken there, as an undo puts the machine
// back, so an input costs its load alone.
#include "support/load_oracle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/command/mosaiko1.h"
#include "editor/screen/grid.h"
#include "host/desk/runner.h"
#include "host/desk/savestate.h"
#include "host/script/keyscript.h"
#include "platform/console.h"
#include "platform/halt.h"
#include "platform/keyboard.h"

// With the address checker, it is told of each switch of stacks, so that it
// follows the machine's stack and the caller's as each runs.
#if defined(__SANITIZE_ADDRESS__)
#define MOSAIKO_FIBERS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOSAIKO_FIBERS_CHECKED 1
#endif
#endif
#ifdef MOSAIKO_FIBERS_CHECKED
#include <sanitizer/common_interface_defs.h>
#endif

namespace fuzz {

namespace {

using platform::keyboard::Key;

// A picture of several colours and a sample display, so that an overdraw or
// a stray write shows.
constexpr const char* kPicture = "1<Right>2<Right>3<Down>a<Down>f<Left>c<Alt-P><Right><Right><Down>9";
// A key with no command after the load: it dismisses an error report and
// brings a text-screen command back to the graphics screen.
constexpr const char* kAfter = "z";

struct LoadKeys {
    const char* command;
    const char* file;
};
constexpr LoadKeys kLoadKeys[] = {
    {"<Alt-G>", "f.GRA"},  // Load::gra
    {"<Alt-L>", "f.GFX"},  // Load::gfx
    {"<Alt-M>", "f.ASC"},  // Load::asc
};

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "load oracle: %s\n", what.c_str());
    std::abort();
}

std::vector<Key> parse(const std::string& text) {
    std::vector<Key> keys;
    host::KeyScriptError error;
    if (!host::parse_script_keys(text, keys, error)) finding("bad key script: " + error.message);
    return keys;
}

const std::vector<Key>& load_keys(Load load) {
    static std::array<std::vector<Key>, std::size(kLoadKeys)> keys;
    auto& k = keys[static_cast<std::size_t>(load)];
    if (k.empty()) k = parse(std::string(kLoadKeys[static_cast<std::size_t>(load)].command) + "f<Enter>" + kAfter);
    return k;
}

// Into `s` where it is, not through a copy on the stack: a frame that holds a
// screen is a screen's worth of the address checker's marks to set and clear.
void read_screen(Screen& s) {
    const uint8_t* memory = platform::screen_memory();
    std::copy(memory, memory + platform::kScreenBytes, s.memory.begin());
    const auto& display = platform::display();
    std::copy(display.palette.begin(), display.palette.end(), s.palette.begin());
    s.mode = display.mode;
}

Screen run(const std::vector<Key>& keys) {
    host::ScriptKeys source(keys);
    int status = host::run_editor(source);
    if (status != host::kSwitchedOffStatus) finding("the run ended with status " + std::to_string(status));
    Screen s;
    read_screen(s);
    return s;
}

bool at_command_loop() { return editor::AWAITINGCOMMAND && !platform::crt::state().pending_scan; }

class StackSwitch {
public:
    // To the stack [bottom, bottom + size); `saved` keeps what the checker
    // needs to come back.
    static void leave(void** saved, const void* bottom, std::size_t size) {
#ifdef MOSAIKO_FIBERS_CHECKED
        __sanitizer_start_switch_fiber(saved, bottom, size);
#else
        (void)saved, (void)bottom, (void)size;
#endif
    }
    // Arrived back on a stack, from the one that is given back (when asked).
    static void arrive(void* saved, const void** from_bottom, std::size_t* from_size) {
#ifdef MOSAIKO_FIBERS_CHECKED
        __sanitizer_finish_switch_fiber(saved, from_bottom, from_size);
#else
        (void)saved, (void)from_bottom, (void)from_size;
#endif
    }
};

// The editor on a stack of its own, run on the caller's thread: it types the
// picture, takes the save state at the command loop, and then waits there for
// an input's keys, giving the thread back to the caller; once they are all
// read its screen is the input's, and it is put back to the state for the
// next. A switch of stacks costs what a call does, where a thread's handoff
// costs two wake-ups. A run whose keys end anywhere but at the command loop
// (a question still open), or which the program ends, is given its answer
// only once the machine is booted afresh and back at the command loop:
// between two inputs the machine is the caller's, untouched.
class KeptMachine : public platform::keyboard::KeySource {
public:
    KeptMachine() {
        void* stack = ::mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (stack == MAP_FAILED) finding("no stack for the machine");
        stack_ = static_cast<char*>(stack);
        if (::getcontext(&machine_) != 0) finding("no context for the machine");
        machine_.uc_stack.ss_sp = stack_;
        machine_.uc_stack.ss_size = kStackBytes;
        machine_.uc_link = nullptr;  // serve() never returns
        ::makecontext(&machine_, &KeptMachine::start, 0);
    }
    KeptMachine(const KeptMachine&) = delete;
    KeptMachine& operator=(const KeptMachine&) = delete;

    // The screen the keys leave, held until the next run.
    const Screen& run(const std::vector<Key>& keys) {
        job_ = &keys;
        void* saved = nullptr;
        StackSwitch::leave(&saved, stack_, kStackBytes);
        running_ = this;
        if (::swapcontext(&caller_, &machine_) != 0) finding("cannot switch to the machine");
        StackSwitch::arrive(saved, nullptr, nullptr);
        if (status_ != host::kSwitchedOffStatus) finding("the run ended with status " + std::to_string(status_));
        return screen_;
    }

    void fill(bool wait) override {
        if (next_ < keys_->size()) {
            platform::keyboard::push((*keys_)[next_++]);
            return;
        }
        if (!wait) return;
        if (keys_ == &picture_) {
            // The picture is drawn: this is the state every input starts from.
            if (!at_command_loop()) finding("the picture did not end at the command loop");
            host::desk::capture_state(start_);
            written_.take();
        } else {
            read_screen(screen_);
            status_ = host::kSwitchedOffStatus;
            owed_ = true;
            if (!at_command_loop()) throw platform::MachineOff{};  // booted afresh, then answered
        }
        if (owed_) answer();
        keys_ = job_;
        next_ = 0;
        // Only what the input's run wrote is put back; a machine the caller
        // booted meanwhile wrote everything.
        host::desk::restore_written(start_, written_.take());
        written_.take();  // the restore's own writes, which put the state back
        platform::keyboard::reset();
        platform::keyboard::set_source(this);
    }

private:
    static constexpr std::size_t kStackBytes = std::size_t{16} << 20;

    static void start() {
        StackSwitch::arrive(nullptr, &running_->caller_bottom_, &running_->caller_size_);
        running_->serve();
    }

    [[noreturn]] void serve() {
        for (;;) {
            keys_ = &picture_;
            next_ = 0;
            const int status = host::run_editor(*this);
            if (keys_ == &picture_) finding("the picture's run ended with status " + std::to_string(status));
            if (!owed_) {  // the program ended during an input
                read_screen(screen_);
                status_ = status;
                owed_ = true;
            }
        }
    }

    // Gives the thread back to the caller with the answer; returns once the
    // caller has the next input's keys in job_.
    void answer() {
        owed_ = false;
        void* saved = nullptr;
        StackSwitch::leave(&saved, caller_bottom_, caller_size_);
        if (::swapcontext(&machine_, &caller_) != 0) finding("cannot switch back to the caller");
        StackSwitch::arrive(saved, &caller_bottom_, &caller_size_);
    }

    static inline KeptMachine* running_ = nullptr;  // the machine start() runs

    const std::vector<Key> picture_ = parse(kPicture);
    const std::vector<Key>* keys_ = &picture_;
    std::size_t next_ = 0;
    host::desk::StateImage start_;
    // What was written in screen memory since the machine was start_.
    platform::ScreenWatch written_;
    bool owed_ = false;  // screen_ and status_ hold an input's answer not yet given

    // The two stacks, and the input's keys one way and its answer the other.
    char* stack_ = nullptr;
    ucontext_t machine_{}, caller_{};
    const void* caller_bottom_ = nullptr;
    std::size_t caller_size_ = 0;
    const std::vector<Key>* job_ = nullptr;
    Screen screen_{};
    int status_ = 0;
};

// The private directory, made once, is the current one only while a run
// uses it: the fuzzer reads its corpus by the names it was given.
class InPrivateDirectory {
public:
    // Both directories are held open from the first run on: each run costs
    // two changes of directory, and no name is looked up.
    InPrivateDirectory() {
        static const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        static const int dir = ::open(make().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        home_ = home;
        if (home_ < 0 || dir < 0 || ::fchdir(dir) != 0) finding("cannot enter the temporary directory");
    }
    ~InPrivateDirectory() {
        if (::fchdir(home_) != 0) finding("cannot go back to the first directory");
    }
    InPrivateDirectory(const InPrivateDirectory&) = delete;
    InPrivateDirectory& operator=(const InPrivateDirectory&) = delete;

private:
    // Gone at a normal exit; after a finding it stays, with the input in it.
    // In memory where the system has a folder there (nothing of it need
    // reach a disk), else in /tmp.
    static std::string make() {
        static char dir[] = "/dev/shm/mosaiko-fuzz-XXXXXX";
        static char in_tmp[] = "/tmp/mosaiko-fuzz-XXXXXX";
        char* made = ::mkdtemp(dir);
        if (made == nullptr) made = ::mkdtemp(in_tmp);
        if (made == nullptr) finding("no temporary directory");
        std::atexit([] {
            ::rmdir(dir);
            ::rmdir(in_tmp);
        });
        return made;
    }
    int home_;
};

// The input as the load's file, written over the last input's through a
// descriptor kept open: no name is looked up or removed for each input.
// The files go when the process ends.
void write_file(Load load, const uint8_t* data, std::size_t size) {
    static std::array<int, std::size(kLoadKeys)> fds = [] {
        std::array<int, std::size(kLoadKeys)> f{};
        f.fill(-1);
        return f;
    }();
    static std::array<std::size_t, std::size(kLoadKeys)> sizes{};  // each file's size now
    int& fd = fds[static_cast<std::size_t>(load)];
    std::size_t& was = sizes[static_cast<std::size_t>(load)];
    if (fd < 0) {
        const char* name = kLoadKeys[static_cast<std::size_t>(load)].file;
        fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) finding("cannot write the input");
        static char path[4096];
        if (::getcwd(path, sizeof path) == nullptr) finding("no current directory");
        static std::array<std::string, std::size(kLoadKeys)> paths;
        paths[static_cast<std::size_t>(load)] = std::string(path) + "/" + name;
        std::atexit([] {
            for (const std::string& p : paths)
                if (!p.empty()) ::unlink(p.c_str());
        });
    }
    // Cut to the new size after writing, and only when it is shorter: a
    // file cut to nothing is written out to the disk when it is next
    // closed, as ext4 keeps a replaced file.
    if ((size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) ||
        (size < was && ::ftruncate(fd, static_cast<off_t>(size)) != 0))
        finding("cannot write the input");
    was = size;
}

// The input as the load's file while `work` runs.
template <class Work>
decltype(auto) with_file(Load load, const uint8_t* data, std::size_t size, Work&& work) {
    InPrivateDirectory here;
    write_file(load, data, size);
    return work();
}

// The bits of screen memory a load of each kind must leave alone: a pixel's
// four where it may not change, worked out once. Bytes of no pixel may hold
// anything.
using Forbidden = std::array<uint8_t, platform::kScreenBytes>;
const Forbidden& forbidden_bits(Load load) {
    static const auto maps = [] {
        std::array<Forbidden, std::size(kLoadKeys)> m{};
        for (std::size_t k = 0; k < m.size(); ++k)
            for (int y = 0; y < platform::kGraphicsHeight; ++y)
                for (int x = 0; x < platform::kGraphicsWidth; ++x)
                    if (!may_change(static_cast<Load>(k), x, y))
                        m[k][static_cast<std::size_t>(platform::pixel_offset(x, y))] |= (x & 1) ? 0x0F : 0xF0;
        return m;
    }();
    return maps[static_cast<std::size_t>(load)];
}

// Whether any forbidden bit differs between the two screens: a word at a
// time, over arrays whose bounds the loop keeps, so without the address and
// pointer checks that would stop the compiler doing several words at once.
__attribute__((no_sanitize("address", "undefined"))) bool stray_change(const Screen& before, const Screen& after,
                                                                       const Forbidden& forbidden) {
    const uint8_t* was = before.memory.data();
    const uint8_t* is = after.memory.data();
    const uint8_t* kept = forbidden.data();
    uint64_t stray = 0;
    for (std::size_t at = 0; at < platform::kScreenBytes; at += sizeof(uint64_t)) {
        uint64_t b, a, f;
        std::memcpy(&b, was + at, sizeof b);
        std::memcpy(&a, is + at, sizeof a);
        std::memcpy(&f, kept + at, sizeof f);
        stray |= (a ^ b) & f;
    }
    return stray != 0;
}

// The first pixel that changed where it may not, reported.
[[noreturn]] void report_stray_pixel(const Screen& before, const Screen& after, const Forbidden& forbidden) {
    for (int y = 0; y < platform::kGraphicsHeight; ++y)
        for (int x = 0; x < platform::kGraphicsWidth; ++x) {
            const auto at = static_cast<std::size_t>(platform::pixel_offset(x, y));
            const int shift = (x & 1) ? 0 : 4;
            const int was = before.memory[at] >> shift & 0x0F, is = after.memory[at] >> shift & 0x0F;
            if (was != is && (forbidden[at] >> shift & 0x0F) != 0)
                finding("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") changed from " +
                        std::to_string(was) + " to " + std::to_string(is) + " outside the load's areas");
        }
    finding("screen memory changed outside the load's areas");
}

// Made on the first load, and never destroyed: its stack waits for keys
// for as long as the process lives, and ends with it.
KeptMachine& kept_machine() {
    static KeptMachine& machine = *new KeptMachine;
    return machine;
}

// The screen after the load on the kept machine, held until its next run.
const Screen& kept_screen_after_load(Load load, const uint8_t* data, std::size_t size) {
    return with_file(load, data, size, [&]() -> const Screen& { return kept_machine().run(load_keys(load)); });
}

}  // namespace

Screen screen_after_load(Load load, const uint8_t* data, std::size_t size) {
    return kept_screen_after_load(load, data, size);
}

Screen screen_after_load_from_boot(Load load, const uint8_t* data, std::size_t size) {
    const char* command = kLoadKeys[static_cast<std::size_t>(load)].command;
    const std::vector<Key> keys = parse(std::string(kPicture) + command + "f<Enter>" + kAfter);
    return with_file(load, data, size, [&] { return run(keys); });
}

void check_load(Load load, const uint8_t* data, std::size_t size) {
    static const Screen before = [] {
        InPrivateDirectory here;
        return run(parse(std::string(kPicture) + kAfter));
    }();
    const Screen& after = kept_screen_after_load(load, data, size);

    if (after.mode != platform::VideoMode::Graphics320x200) finding("the load left the graphics screen");
    if (after.palette != before.palette) finding("the load changed the palette");
    const Forbidden& forbidden = forbidden_bits(load);
    if (stray_change(before, after, forbidden)) report_stray_pixel(before, after, forbidden);
    // The grid's cells and the preview's pixels, read from the load's screen.
    auto pixel = [&](int x, int y) {
        const uint8_t b = after.memory[static_cast<std::size_t>(platform::pixel_offset(x, y))];
        return (x & 1) ? b & 0x0F : b >> 4;
    };
    for (int i = 1; i <= 16; ++i)
        for (int j = 1; j <= 16; ++j)
            if (pixel(10 * i + 5, 10 * j + 5) != pixel(editor::PREVIEWX(i), editor::PREVIEWY(j)))
                finding("grid cell (" + std::to_string(i) + ", " + std::to_string(j) +
                        ") differs from its preview pixel");
}

}  // namespace fuzz
