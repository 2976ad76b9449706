#pragma once
// The frame drawn offscreen, for headless screenshots and the exports: an offscreen GL ES 2.0
// context of SDL's offscreen driver (Mesa's llvmpipe, no display needed) with a renderer of the
// frame size, made at the first draw, and the frame read back from it.
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlGlContext.h"

namespace engine {
class Director;
}

namespace platform {

class OffscreenFrame {
  public:
    OffscreenFrame(int width, int height) : width_(width), height_(height) {}
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // Whether the renderer draws only what changed since the frame it drew last (off at
    // first: the exports draw frames far apart).
    void setTracking(bool on);
    // Draws the director's current frame. False with a reason when there is no offscreen GL
    // ES 2.0 (the reason is the same at every later call).
    bool draw(engine::Director& director, std::string& error);
    // Draws the current frame and reads it back. False with a reason.
    bool grab(engine::Director& director, engine::Image& out, std::string& error);
    // The renderer of the last successful draw (null before one).
    GlRenderer* renderer() const { return renderer_.get(); }
    // Whether the context was made (a run that never draws makes none).
    bool madeContext() const { return context_ != nullptr; }

  private:
    int width_, height_;
    std::unique_ptr<SdlGlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;  // after context_: goes first
    std::string unavailable_;
    bool tracking_ = false;
};

}  // namespace platform
