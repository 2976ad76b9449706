#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr uint32_t kMaxVertices = 65535;

// The bound texture's sampling when it is smaller or larger on screen.
void setFilter(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(int frameW, int frameH, std::string& error,
                                               float designW, float designH) {
    auto r = std::make_unique<GlRenderer>(Key{});
    r->tinted_ = GlProgram::create(error, GlProgram::Shading::Tinted);
    if (!r->tinted_) return nullptr;
    r->plain_ = GlProgram::create(error, GlProgram::Shading::Plain);
    if (!r->plain_) return nullptr;
    r->target_ = GlFrameTarget::create(frameW, frameH, error);
    if (!r->target_) return nullptr;
    r->vbo_ = makeBuffer();
    r->ibo_ = makeBuffer();
    r->frameW_ = frameW;
    r->frameH_ = frameH;
    r->designW_ = designW;
    r->designH_ = designH;
    r->tracker_.setFrame(frameW, frameH, designW, designH);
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

void GlRenderer::useProgram(bool plain) {
    const GlProgram* p = plain ? plain_.get() : tinted_.get();
    if (p != current_) {
        p->use();
        current_ = p;
    }
    p->setViewSize(viewW_, viewH_);
}

void GlRenderer::setView(float w, float h) {
    viewW_ = w;
    viewH_ = h;
    // Another renderer in the same context may have changed the program since the last frame.
    current_ = nullptr;
    useProgram(false);
    glEnableVertexAttribArray(GlProgram::positionAttrib());
    glEnableVertexAttribArray(GlProgram::texCoordAttrib());
    glEnableVertexAttribArray(GlProgram::colorAttrib());
}

void GlRenderer::bindVertices(const void* data, size_t count) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(engine::Vertex)), data,
                 GL_STREAM_DRAW);
    const GLsizei stride = sizeof(engine::Vertex);
    glVertexAttribPointer(GlProgram::positionAttrib(), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, x)));
    glVertexAttribPointer(GlProgram::texCoordAttrib(), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, u)));
    glVertexAttribPointer(GlProgram::colorAttrib(), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::Vertex, r)));
}

void GlRenderer::setScissor(const PixelRect* box) {
    if (box == nullptr) {
        if (scissorOn_) glDisable(GL_SCISSOR_TEST);
        scissorOn_ = false;
        return;
    }
    if (!scissorOn_) glEnable(GL_SCISSOR_TEST);
    if (!scissorOn_ || !(scissor_ == *box)) {
        glScissor(box->x0, box->y0, std::max(0, box->x1 - box->x0), std::max(0, box->y1 - box->y0));
    }
    scissorOn_ = true;
    scissor_ = *box;
}

bool GlRenderer::drawIntoWindow(bool backBufferKept, int drawableW, int drawableH) {
    // A window no larger than the frame (one shrunk to fit a small display) is drawn at its own
    // size: fewer pixels, and no scaled copy of the frame target. A larger one (a dense display)
    // goes through the frame target, which fills no more pixels than the frame has.
    const bool fits = backBufferKept && tracking_ && drawableW > 0 && drawableH > 0 &&
                      drawableW <= frameW_ && drawableH <= frameH_;
    if (!fits) {
        leaveWindow();
        return false;
    }
    if (target_->isWindow()) {
        if (target_->width() == drawableW && target_->height() == drawableH) return true;
        // The window took another size: this frame goes to the frame target, the next into
        // the window anew (the caller swaps first, which sizes the back buffer).
        leaveWindow();
        return false;
    }
    if (!windowTakesFrames()) return false;
    offscreen_ = std::move(target_);
    target_ = GlFrameTarget::window(drawableW, drawableH);
    // The back buffer does not hold the last frame.
    targetChanged();
    return true;
}

void GlRenderer::leaveWindow() {
    if (!target_->isWindow()) return;
    target_ = std::move(offscreen_);
    targetChanged();
}

void GlRenderer::targetChanged() {
    const int w = target_->width(), h = target_->height();
    tracker_.setFrame(w, h, designW_, designH_);
    // The scene kept apart during a fade and the cache of the bottom pieces are the target's
    // size (neither holds anything once the target starts afresh).
    if (scene_ && (scene_->width() != w || scene_->height() != h)) scene_.reset();
    if (cache_ && (cache_->width() != w || cache_->height() != h)) {
        std::string error;
        cache_ = GlFrameTarget::create(w, h, error);
    }
    startAfresh();
}

void GlRenderer::startAfresh() {
    tracker_.forget();
    composing_ = false;
    fadedWhole_ = false;
}

