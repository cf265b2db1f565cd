// The console: window, cursor, colour, BIOS or direct output, and keyboard input.
#include "platform/console.h"

#include <cstdio>
#include <cstring>

#include "platform/display.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/halt.h"
#include "platform/memory.h"
#include "platform/registers.h"
#include "platform/video_bios.h"

namespace platform::crt {

bool DIRECTVIDEO = true;

namespace {

constexpr int kColumns = kTextColumns;
constexpr int kRows = kTextRows;
constexpr int kBreakExitCode = 255;
constexpr char kBackspace = 8, kEnter = 13, kLineFeed = 10, kBell = 7;

int g_x = 1, g_y = 1;       // cursor, from 1
uint8_t g_attr = 0x07;
bool g_pending_scan = false;
uint8_t g_scan = 0;

void bios(uint8_t service, Registers& r) {
    r.set_ah(service);
    INTR(kVideoInterrupt, r);
}

void put_cell(char ch) {
    if (DIRECTVIDEO) {
        uint8_t* cell = screen_memory() + 2 * ((g_y - 1) * kColumns + (g_x - 1));
        cell[0] = static_cast<uint8_t>(ch);
        cell[1] = g_attr;
        return;
    }
    Registers r;
    r.dx = static_cast<uint16_t>((g_y - 1) << 8 | (g_x - 1));
    bios(video_bios::kSetCursor, r);
    r = Registers{};
    r.ax = static_cast<uint8_t>(ch);
    r.bx = g_attr;
    r.cx = 1;
    bios(video_bios::kWriteCharAttr, r);
}

void scroll_window() {
    Registers r;
    r.ax = 1;
    r.bx = static_cast<uint16_t>(g_attr << 8);
    r.cx = 0;
    r.dx = static_cast<uint16_t>((kRows - 1) << 8 | (kColumns - 1));
    bios(video_bios::kScrollUp, r);
}

void line_feed() {
    if (g_y < kRows) ++g_y;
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

void CONSOLE_START() {
    DIRECTVIDEO = true;
    g_x = g_y = 1;
    g_attr = 0x07;
    g_pending_scan = false;
}

void GOTOXY(int X, int Y) {
    if (X < 1 || X > kColumns || Y < 1 || Y > kRows) return;
    g_x = X;
    g_y = Y;
}

int WHEREX() { return g_x; }
int WHEREY() { return g_y; }
void TEXTCOLOR(int COLOR) { g_attr = static_cast<uint8_t>((g_attr & 0xF0) | (COLOR & 15)); }
int TEXTATTR() { return g_attr; }

void WRITECHAR(char ch) {
    switch (ch) {
        case kEnter: g_x = 1; return;
        case kLineFeed: line_feed(); return;
        case kBackspace: if (g_x > 1) --g_x; return;
        case kBell: return;
        default: break;
    }
    put_cell(ch);
    if (++g_x > kColumns) {
        g_x = 1;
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
    if (g_pending_scan) {
        g_pending_scan = false;
        return static_cast<char>(g_scan);
    }
    keyboard::Key k = next_key();
    if (k.ch == 0) {
        g_pending_scan = true;
        g_scan = k.scan;
    }
    return static_cast<char>(k.ch);
}

bool KEYPRESSED() {
    if (g_pending_scan) return true;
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
    const int x = g_x, y = g_y;
    return read_line(line, cap, [&](std::size_t len, char) {
        std::size_t first = len > static_cast<std::size_t>(field) ? len - field : 0;
        GOTOXY(x, y);
        for (int i = 0; i < field && g_x <= kColumns; ++i) {
            std::size_t at = first + static_cast<std::size_t>(i);
            put_cell(at < len ? line[at] : ' ');
            ++g_x;
        }
        GOTOXY(x + static_cast<int>(len - first < static_cast<std::size_t>(field) ? len - first : field), y);
    });
}

}  // namespace platform::crt
