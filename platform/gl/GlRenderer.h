#pragma once
// The GL ES 2.0 renderer: draws the engine's batch of one frame into the frame target in as few
// draw calls as texture and blend changes allow, with 16-bit indices (a batch over 65,535
// vertices is drawn in several parts), then the fade overlay. Needs a current GL ES 2.0 context
// that outlives it.
#include <memory>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "platform/gl/GlFrameTarget.h"
#include "platform/gl/GlName.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlTextureCache.h"

namespace platform {

class GlRenderer : public engine::Renderer {
  public:
    // `frameW` x `frameH` is the frame in pixels; the design area (designW x designH, origin
    // bottom-left, y up) is stretched over all of it (exact fit).
    static std::unique_ptr<GlRenderer> create(int frameW, int frameH, std::string& error,
                                              float designW = 1024, float designH = 768);

    void drawFrame(const engine::RenderQueue& queue, float fade) override;
    // Shows the last frame on the default framebuffer of `drawableW` x `drawableH` pixels.
    void present(int drawableW, int drawableH);
    // The last frame, rows top to bottom.
    bool readPixels(engine::Image& out) const { return target_->readPixels(out); }

    GlTextureCache& textures() { return textures_; }
    int frameWidth() const { return target_->width(); }
    int frameHeight() const { return target_->height(); }
    // Draw calls of the last frame (the batch and the overlay).
    int lastDrawCalls() const { return drawCalls_; }

  private:
    struct Key {};  // only create() makes renderers

  public:
    explicit GlRenderer(Key) {}

  private:
    struct Op {
        GLuint texture;
        engine::BlendMode blend;
        bool opaque;  // every pixel replaces what is below: drawn without blending
        engine::ClipBox clip;
        uint32_t first, count;
    };
    void drawChunk();
    void bindVertices(const void* data, size_t count);
    void setBlend(engine::BlendMode mode);
    void setBlending(bool on);
    // The scissor box of a clip (design coordinates) in frame pixels; off when the clip is.
    void setScissor(const engine::ClipBox& clip);
    void drawQuad(GLuint texture, float x0, float y0, float x1, float y1, uint8_t gray,
                  uint8_t alpha, float u0, float v0, float u1, float v1);

    std::unique_ptr<GlProgram> program_;
    std::unique_ptr<GlFrameTarget> target_;
    GlTextureCache textures_;
    GlBuffer vbo_, ibo_;
    float designW_ = 1024, designH_ = 768;
    // The part of the batch being gathered: its vertices, 16-bit indices and draw runs.
    std::vector<engine::Vertex> chunkVerts_;
    std::vector<uint16_t> chunkIndices_;
    std::vector<Op> ops_;
    // Where each batch vertex sits in the current part (valid when its stamp is the part's).
    std::vector<uint32_t> slot_, stamp_;
    uint32_t part_ = 0;
    int blend_ = -1;
    int blending_ = -1;
    engine::ClipBox scissor_;
    GLuint boundTexture_ = 0;
    int drawCalls_ = 0;
};

}  // namespace platform
