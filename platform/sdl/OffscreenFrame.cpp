/*
 * Makes the context and renderer in the first draw() and keeps them for later ones; grab() is a
 * draw followed by a read-back.
 */
#include "platform/sdl/OffscreenFrame.h"

#include "engine/Director.h"

namespace platform {

OffscreenFrame::~OffscreenFrame() {
    // The renderer's GL objects go while its context is still current.
    renderer_.reset();
    context_.reset();
}

void OffscreenFrame::setTracking(bool on) {
    tracking_ = on;
    if (renderer_) renderer_->setTracking(on);
}

bool OffscreenFrame::draw(engine::Director& director, std::string& error) {
    // The prefixed reason is never empty, so one failed attempt is remembered and not repeated.
    if (!renderer_ && unavailable_.empty()) {
        SdlGlContext::Options o;
        o.offscreen = true;
        o.width = width_;
        o.height = height_;
        o.vsync = false;
        std::string why;
        context_ = SdlGlContext::create(o, why);
        if (context_) renderer_ = GlRenderer::create(width_, height_, why);
        // Covers both steps: a failed context skips the renderer. If only the renderer fails,
        // context_ stays and madeContext() is true.
        if (!renderer_) unavailable_ = "no offscreen GL ES 2.0: " + why;
        if (renderer_) renderer_->setTracking(tracking_);
    }
    if (!renderer_) {
        error = unavailable_;
        return false;
    }
    director.setRenderer(renderer_.get());
    director.drawFrame();
    // The director keeps no pointer to this renderer; one set before the call is not put back.
    director.setRenderer(nullptr);
    return true;
}

bool OffscreenFrame::grab(engine::Director& director, engine::Image& out, std::string& error) {
    if (!draw(director, error)) return false;
    if (!renderer_->readPixels(out)) {
        error = "the frame could not be read back";
        return false;
    }
    return true;
}

}  // namespace platform
