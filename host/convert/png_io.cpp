// libpng's own reading, its errors caught at its one setjmp; the C++ buffers
// live with the caller, outside the jump.
#include "host/convert/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace host::convert {
namespace {

static_assert(kMostSide == PNG_USER_WIDTH_MAX && kMostSide == PNG_USER_HEIGHT_MAX);

constexpr std::size_t kMessageBytes = 200;
// The most one of libpng's allocations may take. A chunk's header of a few
// bytes can declare 2 GB of data, which libpng allocates before it reads
// them; past the cap the allocation fails and the file is refused (or the
// ancillary chunk skipped). Row buffers are far smaller: the picture's size
// is checked first.
constexpr png_alloc_size_t kAllocationMax = 64 << 20;

struct Job {
    char message[kMessageBytes] = "";
    const Palette* palette = nullptr;  // the colours of the colour numbers
    const std::vector<uint8_t>* in = nullptr;
    std::size_t read_pos = 0;
    std::size_t max_pixels = 0;
    bool ignore_checksums = false;
    bool by_index = false;
    bool indexed = false;
    std::size_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // one byte a pixel (indexed) or four (RGBA)
    std::vector<png_bytep> rows;
};

void on_error(png_structp png, png_const_charp message) {
    Job* job = static_cast<Job*>(png_get_error_ptr(png));
    std::snprintf(job->message, kMessageBytes, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void read_data(png_structp png, png_bytep data, png_size_t length) {
    Job* job = static_cast<Job*>(png_get_io_ptr(png));
    if (job->in->size() - job->read_pos < length) png_error(png, "the file ends early");
    std::memcpy(data, job->in->data() + job->read_pos, length);
    job->read_pos += length;
}

// Whether each palette entry has the colour of the same colour number, as
// in the PNGs this converter writes; another program may order the same
// colours otherwise.
bool entries_are_colour_numbers(const png_color* plte, int entries, const Palette& palette) {
    for (int k = 0; k < entries; ++k)
        if (plte[k].red != palette[k].r || plte[k].green != palette[k].g || plte[k].blue != palette[k].b) return false;
    return true;
}

png_voidp capped_malloc(png_structp, png_alloc_size_t size) {
    return size > kAllocationMax ? nullptr : std::malloc(size);
}

void capped_free(png_structp, png_voidp p) { std::free(p); }

bool decode(Job* job) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, job, on_error, on_warning, nullptr,
                                               capped_malloc, capped_free);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job, read_data);
    if (job->ignore_checksums) png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    job->width = png_get_image_width(png, info);
    job->height = png_get_image_height(png, info);
    if (job->width * job->height > job->max_pixels) {
        // No C++ object may live across the jump: the text is made in the job's buffer.
        std::snprintf(job->message, kMessageBytes, "%zu x %zu is more than the %zu pixels a picture may have",
                      job->width, job->height, job->max_pixels);
        png_longjmp(png, 1);
    }
    png_colorp plte = nullptr;
    int entries = 0;
    job->indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                   png_get_PLTE(png, info, &plte, &entries) != 0 && entries <= kColours &&
                   (job->by_index || entries_are_colour_numbers(plte, entries, *job->palette));
    if (job->indexed) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    std::size_t channels = job->indexed ? 1 : 4;
    if (png_get_rowbytes(png, info) != job->width * channels) png_error(png, "unexpected row layout");
    job->pixels.resize(job->width * job->height * channels);
    job->rows.resize(job->height);
    for (std::size_t y = 0; y < job->height; ++y) job->rows[y] = job->pixels.data() + y * job->width * channels;
    png_read_image(png, job->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

std::string position(std::size_t x, std::size_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

std::string colour_text(const uint8_t* rgba) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgba[0], rgba[1], rgba[2]);
    return text;
}

uint32_t packed(const uint8_t* rgba) { return uint32_t{rgba[0]} << 16 | uint32_t{rgba[1]} << 8 | rgba[2]; }

bool more_than_16_colours(const Job& job) {
    std::unordered_set<uint32_t> seen;
    for (std::size_t k = 0; k < job.pixels.size() && seen.size() <= kColours; k += 4)
        if (job.pixels[k + 3] != 0) seen.insert(packed(&job.pixels[k]));
    return seen.size() > kColours;
}

bool match_colours(const Job& job, const PngReading& how, Picture& out, std::string& why) {
    uint32_t wanted[kColours];
    for (int k = 0; k < kColours; ++k) wanted[k] = uint32_t{how.palette[k].r} << 16 | how.palette[k].g << 8 | how.palette[k].b;
    uint8_t clear = static_cast<uint8_t>(how.transparent == kNoTransparent ? 0 : how.transparent);
    uint32_t last = 0xFFFFFFFF;
    uint8_t last_colour = 0;
    for (std::size_t i = 0; i < job.width * job.height; ++i) {
        const uint8_t* px = &job.pixels[4 * i];
        if (px[3] == 0) {
            out.pixels[i] = clear;
            continue;
        }
        uint32_t c = packed(px);
        if (c != last) {
            int found = -1;
            for (int k = 0; k < kColours && found < 0; ++k)
                if (wanted[k] == c) found = k;
            if (found < 0 && how.nearest) found = nearest_colour(how.palette, px[0], px[1], px[2]);
            if (found < 0) {
                why = (more_than_16_colours(job) ? "more than 16 colours; " : "") + std::string("pixel ") +
                      position(i % job.width, i / job.width) + " has colour " + colour_text(px) +
                      ", which is not in the palette (--nearest takes the nearest)";
                return false;
            }
            last = c;
            last_colour = static_cast<uint8_t>(found);
        }
        out.pixels[i] = last_colour;
    }
    return true;
}

}  // namespace

