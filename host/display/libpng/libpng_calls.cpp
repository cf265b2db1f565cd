// libpng's functions that the reader and the writer call, each passing the
// call on to the library's function of the same name, looked up once. They
// are hidden from the libraries the program loads, which see libpng's own.
#include "host/display/libpng/libpng_calls.h"

#include <png.h>

#include <cstdlib>

#include "host/output/late_library.h"

namespace host {
namespace {

// Lets code written against png.h call libpng although the program does not link it. Calls such as
// those in decode() bind to the extern "C" definitions below; each asks the one LateLibrary here
// for the real function, keeps the pointer in a static of its own and forwards arguments and
// result unchanged. open_libpng() has to succeed first, as read_png_pixels sees to, because the
// forwarders have no way of their own to report a library that cannot be opened. Errors pass
// through here twice: out to libpng by png_error, then back by png_longjmp from the error
// callback.
LateLibrary& libpng() {
    // A function-local static is built on the first call, once even with several threads, so a run
    // that touches no PNG never constructs it.
    static LateLibrary library(MOSAIKO_LIBPNG_SONAME);
    return library;
}

}  // namespace

bool open_libpng(std::string& why) { return libpng().open(why); }

}  // namespace host

using host::libpng;

extern "C" {

png_infop png_create_info_struct(png_const_structrp png_ptr) {
    // The pattern of all the forwarders: decltype takes the signature from png.h without
    // evaluating the name, so this function does not call itself, and the string picks the symbol.
    // The two must name the same function; the compiler cannot notice a string that differs, and
    // the call would then go through a wrong signature.
    static auto* const call = libpng().function<decltype(png_create_info_struct)>("png_create_info_struct");
    return call(png_ptr);
}

// user_png_ver is the version of the png.h compiled against. It must pass unchanged, since libpng
// compares it with its own and returns null when the two are incompatible, which decode() treats
// as a failure.
png_structp png_create_read_struct_2(png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn,
                                     png_error_ptr warn_fn, png_voidp mem_ptr, png_malloc_ptr malloc_fn,
                                     png_free_ptr free_fn) {
    static auto* const call = libpng().function<decltype(png_create_read_struct_2)>("png_create_read_struct_2");
    return call(user_png_ver, error_ptr, error_fn, warn_fn, mem_ptr, malloc_fn, free_fn);
}

png_structp png_create_write_struct(png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn,
                                    png_error_ptr warn_fn) {
    static auto* const call = libpng().function<decltype(png_create_write_struct)>("png_create_write_struct");
    return call(user_png_ver, error_ptr, error_fn, warn_fn);
}

void png_destroy_read_struct(png_structpp png_ptr_ptr, png_infopp info_ptr_ptr, png_infopp end_info_ptr_ptr) {
    static auto* const call = libpng().function<decltype(png_destroy_read_struct)>("png_destroy_read_struct");
    call(png_ptr_ptr, info_ptr_ptr, end_info_ptr_ptr);
}

void png_destroy_write_struct(png_structpp png_ptr_ptr, png_infopp info_ptr_ptr) {
    static auto* const call = libpng().function<decltype(png_destroy_write_struct)>("png_destroy_write_struct");
    call(png_ptr_ptr, info_ptr_ptr);
}

void png_error(png_const_structrp png_ptr, png_const_charp error_message) {
    // The lookup is finished before the call that jumps away, so the static is never left half
    // initialised. The jump also skips this frame, which is why it must hold no object with a
    // destructor.
    static auto* const call = libpng().function<decltype(png_error)>("png_error");
    call(png_ptr, error_message);
    std::abort();  // never reached: libpng jumps back to the caller's setjmp
}

// Returns 0 when the picture has no palette. The pointer stored in *palette is to memory libpng
// owns, so it must not be used after the info struct is destroyed.
png_uint_32 png_get_PLTE(png_const_structrp png_ptr, png_inforp info_ptr, png_colorp* palette, int* num_palette) {
    static auto* const call = libpng().function<decltype(png_get_PLTE)>("png_get_PLTE");
    return call(png_ptr, info_ptr, palette, num_palette);
}

png_byte png_get_color_type(png_const_structrp png_ptr, png_const_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_get_color_type)>("png_get_color_type");
    return call(png_ptr, info_ptr);
}

