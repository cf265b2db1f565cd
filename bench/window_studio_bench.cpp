// The window with the studio panel shown, on a private Xvfb: from start to
// the first frame against a bare SDL window drawing as the program does (on
// the CPU, a software renderer) started the same way in the same run (goal:
// within 1.5 times); the processor time of a key that moves the cursor
// against the bare window redrawing the same two boxes for each key, in
// rounds one after the other and in rounds where both run at once and take
// the keys in turn (goal: within 1.25 times; a bare window against itself
// the same way, within 0.95 to 1.05); the processor time a paint key costs with
// the panel redrawn (goal: under 1 ms); and the processor time of a second
// of idling (goal: 0). Each prints its goal, MET or MISSED.
//
// Run:   ninja -C build mosaiko_window_studio_bench && ./build/bench/mosaiko_window_studio_bench
#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_process.h"
#include "goal.h"
#include "host/convert/editor_files.h"
#include "host/display/png_writer.h"
#include "host/window/studio_panel.h"
#include "host/window/window_view.h"
#include "support/png_read.h"
#include "support/xsession.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using xsession::Child;
using xsession::Clock;

struct Bench {
    xsession::Xvfb xvfb;
    xsession::XClient x;
    // A second X server of the same kind, for the bare window while the
    // editor runs on the first: each keeps its input focus for a whole round.
    xsession::Xvfb side_xvfb;
    xsession::XClient side_x;
    std::string error;
    fs::path home = fs::temp_directory_path() / ("mosaiko-studio-bench-" + std::to_string(::getpid()));
    int (*fake_key)(Display*, unsigned, int, unsigned long) = nullptr;

