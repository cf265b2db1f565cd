// One run of the editor on a fresh machine, and the files a run leaves behind.
#include "host/runner.h"

#include <cstdio>
#include <fstream>

#include "editor/command/mosaiko1.h"
#include "host/png_writer.h"
#include "host/render.h"
#include "platform/display.h"
#include "platform/dos/dosfile.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace host {

// Hands over one key per call. Once the keys are used up, a call that need not wait returns with
// nothing pushed, while a waiting one throws MachineOff, which run_editor turns into
// kSwitchedOffStatus.
void ScriptKeys::fill(bool wait) {
    if (next_ < keys_.size()) {
        platform::keyboard::push(keys_[next_++]);
        return;
    }
    if (wait) throw platform::MachineOff{};
}

void ScriptInputs::more(desk::Desk& desk, bool wait) {
    if (next_ < inputs_.size()) {
        desk.add(inputs_[next_++]);
        return;
    }
    if (wait) throw platform::MachineOff{};
}

bool names_undo(const std::vector<desk::Input>& inputs) {
    for (const desk::Input& in : inputs)
        if (in.action == desk::Action::Undo || in.action == desk::Action::Redo) return true;
    return false;
}

// The desk stands between the source and the editor as its key source; being local, it must
// outlive run_editor, which detaches it from the keyboard before returning.
int run_on_desk(desk::InputSource& source, bool with_driver, const desk::DeskOptions& options) {
    desk::Desk desk(source, options);
    return run_editor(desk, with_driver);
}

// The machine is booted and the program's data reset before the keys are attached, so each run
// starts afresh.
int run_editor(platform::keyboard::KeySource& keys, bool with_driver) {
    platform::boot_machine({with_driver});
    editor::reset_program_data();
    platform::keyboard::set_source(&keys);
    // This value also stands if MOSAIKO1 returns without throwing.
    int status = kSwitchedOffStatus;
    try {
        editor::MOSAIKO1();
    } catch (const platform::ProgramHalt& halt) {
        status = halt.code;
    } catch (const platform::MachineOff&) {
        status = kSwitchedOffStatus;
    }
    // Both caught endings come through here: the keyboard must drop its pointer, because the
    // caller owns the source and may destroy it next.
    platform::keyboard::set_source(nullptr);
    platform::dos::close_all_files();
    return status;
}

namespace {

bool write_bytes(const std::string& path, const void* data, std::size_t size, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Buffered bytes may reach the disk only at close, so the test comes after it; a failed open
    // or write shows here too.
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// Reads the screen and palette as the run left them, so it must come before another boot. The
// first failure ends it, leaving later outputs unwritten and earlier ones in place.
bool write_outputs(const RunOutputs& outputs, std::string& error) {
    if (!outputs.screenshot.empty()) {
        IndexedImage image;
        render_display_indexed(image);
        if (!write_indexed_png(outputs.screenshot, image, error)) return false;
    }
    if (!outputs.dump_screen.empty() &&
        !write_bytes(outputs.dump_screen, platform::screen_memory(), platform::kScreenBytes, error))
        return false;
    if (!outputs.dump_palette.empty()) {
        const auto& palette = platform::display().palette;
        if (!write_bytes(outputs.dump_palette, palette.data(), palette.size(), error)) return false;
    }
    return true;
}

}  // namespace host
