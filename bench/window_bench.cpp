// The window as a person meets it, on a private Xvfb: from starting
// build/mosaiko to its first frame on the screen (target under 100 ms), from
// a key press to the frame that shows it (under 16 ms), the processor time
// the editor spends on that key stroke (under 0.3 ms), and the resident
// memory of the window's process (under 40 MB).
//
// Run:   ninja -C build mosaiko_window_bench && ./build/bench/mosaiko_window_bench
// It needs Xvfb (package xvfb). Times are wall-clock times seen from outside:
// the frame counts as shown when the X server holds its pixels, which this
// program reads back one pixel at a time (a round trip of some 0.05 ms).
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "bench_process.h"
#include "goal.h"
#include "host/window/window_view.h"
#include "support/png_read.h"
#include "support/xsession.h"

namespace {

using namespace std::chrono_literals;
using xsession::Child;
using xsession::Clock;

// The X server and what the headless runner shows, made once for all runs.
struct Bench {
    xsession::Xvfb xvfb;
    xsession::XClient x;
    host::Image before, after;  // the display at the start, and after <Right>
    std::string error;
    int (*fake_key)(Display*, unsigned, int, unsigned long) = nullptr;

    Bench() {
        std::string why;
        if (!xvfb.start(why) || !x.open(xvfb.display(), why)) {
            error = why;
            return;
        }
        if (void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW))
            fake_key = reinterpret_cast<decltype(fake_key)>(::dlsym(xtst, "XTestFakeKeyEvent"));
        if (fake_key == nullptr) error = "libXtst.so.6 cannot be loaded (package libxtst6)";
        if (!headless("", before) || !headless("<Right>", after)) error = "the headless runner gave no picture";
    }

    ~Bench() {
        std::error_code ec;
        std::filesystem::remove_all(state_home(), ec);
    }

    // Session journals go into a folder of the benchmark's own.
    static std::string state_home() { return "/tmp/mosaiko-window-bench-state-" + std::to_string(::getpid()); }

    static bool headless(const std::string& keys, host::Image& picture) {
        std::string dir = "/tmp/mosaiko-window-bench-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        Child::Options o;
        o.cwd = dir;
        xsession::run({MOSAIKO_BINARY, "--keys", keys, "--screenshot", dir + "/shot.png"}, o);
        std::string why;
        bool ok = testing_support::read_png(dir + "/shot.png", picture, why);
        std::filesystem::remove_all(dir);
        return ok;
    }

