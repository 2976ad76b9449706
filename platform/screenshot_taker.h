#pragma once
// Takes the screenshots of a run. In the window the renderer has already drawn each frame and
// the due ones are read back; headless nothing is drawn until a screenshot falls due, and only
// then is the offscreen GL context made (a trace-only run never makes one).
// A screenshot that cannot be made is reported once in the trace as shot.failed "<file>"
// "<reason>" and on standard error; the run goes on.
#include <memory>
#include <string>

#include "platform/gl_renderer.h"
#include "platform/screenshot_plan.h"
#include "platform/sdl_gl_context.h"

namespace engine {
class Director;
class Trace;
}  // namespace engine

namespace platform {

class ScreenshotTaker {
  public:
    ScreenshotTaker(ScreenshotPlan plan, int frameW, int frameH, engine::Trace& trace);
    ~ScreenshotTaker();
    ScreenshotTaker(const ScreenshotTaker&) = delete;
    ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

    bool done() const { return plan_.empty(); }
    // Whether a screenshot falls due at the frame of trace time t.
    bool due(double t) const { return plan_.due(t); }
    // Headless, after the frame of trace time t: draws and writes the screenshots due.
    void afterFrame(engine::Director& director, double t);
    // In the window, after `renderer` drew the frame of trace time t.
    void afterFrame(GlRenderer& renderer, double t);
    int failures() const { return failures_; }
    // Whether the offscreen context was made (tests: a trace-only run makes none).
    bool madeContext() const { return context_ != nullptr; }

  private:
    void write(GlRenderer& renderer, const std::string& file);
    void fail(const std::string& file, const std::string& reason);

    ScreenshotPlan plan_;
    int frameW_, frameH_;
    engine::Trace& trace_;
    std::unique_ptr<SdlGlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;  // after context_: goes first
    bool unavailable_ = false;
    std::string unavailableReason_;
    int failures_ = 0;
};

}  // namespace platform
