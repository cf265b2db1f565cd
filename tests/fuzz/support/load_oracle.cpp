// Two runs of the editor from a fresh machine, one with the load and one
// without; their screens are compared against the model of the load's areas.
#include "support/load_oracle.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/screen/grid.h"
#include "host/desk/runner.h"
#include "host/script/keyscript.h"
#include "platform/display.h"
#include "platform/memory.h"

namespace fuzz {

namespace {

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

struct Screen {
    std::array<uint8_t, platform::kScreenBytes> memory;
    platform::PaletteRegisters palette;
    platform::VideoMode mode;
};

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "load oracle: %s\n", what.c_str());
    std::abort();
}

std::vector<platform::keyboard::Key> parse(const std::string& text) {
    std::vector<platform::keyboard::Key> keys;
    host::KeyScriptError error;
    if (!host::parse_script_keys(text, keys, error)) finding("bad key script: " + error.message);
    return keys;
}

Screen run(const std::vector<platform::keyboard::Key>& keys) {
    host::ScriptKeys source(keys);
    int status = host::run_editor(source);
    if (status != host::kSwitchedOffStatus) finding("the run ended with status " + std::to_string(status));
    Screen s;
    const uint8_t* memory = platform::screen_memory();
    std::copy(memory, memory + platform::kScreenBytes, s.memory.begin());
    const auto& display = platform::display();
    std::copy(display.palette.begin(), display.palette.end(), s.palette.begin());
    s.mode = display.mode;
    return s;
}

// The private directory, made once, is the current one only while a run
// uses it: the fuzzer reads its corpus by the names it was given.
class InPrivateDirectory {
public:
    InPrivateDirectory() {
        static std::string dir = make();
        home_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (home_ < 0 || ::chdir(dir.c_str()) != 0) finding("cannot enter the temporary directory");
    }
    ~InPrivateDirectory() {
        if (::fchdir(home_) != 0) finding("cannot go back to the first directory");
        ::close(home_);
    }
    InPrivateDirectory(const InPrivateDirectory&) = delete;
    InPrivateDirectory& operator=(const InPrivateDirectory&) = delete;

private:
    // Gone at a normal exit; after a finding it stays, with the input in it.
    static std::string make() {
        static char dir[] = "/tmp/mosaiko-fuzz-XXXXXX";
        if (::mkdtemp(dir) == nullptr) finding("no temporary directory");
        std::atexit([] { ::rmdir(dir); });
        return dir;
    }
    int home_;
};

void write_file(const char* name, const uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        finding("cannot write the input");
}

}  // namespace

void check_load(Load load, const uint8_t* data, std::size_t size) {
    InPrivateDirectory here;
    const LoadKeys& keys = kLoadKeys[static_cast<int>(load)];
    static const Screen before = run(parse(std::string(kPicture) + kAfter));
    static std::array<std::vector<platform::keyboard::Key>, std::size(kLoadKeys)> with_load;
    auto& script = with_load[static_cast<int>(load)];
    if (script.empty()) script = parse(std::string(kPicture) + keys.command + "f<Enter>" + kAfter);

    write_file(keys.file, data, size);
    const Screen after = run(script);
    ::unlink(keys.file);

    if (after.mode != platform::VideoMode::Graphics320x200) finding("the load left the graphics screen");
    if (after.palette != before.palette) finding("the load changed the palette");
    for (int y = 0; y < platform::kGraphicsHeight; ++y)
        for (int x = 0; x < platform::kGraphicsWidth; ++x) {
            std::size_t at = platform::pixel_offset(x, y);
            if (before.memory[at] == after.memory[at]) continue;
            int shift = (x & 1) ? 0 : 4;
            int was = before.memory[at] >> shift & 0x0F, is = after.memory[at] >> shift & 0x0F;
            if (was != is && !may_change(load, x, y))
                finding("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") changed from " +
                        std::to_string(was) + " to " + std::to_string(is) + " outside the load's areas");
        }
    for (int i = 1; i <= 16; ++i)
        for (int j = 1; j <= 16; ++j)
            if (platform::get_pixel(10 * i + 5, 10 * j + 5) !=
                platform::get_pixel(editor::PREVIEWX(i), editor::PREVIEWY(j)))
                finding("grid cell (" + std::to_string(i) + ", " + std::to_string(j) +
                        ") differs from its preview pixel");
}

}  // namespace fuzz
