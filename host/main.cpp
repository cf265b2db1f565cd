// mosaiko's entry point: the command line, then a headless run, the window or the converter.
#include <iostream>
#include <string>
#include <vector>

#include "host/cli.h"
#include "host/convert/convert.h"
#include "host/disk.h"
#include "host/keyfile.h"
#include "host/open_file.h"
#include "host/runner.h"
#include "host/window_entry.h"

namespace host {
namespace {

// The run itself ended, but a screenshot or dump it asked for could not be written.
constexpr int kOutputFailedStatus = 4;

int mosaiko_main(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "convert") return convert::convert_main({args.begin() + 1, args.end()});
    Options o;
    std::string error;
    if (!parse_command_line(args, o, error)) {
        std::cerr << "mosaiko: " << error << " (try --help)\n";
        return kUsageStatus;
    }
    if (o.help) {
        std::cout << usage_text();
        return 0;
    }
    if (o.version) {
        std::cout << "mosaiko " << MOSAIKO_VERSION << "\n";
        return 0;
    }
    StartPlan start;
    if (!plan_start(o.disk, o.home_disk, o.open, start, error)) {
        std::cerr << "mosaiko: " << error << "\n";
        return kUsageStatus;
    }
    // The keys file and the outputs are where the user started, whatever the
    // disk folder: the file is opened and the outputs' paths made whole first.
    KeyFile file;
    if (o.headless && !o.keys_file.empty() && !file.open(o.keys_file, error)) {
        std::cerr << "mosaiko: " << error << "\n";
        return kUsageStatus;
    }
    for (std::string* path : {&o.outputs.screenshot, &o.outputs.dump_screen, &o.outputs.dump_palette})
        *path = from_start_directory(*path);
    if (!enter_disk(start.disk, error)) {
        std::cerr << "mosaiko: " << error << "\n";
        return kUsageStatus;
    }
    int status;
    if (o.headless && !o.keys_file.empty()) {
        desk::DeskOptions desk_options;
        desk_options.undo = file.names_undo();  // no history is kept for a script that needs none
        LeadingInputs inputs(std::move(start.inputs), file);
        status = run_on_desk(inputs, o.with_driver, desk_options);
        if (!file.late_error().empty()) {
            std::cerr << "mosaiko: " << file.late_error() << "\n";
            status = kUsageStatus;
        }
    } else if (o.headless) {
        desk::DeskOptions desk_options;
        desk_options.undo = names_undo(o.inputs);
        o.inputs.insert(o.inputs.begin(), start.inputs.begin(), start.inputs.end());
        ScriptInputs inputs(std::move(o.inputs));
        status = run_on_desk(inputs, o.with_driver, desk_options);
    } else {
        status = run_in_window({o.with_driver, o.integer_scale, std::move(start.inputs)}, error);
        if (status < 0) {
            std::cerr << "mosaiko: " << error << "\n";
            return kUsageStatus;
        }
    }
    if (!write_outputs(o.outputs, error)) {
        std::cerr << "mosaiko: " << error << "\n";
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
    std::vector<std::string> args(argv + 1, argv + argc);
    return host::mosaiko_main(args);
}