// Hands back the error_ptr given at creation; keep_png_fault casts it to PngFault, so every struct
// created with that callback must have been given one.
png_voidp png_get_error_ptr(png_const_structrp png_ptr) {
    static auto* const call = libpng().function<decltype(png_get_error_ptr)>("png_get_error_ptr");
    return call(png_ptr);
}

png_uint_32 png_get_image_height(png_const_structrp png_ptr, png_const_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_get_image_height)>("png_get_image_height");
    return call(png_ptr, info_ptr);
}

png_uint_32 png_get_image_width(png_const_structrp png_ptr, png_const_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_get_image_width)>("png_get_image_width");
    return call(png_ptr, info_ptr);
}

png_voidp png_get_io_ptr(png_const_structrp png_ptr) {
    static auto* const call = libpng().function<decltype(png_get_io_ptr)>("png_get_io_ptr");
    return call(png_ptr);
}

// Gives the length of a row after the transformations only once png_read_update_info has run.
// decode() relies on that: a picture 320 wide must give 320 bytes as indexes or 1280 as RGBA.
size_t png_get_rowbytes(png_const_structrp png_ptr, png_const_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_get_rowbytes)>("png_get_rowbytes");
    return call(png_ptr, info_ptr);
}

// Part of libpng's simplified interface: a failure comes back as 0 with the text in
// image->message, so the caller needs no setjmp.
int png_image_write_to_stdio(png_imagep image, FILE* file, int convert_to_8_bit, const void* buffer,
                             png_int_32 row_stride, const void* colormap) {
    static auto* const call = libpng().function<decltype(png_image_write_to_stdio)>("png_image_write_to_stdio");
    return call(image, file, convert_to_8_bit, buffer, row_stride, colormap);
}

// val becomes what the caller's setjmp returns; keep_png_fault passes 1, which sends decode() into
// its clean-up branch.
void png_longjmp(png_const_structrp png_ptr, int val) {
    static auto* const call = libpng().function<decltype(png_longjmp)>("png_longjmp");
    call(png_ptr, val);
    std::abort();  // never reached: libpng jumps back to the caller's setjmp
}

void png_read_end(png_structrp png_ptr, png_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_read_end)>("png_read_end");
    call(png_ptr, info_ptr);
}

// Goes through all the passes of an interlaced picture by itself, so `image` needs a row pointer
// for every line of the picture, each to a full row.
void png_read_image(png_structrp png_ptr, png_bytepp image) {
    static auto* const call = libpng().function<decltype(png_read_image)>("png_read_image");
    call(png_ptr, image);
}

void png_read_info(png_structrp png_ptr, png_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_read_info)>("png_read_info");
    call(png_ptr, info_ptr);
}

// Fixes the transformations asked for so far, so the png_set_ calls that choose them come before
// it and the row buffers are sized after it.
void png_read_update_info(png_structrp png_ptr, png_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_read_update_info)>("png_read_update_info");
    call(png_ptr, info_ptr);
}

void png_set_IHDR(png_const_structrp png_ptr, png_inforp info_ptr, png_uint_32 width, png_uint_32 height, int bit_depth,
                  int color_type, int interlace_method, int compression_method, int filter_method) {
    static auto* const call = libpng().function<decltype(png_set_IHDR)>("png_set_IHDR");
    call(png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method, compression_method, filter_method);
}

void png_set_PLTE(png_structrp png_ptr, png_inforp info_ptr, png_const_colorp palette, int num_palette) {
    static auto* const call = libpng().function<decltype(png_set_PLTE)>("png_set_PLTE");
    call(png_ptr, info_ptr, palette, num_palette);
}

// With filler 0xFF placed after the colours, an RGB pixel becomes four bytes with opaque alpha; a
// picture that has alpha already keeps its own.
void png_set_add_alpha(png_structrp png_ptr, png_uint_32 filler, int flags) {
    static auto* const call = libpng().function<decltype(png_set_add_alpha)>("png_set_add_alpha");
    call(png_ptr, filler, flags);
}

void png_set_compression_level(png_structrp png_ptr, int level) {
    static auto* const call = libpng().function<decltype(png_set_compression_level)>("png_set_compression_level");
    call(png_ptr, level);
}

