#pragma once
// Reading the PNG files the player writes, straight through libpng (not the player's own
// decoder), into 8-bit straight RGBA rows.
#include <png.h>

#include <string>

#include "engine/Platform.h"

namespace testsupport {

inline bool readPng(const std::string& path, engine::Image& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace testsupport
