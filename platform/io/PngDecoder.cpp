#include "platform/io/PngDecoder.h"

#include <png.h>

#include <cstring>

namespace platform {

namespace {

// Pictures larger than this on a side are refused (a corrupt header must not ask for gigabytes).
constexpr png_uint_32 kMaxSide = 16384;

bool hasSignature(const std::vector<uint8_t>& data) {
    return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

bool headerSize(const std::vector<uint8_t>& data, int& width, int& height, std::string& error) {
    // IHDR is the first chunk: signature (8), length (4), "IHDR" (4), width (4), height (4).
    if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        error = "no PNG header";
        return false;
    }
    auto be32 = [&](size_t at) {
        return (png_uint_32(data[at]) << 24) | (png_uint_32(data[at + 1]) << 16) |
               (png_uint_32(data[at + 2]) << 8) | png_uint_32(data[at + 3]);
    };
    png_uint_32 w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        error = "bad PNG size";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool PngDecoder::probe(const std::vector<uint8_t>& data, int& width, int& height,
                       std::string& error) {
    if (!hasSignature(data)) {
        error = "not a PNG file";
        return false;
    }
    return headerSize(data, width, height, error);
}

bool PngDecoder::decode(const std::vector<uint8_t>& data, engine::Image& out, std::string& error) {
    int w = 0, h = 0;
    if (!probe(data, w, h, error)) return false;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        error = image.message[0] ? image.message : "unreadable PNG";
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    if (image.width != static_cast<png_uint_32>(w) || image.height != static_cast<png_uint_32>(h)) {
        error = "inconsistent PNG size";
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // The simplified API reports truncated or corrupt data as a failure (it never longjmps
    // into our code).
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = image.message[0] ? image.message : "corrupt PNG data";
        png_image_free(&image);
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace platform
