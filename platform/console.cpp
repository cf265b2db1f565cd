// The console: window, cursor, colour, BIOS or direct output, and keyboard input.
#include "platform/console.h"

#include <cstdio>
#include <cstring>

#include "platform/display.h"
#include "platform/halt.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/video_bios.h"

namespace platform::crt {

// Text output and line input both work on one shared cursor, colour and owed scan code, held in
// g_con. WRITE and its relatives feed WRITECHAR, which acts on control codes and hands the rest to
// put_cell, for screen memory or the BIOS as DIRECTVIDEO says. Keys come through READKEY, and both
// line inputs share one editor, differing only in how they echo.
bool DIRECTVIDEO = true;

namespace {

constexpr int kColumns = kTextColumns;
constexpr int kRows = kTextRows;
constexpr char kBackspace = 8, kEnter = 13, kLineFeed = 10, kBell = 7;

ConsoleState g_con;

void bios(uint8_t service, Registers& r) {
    r.set_ah(service);
    INTR(kVideoInterrupt, r);
}

void put_cell(char ch) {
    if (DIRECTVIDEO) {
        // The cursor counts from 1 and a cell takes two bytes, character then attribute: column 80
        // of row 25 gives 2 * (24 * 80 + 79) = 3998.
        const int at = 2 * ((g_con.y - 1) * kColumns + (g_con.x - 1));
        mark_screen_written(static_cast<std::size_t>(at), 2);
        uint8_t* cell = screen_bytes() + at;
        cell[0] = static_cast<uint8_t>(ch);
        cell[1] = g_con.attr;
        return;
    }
    Registers r;
    // The BIOS counts rows and columns from 0, row in the high byte. Its cursor is set for every
    // character because g_con holds the real position.
    r.dx = static_cast<uint16_t>((g_con.y - 1) << 8 | (g_con.x - 1));
    bios(video_bios::kSetCursor, r);
    r = Registers{};
    // This assignment clears the high byte of AX, so the service number has to go in afterwards,
    // as bios() does.
    r.ax = static_cast<uint8_t>(ch);
    r.bx = g_con.attr;
    r.cx = 1;
    bios(video_bios::kWriteCharAttr, r);
}

void scroll_window() {
    Registers r;
    r.ax = 1;
    // The attribute in the high byte colours the row that the scroll blanks.
    r.bx = static_cast<uint16_t>(g_con.attr << 8);
    r.cx = 0;
    r.dx = static_cast<uint16_t>((kRows - 1) << 8 | (kColumns - 1));
    bios(video_bios::kScrollUp, r);
}

void line_feed() {
    if (g_con.y < kRows) ++g_con.y;
    else scroll_window();
}

// Takes the next key from the buffer; Ctrl-Break ends the program here.
keyboard::Key next_key() {
    keyboard::wait_for_key();
    keyboard::Key k = keyboard::pop();
    if (k.brk) HALT(kBreakExitCode);
    return k;
}

}  // namespace

ConsoleState& state() { return g_con; }

void CONSOLE_START() {
    DIRECTVIDEO = true;
    g_con = ConsoleState{};
}

void GOTOXY(int X, int Y) {
    if (X < 1 || X > kColumns || Y < 1 || Y > kRows) return;
    g_con.x = X;
    g_con.y = Y;
}

int WHEREX() { return g_con.x; }
int WHEREY() { return g_con.y; }
// Only the low nibble changes, so the background stays; COLOR 20 gives 20 & 15 = 4.
void TEXTCOLOR(int COLOR) { g_con.attr = static_cast<uint8_t>((g_con.attr & 0xF0) | (COLOR & 15)); }
int TEXTATTR() { return g_con.attr; }

void WRITECHAR(char ch) {
    switch (ch) {
        case kEnter: g_con.x = 1; return;
        case kLineFeed: line_feed(); return;
        case kBackspace:
            if (g_con.x > 1) --g_con.x;
            return;
        case kBell: return;
        default: break;
    }
    put_cell(ch);
    // The wrap comes at once, not with the next character: one written at column 80 of row 25
    // scrolls the window.
    if (++g_con.x > kColumns) {
        g_con.x = 1;
        line_feed();
    }
}

void WRITE(const char* text, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i) WRITECHAR(text[i]);
}
void WRITE(const char* text) { WRITE(text, std::strlen(text)); }

