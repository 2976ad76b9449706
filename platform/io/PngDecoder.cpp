#include "platform/io/PngDecoder.h"

#include <png.h>

#include <cstring>

#include "platform/io/FileLimits.h"

namespace platform {

namespace {

// deflate packs at most about 1032 bytes into one: a file with less data than its size needs at
// that ratio is cut short or damaged, and is refused before its pixels are allocated.
constexpr uint64_t kMaxDeflateRatio = 1032;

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
    if (w == 0 || h == 0) {
        error = "bad PNG size";
        return false;
    }
    const auto side = static_cast<png_uint_32>(kMaxPictureSide);
    if (w > side || h > side || uint64_t(w) * h > kMaxPicturePixels) {
        error = "picture " + std::to_string(w) + "x" + std::to_string(h) +
                " is larger than a picture may be (" + std::to_string(kMaxPicturePixels) +
                " pixels, " + std::to_string(kMaxPictureSide) + " on a side)";
        return false;
    }
    // Each row takes at least its filter byte and one bit a pixel.
    const uint64_t leastRaw = uint64_t(h) * (1 + (uint64_t(w) + 7) / 8);
    if (uint64_t(data.size()) * kMaxDeflateRatio < leastRaw) {
        error = "PNG data cut short: too little for a " + std::to_string(w) + "x" +
                std::to_string(h) + " picture";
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
