#pragma once
// The off-screen frame every frame is drawn into: an RGBA colour texture of the frame size in a
// framebuffer object. Drawing into it gives the same bytes in a window and headless; the window
// shows it by drawing the texture over its drawable, screenshots read it back.
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "platform/gl/GlName.h"

namespace platform {

class GlFrameTarget {
  public:
    static std::unique_ptr<GlFrameTarget> create(int width, int height, std::string& error);
    void bind() const;
    int width() const { return width_; }
    int height() const { return height_; }
    GLuint colorTexture() const { return color_.get(); }
    // The frame's pixels, rows top to bottom (the framebuffer holds them bottom-up).
    bool readPixels(engine::Image& out) const;

  private:
    GlTexture color_;
    GlFramebuffer fbo_;
    int width_ = 0, height_ = 0;
};

}  // namespace platform
