/*
 * Decodes PNG bytes in memory to RGBA through libpng's simplified API. decode() first takes the
 * size from probe(), lets libpng read the header, compares the two, and only then allocates and
 * reads the pixels.
 */
#include "platform/io/PngDecoder.h"

#include <png.h>

#include <cstring>

#include "engine/PngHeader.h"

namespace platform {

bool PngDecoder::probe(const std::vector<uint8_t>& data, int& width, int& height,
                       std::string& error) {
    return engine::readPngHeader(data, width, height, error);
}

bool PngDecoder::decode(const std::vector<uint8_t>& data, engine::Image& out, std::string& error) {
    int w = 0, h = 0;
    if (!probe(data, w, h, error)) return false;

    png_image image;
    std::memset(&image, 0, sizeof image);
    // The API wants a zeroed structure with its version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        error = image.message[0] ? image.message : "unreadable PNG";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (image.width != static_cast<png_uint_32>(w) || image.height != static_cast<png_uint_32>(h)) {
        error = "inconsistent PNG size";
        // A successful begin holds libpng state, so leaving before the finish step has to free it.
        png_image_free(&image);
        return false;
    }
    // The size macro depends on the format set above: 3 by 2 pixels in RGBA need 24 bytes.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The simplified API reports truncated or corrupt data as a failure (it never longjmps
    // into our code).
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message[0] ? image.message : "corrupt PNG data";
        png_image_free(&image);
        return false;
    }
    // The output is touched only once everything has succeeded.
    out.width = w;
    out.height = h;
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace platform
