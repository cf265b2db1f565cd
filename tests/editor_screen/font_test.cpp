// The two 8x8 fonts: the program's narrow MOS000 for codes 128..255 and the
// BIOS's full-width font for 0..127.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "editor/screen/mos000.h"
#include "platform/bios_font.h"

namespace {

using Glyph = std::array<uint8_t, 8>;

// The BIOS takes MOS000 by address and may be handed a writable table; the
// BIOS font is fixed.
static_assert(std::is_same_v<decltype(editor::MOS000), uint8_t[1024]>);
// Both tables hold 128 glyphs of 8 bytes, one byte per row, which makes 1024. The helpers below
// index by this layout, so a table of another size would put their reads in the wrong place.
static_assert(std::is_same_v<decltype(platform::kBiosFont), const uint8_t[1024]>);

// Bit 7 of a row byte is the leftmost pixel. The glyph is returned as a copy, so a test can blank
// out a row without changing the font.
Glyph glyph_at(const uint8_t* table, int index) {
    Glyph g{};
    for (int r = 0; r < 8; ++r) g[r] = table[8 * index + r];
    return g;
}

// Valid for codes 128..255 only, because the table starts at code 128. Code 193 is glyph 65, at
// byte 520.
Glyph mos(int code) { return glyph_at(editor::MOS000, code - 128); }
Glyph bios(int code) { return glyph_at(platform::kBiosFont, code); }

// ORs the rows together, so a bit is set when at least one row has a pixel in that column. The
// narrow A gives 0x60 | 0x90 | 0xF0 = 0xF0, the four left columns.
uint8_t columns(const Glyph& g) {
    uint8_t c = 0;
    for (uint8_t row : g) c |= row;
    return c;
}

bool is_blank(const Glyph& g) { return columns(g) == 0; }

// Columns from the leftmost to the rightmost set pixel.
int span(const Glyph& g) {
    uint8_t c = columns(g);
    if (c == 0) return 0;
    // The starting values are the wrong way round on purpose: the first set bit replaces both. Bit
    // 7 is column 0, so the narrow M with columns 0xF8 runs from 0 to 4 and spans 5. Empty columns
    // in between count as well.
    int left = 7, right = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (c & (1 << bit)) {
            left = std::min(left, 7 - bit);
            right = std::max(right, 7 - bit);
        }
    return right - left + 1;
}

// The glyph as rows of '#' and '.', for failure messages.
std::string art(const Glyph& g) {
    // The leading line break puts the drawing below the failure message, where its columns line
    // up.
    std::string s = "\n";
    for (uint8_t row : g) {
        for (int bit = 7; bit >= 0; --bit) s += (row >> bit) & 1 ? '#' : '.';
        s += '\n';
    }
    return s;
}

// The code for `c`, an ASCII character, in the narrow font.
int narrow_code(char c) { return static_cast<unsigned char>(c) + 128; }

// Glyphs whose rows are fixed exactly.
struct ExactGlyph {
    int code;
    Glyph rows;
};
// A sample to be matched byte for byte. Most other glyphs are held only to the shape rules of the
// later tests, so they can be redrawn within those rules.
const ExactGlyph kExact[] = {
    {129, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // blank
    {140, {0x60, 0x90, 0x90, 0xB0, 0xD0, 0x90, 0x90, 0x60}},  // full-height 0
    {144, {0x30, 0x50, 0x90, 0x90, 0xF0, 0x10, 0x10, 0x10}},  // full-height 4
    {160, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}},  // corner mark
    {166, {0x20, 0x50, 0x60, 0xB0, 0x90, 0x68, 0x00, 0x00}},  // &
    {174, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00}},  // .
    {180, {0x00, 0x00, 0x00, 0x40, 0xE0, 0x40, 0x00, 0x00}},  // plus in 4's place
    {191, {0x60, 0x90, 0x20, 0x40, 0x40, 0x00, 0x40, 0x00}},  // ?
    {193, {0x60, 0x90, 0x90, 0xF0, 0x90, 0x90, 0x90, 0x00}},  // A
    {205, {0x88, 0xD8, 0xA8, 0xA8, 0x88, 0x88, 0x88, 0x00}},  // M
    {231, {0x00, 0x00, 0xE0, 0xA0, 0xA0, 0xE0, 0x20, 0xE0}},  // g
    {255, {0x00, 0x20, 0x70, 0x88, 0x88, 0x88, 0xF8, 0x00}},  // house
};

// The two deliberate marks that reach into the rightmost columns.
const std::map<int, uint8_t> kBottomMarks = {{160, 0x03}, {171, 0x05}};

TEST(Mos000, FixedGlyphsAreExact) {
    for (const ExactGlyph& e : kExact) {
        SCOPED_TRACE("code " + std::to_string(e.code));
        EXPECT_EQ(mos(e.code), e.rows) << art(mos(e.code));
    }
}

TEST(Mos000, PlusSignCarriesItsBottomMark) {
    Glyph plus = mos(narrow_code('+'));
    EXPECT_EQ(plus[7], 0x05);
    // '+' is code 43 + 128 = 171. Without its bottom mark it must equal code 180, the place of
    // '4', which holds the same plus.
    plus[7] = 0;
    EXPECT_EQ(plus, mos(180)) << art(plus);
}

TEST(Mos000, UnusedCodesAreBlank) {
    for (auto [from, to] : {std::pair{128, 139}, std::pair{150, 159}})
        for (int code = from; code <= to; ++code) EXPECT_TRUE(is_blank(mos(code))) << "code " << code << art(mos(code));
}

