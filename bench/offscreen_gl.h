#pragma once
// A GL context without a window for the drawing benchmarks: SDL's offscreen driver, no vsync.
#include <memory>
#include <string>

#include "platform/sdl/SdlGlContext.h"

namespace bench {

// Null with the reason in `error` where no context can be made.
inline std::unique_ptr<platform::SdlGlContext> offscreenContext(int width, int height,
                                                                std::string& error) {
    platform::SdlGlContext::Options o;
    o.offscreen = true;
    o.width = width;
    o.height = height;
    o.vsync = false;
    return platform::SdlGlContext::create(o, error);
}

}  // namespace bench
