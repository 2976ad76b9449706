#pragma once
// Takes the screenshots of a run. In the window the renderer has already drawn each frame and
// the due ones are read back; headless nothing is drawn until a screenshot falls due, and only
// then is the offscreen GL context made (a trace-only run never makes one). Headless with
// tracking, every frame from kLeadIn seconds before a screenshot (or from the start) is drawn
// through the tracker, so the screenshot is made as the window makes its frames: from the last
// frame and what changed since.
// Each file is written beside itself and renamed into place when whole, so a failed write
// leaves an older picture of that name as it was. A screenshot that cannot be made, or whose
// time the run never reached, is reported once in the trace as shot.failed "<file>" "<reason>"
// and on standard error; the run goes on, and ends with a failing status.
#include <memory>
#include <string>

#include "platform/gl/GlRenderer.h"
#include "platform/sdl/FrameLoop.h"
#include "platform/sdl/OffscreenFrame.h"
#include "player/ScreenshotPlan.h"

namespace engine {
class Director;
class Trace;
}  // namespace engine

namespace player {

class ScreenshotTaker : public platform::FrameObserver {
  public:
    static constexpr double kLeadIn = 2;

    ScreenshotTaker(ScreenshotPlan plan, int frameW, int frameH, engine::Trace& trace,
                    bool tracking = false);
    ScreenshotTaker(const ScreenshotTaker&) = delete;
    ScreenshotTaker& operator=(const ScreenshotTaker&) = delete;

    bool done() const { return plan_.empty(); }
    // Whether a screenshot falls due at the frame of trace time t.
    bool due(double t) const { return plan_.due(t); }
    // The window's loop: the frames it must draw, and each one drawn.
    bool wantsFrame(double t) override { return due(t); }
    void frameDrawn(platform::GlRenderer& renderer, double t) override { afterFrame(renderer, t); }
    // Headless, after the frame of trace time t: draws and writes the screenshots due.
    void afterFrame(engine::Director& director, double t);
    // In the window, after `renderer` drew the frame of trace time t.
    void afterFrame(platform::GlRenderer& renderer, double t);
    // The run ended at trace time t: the screenshots still due are reported as failed.
    void runEnded(double t);
    int failures() const { return failures_; }
    // Whether the offscreen context was made (tests: a trace-only run makes none).
    bool madeContext() const { return offscreen_.madeContext(); }

  private:
    void write(platform::GlRenderer& renderer, const std::string& file);
    void fail(const std::string& file, const std::string& reason);

    ScreenshotPlan plan_;
    engine::Trace& trace_;
    platform::OffscreenFrame offscreen_;  // headless only
    bool tracking_;
    int failures_ = 0;
};

}  // namespace player
