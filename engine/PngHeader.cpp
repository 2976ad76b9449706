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
    if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        error = "bad PNG size";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace engine
