#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {
namespace {

constexpr uint32_t kMaxVertices = 65535;

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(int frameW, int frameH, std::string& error,
                                               float designW, float designH) {
    auto r = std::make_unique<GlRenderer>(Key{});
    r->program_ = GlProgram::create(error);
    if (!r->program_) return nullptr;
    r->target_ = GlFrameTarget::create(frameW, frameH, error);
    if (!r->target_) return nullptr;
    r->vbo_ = makeBuffer();
    r->ibo_ = makeBuffer();
    r->designW_ = designW;
    r->designH_ = designH;
    return r;
}

void GlRenderer::setBlend(engine::BlendMode mode) {
    if (blend_ == static_cast<int>(mode)) return;
    blend_ = static_cast<int>(mode);
    // Sources are premultiplied; the alpha channel always composes as "over".
    switch (mode) {
        case engine::BlendMode::Normal:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case engine::BlendMode::Additive:
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case engine::BlendMode::Multiply:
            glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case engine::BlendMode::Screen:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

void GlRenderer::setBlending(bool on) {
    if (blending_ == static_cast<int>(on)) return;
    blending_ = on ? 1 : 0;
    if (on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
}

void GlRenderer::setScissor(const engine::ClipBox& clip) {
    if (clip == scissor_) return;
    scissor_ = clip;
    if (!clip.on) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // The frame holds row 0 at the bottom, as the design area does: only a scale between them.
    const float sx = static_cast<float>(target_->width()) / designW_;
    const float sy = static_cast<float>(target_->height()) / designH_;
    const auto px = [](float v) { return static_cast<GLint>(std::lround(std::max(v, 0.0f))); };
    const GLint x0 = px(clip.minX * sx), x1 = px(clip.maxX * sx);
    const GLint y0 = px(clip.minY * sy), y1 = px(clip.maxY * sy);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void GlRenderer::bindVertices(const void* data, size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(engine::Vertex)), data,
                 GL_STREAM_DRAW);
    const GLsizei stride = sizeof(engine::Vertex);
    glVertexAttribPointer(program_->positionAttrib(), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, x)));
    glVertexAttribPointer(program_->texCoordAttrib(), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, u)));
    glVertexAttribPointer(program_->colorAttrib(), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, r)));
}

void GlRenderer::drawChunk() {
    if (!ops_.empty()) {
        bindVertices(chunkVerts_.data(), chunkVerts_.size());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(chunkIndices_.size() * sizeof(uint16_t)),
                     chunkIndices_.data(), GL_STREAM_DRAW);
        for (const Op& op : ops_) {
            if (op.texture != boundTexture_) {
                glBindTexture(GL_TEXTURE_2D, op.texture);
                boundTexture_ = op.texture;
            }
            setBlending(!op.opaque);
            if (!op.opaque) setBlend(op.blend);
            setScissor(op.clip);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(op.count), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(op.first * sizeof(uint16_t)));
            ++drawCalls_;
        }
    }
    chunkVerts_.clear();
    chunkIndices_.clear();
    ops_.clear();
    ++part_;
}

