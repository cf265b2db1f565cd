// What the host asks of the page around it (page.js): showing the display,
// waiting for keys, keeping the disk, and starting over.
#pragma once

#include <cstdint>

namespace host::web::page {

// Reads the disk kept in the browser's storage into the directory `path`,
// or (the page's own) starts to, handing the program no input until it is in.
void mount_disk(const char* path);

// Shows a picture of `width` x `height` pixels, 4 bytes (RGBA) each.
void show(const uint8_t* rgba, int width, int height);

// Returns once the page has handed the desk an input (a key, a pointer
// action, undo or redo). Meanwhile the page is the browser's: it brings its
// file list up to date and keeps the disk.
void wait_for_input();

// Shows a notice of the host's (undo does not unsave files).
void notice(const char* text);

// A copy's cells for the system clipboard: as rows of hexadecimal digits,
// and as a picture of `width` x `height` RGBA pixels.
void copied(const char* text, const uint8_t* rgba, int width, int height);

// Tells the page the program has ended with `status`; returns when the user
// asks for a new start.
void wait_for_restart(int status);

}  // namespace host::web::page