    Bench() {
        std::string why;
        if (!xvfb.start(why) || !x.open(xvfb.display(), why) || !side_xvfb.start(why) ||
            !side_x.open(side_xvfb.display(), why)) {
            error = why;
            return;
        }
        if (void* xtst = ::dlopen("libXtst.so.6", RTLD_NOW))
            fake_key = reinterpret_cast<decltype(fake_key)>(::dlsym(xtst, "XTestFakeKeyEvent"));
        if (fake_key == nullptr) error = "libXtst.so.6 cannot be loaded (package libxtst6)";
        // A shelf of a few pictures, for the panel to have thumbnails to draw.
        fs::create_directories(home / "disk");
        fs::create_directories(home / "config" / "mosaiko");
        std::ofstream(home / "config" / "mosaiko" / "panel.conf") << "shown 1\n";
        host::convert::EditorMachine machine;
        for (int k = 1; k <= 8; ++k) {
            host::convert::Sprite s;
            for (std::size_t p = 0; p < s.pixels.size(); ++p) s.pixels[p] = static_cast<uint8_t>((p * k) % 16);
            auto bytes = machine.write(host::convert::Format::Gra, s, "");
            std::ofstream(home / "disk" / ("WALK" + std::to_string(k) + ".GRA"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
    ~Bench() {
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    Child::Options in_display(const xsession::Xvfb& server) const {
        Child::Options o;
        o.cwd = (home / "disk").string();
        o.set_env = {"DISPLAY=" + server.display(), "XDG_STATE_HOME=" + (home / "state").string(),
                     "XDG_CONFIG_HOME=" + (home / "config").string()};
        o.unset_env = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
        return o;
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

using bench::cpu_ns;

// Starts a program and waits until its window titled `title` shows a pixel
// that is not black at the point the caller picks from the window's size; on
// the first X server, or on the second when `on_side`.
template <class Where>
Window start_and_wait(Child& child, const std::vector<std::string>& argv, const char* title, Where where,
                      Clock::time_point& shown, bool on_side = false) {
    Bench& b = bench();
    xsession::XClient& x = on_side ? b.side_x : b.x;
    // The window of the run before may still be going.
    for (auto gone = Clock::now() + 2s; x.find_window(title) != 0 && Clock::now() < gone;)
        std::this_thread::sleep_for(5ms);
    if (!child.start(argv, b.in_display(on_side ? b.side_xvfb : b.xvfb))) return 0;
    auto until = Clock::now() + 5s;
    Window w = 0;
    while (Clock::now() < until) {
        // The size is looked at each time: the window may grow as it opens (the panel's strip).
        XWindowAttributes a;
        if (w == 0) w = x.find_window(title);
        if (w == 0) continue;
        if (x.x().GetWindowAttributes(x.display(), w, &a) == 0) {
            w = 0;
            continue;
        }
        int px = 0, py = 0;
        where(a.width, a.height, px, py);
        uint8_t rgb[3];
        if (!x.pixel(w, px, py, rgb)) {
            w = 0;
            continue;
        }
        if ((rgb[0] | rgb[1] | rgb[2]) != 0) {
            shown = Clock::now();
            return w;
        }
    }
    return 0;
}

// The first pixel of the display at the start that is not black, as the
// headless runner shows it.
bool first_lit_pixel(int& px, int& py) {
    static int x = -1, y = -1;
    if (x < 0) {
        fs::path shot = bench().home / "start.png";
        Child::Options o;
        o.cwd = bench().home.string();
        xsession::run({MOSAIKO_BINARY, "--keys", "", "--screenshot", shot.string()}, o);
        host::Image picture;
        std::string why;
        if (!testing_support::read_png(shot.string(), picture, why)) return false;
        for (int j = 0; j < picture.height && x < 0; ++j)
            for (int i = 0; i < picture.width && x < 0; ++i) {
                const uint8_t* p = &picture.rgb[3 * (static_cast<std::size_t>(j) * picture.width + i)];
                if ((p[0] | p[1] | p[2]) != 0) x = i, y = j;
            }
    }
    px = x;
    py = y;
    return x >= 0;
}

// The editor's first frame: that pixel shown in the display's part of the window.
Window start_editor(Child& editor, Clock::time_point& shown) {
    int lit_x = 0, lit_y = 0;
    if (!first_lit_pixel(lit_x, lit_y)) return 0;
    return start_and_wait(
        editor, {MOSAIKO_BINARY}, "Mosaiko",
        [&](int w, int h, int& px, int& py) {
            host::Rect r = host::picture_rect(w - host::StudioPanel::kWidth, h);
            px = r.x + (2 * lit_x + 1) * r.w / (2 * 320);
            py = r.y + (2 * lit_y + 1) * r.h / (2 * 200);
        },
        shown);
}

constexpr int kStartRuns = 20;

// The bare window's first frame, seconds; 0 when there was none.
double bare_first_frame() {
    Child bare;
    Clock::time_point shown;
    if (start_and_wait(
            bare, {MOSAIKO_BARE_WINDOW}, "bare SDL window",
            [](int w, int h, int& px, int& py) { px = w / 2, py = h / 2; }, shown) == 0)
        return 0;
    return std::chrono::duration<double>(shown - bare.started()).count();
}

double g_bare_first_frame = 0;  // the mean of the yardstick's runs, once it ran

void BM_BareSdlWindowStartToFirstFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    double total = 0;
    for (auto _ : state) {
        const double seconds = bare_first_frame();
        if (seconds == 0) return state.SkipWithError("no first frame within 5 s");
        state.SetIterationTime(seconds);
        total += seconds;
    }
    g_bare_first_frame = total / static_cast<double>(state.iterations());
    state.SetLabel("the yardstick of the next, with no goal of its own");
}
BENCHMARK(BM_BareSdlWindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStartRuns);

void BM_StudioWindowStartToFirstFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    double total = 0;
    for (auto _ : state) {
        Child editor;
        Clock::time_point shown;
        if (start_editor(editor, shown) == 0) return state.SkipWithError("no first frame within 5 s");
        const double seconds = std::chrono::duration<double>(shown - editor.started()).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // The yardstick of this run; measured here when it was not run before.
    if (g_bare_first_frame == 0) {
        for (int k = 0; k < kStartRuns; ++k) g_bare_first_frame += bare_first_frame() / kStartRuns;
    }
    const double ratio = total / static_cast<double>(state.iterations()) / g_bare_first_frame;
    state.counters["ratio"] = ratio;
    bench::report_goal(state, "within 1.5 x the bare SDL window", g_bare_first_frame > 0 && ratio <= 1.5);
}
BENCHMARK(BM_StudioWindowStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Paint keys, 5 and 9 in turn on one cell, change the picture with each, so
// the previews are drawn anew each time.
void BM_StudioKeystrokeCpu(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    Child editor;
    Clock::time_point shown;
    Window w = start_editor(editor, shown);
    if (w == 0) return state.SkipWithError("no first frame within 5 s");
    b.x.focus(w);
    std::this_thread::sleep_for(500ms);
    const unsigned keys[2] = {b.x.x().KeysymToKeycode(b.x.display(), XK_5),
                              b.x.x().KeysymToKeycode(b.x.display(), XK_9)};
    int n = 0;
    double before = cpu_ns(editor.pid());
    for (auto _ : state) {
        unsigned key = keys[n++ % 2];
        b.fake_key(b.x.display(), key, True, CurrentTime);
        b.fake_key(b.x.display(), key, False, CurrentTime);
        b.x.x().Flush(b.x.display());
        std::this_thread::sleep_for(30ms);  // the frame and the panel's settling frames
        state.SetIterationTime(0.030);
    }
    const double per_key = (cpu_ns(editor.pid()) - before) / 1e6 / n;
    state.counters["cpu_ms_per_key"] = per_key;
    bench::report_goal(state, "cpu_ms_per_key under 1", per_key < 1);
}
BENCHMARK(BM_StudioKeystrokeCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

// Presses `keys` in turn `count` times in a window, each left to settle;
// the processor time of the process for each, in ms.
double cpu_ms_per_key(Child& child, Window w, const unsigned (&keys)[2], int count) {
    Bench& b = bench();
    b.x.focus(w);
    std::this_thread::sleep_for(500ms);
    const double before = cpu_ns(child.pid());
    for (int n = 0; n < count; ++n) {
        b.fake_key(b.x.display(), keys[n % 2], True, CurrentTime);
        b.fake_key(b.x.display(), keys[n % 2], False, CurrentTime);
        b.x.x().Flush(b.x.display());
        std::this_thread::sleep_for(30ms);  // the frame and the panel's settling frames
    }
    return (cpu_ns(child.pid()) - before) / 1e6 / count;
}

// The bare window's command line for a cursor key: two cells side by side
// in the display of an editor's window of the size `a`, and the panel's line
// of where the cursor is.
std::vector<std::string> bare_boxes(const XWindowAttributes& a) {
    const host::Rect r = host::picture_rect(a.width - host::StudioPanel::kWidth, a.height);
    const int cell_w = 21 * r.w / 320, cell_h = 11 * r.h / 200;
    return {MOSAIKO_BARE_WINDOW,
            std::to_string(r.x + 10 * r.w / 320),
            std::to_string(r.y + 10 * r.h / 200),
            std::to_string(cell_w),
            std::to_string(cell_h),
            std::to_string(a.width - host::StudioPanel::kWidth + 8),
            "8",
            std::to_string(host::StudioPanel::kWidth - 16),
            std::to_string(cell_h)};
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The figures of a cursor key's rounds, each round's editor and bare window
// measured side by side: the goal is on the median of the rounds' ratios, so
// that the load of one stretch of the run is divided by the load of that
// stretch; the ratio of the medians is printed beside it.
void report_cursor_key(benchmark::State& state, const std::vector<double>& studios, const std::vector<double>& bares,
                       const std::string& how) {
    std::vector<double> ratios;
    for (std::size_t k = 0; k < studios.size() && k < bares.size(); ++k)
        ratios.push_back(bares[k] > 0 ? studios[k] / bares[k] : 0);
    const double studio = median(studios), bare = median(bares), ratio = median(ratios);
    state.counters["studio_cpu_ms_per_key"] = studio;
    state.counters["bare_cpu_ms_per_key"] = bare;
    state.counters["ratio_of_medians"] = bare > 0 ? studio / bare : 0;
    state.counters["ratio"] = ratio;
    state.counters["lowest_round_ratio"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    state.counters["highest_round_ratio"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
    bench::report_goal(state,
                       "within 1.25 x the bare SDL window's processor time a key (the median round, " + how + ")",
                       ratio > 0 && ratio <= 1.25);
}

// <Right> and <Left> in turn move the cursor between two cells: the editor
// redraws two boxes of the display (the cells) and the panel's part that
// shows where the cursor is. The bare window redraws two boxes of those
// sizes, in the same places, on the same keys. Each round runs both, the
// bare window first in every other round, so that a machine that grows
// busier or quieter in a run favours neither.
void BM_StudioCursorKeyCpuAgainstBareSdl(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    const unsigned keys[2] = {b.x.x().KeysymToKeycode(b.x.display(), XK_Right),
                              b.x.x().KeysymToKeycode(b.x.display(), XK_Left)};
    constexpr int kKeys = 100;
    std::vector<double> studios, bares;  // one of each a round, side by side
    std::vector<std::string> bare_argv;  // made from the editor's window the first time it opens
    auto studio_round = [&] {
        Child editor;
        Clock::time_point shown;
        Window w = start_editor(editor, shown);
        if (w == 0) return false;
        XWindowAttributes a;
        b.x.x().GetWindowAttributes(b.x.display(), w, &a);
        studios.push_back(cpu_ms_per_key(editor, w, keys, kKeys));
        editor.stop();
        bare_argv = bare_boxes(a);
        return true;
    };
    auto bare_round = [&] {
        Child plain;
        Clock::time_point shown;
        Window pw = start_and_wait(
            plain, bare_argv, "bare SDL window", [](int ww, int wh, int& px, int& py) { px = ww / 2, py = wh / 2; },
            shown);
        if (pw == 0) return false;
        bares.push_back(cpu_ms_per_key(plain, pw, keys, kKeys));
        return true;
    };
    for (auto _ : state) {
        const bool bare_first = !bare_argv.empty() && studios.size() % 2 == 1;
        if (bare_first && !bare_round()) return state.SkipWithError("no bare window within 5 s");
        if (!studio_round()) return state.SkipWithError("no first frame within 5 s");
        if (!bare_first && !bare_round()) return state.SkipWithError("no bare window within 5 s");
        state.SetIterationTime(1);
    }
    report_cursor_key(state, studios, bares, "one after the other");
}
BENCHMARK(BM_StudioCursorKeyCpuAgainstBareSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// The same keys to the same two programs, both running at once: the editor
// on one X server, the bare window on a second of the same kind, each with
// the input focus for the whole round as in the rounds above. The keys
// alternate between them, one every 15 ms, so that each program still has a
// key every 30 ms and both are measured over the same stretch of a shared,
// loaded machine. Which of them has the first key alternates by round.
// With `editor` false the first server runs a second bare window instead:
// the check that the method itself favours neither side.
void cursor_keys_side_by_side(benchmark::State& state, bool editor) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    constexpr int kKeys = 100;
    constexpr auto kPace = 30ms;  // from one key to the next in each window, as in the rounds above
    struct Target {
        xsession::XClient* x;
        Window w;
        unsigned keys[2];
    };
    auto target = [&](xsession::XClient& x, Window w) {
        return Target{
            &x, w, {x.x().KeysymToKeycode(x.display(), XK_Right), x.x().KeysymToKeycode(x.display(), XK_Left)}};
    };
    auto middle = [](int ww, int wh, int& px, int& py) { px = ww / 2, py = wh / 2; };
    // The boxes of the editor's window, as a round's editor opens it.
    XWindowAttributes a;
    Clock::time_point shown;
    {
        Child first;
        Window w = start_editor(first, shown);
        if (w == 0) return state.SkipWithError("no first frame within 5 s");
        b.x.x().GetWindowAttributes(b.x.display(), w, &a);
    }
    std::vector<double> studios, bares;
    for (auto _ : state) {
        Child measured, plain;
        Window mw = editor ? start_editor(measured, shown)
                           : start_and_wait(measured, bare_boxes(a), "bare SDL window", middle, shown);
        if (mw == 0) return state.SkipWithError("no first frame within 5 s");
        Window bw = start_and_wait(plain, bare_boxes(a), "bare SDL window", middle, shown, true);
        if (bw == 0) return state.SkipWithError("no bare window within 5 s");
        b.x.focus(mw);
        b.side_x.focus(bw);
        std::this_thread::sleep_for(500ms);
        const bool bare_first = studios.size() % 2 == 1;
        const Target turns[2] = {bare_first ? target(b.side_x, bw) : target(b.x, mw),
                                 bare_first ? target(b.x, mw) : target(b.side_x, bw)};
        const double measured_before = cpu_ns(measured.pid()), bare_before = cpu_ns(plain.pid());
        for (int n = 0; n < kKeys; ++n)
            for (const Target& t : turns) {
                b.fake_key(t.x->display(), t.keys[n % 2], True, CurrentTime);
                b.fake_key(t.x->display(), t.keys[n % 2], False, CurrentTime);
                t.x->x().Flush(t.x->display());
                std::this_thread::sleep_for(kPace / 2);
            }
        studios.push_back((cpu_ns(measured.pid()) - measured_before) / 1e6 / kKeys);
        bares.push_back((cpu_ns(plain.pid()) - bare_before) / 1e6 / kKeys);
        measured.stop();
        plain.stop();
        state.SetIterationTime(1);
    }
    if (editor) return report_cursor_key(state, studios, bares, "both at once, keys in turn");
    std::vector<double> ratios;
    for (std::size_t k = 0; k < studios.size() && k < bares.size(); ++k)
        ratios.push_back(bares[k] > 0 ? studios[k] / bares[k] : 0);
    const double ratio = median(ratios);
    state.counters["ratio"] = ratio;
    bench::report_goal(state, "a bare window against itself, the same way: a ratio within 0.95 to 1.05",
                       ratio >= 0.95 && ratio <= 1.05);
}

void BM_StudioCursorKeyCpuSideBySideWithBareSdl(benchmark::State& state) { cursor_keys_side_by_side(state, true); }
BENCHMARK(BM_StudioCursorKeyCpuSideBySideWithBareSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_BareSdlCursorKeyCpuSideBySideWithItself(benchmark::State& state) { cursor_keys_side_by_side(state, false); }
BENCHMARK(BM_BareSdlCursorKeyCpuSideBySideWithItself)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_StudioIdleCpu(benchmark::State& state) {
    Bench& b = bench();
    if (!b.error.empty()) return state.SkipWithError(b.error.c_str());
    Child editor;
    Clock::time_point shown;
    if (start_editor(editor, shown) == 0) return state.SkipWithError("no first frame within 5 s");
    std::this_thread::sleep_for(1s);  // the first frames and the shelf's reading
    double total = 0;
    for (auto _ : state) {
        double before = cpu_ns(editor.pid());
        std::this_thread::sleep_for(1s);
        total += cpu_ns(editor.pid()) - before;
        state.SetIterationTime(1.0);
    }
    const double idle = total / 1e6 / static_cast<double>(state.iterations());
    state.counters["idle_cpu_ms_per_s"] = idle;
    bench::report_goal(state, "idle_cpu_ms_per_s 0", idle == 0);
}
BENCHMARK(BM_StudioIdleCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
