// The page's sprite palette: the disk's own choice, read again when the
// program starts and changed by the page's Sprite palette choice. Every
// section of the page that shows sprites, and every file it writes or reads,
// takes its colours from here.
#pragma once

#include "host/studio/sprite_palette.h"

namespace host::web {

const studio::SpritePalette& page_sprite_palette();
// A number that changes whenever the sprite palette does.
unsigned page_sprite_palette_version();
// Reads the disk's remembered choice again (a new run: the disk may have
// changed since).
void recall_page_sprite_palette();
// Uses `palette` (none when it is not chosen) as the sprite palette without
// writing the disk's memory: the <mosaiko-editor> element's palette comes
// from its attribute, not from a file of its disk.
void use_page_sprite_palette(const studio::SpritePalette& palette);
// Whether the page shows the game colours view (the onion skin then shows
// the frames in the sprite palette's colours too).
bool page_game_view();

}  // namespace host::web
