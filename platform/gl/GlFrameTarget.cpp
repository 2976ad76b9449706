/*
 * Makes a frame target, binds it for drawing and copies its pixels back to memory. A target starts
 * with name 0 in both handles, and framebuffer 0 is the default one, so the same bind serves the
 * off-screen and the window kind. Reading back goes through that bind too and leaves this target
 * bound.
 */
#include "platform/gl/GlFrameTarget.h"

#include <cstring>
#include <vector>

namespace platform {

std::unique_ptr<GlFrameTarget> GlFrameTarget::create(int width, int height, std::string& error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // maxSize starts at 0, so a query that writes nothing makes every size fail here, before any
    // GL object exists.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
        error = "frame " + std::to_string(width) + "x" + std::to_string(height) +
                " is beyond the driver's " + std::to_string(maxSize);
        return nullptr;
    }
    auto t = std::make_unique<GlFrameTarget>();
    t->width_ = width;
    t->height_ = height;
    t->color_ = makeTexture();
    glBindTexture(GL_TEXTURE_2D, t->color_.get());
    // The texture has level 0 only; the default minifying filter expects mipmaps and would leave
    // it incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    t->fbo_ = makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color_.get(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "frame buffer incomplete (" + std::to_string(status) + ")";
        return nullptr;
    }
    return t;
}

std::unique_ptr<GlFrameTarget> GlFrameTarget::window(int width, int height) {
    auto t = std::make_unique<GlFrameTarget>();
    t->width_ = width;
    t->height_ = height;
    return t;
}

void GlFrameTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
    glViewport(0, 0, width_, height_);
}

bool GlFrameTarget::readPixels(engine::Image& out) const {
    bind();
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> bottomUp(row * height_);
    // Drains errors left by earlier calls, so the check below answers for this read alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Rows must be packed without padding to match `row`: at alignment 8, a width of 3 would take
    // 16 bytes a row instead of 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(row * height_);
    for (int y = 0; y < height_; ++y) {
        // With a height of 3, output row 0 comes from GL row 2.
        std::memcpy(out.rgba.data() + row * y, bottomUp.data() + row * (height_ - 1 - y), row);
    }
    return true;
}

}  // namespace platform