bool GlRenderer::windowTakesFrames() {
    if (windowTakes_ < 0) {
        // A frame target is 8 bits a channel with one sample a pixel; a window of fewer bits or
        // of several samples would show another picture. Its alpha channel need not be there:
        // no blend reads what is below's alpha, and a frame is opaque.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GLint red = 0, green = 0, blue = 0, samples = 0;
        glGetIntegerv(GL_RED_BITS, &red);
        glGetIntegerv(GL_GREEN_BITS, &green);
        glGetIntegerv(GL_BLUE_BITS, &blue);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
        windowTakes_ = red == 8 && green == 8 && blue == 8 && samples == 0 ? 1 : 0;
    }
    return windowTakes_ == 1;
}

void GlRenderer::setTracking(bool on) {
    if (!on) leaveWindow();
    if (on != tracking_) tracker_.forget();
    tracking_ = on;
    if (on && !cache_) {
        // Made now rather than at its first use, which would be a slow frame. Without room for
        // it frames are drawn as they are without it.
        std::string error;
        const PixelRect frame = tracker_.frame();
        cache_ = GlFrameTarget::create(frame.x1, frame.y1, error);
    }
    composing_ = false;
    fadedWhole_ = false;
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
            useProgram(op.plain);
            setScissor(op.clipped ? &op.scissor : nullptr);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(op.count), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(op.first * sizeof(uint16_t)));
            ++stats_.drawCalls;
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
    useProgram(gray == 255 && alpha == 255);
    if (texture != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        boundTexture_ = texture;
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
}

