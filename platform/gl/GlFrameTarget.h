#pragma once
// The frame every frame is drawn into. Mostly off screen: an RGBA colour texture of the frame
// size in a framebuffer object, which gives the same bytes in a window and headless; the window
// shows it by drawing the texture over its drawable, screenshots read it back. Or the window's
// own back buffer (window()), where the renderer draws straight into it: it has no texture, and
// the driver, which keeps a window's rows the other way up, rounds a few edge pixels otherwise.
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "platform/gl/GlName.h"

namespace platform {

class GlFrameTarget {
  public:
    static std::unique_ptr<GlFrameTarget> create(int width, int height, std::string& error);
    // The default framebuffer, `width` x `height` pixels.
    static std::unique_ptr<GlFrameTarget> window(int width, int height);
    bool isWindow() const { return !color_; }
    void bind() const;
    int width() const { return width_; }
    int height() const { return height_; }
    GLuint colorTexture() const { return color_.get(); }  // 0 for the window
    // The frame's pixels, rows top to bottom (the framebuffer holds them bottom-up).
    bool readPixels(engine::Image& out) const;

  private:
    GlTexture color_;
    GlFramebuffer fbo_;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