    Child::Options in_display() const {
        Child::Options o;
        o.cwd = std::filesystem::temp_directory_path().string();
        // A desktop's UTF-8 locale: the window then sets its title through it. The
        // display alone is measured here, the studio panel hidden (see window_studio_bench.cpp).
        std::filesystem::create_directories(state_home() + "/config/mosaiko");
        std::ofstream(state_home() + "/config/mosaiko/panel.conf") << "shown 0\n";
        o.set_env = {"DISPLAY=" + xvfb.display(), "XDG_STATE_HOME=" + state_home(),
                     "XDG_CONFIG_HOME=" + state_home() + "/config", "LC_ALL=C.UTF-8"};
        o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        return o;
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

struct Probe {
    int x = 0, y = 0;  // in the window
    uint8_t want[3] = {};
};

// Where pixel (px, py) of the display lands in a window of w x h.
Probe probe_at(const host::Image& picture, int px, int py, int w, int h) {
    host::Rect r = host::picture_rect(w, h);
    Probe p{r.x + (2 * px + 1) * r.w / (2 * picture.width), r.y + (2 * py + 1) * r.h / (2 * picture.height), {}};
    std::memcpy(p.want, &picture.rgb[3 * (static_cast<std::size_t>(py) * picture.width + px)], 3);
    return p;
}

// The first display pixel that differs between two pictures (or from black).
bool first_difference(const host::Image& a, const host::Image* b, int& px, int& py) {
    for (py = 0; py < a.height; ++py)
        for (px = 0; px < a.width; ++px) {
            const uint8_t* p = &a.rgb[3 * (static_cast<std::size_t>(py) * a.width + px)];
            const uint8_t* q = b != nullptr ? &b->rgb[3 * (static_cast<std::size_t>(py) * b->width + px)] : nullptr;
            if (q != nullptr ? std::memcmp(p, q, 3) != 0 : (p[0] | p[1] | p[2]) != 0) return true;
        }
    return false;
}

bool shows(Window w, const Probe& p) {
    uint8_t rgb[3];
    return bench().x.pixel(w, p.x, p.y, rgb) && std::memcmp(rgb, p.want, 3) == 0;
}

double megabytes(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(field)) return std::stod(line.substr(std::strlen(field))) / 1024.0;
    return 0;
}

// Starts the editor and waits for its first frame; the window, or 0.
Window start_editor(Child& editor, Clock::time_point& shown) {
    Bench& b = bench();
    if (!editor.start({MOSAIKO_BINARY}, b.in_display())) return 0;
    auto until = Clock::now() + 5s;
    Window w = 0;
    Probe probe;
    while (Clock::now() < until) {
        if (w == 0) {
            w = b.x.find_window("Mosaiko");
            XWindowAttributes a;
            if (w != 0 && b.x.x().GetWindowAttributes(b.x.display(), w, &a) != 0) {
                int px = 0, py = 0;
                first_difference(b.before, nullptr, px, py);
                probe = probe_at(b.before, px, py, a.width, a.height);
            }
        } else if (shows(w, probe)) {
            shown = Clock::now();
            return w;
        }
    }
    return 0;
}

using bench::cpu_ns;

// The resident sizes, in MB; the peak is returned.
double report_memory(benchmark::State& state, pid_t pid) {
    state.counters["rss_MB"] = megabytes(pid, "VmRSS:");
    return state.counters["peak_rss_MB"] = megabytes(pid, "VmHWM:");
}

void BM_StartToFirstFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    double total = 0, peak = 0;
    for (auto _ : state) {
        Child editor;
        Clock::time_point shown;
        if (start_editor(editor, shown) == 0) return state.SkipWithError("no first frame within 5 s");
        const double seconds = std::chrono::duration<double>(shown - editor.started()).count();
        state.SetIterationTime(seconds);
        total += seconds;
        peak = std::max(peak, report_memory(state, editor.pid()));
    }
    bench::report_goal(state, "under 100 ms, rss under 40 MB",
                       total / static_cast<double>(state.iterations()) < 0.1 && peak < 40);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Right and Left in turn move the grid's cursor between two cells.
void BM_KeystrokeToFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    Child editor;
    Clock::time_point shown;
    Window w = start_editor(editor, shown);
    if (w == 0) return state.SkipWithError("no first frame within 5 s");
    b.x.focus(w);
    XWindowAttributes a;
    b.x.x().GetWindowAttributes(b.x.display(), w, &a);
    int px = 0, py = 0;
    if (!first_difference(b.before, &b.after, px, py)) return state.SkipWithError("<Right> changes nothing");
    const Probe moved = probe_at(b.after, px, py, a.width, a.height);
    const Probe back = probe_at(b.before, px, py, a.width, a.height);
    const unsigned keys[2] = {b.x.x().KeysymToKeycode(b.x.display(), XK_Right),
                              b.x.x().KeysymToKeycode(b.x.display(), XK_Left)};
    int n = 0;
    double cpu_before = cpu_ns(editor.pid()), total = 0;
    for (auto _ : state) {
        bool right = n++ % 2 == 0;
        auto pressed = Clock::now();
        b.fake_key(b.x.display(), keys[right ? 0 : 1], True, CurrentTime);
        b.fake_key(b.x.display(), keys[right ? 0 : 1], False, CurrentTime);
        b.x.x().Flush(b.x.display());
        auto until = pressed + 2s;
        while (!shows(w, right ? moved : back))
            if (Clock::now() > until) return state.SkipWithError("no frame within 2 s of the key");
        const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double cpu = (cpu_ns(editor.pid()) - cpu_before) / 1e6 / n;
    state.counters["cpu_ms_per_key"] = cpu;
    report_memory(state, editor.pid());
    bench::report_goal(state, "under 16 ms a frame, cpu_ms_per_key under 0.3", total / n < 0.016 && cpu < 0.3);
}
BENCHMARK(BM_KeystrokeToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// A drawing tool from its key: Ctrl+G flips the picture, which takes the
// colour of cell (1, 1) to cell (16, 1) and back, every cell's keys typed.
void BM_ToolKeyToFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    host::Image painted, flipped;
    if (!Bench::headless("5", painted) || !Bench::headless("5<FlipH>", flipped))
        return state.SkipWithError("the headless runner gave no picture");
    Child editor;
    Clock::time_point shown;
    Window w = start_editor(editor, shown);
    if (w == 0) return state.SkipWithError("no first frame within 5 s");
    b.x.focus(w);
    XWindowAttributes a;
    b.x.x().GetWindowAttributes(b.x.display(), w, &a);
    constexpr int kCornerX = 165, kCornerY = 15;  // the centre of cell (16, 1)
    const Probe there = probe_at(flipped, kCornerX, kCornerY, a.width, a.height);
    const Probe gone = probe_at(painted, kCornerX, kCornerY, a.width, a.height);
    auto press = [&](unsigned code, bool down) { b.fake_key(b.x.display(), code, down ? True : False, CurrentTime); };
    const unsigned five = b.x.x().KeysymToKeycode(b.x.display(), XK_5);
    const unsigned ctrl = b.x.x().KeysymToKeycode(b.x.display(), XK_Control_L);
    const unsigned g_key = b.x.x().KeysymToKeycode(b.x.display(), XK_g);
    press(five, true);
    press(five, false);
    b.x.x().Flush(b.x.display());
    int n = 0;
    double total = 0;
    for (auto _ : state) {
        bool out = n++ % 2 == 0;
        auto pressed = Clock::now();
        press(ctrl, true);
        press(g_key, true);
        press(g_key, false);
        press(ctrl, false);
        b.x.x().Flush(b.x.display());
        auto until = pressed + 2s;
        while (!shows(w, out ? there : gone))
            if (Clock::now() > until) return state.SkipWithError("no frame within 2 s of the tool's key");
        const double seconds = std::chrono::duration<double>(Clock::now() - pressed).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    bench::report_goal(state, "under 16 ms from the tool's key to its frame", total / n < 0.016);
}
BENCHMARK(BM_ToolKeyToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
