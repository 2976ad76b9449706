/*
 * Encodes an RGBA image to PNG bytes, and can store them in a file. encodePng() checks the buffer
 * size, packs the pixels to RGB if alpha is dropped, builds a table of row pointers and hands it
 * to writeRows(), where libpng calls append() with the output. An error in there goes through
 * onError(), which fills the caller's message and jumps back to the setjmp.
 */
#include "platform/io/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/io/ReplaceFile.h"

namespace platform {
namespace {

struct WriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Covers each stage of creation: both null, only png made, or both made.
    ~WriteStruct() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// libpng requires that an error handler does not return. The text is copied to the string given at
// creation before the jump drops libpng's frames.
void onError(png_structp png, png_const_charp msg) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = msg;
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// Bytes go straight into the vector, so there is nothing to flush.
void flush(png_structp) {}

// libpng reports errors by jumping back into this function, which therefore holds nothing with
// a destructor.
bool writeRows(png_structp png, png_infop info, std::vector<uint8_t>* out, int width, int height,
               const PngFormat& format, png_bytepp rows) {
    // Returns 0 when first set; a jump from onError() arrives here with 1. It has to come before
    // the libpng calls below, since they may jump.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, &append, &flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 format.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, format.compression);
    if (format.filterUp) png_set_filter(png, 0, PNG_FILTER_UP);
    png_write_info(png, info);
    png_write_rows(png, rows, static_cast<png_uint_32>(height));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool encodePng(const engine::Image& image, const PngFormat& format, std::vector<uint8_t>& out,
               std::string& error) {
    // The exact size match keeps the row pointers inside the buffer: 2 by 3 pixels must be 24
    // bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "no pixels";
        return false;
    }
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    const size_t channels = format.alpha ? 4 : 3;
    std::vector<uint8_t> rgb;
    const uint8_t* data = image.rgba.data();
    if (!format.alpha) {
        rgb.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i) {
            // Colour is copied as it is, not blended by alpha. Pixel 1 goes from bytes 4 to 6 into
            // bytes 3 to 5.
            rgb[i * 3] = image.rgba[i * 4];
            rgb[i * 3 + 1] = image.rgba[i * 4 + 1];
            rgb[i * 3 + 2] = image.rgba[i * 4 + 2];
        }
        data = rgb.data();
    }
    // The pointers refer to the image or to rgb, so both must stay unchanged until writeRows()
    // returns.
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(data + static_cast<size_t>(y) * image.width * channels);
    }
    WriteStruct w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    if (w.png) w.info = png_create_info_struct(w.png);
    if (!w.png || !w.info) {
        error = "libpng: out of memory";
        return false;
    }
    // Output is appended, so old content goes first. After a failure the vector may hold part of a
    // PNG.
    out.clear();
    return writeRows(w.png, w.info, &out, image.width, image.height, format, rows.data());
}

bool writePng(const std::string& path, const engine::Image& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!encodePng(image, kFramePng, bytes, error)) return false;
    // Every write and the close checked, the message naming the file.
    return writeBytes(path, bytes, error);
}

}  // namespace platform
