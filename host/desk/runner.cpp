// One run of the editor on a fresh machine, and the files a run leaves behind.
#include "host/desk/runner.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "editor/command/mosaiko1.h"
#include "host/display/png_writer.h"
#include "host/display/render.h"
#include "host/output/command_output.h"
#include "host/output/shown.h"
#include "platform/display.h"
#include "platform/dos/dosfile.h"
#include "platform/machine.h"
#include "platform/memory.h"

namespace host {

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

int run_on_desk(desk::InputSource& source, bool with_driver, const desk::DeskOptions& options) {
    desk::Desk desk(source, options);
    return run_editor(desk, with_driver);
}

int run_editor(platform::keyboard::KeySource& keys, bool with_driver) {
    platform::boot_machine({with_driver});
    editor::reset_program_data();
    platform::keyboard::set_source(&keys);
    int status = kSwitchedOffStatus;
    try {
        editor::MOSAIKO1();
    } catch (const platform::ProgramHalt& halt) {
        status = halt.code;
    } catch (const platform::MachineOff&) {
        status = kSwitchedOffStatus;
    }
    platform::keyboard::set_source(nullptr);
    platform::dos::close_all_files();
    return status;
}

namespace {

// Whole or not at all, as the editor saves a file: a full disk leaves an old file as it was.
bool write_bytes(const std::string& path, const void* data, std::size_t size, std::string& error) {
    if (int e = write_command_output(path, data, size)) {
        error = "cannot write " + shown(path) + ": " + std::strerror(e);
        return false;
    }
    return true;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool check_outputs(const RunOutputs& outputs, const std::string& keys_file, std::string& error) {
    struct stat keys {};
    bool have_keys = !keys_file.empty() && ::stat(keys_file.c_str(), &keys) == 0;
    const std::string* paths[] = {&outputs.screenshot, &outputs.dump_screen, &outputs.dump_palette};
    for (std::size_t k = 0; k < std::size(paths); ++k) {
        if (paths[k]->empty()) continue;
        for (std::size_t j = 0; j < k; ++j) {
            if (*paths[j] != *paths[k]) continue;
            error = shown(*paths[k]) + " is given for two outputs";
            return false;
        }
        struct stat st;
        if (::stat(paths[k]->c_str(), &st) != 0) continue;
        if (have_keys && same_file(st, keys)) {
            error = shown(*paths[k]) + " is the keys file: it is not written over";
            return false;
        }
        for (std::size_t j = 0; j < k; ++j) {
            struct stat other;
            if (!paths[j]->empty() && ::stat(paths[j]->c_str(), &other) == 0 && same_file(st, other)) {
                error = shown(*paths[k]) + " is given for two outputs";
                return false;
            }
        }
    }
    return true;
}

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