TEST(Mos000, EveryCharacterIsDrawn) {
    for (int code = 140; code <= 149; ++code) EXPECT_FALSE(is_blank(mos(code))) << "code " << code;
    // Starts at 161 because the only pixels of code 160 are its corner mark.
    for (int code = 161; code <= 255; ++code) EXPECT_FALSE(is_blank(mos(code))) << "code " << code;
}

TEST(Mos000, GlyphsAreNarrowAndStartAtTheLeftColumn) {
    for (int code = 128; code <= 255; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        Glyph g = mos(code);
        auto mark = kBottomMarks.find(code);
        if (mark != kBottomMarks.end()) {
            EXPECT_EQ(g[7], mark->second);
            // The mark is checked exactly and then removed from the copy, so the column rules
            // below judge the rest of the glyph.
            g[7] = 0;
        }
        // The two rightmost columns stay empty, which leaves a gap between neighbouring
        // characters.
        EXPECT_EQ(columns(g) & 0x03, 0) << art(g);
        if (code != 160 && !is_blank(g)) {
            // Drawn glyphs must use the leftmost column, so text starts flush with its cell.
            EXPECT_NE(columns(g) & 0x80, 0) << art(g);
        }
    }
}

TEST(Mos000, FullHeightDigitsFillTheCell) {
    for (int digit = 0; digit <= 9; ++digit) {
        SCOPED_TRACE("digit " + std::to_string(digit));
        Glyph g = mos(140 + digit);
        // The full-height 5 is one row shorter than the other digits; the second loop requires its
        // last row to be empty.
        int last = digit == 5 ? 6 : 7;
        for (int r = 0; r <= last; ++r) EXPECT_NE(g[r] & 0xF0, 0) << "row " << r << art(g);
        for (int r = last + 1; r < 8; ++r) EXPECT_EQ(g[r], 0) << "row " << r << art(g);
    }
}

TEST(Mos000, OnlyDescendersReachTheLastRow) {
    constexpr std::string_view kDescenders = "gjpqy,;_";
    for (int c = 33; c <= 126; ++c) {
        int code = narrow_code(static_cast<char>(c));
        // The plus has pixels in the last row because of its mark, not because it descends. Code
        // 160 lies below this loop, which starts at 33 + 128 = 161.
        if (kBottomMarks.count(code)) continue;
        bool descends = kDescenders.find(static_cast<char>(c)) != std::string_view::npos;
        EXPECT_EQ(mos(code)[7] != 0, descends) << "'" << static_cast<char>(c) << "'" << art(mos(code));
    }
}

TEST(Mos000, LetterProportions) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        Glyph g = mos(narrow_code(c));
        EXPECT_TRUE(g[0] && g[6] && !g[7]) << "capital " << c << " is not seven rows" << art(g);
        // The conditional covers all three comparisons: M, W and V may span five columns, every
        // other capital four.
        EXPECT_LE(span(g), c == 'M' || c == 'W' || c == 'V' ? 5 : 4) << c << art(g);
    }
    // Letters with a stem or dot above the small body, such as b, i and t, are left out. Those
    // listed must leave rows 0 and 1 empty and begin in row 2.
    for (char c : std::string_view("acegmnopqrsuvwxyz")) {
        Glyph g = mos(narrow_code(c));
        EXPECT_TRUE(!g[0] && !g[1] && g[2]) << c << " does not start at the x-height" << art(g);
    }
}

TEST(Mos000, GlyphsAreDistinct) {
    for (auto [from, to] : {std::pair{140, 149}, std::pair{161, 254}}) {
        // A new map for each range, so a full-height digit is compared only with the other digits.
        // Within the second range, 171 and 180 differ by nothing but the bottom mark, so dropping
        // that mark would fail here.
        std::map<Glyph, int> seen;
        for (int code = from; code <= to; ++code) {
            auto [it, fresh] = seen.emplace(mos(code), code);
            EXPECT_TRUE(fresh) << "code " << code << " repeats code " << it->second;
        }
    }
}

TEST(BiosFont, SpaceIsBlank) { EXPECT_TRUE(is_blank(bios(' '))) << art(bios(' ')); }

TEST(BiosFont, PrintableGlyphsAreDrawnDistinctAndKeepTheRightMargin) {
    std::map<Glyph, int> seen;
    for (int c = 33; c <= 126; ++c) {
        SCOPED_TRACE(std::string("'") + static_cast<char>(c) + "'");
        Glyph g = bios(c);
        EXPECT_FALSE(is_blank(g));
        EXPECT_EQ(columns(g) & 0x01, 0) << art(g);
        // emplace keeps the earlier entry when the glyph is already there, so the message can name
        // the first character that has it.
        auto [it, fresh] = seen.emplace(g, c);
        EXPECT_TRUE(fresh) << "same as '" << static_cast<char>(it->second) << "'";
    }
}

TEST(BiosFont, CapitalsAreFullWidth) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        Glyph g = bios(c);
        EXPECT_TRUE(g[0] && g[6] && !g[7]) << "capital " << c << " is not seven rows" << art(g);
        EXPECT_GE(span(g), 5) << c << art(g);
        // M may be five columns wide in the narrow font and then needs at least six here; the
        // fixed minimum of five above would not ensure that.
        EXPECT_GT(span(g), span(mos(narrow_code(c)))) << c << " is no wider than the narrow one" << art(g);
    }
}

}  // namespace
