// mosaiko's entry point: the command line, then a headless run, the window or the converter.
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "host/convert/convert.h"
#include "host/convert/link_files.h"
#include "host/desk/runner.h"
#include "host/desk/savestate.h"
#include "host/desktop/cli.h"
#include "host/desktop/disk.h"
#include "host/desktop/keyfile.h"
#include "host/desktop/open_file.h"
#include "host/desktop/open_link.h"
#include "host/desktop/recover.h"
#include "host/desktop/run_outputs.h"
#include "host/desktop/window_entry.h"
#include "host/output/say.h"
#include "host/studio/sprite_palette.h"

namespace host {
namespace {

// A headless run, which with `stop_before_exit` ends where the program last
// waited for a command: the machine goes back there, as an undo would, and
// the run counts as one whose keys ran out.
int run_headless(desk::InputSource& source, bool with_driver, desk::DeskOptions options, bool stop_before_exit) {
    desk::StateImage last_command;
    bool waited = false;
    if (stop_before_exit)
        options.at_command = [&] {
            desk::capture_state(last_command);
            waited = true;
        };
    int status = run_on_desk(source, with_driver, options);
    if (!waited) return status;
    desk::restore_state(last_command);
    return kSwitchedOffStatus;
}

// A run refused before the editor starts: one line on standard error and,
// for a run that would have opened a window, the same in a dialog when
// standard error is not a terminal, since a program started from the
// desktop shows it to no one. Only such a run opens the window module.
int refuse_start(const std::string& message, bool window_run) {
    say_err("mosaiko: " + message + "\n");
    if (window_run && ::isatty(STDERR_FILENO) == 0) show_refusal(message);
    return kUsageStatus;
}

// A link's sprite palette goes into the disk folder as a palette file of its
// own and becomes the folder's sprite palette, as on the page. When it
// cannot, the pictures open all the same and standard error says why.
void take_link_palette(const convert::Palette& palette) {
    std::string name, why;
    if (!convert::write_link_palette(".", palette, name, why)) {
        say_err("mosaiko: the link's palette was not kept: " + why + "\n");
        return;
    }
    studio::SpritePaletteChoice choice = studio::choose_sprite_palette(".", name);
    if (choice.refusal) say_err("mosaiko: the link's palette was not chosen: " + choice.refusal->text + "\n");
}

// The link's pictures into the disk folder (the current one now), the first
// loaded by the keys that load a file named on the command line.
bool open_link_files(const convert::SpriteLink& link, StartPlan& start, std::string& error) {
    std::vector<std::string> names;
    if (!convert::write_link_files(".", link, names, error)) return false;
    if (link.palette) take_link_palette(*link.palette);
    return plan_start(".", false, names.front(), start, error);
}

int mosaiko_main(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "convert") return convert::convert_main({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "recover") return recover_main({args.begin() + 1, args.end()});
    Options o;
    std::string error;
    if (!parse_command_line(args, o, error)) {
        say_err("mosaiko: " + error + " (try --help)\n");
        return kUsageStatus;
    }
    if (o.help) {
        say_out(usage_text());
        return 0;
    }
    if (o.version) {
        say_out("mosaiko " MOSAIKO_VERSION "\n");
        return 0;
    }
    const bool window_run = !o.headless;
    convert::SpriteLink link;
    if (!o.link.empty() && !read_command_line_link(o.link, link, error)) return refuse_start(error, window_run);
    StartPlan start;
    if (!plan_start(o.disk, o.home_disk, o.open, start, error)) return refuse_start(error, window_run);
    // The keys file and the outputs are where the user started, whatever the
    // disk folder: the file is opened and the outputs' paths made whole first.
    KeyFile file;
    if (o.headless && !o.keys_file.empty() && !file.open(o.keys_file, error)) return refuse_start(error, window_run);
    for (std::string* path : {&o.outputs.screenshot, &o.outputs.dump_screen, &o.outputs.dump_palette})
        *path = from_start_directory(*path);
    if (!check_outputs(o.outputs, from_start_directory(o.keys_file), error)) return refuse_start(error, window_run);
    if (!enter_disk(start.disk, error)) return refuse_start(error, window_run);
    if (!o.link.empty() && !open_link_files(link, start, error)) return refuse_start(error, window_run);
    int status;
    if (o.headless && !o.keys_file.empty() && file.keys_alone() && !o.stop_before_exit && keys_alone(start.inputs)) {
        // Keys alone need nothing of the desk: they go straight to the keyboard.
        std::vector<ScriptKeys::Keys> runs{{}};
        for (const desk::Input& in : start.inputs) runs.front().push_back(in.key);
        for (ScriptKeys::Keys& run : file.take_keys()) runs.push_back(std::move(run));
        ScriptKeys source(std::move(runs));
        status = run_editor(source, o.with_driver);
    } else if (o.headless && !o.keys_file.empty()) {
        desk::DeskOptions desk_options;
        desk_options.undo = file.names_undo();  // no history is kept for a script that needs none
        LeadingInputs inputs(std::move(start.inputs), file);
        status = run_headless(inputs, o.with_driver, desk_options, o.stop_before_exit);
        if (!file.late_error().empty()) {
            say_err("mosaiko: " + file.late_error() + "\n");
            status = kKeysFileChangedStatus;
        }
    } else if (o.headless) {
        desk::DeskOptions desk_options;
        desk_options.undo = names_undo(o.inputs);
        o.inputs.insert(o.inputs.begin(), start.inputs.begin(), start.inputs.end());
        ScriptInputs inputs(std::move(o.inputs));
        status = run_headless(inputs, o.with_driver, desk_options, o.stop_before_exit);
    } else {
        status = run_in_window({o.with_driver, o.integer_scale, std::move(start.inputs)}, error);
        if (status < 0) return refuse_start(error, window_run);
    }
    if (!write_outputs(o.outputs, error)) {
        say_err("mosaiko: " + error + "\n");
        status = kOutputFailedStatus;
    }
    return status;
}

}  // namespace
}  // namespace host

#ifdef MOSAIKO_SANITIZE
// SDL opens libdbus for the desktop's services and unloads it at SDL_Quit,
// which leaves a buffer of libdbus's own that nothing points at any more.
// SDL's X11 title setter leaves Xlib's UTF-8 text property of a title that
// is not plain ASCII, a few bytes for each title set (in
// _Xutf8TextListToTextProperty; the quick stack walk sees only libX11).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

int main(int argc, char** argv) {
    // A file-size limit then makes a write fail with EFBIG, as a full disk
    // does, instead of killing the process with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    return host::mosaiko_main(args);
}
