#pragma once
// A picture encoded as PNG bytes in memory (for files that go into an archive).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace platform {

// An opaque 8-bit RGB PNG of `image` (its alpha is dropped). False with a reason.
bool encodePng(const engine::Image& image, std::vector<uint8_t>& out, std::string& error);

}  // namespace platform