void WRITELN(const char* text) {
    WRITE(text);
    WRITECHAR(kEnter);
    WRITECHAR(kLineFeed);
}

void WRITEINT(long value) {
    char digits[24];
    int n = std::snprintf(digits, sizeof digits, "%ld", value);
    WRITE(digits, static_cast<std::size_t>(n));
}

char READKEY() {
    // The owed scan code goes out before the buffer is looked at, so the two halves of an extended
    // key stay together.
    if (g_con.pending_scan) {
        g_con.pending_scan = false;
        return static_cast<char>(g_con.scan);
    }
    keyboard::Key k = next_key();
    if (k.ch == 0) {
        g_con.pending_scan = true;
        g_con.scan = k.scan;
    }
    return static_cast<char>(k.ch);
}

bool KEYPRESSED() {
    // An owed scan code counts as a waiting key, even with the buffer empty.
    if (g_con.pending_scan) return true;
    keyboard::poll();
    if (!keyboard::empty() && keyboard::peek().brk) {
        keyboard::pop();
        HALT(kBreakExitCode);
    }
    return !keyboard::empty();
}

void WAITKEY() {
    while (!KEYPRESSED()) keyboard::wait_for_key();
}

namespace {

// The common line editor; `echo` shows the line after every change.
template <typename Echo>
std::size_t read_line(char* line, std::size_t cap, Echo echo) {
    // Needs cap of at least 1, as the terminator is stored before any key is read.
    std::size_t len = 0;
    line[0] = '\0';
    for (;;) {
        char ch = READKEY();
        if (ch == 0) {
            READKEY();  // extended keys have no place in a line
            continue;
        }
        if (ch == kEnter) return len;
        if (ch == kBackspace) {
            if (len == 0) continue;
            line[--len] = '\0';
            echo(len, ch);
            continue;
        }
        // The cast keeps codes 128 to 255 from counting as negative. With cap 5, a fifth character
        // is dropped, since 4 + 1 >= 5.
        if (static_cast<unsigned char>(ch) < 32 || len + 1 >= cap) continue;
        line[len++] = ch;
        line[len] = '\0';
        echo(len, ch);
    }
}

}  // namespace

std::size_t READLN(char* line, std::size_t cap) {
    std::size_t len = read_line(line, cap, [](std::size_t, char ch) {
        if (ch == kBackspace) {
            // Backspace only moves the cursor, so a blank wipes the character and a second
            // backspace returns.
            WRITE("\b \b");
        } else {
            WRITECHAR(ch);
        }
    });
    WRITECHAR(kEnter);
    WRITECHAR(kLineFeed);
    return len;
}

std::size_t READLN_FIELD(char* line, std::size_t cap, int field) {
    const int x = g_con.x, y = g_con.y;
    return read_line(line, cap, [&](std::size_t len, char) {
        // With field 5 and 8 characters typed, first is 3 and characters 3 to 7 show.
        std::size_t first = len > static_cast<std::size_t>(field) ? len - field : 0;
        GOTOXY(x, y);
        for (int i = 0; i < field && g_con.x <= kColumns; ++i) {
            std::size_t at = first + static_cast<std::size_t>(i);
            // Unlike WRITECHAR, put_cell neither wraps nor scrolls, so the loop advances the
            // column itself.
            put_cell(at < len ? line[at] : ' ');
            ++g_con.x;
        }
        GOTOXY(x + static_cast<int>(len - first < static_cast<std::size_t>(field) ? len - first : field), y);
    });
}

}  // namespace platform::crt
