// PNG files through libpng: the palette PNGs through its own writer, whose
// errors are caught at its one setjmp (the C++ buffers live with the caller,
// outside the jump); the RGB ones through its simplified API.
#include "host/display/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "host/display/libpng/libpng_calls.h"
#include "host/display/libpng/png_fault.h"

namespace host {
namespace {

// Turns pictures into PNG data in two ways, each starting with open_libpng before any other libpng
// work. encode_indexed_png fills a Job and passes its address to encode, which sets up libpng,
// packs the rows and lets write_data append the finished bytes to the caller's vector. Both
// write_png overloads end in write_rgb, which gives the whole RGB buffer to libpng in one call.
// Failures come back as false with a reason in the string argument.
constexpr int kColours = platform::kColourCount;
// Two pixels share a byte at this depth, which the size of Job's row and the packing loop in
// encode both count on.
constexpr int kBitsPerPixel = 4;

struct Job {
    PngFault fault;  // libpng's error pointer
    const ColourNumbers* picture = nullptr;
    std::vector<uint8_t>* out = nullptr;
    std::vector<uint8_t> row;
};

void write_data(png_structp png, png_bytep data, png_size_t length) {
    Job* job = static_cast<Job*>(png_get_io_ptr(png));
    job->out->insert(job->out->end(), data, data + length);
}

// Nothing to do for bytes kept in memory, but it must be passed: given a null flush function,
// libpng uses its default one, which treats the io pointer as a FILE.
void flush_data(png_structp) {}

bool encode(Job* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job->fault, keep_png_fault, ignore_png_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in a libpng call below returns here with a nonzero value. png and info are not
    // changed between this point and their destruction, so they still hold after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const ColourNumbers& p = *job->picture;
    png_set_write_fn(png, job, write_data, flush_data);
    if (p.fast) {
        // As libpng's simplified writer does when asked to be fast.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
        png_set_compression_level(png, 3);
    }
    // Must come before png_set_PLTE, which checks the number of entries against the colour type
    // and depth stored here.
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), kBitsPerPixel,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color plte[kColours];
    for (int k = 0; k < kColours; ++k) plte[k] = {(*p.colours)[k].r, (*p.colours)[k].g, (*p.colours)[k].b};
    png_set_PLTE(png, info, plte, kColours);
    png_byte alpha[kColours];
    if (p.transparent != kNoTransparent) {
        std::memset(alpha, 0xFF, sizeof alpha);
        alpha[p.transparent] = 0;
        // Entries past the end of tRNS count as opaque, so the list stops at the transparent one:
        // for number 5 it holds six values, five of 255 and then 0.
        png_set_tRNS(png, info, alpha, p.transparent + 1, nullptr);
    }
    png_write_info(png, info);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* src = p.numbers + static_cast<std::size_t>(y) * p.width;
        // The left pixel takes the high four bits: 3 then 12 gives 0x3C. With an odd width the
        // last low half is 0. Numbers must be 0 to 15, or they spill into their neighbour.
        for (int x = 0; x < p.width; x += 2)
            job->row[x / 2] = static_cast<uint8_t>(src[x] << 4 | (x + 1 < p.width ? src[x + 1] : 0));
        png_write_row(png, job->row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Hands the picture to libpng and flushes the stream.
bool write_rgb(std::FILE* out, const std::string& path, const Image& image, std::string& error) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = PNG_FORMAT_RGB;
    // A stride of 0 means rows packed without gaps, width * 3 bytes each; the buffer must hold
    // height of them, since libpng is not told its length.
    if (!png_image_write_to_stdio(&img, out, 0, image.rgb.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + img.message;
        return false;
    }
    // Buffered bytes may fail to reach the disk only now, and FileCloser drops the result of
    // fclose, so the failure has to be caught here.
    if (std::fflush(out) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool encode_indexed_png(const ColourNumbers& picture, std::vector<uint8_t>& out, std::string& why) {
    if (!open_libpng(why)) {
        why = "cannot make the PNG: " + why;
        return false;
    }
    Job job;
    job.picture = &picture;
    job.out = &out;
    // Rounded up for odd widths: 5 pixels need 3 bytes, 320 need 160.
    job.row.assign(static_cast<std::size_t>(picture.width + 1) / 2, 0);
    // write_data only appends, so old contents would end up in front of the signature.
    out.clear();
    if (encode(&job)) return true;
    why = std::string("cannot make the PNG: ") + job.fault.message;
    return false;
}

bool write_png(const std::string& path, const Image& image, std::string& error) {
    // Done before fopen, whose "wb" would already have emptied an existing file if libpng then
    // failed to open.
    if (!open_libpng(error)) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    return write_rgb(f.get(), path, image, error);
}

// The stream is flushed but left open; closing it stays with the caller.
bool write_png(std::FILE* out, const std::string& path, const Image& image, std::string& error) {
    if (!open_libpng(error)) {
        error = "cannot write " + path + ": " + error;
        return false;
    }
    return write_rgb(out, path, image, error);
}

}  // namespace host
