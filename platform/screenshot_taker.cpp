/*
 * Saves screenshots when the plan says a time is due. One afterFrame() reads back a renderer the
 * caller supplies; the other draws the director's frame again into an offscreen renderer of its
 * own, made at the first due shot and kept. Failures are counted and reported in fail(), and do
 * not stop the remaining files.
 */
#include "platform/screenshot_taker.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Trace.h"
#include "platform/screenshot_png.h"

namespace platform {

ScreenshotTaker::ScreenshotTaker(ScreenshotPlan plan, int frameW, int frameH, engine::Trace& trace)
    : plan_(std::move(plan)), frameW_(frameW), frameH_(frameH), trace_(trace) {}

ScreenshotTaker::~ScreenshotTaker() {
    // The renderer's GL objects go while its context is still current.
    renderer_.reset();
    context_.reset();
}

void ScreenshotTaker::fail(const std::string& file, const std::string& reason) {
    ++failures_;
    trace_.event("shot.failed", engine::Trace::quote(file) + " " + engine::Trace::quote(reason));
    std::fprintf(stderr, "ferndrift: screenshot %s: %s\n", file.c_str(), reason.c_str());
}

void ScreenshotTaker::write(GlRenderer& renderer, const std::string& file) {
    engine::Image image;
    std::string error;
    if (!renderer.readPixels(image)) {
        fail(file, "the frame could not be read back");
    } else if (!writePng(file, image, error)) {
        fail(file, error);
    }
}

void ScreenshotTaker::afterFrame(engine::Director& director, double t) {
    if (!plan_.due(t)) return;
    const auto files = plan_.take(t);
    // Setup is tried once: after a failure unavailable_ stays set and later shots reuse the stored
    // reason.
    if (!renderer_ && !unavailable_) {
        SdlGlContext::Options o;
        o.offscreen = true;
        o.width = frameW_;
        o.height = frameH_;
        o.vsync = false;
        std::string error;
        context_ = SdlGlContext::create(o, error);
        // The renderer needs the context made just before; if either fails, renderer_ stays null
        // and error holds the reason.
        if (context_) renderer_ = GlRenderer::create(frameW_, frameH_, error);
        if (!renderer_) {
            unavailable_ = true;
            unavailableReason_ = "no offscreen GL ES 2.0: " + error;
        }
    }
    if (!renderer_) {
        // Each file gets its own failure, so the count matches the shots missed.
        for (const auto& f : files) fail(f, unavailableReason_);
        return;
    }
    // The renderer is lent for one draw and withdrawn, so the director keeps no pointer to an
    // object owned here.
    director.setRenderer(renderer_.get());
    director.drawFrame();
    director.setRenderer(nullptr);
    // One drawn frame serves all the files due at this time.
    for (const auto& f : files) write(*renderer_, f);
}

void ScreenshotTaker::afterFrame(GlRenderer& renderer, double t) {
    for (const auto& f : plan_.take(t)) write(renderer, f);
}

}  // namespace platform
