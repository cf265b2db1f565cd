// A sprite in a link: base64url against coreutils' base64, the fragment
// read back as written, every kind of bad link refused with its reason, and
// `mosaiko convert --link` printing the link the codec reads.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/convert/base64url.h"
#include "host/convert/editor_files.h"
#include "host/convert/sprite_link.h"
#include "support/machine.h"
#include "support/sprites.h"

using namespace host::convert;
using namespace testing_support;

namespace {

// What coreutils makes of the bytes as base64url: the independent reference.
std::string coreutils_base64url(const std::vector<uint8_t>& bytes) {
    TempDir dir;
    // The shell below opens this file by its bare name, so the temporary folder has to be the
    // working folder for as long as dir lives.
    dir.write("in", bytes);
    std::string err, out;
    // -w0 keeps base64 from breaking long output into lines, the first tr swaps the two characters
    // in which base64url differs, and the second drops the padding. The status checked is that of
    // the last command in the pipe.
    EXPECT_EQ(run_program("sh", {"-c", "base64 -w0 < in | tr '+/' '-_' | tr -d '='"}, &err, &out), 0) << err;
    return out;
}

// The standard fixes this generator's output, so a length and a seed give the same bytes on each
// platform and a failing case can be run again.
std::vector<uint8_t> random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> b(n);
    for (uint8_t& v : b) v = static_cast<uint8_t>(gen());
    return b;
}

std::vector<uint8_t> every_byte_value() {
    std::vector<uint8_t> b(256);
    for (int k = 0; k < 256; ++k) b[k] = static_cast<uint8_t>(k);
    return b;
}

TEST(Base64Url, EncodesAsCoreutilsDoesAndDecodesBack) {
    // The last two literal cases bring out both characters that differ from plain base64: FB FF
    // encodes as -_8, and FB EF BE is four groups of six bits worth 62, so ----.
    std::vector<std::vector<uint8_t>> cases = {{}, {0}, {0xFF}, {0xFB, 0xFF}, {0xFB, 0xEF, 0xBE}, every_byte_value()};
    // Lengths 1 to 9 leave the remainders 0, 1 and 2 by three, three times each, so a full last
    // group and both kinds of short one are covered.
    for (std::size_t n = 1; n <= 9; ++n) cases.push_back(random_bytes(n, static_cast<unsigned>(n)));
    // As many bytes as 16 pictures of 140, the most a link may hold.
    cases.push_back(random_bytes(16 * 140, 7));
    for (const std::vector<uint8_t>& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        std::string text = base64url_encode(bytes);
        EXPECT_EQ(text, coreutils_base64url(bytes));
        std::vector<uint8_t> back;
        std::string why;
        // A failed decode ends the test here, since back would then hold nothing worth comparing.
        ASSERT_TRUE(base64url_decode(text, back, why)) << why;
        EXPECT_EQ(back, bytes);
    }
}

