#pragma once
// Pictures of the frame being played, for the exports: drawn on demand into an offscreen GL ES
// frame (Mesa's llvmpipe headless) and read back. The context is made at the first picture.
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "platform/gl_renderer.h"
#include "platform/sdl_gl_context.h"

namespace engine {
class Director;
}

namespace platform {

class FrameGrabber {
  public:
    FrameGrabber(int width, int height) : width_(width), height_(height) {}
    ~FrameGrabber();
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;

    // Draws the director's current frame and reads it back. False with a reason.
    bool grab(engine::Director& director, engine::Image& out, std::string& error);

  private:
    int width_, height_;
    std::unique_ptr<SdlGlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;  // after context_: goes first
    std::string unavailable_;
};

}  // namespace platform
