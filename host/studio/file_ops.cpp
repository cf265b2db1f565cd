// The shelf's file operations: checked here, carried out as host actions.
#include "host/studio/file_ops.h"

#include "host/convert/output_file.h"
#include "host/desk/disk_files.h"
#include "host/studio/picture_files.h"

namespace host::studio {

namespace fs = std::filesystem;

namespace {

std::string check_new_name(const fs::path& folder, std::string_view to) {
    if (std::string why = untypable_reason(to); !why.empty()) return std::string(to) + ": " + why;
    if (!is_picture_name(to)) return std::string(to) + ": not a .GRA, .GFX, .ASC or .PNG name";
    if (std::string there = name_on_disk(folder, to); !there.empty()) return "the disk already has " + there;
    return {};
}

std::string open_picture(const fs::path& folder, std::string_view name, const PictureState& state) {
    if (state.is_file(folder / std::string(name))) return std::string(name) + " is the picture being edited";
    return {};
}

std::string carried_out(const std::string& why, const desk::Input& action, const fs::path& folder) {
    return why.empty() ? desk::carry_out_file_action(action, folder.string()) : why;
}

}  // namespace

std::string name_on_disk(const fs::path& folder, std::string_view name) {
    return desk::name_in_any_case(folder.string(), name);
}

std::string write_new_file(const fs::path& folder, std::string_view name, const std::vector<uint8_t>& bytes,
                           bool replace) {
    std::string there = name_on_disk(folder, name);
    if (!there.empty() && !replace) return "the disk already has " + there;
    std::string why;
    fs::path target = folder / (there.empty() ? std::string(name) : there);
    if (!convert::write_whole(target.string(), bytes, why)) return why;
    return {};
}

std::string duplicate_action(const fs::path& folder, std::string_view from, std::string_view to, desk::Input& out) {
    if (std::string why = check_new_name(folder, to); !why.empty()) return why;
    out = desk::file_input(desk::Action::DuplicateFile, std::string(from), std::string(to));
    return {};
}

std::string rename_action(const fs::path& folder, std::string_view from, std::string_view to, const PictureState& state,
                          desk::Input& out) {
    if (std::string why = open_picture(folder, from, state); !why.empty()) return why;
    if (std::string why = check_new_name(folder, to); !why.empty()) return why;
    out = desk::file_input(desk::Action::RenameFile, std::string(from), std::string(to));
    return {};
}

std::string delete_action(const fs::path& folder, std::string_view name, const PictureState& state, desk::Input& out) {
    if (std::string why = open_picture(folder, name, state); !why.empty()) return why;
    out = desk::file_input(desk::Action::DeleteFile, std::string(name));
    return {};
}

std::string drop_action(const fs::path& folder, const fs::path& source, bool replace, desk::Input& out) {
    std::string name = source.filename().string();
    Format f = convert::format_of_path(name);
    if (f != Format::Gra && f != Format::Gfx && f != Format::Asc)
        return name + ": only .GRA, .GFX and .ASC files are copied to the disk";
    if (std::string why = untypable_reason(name); !why.empty()) return name + ": " + why;
    std::error_code ec;
    auto size = fs::file_size(source, ec);
    if (!ec && size > help::kMaxPictureFileBytes) return name + ": too large for a picture file";
    std::vector<uint8_t> bytes;
    std::string why;
    if (!convert::read_whole(source.string(), help::kMaxPictureFileBytes, bytes, why)) return name + ": " + why;
    if (bytes.size() > help::kMaxPictureFileBytes) return name + ": too large for a picture file";
    std::string there = name_on_disk(folder, name);
    if (!there.empty() && !replace) return "the disk already has " + there;
    out = desk::file_input(desk::Action::DropFile, there.empty() ? name : there, {bytes.begin(), bytes.end()});
    return {};
}

std::string duplicate_file(const fs::path& folder, std::string_view from, std::string_view to) {
    desk::Input action;
    return carried_out(duplicate_action(folder, from, to, action), action, folder);
}

std::string rename_file(const fs::path& folder, std::string_view from, std::string_view to, const PictureState& state) {
    desk::Input action;
    return carried_out(rename_action(folder, from, to, state, action), action, folder);
}

std::string delete_file(const fs::path& folder, std::string_view name, const PictureState& state) {
    desk::Input action;
    return carried_out(delete_action(folder, name, state, action), action, folder);
}

std::string copy_into(const fs::path& folder, const fs::path& source, bool replace) {
    desk::Input action;
    return carried_out(drop_action(folder, source, replace, action), action, folder);
}

ExportFiles export_files(const fs::path& folder, const std::vector<std::string>& wanted) {
    ExportFiles files;
    std::string there;
    for (const std::string& name : wanted) {
        std::string on_disk = name_on_disk(folder, name);
        files.names.push_back(on_disk.empty() ? name : on_disk);
        if (!on_disk.empty()) there += (there.empty() ? "" : " and ") + on_disk;
    }
    if (!there.empty()) files.question = "Replace " + there + " on the disk?";
    return files;
}

std::string write_exports(const fs::path& folder, const ExportFiles& files,
                          const std::vector<std::vector<uint8_t>>& contents, bool replace) {
    for (std::size_t k = 0; k < files.names.size() && k < contents.size(); ++k)
        if (std::string why = write_new_file(folder, files.names[k], contents[k], replace); !why.empty()) return why;
    return {};
}

}  // namespace host::studio
