#pragma once
// The one PNG writer (libpng): a frame as PNG bytes in memory, or as a file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace platform {

// How a picture is encoded.
struct PngFormat {
    bool alpha = true;     // RGBA; false drops the alpha (an opaque RGB picture)
    int compression = 3;   // zlib level
    bool filterUp = true;  // one filter (up) for every row; false lets libpng try each per row
};
// Screenshots and sheets: RGBA, level 3, the up filter: half the time of libpng's per-row trial
// for a drawn frame, about the same size.
inline constexpr PngFormat kFramePng{};
// Pictures that go into an archive: opaque RGB, level 6, libpng's filter choice.
inline constexpr PngFormat kOpaquePng{false, 6, false};

// PNG bytes of `image` in `format`. False with a reason.
bool encodePng(const engine::Image& image, const PngFormat& format, std::vector<uint8_t>& out,
               std::string& error);
// `image` as a PNG file in the frame format. False with a reason when it cannot be written.
bool writePng(const std::string& path, const engine::Image& image, std::string& error);

}  // namespace platform
