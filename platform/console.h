// The console: an 80 x 25 window with a cursor and a text colour, output
// through the video BIOS or straight into screen memory, and keyboard input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::crt {

// True: characters go straight into screen memory as text cells (fast, and
// wrong on the graphics screen). False: each goes through the video BIOS.
extern bool DIRECTVIDEO;

// What the console keeps between calls, besides DIRECTVIDEO: the host's save
// states take it whole.
struct ConsoleState {
    int x = 1, y = 1;           // cursor, from 1
    uint8_t attr = 0x07;        // text colour (low nibble) and background
    bool pending_scan = false;  // READKEY gave 0 and owes the scan code ...
    uint8_t scan = 0;           // ... which is this
};
ConsoleState& state();

void CONSOLE_START();  // window 80 x 25, cursor at (1, 1), colour 7, DIRECTVIDEO true

void GOTOXY(int X, int Y);  // a position outside the window is ignored
int WHEREX();
int WHEREY();
void TEXTCOLOR(int COLOR);
int TEXTATTR();

// One character at the cursor. Carriage return, line feed, backspace and bell
// act as on the console; a line feed on the last row scrolls the window.
void WRITECHAR(char ch);
void WRITE(const char* text);
void WRITE(const char* text, std::size_t len);
void WRITELN(const char* text = "");
void WRITEINT(long value);

// The exit code of a program that Ctrl-Break ended.
constexpr int kBreakExitCode = 255;

// A key without echo; an extended key gives 0 and then its scan code.
// Ctrl-Break ends the program with exit code kBreakExitCode.
char READKEY();
// Whether a key is waiting, without taking it.
bool KEYPRESSED();
// Waits until a key is waiting, without taking it.
void WAITKEY();

// Line input: typed characters are echoed at the cursor, Backspace removes
// the last one, Enter ends the line and moves to the start of the next one.
// At most `cap` - 1 characters are kept (the rest are not echoed); returns
// the length. The text is NUL-terminated.
std::size_t READLN(char* line, std::size_t cap);

// The same, but the echo stays inside `field` columns from the cursor: it
// shows the last `field` characters typed, blank-padded, and Enter writes no
// line end, so nothing outside the field is ever touched.
std::size_t READLN_FIELD(char* line, std::size_t cap, int field);

}  // namespace platform::crt
