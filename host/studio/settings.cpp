// Reading and writing the panel's settings.
#include "host/studio/settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host::studio {

namespace fs = std::filesystem;

// Keeps the panel's settings as lines of a key and a number in the user's configuration folder.
// Loading starts from the defaults and replaces what each good line gives, while saving fills a
// neighbouring file and renames it into place.
fs::path settings_file() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    // A relative or empty value is passed over for HOME; with neither, the empty path makes
    // save_settings return false.
    if (config != nullptr && config[0] == '/') base = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr) base = fs::path(home) / ".config";
    else return {};
    return base / "mosaiko" / "panel.conf";
}

PanelSettings load_settings(const fs::path& file) {
    PanelSettings s;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        double value = 0;
        // Flags are read as numbers too, so "shown true" is skipped and the default stays.
        if (!(words >> key >> value)) continue;
        if (key == "shown") s.shown = value != 0;
        else if (key == "tile_scale") s.tile_scale = std::clamp(static_cast<int>(value), kMinTileScale, kMaxTileScale);
        else if (key == "fps") s.fps = std::clamp(value, kMinFps, kMaxFps);
        else if (key == "animate") s.animate = value != 0;
        else if (key == "onion") s.onion = value != 0;
        else if (key == "game_colours") s.game_colours = value != 0;
        else if (key == "sections") s.sections = static_cast<unsigned>(value) & 63u;
    }
    return s;
}

bool save_settings(const fs::path& file, const PanelSettings& s) {
    if (file.empty()) return false;
    std::error_code ec;
    // An error here is not checked: without the folder, opening the file below fails and the flush
    // reports it.
    fs::create_directories(file.parent_path(), ec);
    fs::path temp = file;
    // In the same folder, so the rename need not cross file systems.
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << "shown " << (s.shown ? 1 : 0) << "\ntile_scale " << s.tile_scale << "\nfps " << s.fps << "\nanimate "
            << (s.animate ? 1 : 0) << "\nonion " << (s.onion ? 1 : 0) << "\nsections " << s.sections
            << "\ngame_colours " << (s.game_colours ? 1 : 0) << "\n";
        // Flushing brings out a failed open or a full disk while the old settings are still in
        // place.
        if (!out.flush()) {
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

}  // namespace host::studio