void GlRenderer::gather(const engine::RenderQueue& queue, uint32_t first, uint32_t count,
                        const Run& run) {
    const auto& verts = queue.vertices();
    const auto& indices = queue.indices();
    const uint32_t end = std::min<uint32_t>(first + count, static_cast<uint32_t>(indices.size()));
    const PixelRect area = run.scissor ? *run.scissor : tracker_.frame();
    const double sx = target_->width() / designW_, sy = target_->height() / designH_;
    for (uint32_t i = first; i + 3 <= end; i += 3) {
        const uint32_t tri[3] = {indices[i], indices[i + 1], indices[i + 2]};
        if (tri[0] >= verts.size() || tri[1] >= verts.size() || tri[2] >= verts.size()) {
            continue;
        }
        if (run.skipHidden && !FrameTracker::shows(verts, indices, i)) continue;
        uint32_t fresh = 0;
        bool opaque = run.canBeOpaque;
        bool plain = true;  // no tint: drawn by the plain program
        for (uint32_t v : tri) {
            const engine::Vertex& c = verts[v];
            fresh += stamp_[v] != part_ ? 1 : 0;
            opaque = opaque && c.a == 255;
            plain = plain && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
        }
        if (chunkVerts_.size() + fresh > kMaxVertices) drawChunk();
        const bool clipped = run.scissor != nullptr;
        if (ops_.empty() || ops_.back().texture != run.texture || ops_.back().blend != run.blend ||
            ops_.back().opaque != opaque || ops_.back().plain != plain ||
            ops_.back().clipped != clipped || (clipped && !(ops_.back().scissor == *run.scissor))) {
            ops_.push_back({run.texture, run.blend, opaque, plain, clipped,
                            clipped ? *run.scissor : PixelRect{},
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
        if (countFill_) {
            const auto at = [&](uint32_t v) {
                return FramePoint{verts[v].x * sx, verts[v].y * sy};
            };
            const double a = areaInside(at(tri[0]), at(tri[1]), at(tri[2]), area);
            if (std::isfinite(a)) {
                stats_.filled += a;
                if (fillItem_ < itemFill_.size()) itemFill_[fillItem_] += a;
            }
        }
    }
}

void GlRenderer::beginFrame(const GlFrameTarget& into) {
    into.bind();
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    scissorOn_ = false;
    glClearColor(0, 0, 0, 1);
    glEnable(GL_BLEND);
    blending_ = 1;
    blend_ = -1;
    boundTexture_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    setView(designW_, designH_);
}

void GlRenderer::drawFrame(const engine::RenderQueue& queue, float fade) {
    if (tracking_) {
        drawTracked(queue, fadeAlpha(fade));
    } else {
        drawWhole(queue, fade);
    }
    textures_.endFrame();
}

void GlRenderer::drawWhole(const engine::RenderQueue& queue, float fade) {
    stats_ = FrameStats{};
    itemFill_.clear();
    beginFrame(*target_);
    glClear(GL_COLOR_BUFFER_BIT);
    const PixelRect frame = tracker_.frame();
    if (countFill_) stats_.filled += static_cast<double>(frame.area());
    stats_.changed = true;
    stats_.rects = 1;
    damage_.assign(1, frame);
    startBatch(queue);
    for (const engine::DrawCommand& cmd : queue.commands()) {
        // No texture: a plain colour fill.
        bool texOpaque = false;
        const GLuint tex =
            cmd.texture == nullptr
                ? textures_.white()
                : textures_.get(*cmd.texture,
                                cmd.premultipliedTexture || cmd.texture->premultiplied, &texOpaque);
        if (tex == 0) continue;
        // An opaque picture at full alpha in the normal mode covers what is below exactly as
        // blending would: llvmpipe draws it much faster without. The node's clip rectangle, if
        // it has one, is a scissor box.
        const PixelRect clip = tracker_.clipPixels(cmd.clip);
        const Run run{tex, cmd.blend, texOpaque && cmd.blend == engine::BlendMode::Normal, false,
                      cmd.clip.on ? &clip : nullptr};
        gather(queue, cmd.firstIndex, cmd.indexCount, run);
    }
    drawChunk();
    setScissor(nullptr);
    if (fade > 0) {
        setBlending(true);
        setBlend(engine::BlendMode::Normal);
        drawQuad(textures_.white(), 0, 0, designW_, designH_, 0, fadeAlpha(fade), 0, 0, 1, 1);
        if (countFill_) stats_.filled += static_cast<double>(frame.area());
    }
}

void GlRenderer::drawTracked(const engine::RenderQueue& queue, uint8_t fadeAlpha) {
    stats_ = FrameStats{};
    itemFill_.clear();
    const PixelRect frame = tracker_.frame();
    const bool fading = fadeAlpha > 0;
    if (fading && !scene_) {
        std::string error;
        scene_ = GlFrameTarget::create(frame.x1, frame.y1, error);
        if (!scene_) {
            // No room for a second frame: this fade is drawn whole.
            tracker_.forget();
            drawWhole(queue, fadeAlpha / 255.0f);
            return;
        }
    }
    tracker_.update(queue, textures_);
    updateCache();
    const std::vector<PixelRect>& damage = tracker_.damage();
    const bool wholeDamage = damage.size() == 1 && damage.front() == frame;
    damage_.clear();
    if (fadedWhole_ && fading && damage.empty() && fadeAlpha == fadeAlpha_) {
        // The same frame as the last: nothing to draw.
    } else if (fading && (wholeDamage || fadedWhole_)) {
        // The scene changed whole (or the frame holds a fade drawn whole): the frame is drawn
        // whole, the fade over it, and the scene is not kept apart, which would cost a copy of
        // the frame more. Until the fade ends every frame is drawn so.
        composing_ = false;
        fadedWhole_ = true;
        whole_.assign(1, frame);
        damage_.assign(1, frame);
        if (fadeAlpha == 255) {
            // At its darkest the fade leaves black, as the clear colour is, whatever is below.
            beginFrame(*target_);
            glClear(GL_COLOR_BUFFER_BIT);
            if (countFill_) stats_.filled += static_cast<double>(frame.area());
        } else {
            drawDamage(queue, whole_, *target_);
            layFade(*target_, damage_, fadeAlpha);
        }
    } else if (fadedWhole_) {
        // The fade is over: the frame held it everywhere.
        fadedWhole_ = false;
        whole_.assign(1, frame);
        damage_.assign(1, frame);
        drawDamage(queue, whole_, *target_);
    } else if (fading && !composing_) {
        // A fade starts. While it runs the scene is kept apart from the frame, which is the
        // scene under the fade. The frame holds the last scene: drawn up to this one, it
        // becomes the scene target (the two trade places, no copy), and the frame is the scene
        // with the fade over it.
        if (!damage.empty()) drawDamage(queue, damage, *target_);
        if (target_->isWindow()) {
            // The window is no texture: the scene is copied out of it.
            copyFrame(*target_, *scene_, frame);
        } else {
            std::swap(target_, scene_);
        }
        composing_ = true;
        damage_.assign(1, frame);
        composeFade(fadeAlpha);
    } else {
        if (!fading && composing_) {
            // The fade is over: the scene target becomes the frame again (the two trade places,
            // or the scene is copied into the window).
            if (target_->isWindow()) {
                copyFrame(*scene_, *target_, frame);
            } else {
                std::swap(target_, scene_);
            }
            composing_ = false;
            damage_.assign(1, frame);
        }
        if (!damage.empty()) drawDamage(queue, damage, composing_ ? *scene_ : *target_);
        if (composing_) {
            // The frame again where the scene changed, or all of it for another fade.
            if (fadeAlpha != fadeAlpha_) {
                damage_.assign(1, frame);
            } else {
                damage_.assign(damage.begin(), damage.end());
            }
            composeFade(fadeAlpha);
        } else if (damage_.empty()) {
            damage_.assign(damage.begin(), damage.end());
        }
    }
    fadeAlpha_ = fadeAlpha;
    stats_.changed = !damage_.empty();
    stats_.rects = static_cast<int>(damage_.size());
}

void GlRenderer::layFade(const GlFrameTarget& into, const std::vector<PixelRect>& rects,
                         uint8_t fadeAlpha) {
    if (rects.empty()) return;
    // A fade at its darkest leaves black, as the clear colour is, whatever is below.
    const bool black = fadeAlpha == 255;
    beginFrame(into);
    setBlend(engine::BlendMode::Normal);
    for (const PixelRect& r : rects) {
        setScissor(&r);
        if (black) {
            glClear(GL_COLOR_BUFFER_BIT);
        } else {
            drawQuad(textures_.white(), 0, 0, designW_, designH_, 0, fadeAlpha, 0, 0, 1, 1);
        }
        if (countFill_) stats_.filled += static_cast<double>(r.area());
    }
    setScissor(nullptr);
}

void GlRenderer::drawFaded(const GlFrameTarget& from, const GlFrameTarget& into,
                           const std::vector<PixelRect>& rects, uint8_t fadeAlpha) {
    if (rects.empty()) return;
    beginFrame(into);
    // The blend scales the scene's colour by 1 - a, the factor the fade's "over" scales what
    // is below by, and keeps its alpha (the fade's "over" on an opaque frame leaves it opaque;
    // every frame is: it is cleared opaque and every blend composes alpha as "over"). What was
    // in the frame counts for nothing.
    glBlendColor(0, 0, 0, fadeAlpha / 255.0f);
    glBlendFuncSeparate(GL_ONE_MINUS_CONSTANT_ALPHA, GL_ZERO, GL_ONE, GL_ZERO);
    blend_ = -1;
    drawTexels(from, rects);
}

void GlRenderer::drawTexels(const GlFrameTarget& from, const std::vector<PixelRect>& rects) {
    const GLuint texture = from.colorTexture();
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
    // Each pixel reads its own texel and nothing of its neighbours, whatever the rounding of
    // the interpolated texture coordinates.
    setFilter(GL_NEAREST);
    for (const PixelRect& r : rects) {
        setScissor(&r);
        drawQuad(texture, 0, 0, designW_, designH_, 255, 255, 0, 0, 1, 1);
        if (countFill_) stats_.filled += static_cast<double>(r.area());
    }
    setScissor(nullptr);
    // As the frame target is made: the window stretches it with bilinear sampling.
    setFilter(GL_LINEAR);
}

void GlRenderer::composeFade(uint8_t fadeAlpha) {
    if (fadeAlpha != 255 && onePassFade()) {
        drawFaded(*scene_, *target_, damage_, fadeAlpha);
        return;
    }
    // The copy first and the fade over it; at its darkest the fade is a clear, no copy needed.
    if (fadeAlpha != 255) {
        for (const PixelRect& r : damage_) copyFrame(*scene_, *target_, r);
    }
    layFade(*target_, damage_, fadeAlpha);
}

bool GlRenderer::onePassFade() {
    if (fadeForm_ == FadeForm::Unchecked) {
        fadeForm_ = onePassFadeMatches() ? FadeForm::OnePass : FadeForm::TwoPasses;
    }
    return fadeForm_ == FadeForm::OnePass;
}

bool GlRenderer::onePassFadeMatches(uint8_t (*onePassAlpha)(uint8_t)) {
    // A row for every alpha, a column for every texel value: small, so the check is quick (a
    // few milliseconds, most of it the driver making its code for the two ways, which the first
    // fade would make anyway).
    const int w = 256, h = 254;
    std::string error;
    const auto scene = GlFrameTarget::create(w, h, error);
    const auto laid = GlFrameTarget::create(w, h, error);
    const auto composed = GlFrameTarget::create(w, h, error);
    if (!scene || !laid || !composed) return false;
    // Each channel takes every value along a row, and the pixels are opaque, as every frame's
    // are.
    std::vector<uint8_t> pattern(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pattern[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(x + 85 + y);
            p[2] = static_cast<uint8_t>(170 - x);
            p[3] = 255;
        }
    }
    glBindTexture(GL_TEXTURE_2D, scene->colorTexture());
    boundTexture_ = scene->colorTexture();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pattern.data());
    // Both ways as a frame is drawn: the copy with the fade over it, and the one pass, one
    // target after the other (a driver may finish its queued drawing when the target changes).
    const FrameStats stats = stats_;
    copyFrame(*scene, *laid, {0, 0, w, h});
    std::vector<PixelRect> row(1);
    for (int y = 0; y < h; ++y) {
        row[0] = {0, y, w, y + 1};
        layFade(*laid, row, static_cast<uint8_t>(y + 1));
    }
    for (int y = 0; y < h; ++y) {
        row[0] = {0, y, w, y + 1};
        const auto alpha = static_cast<uint8_t>(y + 1);
        drawFaded(*scene, *composed, row, onePassAlpha ? onePassAlpha(alpha) : alpha);
    }
    stats_ = stats;
    engine::Image a, b;
    return laid->readPixels(a) && composed->readPixels(b) && a.rgba == b.rgba;
}

void GlRenderer::copyFrame(const GlFrameTarget& from, const GlFrameTarget& to, const PixelRect& r) {
    if (to.isWindow()) {
        // The window is no texture to copy into: its pixels are drawn, unblended.
        beginFrame(to);
        setBlending(false);
        drawTexels(from, {r});
        setBlending(true);
        return;
    }
    // A copy of the bytes, no drawing: the same pixels in the other target.
    from.bind();
    glBindTexture(GL_TEXTURE_2D, to.colorTexture());
    boundTexture_ = to.colorTexture();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    if (countFill_) stats_.filled += static_cast<double>(r.area());
}

namespace {

// Holes smaller than this are not cut out of what is drawn below them; a cut that makes more
// rectangles must save kSavedPerPart pixels for each one more (a draw more costs about what
// that many blended pixels do for llvmpipe: measured, 1,024 and 2,048 cost the same CPU, 512
// more); nothing drawn is cut into more than kMaxParts rectangles.
constexpr long kMinHole = 1024;
constexpr long kSavedPerPart = 1024;
constexpr size_t kMaxParts = 64;
// A solid part of a piece is drawn apart, without blending, only where it saves this many pixels
// of blending for each rectangle more. Unlike a hole it fills no fewer pixels, it only makes them
// cheaper, and each draw more is work the calling thread does before any pixel is filled: with
// 8 llvmpipe threads it costs about what blending 7,000 pixels does. Measured over the first 20 s
// of the walk: at 4,096 the draws fall from 339 to 285 a frame and the calls from 2.34 to 2.06 ms,
// the CPU of all the drawing is the same (0.53 of the full redraw's with one thread either way).
constexpr long kSolidSavedPerPart = 4096;

// `parts` (disjoint rectangles) less `hole`, unless that makes too many rectangles or saves too
// little for the rectangles it adds, `perPart` pixels each (false: the parts are left as they
// were, as they are when the hole misses them all).
bool cutOut(std::vector<PixelRect>& parts, const PixelRect& hole, std::vector<PixelRect>& scratch,
            long perPart = kSavedPerPart) {
    if (std::none_of(parts.begin(), parts.end(),
                     [&](const PixelRect& r) { return overlaps(r, hole); })) {
        return false;
    }
    scratch.clear();
    long saved = 0;
    for (const PixelRect& r : parts) {
        const PixelRect i = intersect(r, hole);
        if (i.empty()) {
            scratch.push_back(r);
            continue;
        }
        saved += i.area();
        if (r.y0 < i.y0) scratch.push_back({r.x0, r.y0, r.x1, i.y0});
        if (i.y1 < r.y1) scratch.push_back({r.x0, i.y1, r.x1, r.y1});
        if (r.x0 < i.x0) scratch.push_back({r.x0, i.y0, i.x0, i.y1});
        if (i.x1 < r.x1) scratch.push_back({i.x1, i.y0, r.x1, i.y1});
    }
    const long more = static_cast<long>(scratch.size()) - static_cast<long>(parts.size());
    if (more > 0 && saved < perPart * more) return false;
    if (scratch.size() > kMaxParts) return false;
    parts.swap(scratch);
    return true;
}

// A piece's parts are joined where that adds at most this many pixels (see joinNear): about
// what a draw costs in pixels, so the CPU stays the same. Measured over the first 20 s of the
// walk: 285 -> 262 draws a frame, fill 1.807 -> 1.817 screens. The pixels added lie outside the
// picture's outline, where it samples to nothing and leaves what is below as it was (the
// tracker's damage rests on the same).
constexpr long kJoinSlack = 1024;

// The cache of the bottom pieces holds at least this many (one is mostly an opaque background,
// drawn about as cheaply as it is copied), where it spares at least kMinSpared pixels of a
// frame's drawing (about what a draw costs); a changed piece below the cut costs its pixels
// kChangedBelowWeight times.
constexpr size_t kMinCached = 2;
constexpr double kMinSpared = 4096;
constexpr double kChangedBelowWeight = 8;

// Calls f(index, box) for each tile of `size` pixels that `r` (inside the frame) touches, with
// its index in rows of `tilesW` tiles and its box.
template <class F>
void forTiles(const PixelRect& r, int size, int tilesW, F&& f) {
    for (int ty = r.y0 / size; ty * size < r.y1; ++ty) {
        for (int tx = r.x0 / size; tx * size < r.x1; ++tx) {
            f(static_cast<size_t>(ty) * tilesW + tx,
              PixelRect{tx * size, ty * size, (tx + 1) * size, (ty + 1) * size});
        }
    }
}

}  // namespace

void GlRenderer::updateCache() {
    if (!cache_) {
        // No room for the cache (at a change of target it is made again at the new size).
        cacheCount_ = 0;
        return;
    }
    const PixelRect frame = tracker_.frame();
    const int tilesW = (frame.x1 + kCacheTile - 1) / kCacheTile;
    const int tilesH = (frame.y1 + kCacheTile - 1) / kCacheTile;
    size_t cut = tracker_.cut();
    if (cut > 0) {
        // Where pieces below the cut changed the cache no longer holds what they make.
        for (const PixelRect& r : tracker_.changedBelowCut()) {
            const PixelRect box = intersect(r, frame);
            if (box.empty()) continue;
            forTiles(box, kCacheTile, tilesW,
                     [&](size_t tile, const PixelRect&) { cacheHeld_[tile] = 0; });
        }
    }
    const size_t best = bestCut(cut);
    if (best != cut) {
        cut = best;
        tracker_.setCut(cut);
        cacheHeld_.assign(static_cast<size_t>(tilesW) * tilesH, 0);
    }
    cacheCount_ = cut;
}

size_t GlRenderer::bestCut(size_t current) const {
    const auto& pieces = tracker_.pieces();
    const auto& damage = tracker_.damage();
    if (damage.empty()) return current;
    // Pixels of the damage each cut would spare: those of the unchanged pieces below it (their
    // opaque parts a quarter, as those are drawn about as cheaply as they are copied), less what
    // the changed ones below it cost (their tiles are drawn into the cache again and copied, and
    // spare nothing there).
    double kept = 0, changed = 0, best = 0, atCurrent = 0;
    size_t bestAt = 0;
    for (size_t n = 0;; ++n) {
        const double score = kept - kChangedBelowWeight * changed;
        if (n == current) atCurrent = score;
        // Moving a cut up past an unchanged piece only spares more: the best lies just below a
        // changed piece or above them all.
        const bool candidate = n == pieces.size() || !tracker_.unchanged(n);
        if (candidate && n >= kMinCached && score > best) {
            best = score;
            bestAt = n;
        }
        if (n == pieces.size()) break;
        const FrameTracker::Piece& p = pieces[n];
        long area = 0, solid = 0;
        for (const PixelRect& d : damage) {
            area += intersect(p.bounds, d).area();
            for (uint32_t k = 0; k < p.solidCount; ++k) {
                solid += intersect(tracker_.solids(p)[k], d).area();
            }
        }
        if (p.canBeOpaque) solid = area;
        if (tracker_.unchanged(n)) {
            kept += static_cast<double>(area - solid) + 0.25 * static_cast<double>(solid);
        } else {
            changed += static_cast<double>(area);
        }
    }
    if (best < kMinSpared) return current > 0 && atCurrent >= kMinSpared ? current : 0;
    // A new cut starts the cache afresh: only for clearly more.
    if (current > 0 && atCurrent >= kMinSpared && best < atCurrent * 1.25) return current;
    return bestAt;
}

void GlRenderer::cachedBelow(const engine::RenderQueue& queue,
                             const std::vector<PixelRect>& damage) {
    begins_.assign(damage.size(), 0);
    if (cacheCount_ == 0) return;
    // The tiles the damage touches that the cache does not hold yet are drawn into it whole,
    // each once while the bottom stays: up to a quarter of the frame's pixels a frame, and none
    // in a frame that changed in most of its pixels (a pan), which that would make heavier
    // still. A rectangle with tiles still missing is drawn from a clear.
    const PixelRect frame = tracker_.frame();
    const int tilesW = (frame.x1 + kCacheTile - 1) / kCacheTile;
    long area = 0;
    for (const PixelRect& d : damage) area += d.area();
    long budget = area * 4 <= frame.area() * 3 ? frame.area() / 4 : 0;
    cacheMissing_.reset(frame.x1, frame.y1);
    for (size_t r = 0; r < damage.size(); ++r) {
        bool held = true;
        forTiles(damage[r], kCacheTile, tilesW, [&](size_t tile, const PixelRect& box) {
            if (cacheHeld_[tile]) return;
            if (budget <= 0) {
                held = false;
                return;
            }
            budget -= box.area();
            cacheHeld_[tile] = 1;
            cacheMissing_.add(box);
        });
        if (held) begins_[r] = cacheCount_;
    }
    if (!cacheMissing_.empty()) {
        drawPieces(queue, cacheMissing_.rects(), *cache_, nullptr, cacheCount_);
    }
    if (std::any_of(begins_.begin(), begins_.end(), [](size_t b) { return b > 0; })) {
        stats_.cached = static_cast<int>(cacheCount_);
    }
}

void GlRenderer::drawDamage(const engine::RenderQueue& queue, const std::vector<PixelRect>& damage,
                            const GlFrameTarget& into) {
    cachedBelow(queue, damage);
    drawPieces(queue, damage, into, &begins_, tracker_.pieces().size());
}

void GlRenderer::drawPieces(const engine::RenderQueue& queue, const std::vector<PixelRect>& damage,
                            const GlFrameTarget& into, const std::vector<size_t>* begins,
                            size_t end) {
    beginFrame(into);
    // In each rectangle, drawing starts at the last picture that covers all of it (what is below
    // does not show); with none, from a clear (or the cache's pixels). Where a later piece replaces
    // whatever is below it (its solid parts), what comes before it (the clear too) is not drawn:
    // every pixel there ends as that piece and what follows make it, whatever was below.
    const auto& pieces = tracker_.pieces();
    firstPiece_.assign(damage.size(), 0);
    holes_.resize(damage.size());
    for (size_t r = 0; r < damage.size(); ++r) {
        const size_t begin = begins ? (*begins)[r] : 0;
        firstPiece_[r] = begin;
        bool covered = false;
        for (size_t n = end; n-- > begin && !covered;) {
            const PixelRect* solids = tracker_.solids(pieces[n]);
            for (uint32_t k = 0; k < pieces[n].solidCount && !covered; ++k) {
                covered = intersect(solids[k], damage[r]) == damage[r];
            }
            if (covered) firstPiece_[r] = n;
        }
        holes_[r].clear();
        for (size_t n = firstPiece_[r]; n < end; ++n) {
            const PixelRect* solids = tracker_.solids(pieces[n]);
            for (uint32_t k = 0; k < pieces[n].solidCount; ++k) {
                const PixelRect h = intersect(solids[k], damage[r]);
                if (h.area() >= kMinHole) holes_[r].push_back({n, h});
            }
        }
        // The largest first: they are cut out while the parts are few.
        std::stable_sort(holes_[r].begin(), holes_[r].end(), [](const Hole& a, const Hole& b) {
            return a.rect.area() > b.rect.area();
        });
        if (covered) continue;
        parts_.assign(1, damage[r]);
        for (const Hole& h : holes_[r]) cutOut(parts_, h.rect, scratch_);
        if (begin > 0) {
            // The pieces below, as the cache holds them, pixel for pixel.
            setBlending(false);
            drawTexels(*cache_, parts_);
            setBlending(true);
            continue;
        }
        for (const PixelRect& part : parts_) {
            setScissor(&part);
            glClear(GL_COLOR_BUFFER_BIT);
            if (countFill_) stats_.filled += static_cast<double>(part.area());
        }
    }
    startBatch(queue);
    const auto& items = queue.items();
    if (countFill_ && itemFill_.size() != items.size()) itemFill_.assign(items.size(), 0);
    for (size_t r = 0; r < damage.size(); ++r) {
        const PixelRect& d = damage[r];
        for (size_t n = firstPiece_[r]; n < end; ++n) {
            const FrameTracker::Piece& p = pieces[n];
            if (!overlaps(p.bounds, d)) continue;
            const PixelRect* covers = tracker_.covers(p);
            parts_.clear();
            if (p.ownScissor) {
                for (uint32_t c = 0; c < p.coverCount; ++c) {
                    const PixelRect box = intersect(covers[c], d);
                    if (!box.empty()) parts_.push_back(box);
                }
                joinNear(parts_, kJoinSlack);
            } else {
                bool touches = false;
                for (uint32_t c = 0; c < p.coverCount && !touches; ++c) {
                    touches = overlaps(covers[c], d);
                }
                if (touches) parts_.push_back(intersect(d, p.clip));
            }
            for (const Hole& h : holes_[r]) {
                if (h.piece > n && overlaps(h.rect, p.bounds)) cutOut(parts_, h.rect, scratch_);
            }
            const engine::RenderItem& item = items[p.item];
            fillItem_ = p.item;
            const PixelRect* solids = tracker_.solids(p);
            for (const PixelRect& box : parts_) {
                if (box.empty()) continue;
                // Where the piece is solid its pixels replace what is below, as they would
                // without blending: there it is drawn so (the same bytes, and a software
                // rasteriser spends most of a blended pixel's time on the blend).
                blended_.assign(1, box);
                solidBoxes_.clear();
                for (uint32_t k = 0; k < p.solidCount && !p.canBeOpaque; ++k) {
                    const PixelRect s = intersect(solids[k], box);
                    if (s.area() >= kMinHole && cutOut(blended_, s, scratch_, kSolidSavedPerPart)) {
                        solidBoxes_.push_back(s);
                    }
                }
                for (const PixelRect& part : blended_) {
                    gather(queue, item.firstIndex, item.indexCount,
                           {p.texture, p.blend, p.canBeOpaque, true, &part});
                }
                for (const PixelRect& part : solidBoxes_) {
                    gather(queue, item.firstIndex, item.indexCount,
                           {p.texture, p.blend, true, true, &part});
                }
            }
        }
    }
    fillItem_ = SIZE_MAX;
    drawChunk();
    setScissor(nullptr);
}

void GlRenderer::startBatch(const engine::RenderQueue& queue) {
    const size_t n = queue.vertices().size();
    if (slot_.size() < n) {
        slot_.resize(n);
        stamp_.resize(n, 0);
    }
    // A new stamp for every part of every frame; wrapping around would be needed only after
    // four billion parts, and then the stamps restart from a clean table.
    if (part_ > 0xfffffff0u) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        part_ = 0;
    }
    ++part_;
}

void GlRenderer::present(int drawableW, int drawableH) {
    present(drawableW, drawableH, {tracker_.frame()});
}

void GlRenderer::present(int drawableW, int drawableH, const std::vector<PixelRect>& rects,
                         std::vector<PixelRect>* drawn) {
    if (drawn) drawn->clear();
    const PixelRect frame = tracker_.frame();
    const PixelRect drawable{0, 0, drawableW, drawableH};
    if (target_->isWindow()) {
        // The frame is in the window already, pixel for pixel.
        if (drawn) {
            for (const PixelRect& r : rects) {
                const PixelRect box = intersect(r, drawable);
                if (!box.empty()) drawn->push_back(box);
            }
        }
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableW, drawableH);
    glDisable(GL_BLEND);
    setView(1, 1);
    // Pixel for pixel, each window pixel is its own texel: read exactly (and more cheaply).
    const bool sameSize = drawableW == frame.x1 && drawableH == frame.y1;
    const GLuint texture = target_->colorTexture();
    glBindTexture(GL_TEXTURE_2D, texture);
    boundTexture_ = texture;
    if (sameSize) setFilter(GL_NEAREST);
    const double sx = static_cast<double>(drawableW) / frame.x1;
    const double sy = static_cast<double>(drawableH) / frame.y1;
    for (const PixelRect& r : rects) {
        if (r == frame) {
            setScissor(nullptr);
            if (drawn) drawn->push_back(drawable);
        } else {
            // A frame pixel reaches the window pixels whose samples read it: one frame pixel
            // around the rectangle, taken to window pixels outwards.
            const PixelRect box = intersect({static_cast<int>(std::floor((r.x0 - 1) * sx)) - 1,
                                             static_cast<int>(std::floor((r.y0 - 1) * sy)) - 1,
                                             static_cast<int>(std::ceil((r.x1 + 1) * sx)) + 1,
                                             static_cast<int>(std::ceil((r.y1 + 1) * sy)) + 1},
                                            drawable);
            if (box.empty()) continue;
            setScissor(&box);
            if (drawn) drawn->push_back(box);
        }
        // The frame texture holds row 0 at the bottom, as the default framebuffer does.
        drawQuad(texture, 0, 0, 1, 1, 255, 255, 0, 0, 1, 1);
    }
    setScissor(nullptr);
    if (sameSize) setFilter(GL_LINEAR);
    glEnable(GL_BLEND);
    blending_ = 1;
    boundTexture_ = 0;
}

}  // namespace platform
