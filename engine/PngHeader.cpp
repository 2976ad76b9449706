#include "engine/PngHeader.h"

#include <cstring>

namespace engine {

bool readPngHeader(const std::vector<uint8_t>& data, int& width, int& height, std::string& error) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data.size() < 8 || std::memcmp(data.data(), kSignature, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    // IHDR is the first chunk: signature (8), length (4), "IHDR" (4), width (4), height (4).
    if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) {
        error = "no PNG header";
        return false;
    }
    auto be32 = [&](size_t at) {
        return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
               (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]);
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0) {
        error = "bad PNG size";
        return false;
    }
    if (w > kMaxPictureSide || h > kMaxPictureSide || uint64_t(w) * h > kMaxPicturePixels) {
        error = "picture " + std::to_string(w) + "x" + std::to_string(h) +
                " is larger than a picture may be (" + std::to_string(kMaxPicturePixels) +
                " pixels, " + std::to_string(kMaxPictureSide) + " on a side)";
        return false;
    }
    // deflate packs at most about 1032 bytes into one, and each row takes at least its filter
    // byte and one bit a pixel: less data than that is cut short or damaged.
    constexpr uint64_t kMaxDeflateRatio = 1032;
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

}  // namespace engine