TEST(Base64Url, TextThatIsNotBase64UrlIsRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Positions in the messages count from 1. Five characters are a full group of four plus six
    // bits, less than a byte. AB is 12 bits, one byte and four spare bits, and B leaves the spare
    // bits at 0001; AAB has two spare bits, left at 01. Spare bits must be zero, so that no two
    // texts decode to the same bytes.
    const Case cases[] = {
        {"AAAA+AAA", "not base64url: character 5 is not a letter, a digit, '-' or '_'"},
        {"AA/A", "not base64url: character 3 is not a letter, a digit, '-' or '_'"},
        {"AAA=", "not base64url: character 4 is not a letter, a digit, '-' or '_'"},
        {"AA A", "not base64url: character 3 is not a letter, a digit, '-' or '_'"},
        {"AAAAA", "not base64url: a length of 5 characters encodes no whole number of bytes"},
        {"AB", "not base64url: its last character has bits set beyond the last byte"},
        {"AAB", "not base64url: its last character has bits set beyond the last byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> out;
        std::string why;
        EXPECT_FALSE(base64url_decode(c.text, out, why));
        EXPECT_EQ(why, c.why);
    }
}

// Frames as the editor saves them, of random sprites.
std::vector<std::vector<uint8_t>> saved_frames(std::size_t count) {
    // One editor saves all the frames. Frame k comes from seed 100 + k, so the first picture is
    // random_sprite(100) whatever the count, which the PNG test further down relies on.
    EditorMachine machine;
    std::vector<std::vector<uint8_t>> frames;
    for (std::size_t k = 0; k < count; ++k)
        frames.push_back(machine.write(Format::Gra, random_sprite(static_cast<unsigned>(100 + k)), ""));
    return frames;
}

Palette sample_palette() {
    Palette p;
    // The largest red is 16 * 15 + 15 = 255, so nothing overflows a byte. The three channels run
    // differently, so swapped channels or colours out of order show up: colour 0 is 0fff00 and
    // colour 15 is fff02d.
    for (int k = 0; k < 16; ++k)
        p[k] = {static_cast<uint8_t>(16 * k + 15), static_cast<uint8_t>(255 - k), static_cast<uint8_t>(3 * k)};
    return p;
}

bool same(const Palette& a, const Palette& b) {
    for (int k = 0; k < 16; ++k)
        if (a[k].r != b[k].r || a[k].g != b[k].g || a[k].b != b[k].b) return false;
    return true;
}

TEST(SpriteLinks, AFragmentReadsBackAsWrittenAndItsFramesLoad) {
    struct Case {
        std::size_t frames;
        int fps;
        bool palette;
    };
    // A rate of 0 stands for no rate: the parser refuses fps=0, so such a link must be written
    // without that part and still read back as 0. Sixteen frames and 100 are the upper limits, 1
    // the lowest rate a link can name.
    for (Case c : {Case{1, 0, false}, Case{4, 12, false}, Case{16, 100, true}, Case{2, 1, true}}) {
        SCOPED_TRACE(c.frames);
        SpriteLink link;
        link.frames = saved_frames(c.frames);
        link.fps = c.fps;
        if (c.palette) link.palette = sample_palette();
        // The address already has a fragment, which the new one must replace and not follow.
        std::string address = sprite_link("https://example.org/mosaiko/#old", link);
        // Searching backwards from position 0 can match only at the start, so this checks a
        // prefix.
        EXPECT_EQ(address.rfind("https://example.org/mosaiko/#s=", 0), 0u) << address;
        EXPECT_TRUE(looks_like_sprite_link(address));
        SpriteLink back;
        std::string why;
        ASSERT_TRUE(parse_link_fragment(fragment_of(address), back, why)) << why;
        EXPECT_EQ(back.frames, link.frames);
        EXPECT_EQ(back.fps, c.fps);
        // Has to be an ASSERT: the next check dereferences the optional.
        ASSERT_EQ(back.palette.has_value(), c.palette);
        if (c.palette) {
            EXPECT_TRUE(same(*back.palette, sample_palette()));
        }
        // Equal bytes show only that the codec agrees with itself; here the editor's own reader
        // has to take the frames too.
        EditorMachine machine;
        EXPECT_TRUE(check_link_frames(machine, back, why)) << why;
    }
}

TEST(SpriteLinks, OnlyAddressesWithPicturesInTheirFragmentAreLinks) {
    // A link needs one of the schemes http, https or file, and an s= part in its fragment, which
    // need not come first.
    EXPECT_TRUE(looks_like_sprite_link("http://host/#s=AAAA"));
    EXPECT_TRUE(looks_like_sprite_link("file:///srv/index.html#fps=3&s=AAAA"));
    EXPECT_FALSE(looks_like_sprite_link("https://host/page#top"));
    // Here s= stands in the path, as there is no fragment at all.
    EXPECT_FALSE(looks_like_sprite_link("https://host/s=AAAA"));
    // Without a scheme this is a file's path, and a folder or file name may well hold a # and s=.
    EXPECT_FALSE(looks_like_sprite_link("pictures/#s=AAAA.GRA"));
    EXPECT_FALSE(looks_like_sprite_link("ftp://host/#s=AAAA"));
}

TEST(SpriteLinks, EveryKindOfBadLinkIsRefusedWithItsReason) {
    // A picture of 140 bytes is 46 groups of three and two bytes over, so this text is 46 * 4 + 3
    // = 187 characters. The cases below count on that: an added = is character 188, the first 184
    // characters are 138 bytes, and four more make 143.
    const std::string one = base64url_encode(saved_frames(1)[0]);
    std::vector<uint8_t> seventeen;
    // Seventeen pictures encode to 3174 characters, well under the 8192 a fragment may have, so it
    // is the count that gets refused and not the length.
    for (const std::vector<uint8_t>& f : saved_frames(17)) seventeen.insert(seventeen.end(), f.begin(), f.end());
    const std::string palette(96, 'a');
    struct Case {
        std::string fragment;
        std::string why;
    };
    // Colours count from 0, so digits 90 to 95 are colour 15. The # case drops one digit to stay
    // at 96 characters, which takes it past the length check to the digits of colour 0. In the
    // last case the 3 added to the length is for s= and the &.
    const Case cases[] = {
        {"", "the link holds no pictures (no s=)"},
        {"fps=4", "the link holds no pictures (no s=)"},
        {"s=", "the link holds no picture"},
        {"s=" + one.substr(0, 20) + "+" + one.substr(21),
         "the pictures are not base64url: character 21 is not a letter, a digit, '-' or '_'"},
        {"s=" + one + "=", "the pictures are not base64url: character 188 is not a letter, a digit, '-' or '_'"},
        {"s=" + one.substr(0, 184), "the pictures are 138 bytes, not a whole number of .GRA files of 140"},
        {"s=" + one + "AAAA", "the pictures are 143 bytes, not a whole number of .GRA files of 140"},
        {"s=" + base64url_encode(seventeen), "the link holds 17 pictures, and at most 16 are taken"},
        {"s=" + one + "&fps=0", "fps is a number from 1 to 100, not \"0\""},
        {"s=" + one + "&fps=101", "fps is a number from 1 to 100, not \"101\""},
        {"s=" + one + "&fps=", "fps is a number from 1 to 100, not \"\""},
        {"s=" + one + "&fps=ten", "fps is a number from 1 to 100, not \"ten\""},
        {"s=" + one + "&p=" + palette.substr(1),
         "the palette is 16 colours of six hexadecimal digits (96 digits), not 95 characters"},
        {"s=" + one + "&p=" + palette.substr(0, 90) + "00000g",
         "the palette's colour 15 is not six hexadecimal digits"},
        {"s=" + one + "&p=#" + palette.substr(1), "the palette's colour 0 is not six hexadecimal digits"},
        {"s=" + one + "&s=" + one, "the link gives its pictures twice"},
        {"s=" + one + "&fps=2&fps=2", "the link gives fps twice"},
        {"s=" + one + "&p=" + palette + "&p=" + palette, "the link gives its palette twice"},
        {"s=" + one + "&zoom=4", "the link has a part it does not know: \"zoom\""},
        {"s=" + one + "&" + std::string(8 * 1024, 'x'), "the link's fragment is " +
                                                            std::to_string(one.size() + 3 + 8 * 1024) +
                                                            " bytes, over the 8192 a link may have"},
    };
    for (const Case& c : cases) {
        // The longest fragment is over 8 KB, so the trace shows just its start.
        SCOPED_TRACE(c.fragment.substr(0, 80));
        SpriteLink out;
        std::string why;
        EXPECT_FALSE(parse_link_fragment(c.fragment, out, why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(SpriteLinks, AFrameTheEditorWouldNotLoadIsFoundByItsReader) {
    SpriteLink link;
    link.frames = saved_frames(3);
    // The frame keeps its 140 bytes, so its length gives nothing away and only reading the header
    // finds the damage. The message counts pictures from 1, so index 1 is picture 2.
    link.frames[1][0] = 0xFF;  // the header's width, in bits
    link.frames[1][1] = 0x7F;
    std::string why;
    EditorMachine machine;
    EXPECT_FALSE(check_link_frames(machine, link, why));
    // Just the start of the message is compared; what the brackets hold is left open.
    EXPECT_EQ(why.rfind("picture 2 is not a .GRA the editor loads: a .GRA header (", 0), 0u) << why;
}

// A folder of .GRA files as the editor saves them, and the bytes of all of
// them one after another.
struct SavedPictures {
    // The files live as long as this member, so the struct has to outlive each run that names
    // them.
    TempDir dir;
    std::vector<std::string> names;
    std::vector<uint8_t> joined;
    explicit SavedPictures(std::size_t count) {
        std::vector<std::vector<uint8_t>> frames = saved_frames(count);
        for (std::size_t k = 0; k < count; ++k) {
            names.push_back("f" + std::to_string(k) + ".GRA");
            dir.write(names.back(), frames[k]);
            joined.insert(joined.end(), frames[k].begin(), frames[k].end());
        }
    }
};

TEST(ConvertLink, PrintsTheLinkOfItsInputsAsTheCodecAndCoreutilsMakeIt) {
    SavedPictures pics(3);
    std::string hex;
    for (const platform::Rgb& c : sample_palette()) {
        char line[8];
        std::snprintf(line, sizeof line, "%02x%02x%02x", c.r, c.g, c.b);
        // Each colour takes seven characters, six digits and a line break; the loop that builds
        // the expected p= part steps by seven to leave the breaks out.
        hex += std::string(line) + "\n";
    }
    pics.dir.write("mine.hex", {hex.begin(), hex.end()});
    std::vector<std::string> args = {"convert",   "--link",  "https://example.org/edit/", "--fps", "8",
                                     "--palette", "mine.hex"};
    args.insert(args.end(), pics.names.begin(), pics.names.end());
    std::string err, out;
    ASSERT_EQ(run_binary(args, &err, &out), 0) << err;
    EXPECT_EQ(err, "");
    // The parts must come in the order s, fps, p. The pictures are encoded by coreutils, so a
    // mistake shared by the converter and the codec would still show.
    EXPECT_EQ(
        out, "https://example.org/edit/#s=" + coreutils_base64url(pics.joined) + "&fps=8&p=" + [&] {
            std::string all;
            for (std::size_t at = 0; at < hex.size(); at += 7) all += hex.substr(at, 6);
            return all;
        }() + "\n");
    SpriteLink link;
    std::string why;
    // The last character of the output is the line break, which is not part of the link.
    ASSERT_TRUE(parse_link_fragment(fragment_of(out.substr(0, out.size() - 1)), link, why)) << why;
    ASSERT_EQ(link.frames.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(link.frames[k], pics.dir.read(pics.names[k]));
    EXPECT_EQ(link.fps, 8);
    ASSERT_TRUE(link.palette.has_value());
    EXPECT_TRUE(same(*link.palette, sample_palette()));
}

TEST(ConvertLink, APictureOfAnyFormatGoesInAsTheEditorSavesIt) {
    SavedPictures pics(1);
    // Seed 100 is also the seed of the first saved frame, so pic.png and f0.GRA show the same
    // picture and must give the same link.
    pics.dir.write("pic.png", rgb_png_of(random_sprite(100), machine_palette()));
    std::string from_gra, from_png, err;
    ASSERT_EQ(run_binary({"convert", "--link", "file:///srv/m.html#old", "f0.GRA"}, &err, &from_gra), 0) << err;
    ASSERT_EQ(run_binary({"convert", "--link", "file:///srv/m.html", "pic.png"}, &err, &from_png), 0) << err;
    EXPECT_EQ(from_gra, "file:///srv/m.html#s=" + base64url_encode(pics.joined) + "\n");
    EXPECT_EQ(from_png, from_gra);
}

TEST(ConvertLink, BadLinkCommandsAreRefusedAndAnUnreadableInputPrintsNoLink) {
    SavedPictures pics(17);
    std::vector<std::string> seventeen = {"--link", "https://example.org/", "--fps", "4"};
    seventeen.insert(seventeen.end(), pics.names.begin(), pics.names.end());
    using Args = std::vector<std::string>;
    // Each of these is a usage error with status 2, found from the command line alone: a scheme
    // not taken, no scheme, no input, an output option that clashes with --link, a rate of 0, and
    // 17 named inputs.
    const std::vector<Args> refused = {
        Args{"--link", "ftp://example.org/", "f0.GRA"},
        Args{"--link", "example.org", "f0.GRA"},
        Args{"--link", std::string("https://example.org/")},
        Args{"--link", "https://example.org/", "--to", "png", "f0.GRA"},
        Args{"--link", "https://example.org/", "--gif", "a.gif", "f0.GRA"},
        Args{"--link", "https://example.org/", "--fps", "0", "f0.GRA"},
        seventeen,
    };
    for (const std::vector<std::string>& c : refused) {
        SCOPED_TRACE(c[1] + " " + c.back());
        std::vector<std::string> args = {"convert"};
        args.insert(args.end(), c.begin(), c.end());
        std::string err, out;
        EXPECT_EQ(run_binary(args, &err, &out), 2);
        EXPECT_EQ(err.rfind("mosaiko convert: ", 0), 0u) << err;
        // Exactly one line break means a single line of error.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(out, "");
    }
    pics.dir.write("short.GRA", {1, 2, 3});
    std::string err, out;
    // The first input is good, yet no link to part of the pictures may come out. The file has 3 of
    // its 140 bytes, hence 137 missing.
    EXPECT_EQ(run_binary({"convert", "--link", "https://example.org/", "f0.GRA", "short.GRA"}, &err, &out), 1);
    EXPECT_EQ(err, "mosaiko convert: short.GRA: too short by 137 bytes\n");
    EXPECT_EQ(out, "");
    // The pattern matches f0 to f16 but not short.GRA. The same 17 pictures named one by one are a
    // usage error with status 2; found through a pattern they end with status 1.
    EXPECT_EQ(run_binary({"convert", "--link", "https://example.org/", "f*.GRA"}, &err, &out), 1);
    EXPECT_EQ(err, "mosaiko convert: --link takes at most 16 pictures, and 17 were found\n");
    EXPECT_EQ(out, "");
}

}  // namespace