// Takes effect for chunks read afterwards, so decode() calls it before png_read_info.
void png_set_crc_action(png_structrp png_ptr, int crit_action, int ancil_action) {
    static auto* const call = libpng().function<decltype(png_set_crc_action)>("png_set_crc_action");
    call(png_ptr, crit_action, ancil_action);
}

void png_set_expand(png_structrp png_ptr) {
    static auto* const call = libpng().function<decltype(png_set_expand)>("png_set_expand");
    call(png_ptr);
}

void png_set_filter(png_structrp png_ptr, int method, int filters) {
    static auto* const call = libpng().function<decltype(png_set_filter)>("png_set_filter");
    call(png_ptr, method, filters);
}

void png_set_gray_to_rgb(png_structrp png_ptr) {
    static auto* const call = libpng().function<decltype(png_set_gray_to_rgb)>("png_set_gray_to_rgb");
    call(png_ptr);
}

// Returns the number of passes, 7 for an interlaced picture and 1 otherwise. decode() can drop it
// because png_read_image does the passes.
int png_set_interlace_handling(png_structrp png_ptr) {
    static auto* const call = libpng().function<decltype(png_set_interlace_handling)>("png_set_interlace_handling");
    return call(png_ptr);
}

// Reached through the png_jmpbuf macro, so it is needed though decode() does not name it. Only the
// buffer's address comes from here; setjmp itself runs in the caller's frame, which must still be
// active when an error jumps back.
jmp_buf* png_set_longjmp_fn(png_structrp png_ptr, png_longjmp_ptr longjmp_fn, size_t jmp_buf_size) {
    static auto* const call = libpng().function<decltype(png_set_longjmp_fn)>("png_set_longjmp_fn");
    return call(png_ptr, longjmp_fn, jmp_buf_size);
}

// Spreads indexes of 1, 2 or 4 bits to a byte each: a 4-bit row of 320 pixels grows from 160 bytes
// to 320, the one channel decode() expects.
void png_set_packing(png_structrp png_ptr) {
    static auto* const call = libpng().function<decltype(png_set_packing)>("png_set_packing");
    call(png_ptr);
}

void png_set_read_fn(png_structrp png_ptr, png_voidp io_ptr, png_rw_ptr read_data_fn) {
    static auto* const call = libpng().function<decltype(png_set_read_fn)>("png_set_read_fn");
    call(png_ptr, io_ptr, read_data_fn);
}

void png_set_strip_16(png_structrp png_ptr) {
    static auto* const call = libpng().function<decltype(png_set_strip_16)>("png_set_strip_16");
    call(png_ptr);
}

void png_set_tRNS(png_structrp png_ptr, png_inforp info_ptr, png_const_bytep trans_alpha, int num_trans,
                  png_const_color_16p trans_color) {
    static auto* const call = libpng().function<decltype(png_set_tRNS)>("png_set_tRNS");
    call(png_ptr, info_ptr, trans_alpha, num_trans, trans_color);
}

// With a null output_flush_fn libpng falls back on its own flush, which takes io_ptr for a FILE*,
// so any other kind of io_ptr needs a flush function too.
void png_set_write_fn(png_structrp png_ptr, png_voidp io_ptr, png_rw_ptr write_data_fn, png_flush_ptr output_flush_fn) {
    static auto* const call = libpng().function<decltype(png_set_write_fn)>("png_set_write_fn");
    call(png_ptr, io_ptr, write_data_fn, output_flush_fn);
}

void png_write_end(png_structrp png_ptr, png_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_write_end)>("png_write_end");
    call(png_ptr, info_ptr);
}

void png_write_info(png_structrp png_ptr, png_const_inforp info_ptr) {
    static auto* const call = libpng().function<decltype(png_write_info)>("png_write_info");
    call(png_ptr, info_ptr);
}

// Rows go in from the top down, one a call, after png_write_info and before png_write_end.
void png_write_row(png_structrp png_ptr, png_const_bytep row) {
    static auto* const call = libpng().function<decltype(png_write_row)>("png_write_row");
    call(png_ptr, row);
}

}  // extern "C"
