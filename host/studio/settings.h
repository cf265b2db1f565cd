// What the panel remembers between runs, in $XDG_CONFIG_HOME/mosaiko/
// (~/.config/mosaiko/ when that is not set), one `key value` a line.
#pragma once

#include <filesystem>
#include <string>

namespace host::studio {

enum : unsigned {
    kSectionShelf = 1,
    kSectionPreviews = 2,
    kSectionExport = 4,
    kSectionPalette = 8,
    kSectionHistory = 16,
    kSectionHelp = 32,
    kSectionTools = 64,
    kDefaultSections = kSectionShelf | kSectionPreviews | kSectionTools,
};

struct PanelSettings {
    bool shown = true;
    int tile_scale = 4;    // screen pixels a picture pixel in the tiled preview
    double fps = 4;        // the animation's frames a second
    bool animate = false;  // the animation runs (it needs frames drawn, so idle is not idle)
    bool onion = false;
    bool game_colours = false;  // the grid, preview and swatches drawn over in the sprite palette's colours
    // The panel's sections that are open, one bit each (kSection...).
    unsigned sections = kDefaultSections;
};

constexpr int kMinTileScale = 1, kMaxTileScale = 8;
constexpr double kMinFps = 0.5, kMaxFps = 30;

std::filesystem::path settings_file();

// Missing or unreadable files and unknown or bad lines give the defaults.
PanelSettings load_settings(const std::filesystem::path& file);
// Written whole or not at all; false when it could not be.
bool save_settings(const std::filesystem::path& file, const PanelSettings& settings);

}  // namespace host::studio
