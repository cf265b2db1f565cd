// The shelf's file operations: checked here, carried out as host actions.
#include "host/studio/file_ops.h"

#include <utility>

#include "host/convert/output_file.h"
#include "host/desk/disk_files.h"
#include "host/studio/disk_names.h"
#include "host/studio/picture_files.h"

namespace host::studio {

namespace fs = std::filesystem;

namespace {

// The name is judged by itself first, and only one that passes is looked up in the folder. The
// lookup ignores case, so with SHIP.GRA on the disk both SHIP.GRA and ship.gra are refused, also
// when the file being renamed is the one found.
Outcome check_new_name(const fs::path& folder, std::string_view to) {
    if (std::string why = untypable_reason(to); !why.empty())
        return failed(Problem::BadName, std::string(to) + ": " + why);
    if (!is_picture_name(to))
        return failed(Problem::BadName, std::string(to) + ": not a .GRA, .GFX, .ASC or .PNG name");
    if (std::string there = name_on_disk(folder, to); !there.empty())
        return failed(Problem::NameTaken, "the disk already has " + there);
    return {};
}

// Refuses when the state's file is this very path; an empty outcome lets the action go on. Rename
// and delete ask this, duplicate does not.
Outcome open_picture(const fs::path& folder, std::string_view name, const PictureState& state) {
    if (state.is_file(folder / std::string(name)))
        return failed(Problem::PictureOpen, std::string(name) + " is the picture being edited");
    return {};
}

// The desk's own checks may still refuse (a file gone since it was listed):
// its reason is the user's message.
Outcome carried_out(Outcome why, const desk::Input& action, const fs::path& folder) {
    // A refusal by the checks ends here, before the desk is called, since the action was then
    // never filled in.
    if (why) return why;
    if (std::string refused = desk::carry_out_file_action(action, folder.string()); !refused.empty())
        return failed(Problem::WriteFailed, refused);
    return {};
}

// std::to_string writes six decimals, so 1572864 bytes start as "1.500000" and end as "1.5". For
// 10 MB, "10.000000" is cut to "10." and then to "10": the point stops the erasing before it
// reaches the zeros of the whole number.
std::string megabytes(std::size_t bytes) {
    std::string text = std::to_string(static_cast<double>(bytes) / (1 << 20));
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

// The arrival of `source` under the disk name `name`, which reaches the
// disk's file `found` ("" for none).
Arrival arrival_named(std::string_view source, std::string name, std::string found) {
    Arrival a;
    a.source = std::string(source);
    a.name = std::move(name);
    a.found = std::move(found);
    // The disk's spelling wins: when the name ship.gra reaches SHIP.GRA, the target is SHIP.GRA,
    // so that a disk which tells case apart does not get a second file beside it.
    a.target = a.found.empty() ? a.name : a.found;
    if (!a.found.empty()) {
        a.question = "The disk already has " + a.found + ", which the name " + a.name + " reaches. Replace it with " +
                     a.source + "?";
        a.declined = not_uploaded(a, "the disk already has " + a.found);
    }
    // This action carries no bytes and is made only for its wording; arrival_action builds the one
    // that is carried out.
    a.done = desk::file_action_done(desk::file_input(desk::Action::DropFile, a.target, {}, a.source));
    return a;
}

}  // namespace

std::string name_on_disk(const fs::path& folder, std::string_view name) {
    return desk::name_in_any_case(folder.string(), name);
}

Outcome write_new_file(const fs::path& folder, std::string_view name, const std::vector<uint8_t>& bytes, bool replace) {
    std::string there = name_on_disk(folder, name);
    // The folder is looked up here again even when export_files has already found the names, so a
    // file that appeared in between is still refused unless `replace` is set.
    if (!there.empty() && !replace) return failed(Problem::NameTaken, "the disk already has " + there);
    std::string why;
    fs::path target = folder / (there.empty() ? std::string(name) : there);
    if (!convert::write_whole(target.string(), bytes, why)) return failed(Problem::WriteFailed, why);
    return {};
}

Outcome duplicate_action(const fs::path& folder, std::string_view from, std::string_view to, desk::Input& out) {
    if (Outcome why = check_new_name(folder, to)) return why;
    out = desk::file_input(desk::Action::DuplicateFile, std::string(from), std::string(to));
    return {};
}

Outcome rename_action(const fs::path& folder, std::string_view from, std::string_view to, const PictureState& state,
                      desk::Input& out) {
    // The open picture is checked first, so its refusal is the one shown when the new name is bad
    // as well. `out` is written only when both checks pass.
    if (Outcome why = open_picture(folder, from, state)) return why;
    if (Outcome why = check_new_name(folder, to)) return why;
    out = desk::file_input(desk::Action::RenameFile, std::string(from), std::string(to));
    return {};
}

Outcome delete_action(const fs::path& folder, std::string_view name, const PictureState& state, desk::Input& out) {
    if (Outcome why = open_picture(folder, name, state)) return why;
    out = desk::file_input(desk::Action::DeleteFile, std::string(name));
    return {};
}

Arrival arrival_of(const fs::path& folder, std::string_view source) {
    std::string name = disk_name_for(source);
    std::string found = name_on_disk(folder, name);
    return arrival_named(source, std::move(name), std::move(found));
}

Arrival arrival_of(const desk::FolderNames& names, std::string_view source) {
    std::string name = disk_name_for(source);
    std::string found = names.found(name);
    return arrival_named(source, std::move(name), std::move(found));
}

std::string not_uploaded(const Arrival& arrival, std::string_view why) {
    return "Not uploaded: " + arrival.source + " (" + std::string(why) + ").";
}

Outcome refuse_size(const Arrival& arrival, std::uintmax_t size) {
    if (size <= help::kMaxPictureFileBytes) return {};
    return failed(Problem::TooLarge, not_uploaded(arrival, std::to_string(size) + " bytes; no picture file is over " +
                                                               megabytes(help::kMaxPictureFileBytes) + " MB"));
}

Outcome arrival_action(const Arrival& arrival, std::string bytes, bool replace, desk::Input& out) {
    // The size is tested before the name, so a file too large is refused even when the user agreed
    // to replace. `found` is as it was when the arrival was made; the folder is not looked at
    // again here.
    if (Outcome why = refuse_size(arrival, bytes.size())) return why;
    if (!arrival.found.empty() && !replace) return failed(Problem::NameTaken, arrival.declined);
    out = desk::file_input(desk::Action::DropFile, arrival.target, std::move(bytes), arrival.source);
    return {};
}

Outcome drop_action(const fs::path& folder, const fs::path& source, bool replace, desk::Input& out) {
    Arrival a = arrival_of(folder, source.filename().string());
    std::error_code ec;
    auto size = fs::file_size(source, ec);
    // An unknown size is no refusal yet: read_whole below gets the same limit and gives the reason
    // when the file cannot be read.
    if (!ec) {
        if (Outcome why = refuse_size(a, size)) return why;
    }
    std::vector<uint8_t> bytes;
    std::string why;
    if (!convert::read_whole(source.string(), help::kMaxPictureFileBytes, bytes, why))
        return failed(Problem::Unreadable, not_uploaded(a, why));
    // The size is checked once more in there, now of the bytes really read, as the file may have
    // changed since file_size.
    return arrival_action(a, {bytes.begin(), bytes.end()}, replace, out);
}

Outcome duplicate_file(const fs::path& folder, std::string_view from, std::string_view to) {
    desk::Input action;
    // `action` is passed on by reference, so carried_out sees it filled in whichever order the
    // arguments are evaluated. The three functions below rest on this too.
    return carried_out(duplicate_action(folder, from, to, action), action, folder);
}

Outcome rename_file(const fs::path& folder, std::string_view from, std::string_view to, const PictureState& state) {
    desk::Input action;
    return carried_out(rename_action(folder, from, to, state, action), action, folder);
}

Outcome delete_file(const fs::path& folder, std::string_view name, const PictureState& state) {
    desk::Input action;
    return carried_out(delete_action(folder, name, state, action), action, folder);
}

Outcome copy_into(const fs::path& folder, const fs::path& source, bool replace) {
    desk::Input action;
    return carried_out(drop_action(folder, source, replace, action), action, folder);
}

ExportFiles export_files(const fs::path& disk, const std::vector<std::string>& wanted) {
    ExportFiles files;
    std::string there;
    for (const std::string& name : wanted) {
        std::string on_disk = name_on_disk(disk / kExportFolder, name);
        files.names.push_back(on_disk.empty() ? name : on_disk);
        // Two files there give "Replace export/A.png and export/A.json on the disk?". The inner
        // brackets make a std::string of "/" and the name first, as two plain C strings cannot be
        // added.
        if (!on_disk.empty()) there += (there.empty() ? "" : " and ") + (kExportFolder + ("/" + on_disk));
    }
    if (!there.empty()) files.question = "Replace " + there + " on the disk?";
    return files;
}

Outcome write_exports(const fs::path& disk, const ExportFiles& files, const std::vector<std::vector<uint8_t>>& contents,
                      bool replace) {
    const fs::path folder = disk / kExportFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // create_directories reports no error for a folder that is already there; is_directory then
    // sets `ec` anew, so the message gives the error of whichever call failed, if there was one.
    if (ec || !fs::is_directory(folder, ec))
        return failed(Problem::WriteFailed, std::string("cannot make the folder ") + kExportFolder + " of the disk" +
                                                (ec ? ": " + ec.message() : ""));
    // Stops at the first failure, and files written before it stay on the disk. The shorter list
    // sets the end, so a name without contents is not written.
    for (std::size_t k = 0; k < files.names.size() && k < contents.size(); ++k)
        if (Outcome why = write_new_file(folder, files.names[k], contents[k], replace)) return why;
    return {};
}

}  // namespace host::studio
