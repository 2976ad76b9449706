/*
 * Writes an RGBA image directly to a file through libpng. writePng() validates the buffer, opens
 * the file, builds row pointers into the image and passes them to writeRows(). libpng errors
 * arrive in onError(), which stores the text in the caller's string and jumps back to writeRows(),
 * so the failure comes out as a plain false.
 */
#include "platform/screenshot_png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct WriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // The info pointer is passed only if it was created; with png still null the call does
    // nothing.
    ~WriteStruct() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void onError(png_structp png, png_const_charp msg) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = msg;
    // libpng does not allow its error handler to return. The message is copied first, since the
    // jump abandons the frames that raised it.
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng reports errors by jumping back into this function, which therefore holds nothing with
// a destructor.
bool writeRows(png_structp png, png_infop info, std::FILE* file, int width, int height,
               png_bytepp rows) {
    // Must be set before the calls below, any of which may jump here; the second return carries 1
    // and becomes false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    // One filter for every row instead of trying each: half the time of a frame's write, and
    // about the same size for drawn frames.
    png_set_filter(png, 0, PNG_FILTER_UP);
    png_write_info(png, info);
    png_write_rows(png, rows, static_cast<png_uint_32>(height));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const engine::Image& image, std::string& error) {
    // Row pointers are computed from width and height alone, so the buffer must match exactly: 2
    // by 3 pixels are 24 bytes. The cast keeps the product out of int range limits.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "no pixels";
        return false;
    }
    // Opening with "wb" empties an existing file at once, so a later failure leaves it incomplete.
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot open for writing";
        return false;
    }
    // Points into the image without copying; the image must stay unchanged until writeRows()
    // returns.
    std::vector<png_const_bytep> rows(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows[static_cast<size_t>(y)] = image.rgba.data() + static_cast<size_t>(y) * image.width * 4;
    }
    // Declared after the file, so it is destroyed first and libpng lets go before the file closes.
    WriteStruct w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    if (w.png == nullptr) {
        error = "libpng: out of memory";
        return false;
    }
    w.info = png_create_info_struct(w.png);
    if (w.info == nullptr) {
        error = "libpng: out of memory";
        return false;
    }
    // The cast only fits libpng's parameter type; the rows are read, not changed.
    if (!writeRows(w.png, w.info, file.get(), image.width, image.height,
                   const_cast<png_bytepp>(rows.data()))) {
        return false;
    }
    // Pushes out what stdio still buffers, so a full disk is reported here and not lost in the
    // closer, which ignores the result.
    if (std::fflush(file.get()) != 0) {
        error = "write failed";
        return false;
    }
    return true;
}

}  // namespace platform
