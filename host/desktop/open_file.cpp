// Opening a picture given on the command line through the program's load command.
#include "host/desktop/open_file.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/output/ascii.h"
#include "host/output/typed_name.h"
#include "host/script/script_reader.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The files the program loads, and the command that loads each.
struct LoadCommand {
    const char* extension;  // lower case, with its dot
    const char* keys;       // in the key-script language
};
constexpr LoadCommand kLoadCommands[] = {
    {".gra", "<Alt-G>"},
    {".gfx", "<Alt-L>"},
    {".asc", "<Alt-M>"},
};

// The folder made in the home folder for --home-disk.
constexpr const char* kHomeDiskName = "Mosaiko";

const LoadCommand* load_command(std::string_view path) {
    std::string ext = ascii::lowered(fs::path(path).extension().string());
    for (const LoadCommand& l : kLoadCommands)
        if (ext == l.extension) return &l;
    return nullptr;
}

// A character the file prompt takes and the DOS layer reads as part of a
// name: printable, and neither its folder separator, its drive colon, nor a
// space (which a name typed at the prompt would keep but a reader misses).
bool typable(char c) { return c > ' ' && c <= '~' && c != '\\' && c != ':'; }

// The name of `file` as typed at the prompt with `disk` as the current folder.
bool typed_name(const fs::path& file, const fs::path& disk, std::string& name, std::string& error) {
    fs::path rel = file.lexically_relative(disk);
    if (rel.empty() || *rel.begin() == "..") {
        error = file.string() + " is not in the disk folder " + disk.string() +
                " (give no folder, and the file's own folder is the disk)";
        return false;
    }
    name.clear();
    for (const fs::path& part : rel) {
        for (char c : part.string())
            if (!typable(c)) {
                error = file.string() + ": the editor's file prompt cannot take the name " + rel.string() +
                        " (printable characters without spaces: rename the file)";
                return false;
            }
        name += (name.empty() ? "" : "\\") + part.string();
    }
    if (name.size() > kTypedNameMax) {
        error = file.string() + ": the editor's file prompt takes at most " + std::to_string(kTypedNameMax) +
                " characters, and " + name + " has " + std::to_string(name.size()) + " (rename the file)";
        return false;
    }
    return true;
}

bool home_disk_folder(std::string& folder, std::string& error) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return error = "--home-disk: HOME is not set", false;
    folder = (fs::path(home) / kHomeDiskName).string();
    std::error_code ec;
    fs::create_directory(folder, ec);
    if (ec) return error = "cannot make the disk " + folder + ": " + ec.message(), false;
    return true;
}

}  // namespace

bool names_picture_file(const std::string& arg) {
    std::error_code ec;
    return load_command(arg) != nullptr && !fs::is_directory(arg, ec);
}

bool plan_start(const std::string& disk, bool home_disk, const std::string& file, StartPlan& plan, std::string& error) {
    plan = {disk, {}};
    if (file.empty()) return !home_disk || !disk.empty() || home_disk_folder(plan.disk, error);
    std::error_code ec;
    // The file keeps its own name (a link in the disk folder is typed as the
    // link); only the folders on the way are resolved.
    fs::path given = fs::absolute(file, ec).lexically_normal();
    fs::path whole = fs::weakly_canonical(given.parent_path(), ec) / given.filename();
    if (ec || !fs::is_regular_file(whole, ec)) return error = "cannot open " + file + ": no such file", false;
    const LoadCommand* load = load_command(file);
    if (load == nullptr) return error = "cannot open " + file + ": not a .GRA, .GFX or .ASC file", false;
    if (plan.disk.empty()) plan.disk = whole.parent_path().string();
    fs::path folder = fs::weakly_canonical(fs::absolute(plan.disk, ec), ec);
    std::string name;
    if (!typed_name(whole, folder, name, error)) return false;
    std::string script = load->keys;
    for (char c : name) script += c == '<' ? std::string("<lt>") : std::string(1, c);
    KeyScriptError e;
    return parse_script_inputs(script + "<Enter>", plan.inputs, e) ||
           (error = "cannot type the name " + name + ": " + e.message, false);
}

void LeadingInputs::more(desk::Desk& desk, bool wait) {
    if (next_ < first_.size()) {
        desk.add(first_[next_++]);
        return;
    }
    then_.more(desk, wait);
}

}  // namespace host