bool png_can_hold(long long width, long long height, std::string& why) {
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > kMostSide || height > kMostSide)
        why = "too large: " + size + "; a side is at most " + std::to_string(kMostSide) + " pixels";
    else if (static_cast<unsigned long long>(width * height) > kMostPixels)
        why = "too large: " + size + " is more than the " + std::to_string(kMostPixels) + " pixels a picture may have";
    else
        return true;
    return false;
}

int nearest_colour(const Palette& palette, uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    long best_distance = -1;
    for (int k = 0; k < kColours; ++k) {
        long dr = r - palette[k].r, dg = g - palette[k].g, db = b - palette[k].b;
        long d = dr * dr + dg * dg + db * db;
        if (best_distance < 0 || d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

bool encode_png(const Picture& p, const Palette& palette, int transparent, std::vector<uint8_t>& out,
                std::string& why) {
    ColourNumbers numbers{p.width, p.height, p.pixels.data(), &palette};
    numbers.transparent = transparent;
    return encode_indexed_png(numbers, out, why);
}

bool decode_png(const std::vector<uint8_t>& bytes, const PngReading& how, Picture& out, std::string& why) {
    constexpr std::size_t kSignatureBytes = 8;
    if (bytes.size() < kSignatureBytes || png_sig_cmp(bytes.data(), 0, kSignatureBytes) != 0) {
        why = "not a PNG";
        return false;
    }
    Job job;
    job.in = &bytes;
    job.max_pixels = how.max_pixels;
    job.ignore_checksums = how.ignore_checksums;
    job.palette = &how.palette;
    job.by_index = how.by_index;
    if (!decode(&job)) {
        why = std::string("cannot read the PNG: ") + job.message;
        return false;
    }
    out = Picture(static_cast<int>(job.width), static_cast<int>(job.height));
    if (!job.indexed) return match_colours(job, how, out, why);
    for (std::size_t i = 0; i < job.pixels.size(); ++i) {
        if (job.pixels[i] >= kColours) {
            why = "pixel " + position(i % job.width, i / job.width) + " has index " + std::to_string(job.pixels[i]) +
                  ", beyond the 16 colours";
            return false;
        }
        out.pixels[i] = job.pixels[i];
    }
    return true;
}

}  // namespace host::convert