void GlRenderer::drawQuad(GLuint texture, float x0, float y0, float x1, float y1, uint8_t gray,
                          uint8_t alpha, float u0, float v0, float u1, float v1) {
    const engine::Vertex quad[4] = {{x0, y0, u0, v0, gray, gray, gray, alpha},
                                    {x1, y0, u1, v0, gray, gray, gray, alpha},
                                    {x0, y1, u0, v1, gray, gray, gray, alpha},
                                    {x1, y1, u1, v1, gray, gray, gray, alpha}};
    bindVertices(quad, 4);
    if (texture != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++drawCalls_;
}

void GlRenderer::drawFrame(const engine::RenderQueue& queue, float fade) {
    drawCalls_ = 0;
    target_->bind();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    scissor_ = {};
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    blending_ = 1;
    blend_ = -1;
    boundTexture_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    program_->use();
    program_->setViewSize(designW_, designH_);
    glEnableVertexAttribArray(program_->positionAttrib());
    glEnableVertexAttribArray(program_->texCoordAttrib());
    glEnableVertexAttribArray(program_->colorAttrib());

    const auto& verts = queue.vertices();
    const auto& indices = queue.indices();
    if (slot_.size() < verts.size()) {
        slot_.resize(verts.size());
        stamp_.resize(verts.size(), 0);
    }
    // A new stamp for every part of every frame; wrapping around would be needed only after
    // four billion parts, and then the stamps restart from a clean table.
    if (part_ > 0xfffffff0u) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        part_ = 0;
    }
    ++part_;
    for (const engine::DrawCommand& cmd : queue.commands()) {
        // No texture: a plain colour fill.
        bool texOpaque = false;
        const GLuint tex =
            cmd.texture == nullptr
                ? textures_.white()
                : textures_.get(*cmd.texture,
                                cmd.premultipliedTexture || cmd.texture->premultiplied, &texOpaque);
        // An opaque picture at full alpha in the normal mode covers what is below exactly as
        // blending would: llvmpipe draws it much faster without.
        const bool canBeOpaque = texOpaque && cmd.blend == engine::BlendMode::Normal;
        if (tex == 0) continue;
        const uint32_t end = std::min<uint32_t>(cmd.firstIndex + cmd.indexCount,
                                                static_cast<uint32_t>(indices.size()));
        for (uint32_t i = cmd.firstIndex; i + 3 <= end; i += 3) {
            const uint32_t tri[3] = {indices[i], indices[i + 1], indices[i + 2]};
            if (tri[0] >= verts.size() || tri[1] >= verts.size() || tri[2] >= verts.size()) {
                continue;
            }
            uint32_t fresh = 0;
            bool opaque = canBeOpaque;
            for (uint32_t v : tri) {
                fresh += stamp_[v] != part_ ? 1 : 0;
                opaque = opaque && verts[v].a == 255;
            }
            if (chunkVerts_.size() + fresh > kMaxVertices) drawChunk();
            if (ops_.empty() || ops_.back().texture != tex || ops_.back().blend != cmd.blend ||
                ops_.back().opaque != opaque || !(ops_.back().clip == cmd.clip)) {
                ops_.push_back({tex, cmd.blend, opaque, cmd.clip,
                                static_cast<uint32_t>(chunkIndices_.size()), 0});
            }
            for (uint32_t v : tri) {
                if (stamp_[v] != part_) {
                    stamp_[v] = part_;
                    slot_[v] = static_cast<uint32_t>(chunkVerts_.size());
                    chunkVerts_.push_back(verts[v]);
                }
                chunkIndices_.push_back(static_cast<uint16_t>(slot_[v]));
            }
            ops_.back().count += 3;
        }
    }
    drawChunk();

    setScissor({});
    if (fade > 0) {
        const float a = std::min(fade, 1.0f);
        setBlending(true);
        setBlend(engine::BlendMode::Normal);
        drawQuad(textures_.white(), 0, 0, designW_, designH_, 0,
                 static_cast<uint8_t>(a * 255.0f + 0.5f), 0, 0, 1, 1);
    }
    textures_.endFrame();
}

void GlRenderer::present(int drawableW, int drawableH) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    glDisable(GL_BLEND);
    program_->use();
    program_->setViewSize(1, 1);
    glEnableVertexAttribArray(program_->positionAttrib());
    glEnableVertexAttribArray(program_->texCoordAttrib());
    glEnableVertexAttribArray(program_->colorAttrib());
    // The frame texture holds row 0 at the bottom, as the default framebuffer does.
    drawQuad(target_->colorTexture(), 0, 0, 1, 1, 255, 255, 0, 0, 1, 1);
    glEnable(GL_BLEND);
    blending_ = 1;
    boundTexture_ = 0;
}

}  // namespace platform
