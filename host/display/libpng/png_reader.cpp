// libpng's own reading, its errors caught at its one setjmp; the C++ buffers
// live with the caller, outside the jump.
#include "host/display/png_reader.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "host/display/libpng/libpng_calls.h"
#include "host/display/libpng/png_fault.h"

namespace host {
namespace {

constexpr int kMostEntries = platform::kColourCount;
// The most one of libpng's allocations may take. A chunk's header of a few
// bytes can declare 2 GB of data, which libpng allocates before it reads
// them; past the cap the allocation fails and the file is refused (or the
// ancillary chunk skipped). Row buffers are far smaller: the picture's size
// is checked from its header before libpng sees the file.
constexpr png_alloc_size_t kAllocationMax = 64 << 20;

struct Job {
    PngFault fault;  // libpng's error pointer
    const PngPixelReading* how = nullptr;
    const std::vector<uint8_t>* in = nullptr;
    std::size_t read_pos = 0;
    PngPixels* out = nullptr;
    std::vector<png_bytep> rows;
};

void read_data(png_structp png, png_bytep data, png_size_t length) {
    Job* job = static_cast<Job*>(png_get_io_ptr(png));
    if (job->in->size() - job->read_pos < length) png_error(png, "the file ends early");
    std::memcpy(data, job->in->data() + job->read_pos, length);
    job->read_pos += length;
}

png_voidp capped_malloc(png_structp, png_alloc_size_t size) {
    return size > kAllocationMax ? nullptr : std::malloc(size);
}

void capped_free(png_structp, png_voidp p) { std::free(p); }

bool keeps_indexes(png_colorp plte, int entries, const PngPixelReading& how) {
    if (entries > kMostEntries) return false;
    if (how.by_index) return true;
    platform::Rgb colours[kMostEntries];
    for (int k = 0; k < entries; ++k) colours[k] = {plte[k].red, plte[k].green, plte[k].blue};
    return how.colour_numbers != nullptr && entries_are_colour_numbers(colours, entries, *how.colour_numbers);
}

bool decode(Job* job) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job->fault, keep_png_fault, ignore_png_warning,
                                               nullptr, capped_malloc, capped_free);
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
    PngPixels& out = *job->out;
    png_set_read_fn(png, job, read_data);
    if (job->how->ignore_checksums) png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);  // within the limits: the header was checked first
    png_colorp plte = nullptr;
    int entries = 0;
    out.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
                  png_get_PLTE(png, info, &plte, &entries) != 0 && keeps_indexes(plte, entries, *job->how);
    if (out.indexed) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    std::size_t channels = out.indexed ? 1 : 4;
    if (png_get_rowbytes(png, info) != out.width * channels) png_error(png, "unexpected row layout");
    out.pixels.resize(out.width * out.height * channels);
    job->rows.resize(out.height);
    for (std::size_t y = 0; y < out.height; ++y) job->rows[y] = out.pixels.data() + y * out.width * channels;
    png_read_image(png, job->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

static_assert(PNG_USER_WIDTH_MAX == kPngMostSide && PNG_USER_HEIGHT_MAX == kPngMostSide);

bool read_png_pixels(const std::vector<uint8_t>& bytes, const PngPixelReading& how, PngPixels& out, std::string& why) {
    if (!png_header_allowed(bytes, how, why)) return false;
    if (!open_libpng(why)) {
        why = "cannot read the PNG: " + why;
        return false;
    }
    Job job;
    job.in = &bytes;
    job.how = &how;
    job.out = &out;
    if (!decode(&job)) {
        why = std::string("cannot read the PNG: ") + job.fault.message;
        return false;
    }
    return true;
}

}  // namespace host
