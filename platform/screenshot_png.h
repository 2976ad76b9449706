#pragma once
// Writes a frame as an 8-bit RGBA PNG file.
#include <string>

#include "engine/Platform.h"

namespace platform {

// False with a reason when the file cannot be written.
bool writePng(const std::string& path, const engine::Image& image, std::string& error);

}  // namespace platform
