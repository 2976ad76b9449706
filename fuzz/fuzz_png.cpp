// PNG pictures through the platform's libpng decoder: probe and decode must agree on the size,
// and a decoded picture holds exactly width x height RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/io/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::vector<uint8_t> data(bytes, bytes + size);
    platform::PngDecoder png;
    int w = 0, h = 0;
    std::string error;
    const bool probed = png.probe(data, w, h, error);
    engine::Image image;
    error.clear();
    if (png.decode(data, image, error)) {
        if (!probed || image.width != w || image.height != h) std::abort();
        if (image.rgba.size() != size_t(w) * size_t(h) * 4) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always gives its reason
    }
    return 0;
}
