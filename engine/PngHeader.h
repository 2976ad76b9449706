#pragma once
// The checks every PNG decoder makes before it decodes: the signature, the IHDR chunk first, and
// a size within the picture limits (a corrupt header must not ask for gigabytes).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Pictures larger than this on a side are refused.
constexpr uint32_t kMaxPictureSide = 16384;

// The size in the header of PNG data: false with a reason when the data is not PNG or its size
// is beyond the limits.
bool readPngHeader(const std::vector<uint8_t>& data, int& width, int& height, std::string& error);

}  // namespace engine
