#pragma once
// The checks every PNG decoder makes before it decodes: the signature, the IHDR chunk first, a
// size within the picture limits (a corrupt header must not ask for gigabytes), and enough data
// for that size (a header alone must not allocate the picture before failing).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Pictures larger than this on a side, or of more pixels than this, are refused: 4096 x 4096 is
// 14 times the pack's largest picture and 64 MiB as RGBA. The renderer refuses pictures larger
// than its own largest texture besides.
constexpr uint32_t kMaxPictureSide = 16384;
constexpr uint64_t kMaxPicturePixels = 4096ull * 4096ull;

// The size in the header of PNG data: false with a reason when the data is not PNG or its size
// is beyond the limits.
bool readPngHeader(const std::vector<uint8_t>& data, int& width, int& height, std::string& error);

}  // namespace engine
