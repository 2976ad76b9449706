#pragma once
// The headless player's clock and script, shared by the headless shell and the page's
// fixed-step mode: frames of 1/60 s of trace time, the command line's taps, back keys and
// background spans, and its reading commands (--pause, --seek, --line, --reading-speed), handed
// to the reading controls as the trace clock reaches them, and the run's end (--until, the end
// of --until-scene's set-up, app.end, 3600 s). The shells step the director through the same
// controls. The headless shell runs it to
// the end at once; the page runs it from timers, a batch of frames at a time, and in real time
// one frame per step of its frame clock.
#include <string>
#include <vector>

#include "player/CommandLine.h"

namespace engine {
class AppLifecycle;
class Director;
}  // namespace engine

namespace story {
class ReadingControls;
}

namespace player {

class ScriptedRun {
  public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr double kFrameStep = 1.0 / kFramesPerSecond;
    static constexpr double kMaxRunSeconds = 3600;

    // After the application's launch (the first screen may already be the --until-scene one).
    ScriptedRun(const Options& options, engine::Director& director,
                engine::AppLifecycle& application, story::ReadingControls& controls);

    // Starts the next frame: sets the trace clock, passes the background spans due (the trace
    // clock jumps over them, the screens' clocks do not), the reading commands due (a pause at
    // once; a seek or a line replaces this frame's step) and the input due. False when the run
    // is over: then there is nothing to step.
    bool beginFrame();
    // After the shell stepped the director through the frame begun.
    void endFrame();
    // Trace time of the frame begun last.
    double now() const { return now_; }
    bool over() const;
    // Trace seconds spent in a real background (the page hidden) are skipped as a span is.
    void addBackgroundTime(double seconds);
    // Whether the --until-scene screen was asked for and never entered.
    bool sceneMissed() const { return waitForScene_ && !sceneEntered_; }

  private:
    // A scripted reading command at its time; a pause's end is one too.
    struct ReadingStep {
        double time = 0;
        bool resume = false;
        ReadingEvent event;
    };
    bool runningIs(const std::string& className) const;
    void apply(const ReadingStep& step);

    engine::Director& director_;
    engine::AppLifecycle& application_;
    story::ReadingControls& controls_;
    std::vector<ReadingStep> reading_;
    size_t nextReading_ = 0;
    std::vector<TapEvent> taps_;
    std::vector<double> backs_;
    std::vector<BackgroundSpan> backgrounds_;
    size_t nextTap_ = 0, nextBack_ = 0, nextBackground_ = 0;
    std::vector<TapEvent> touchesDown_;  // began last frame, end this frame
    std::string untilScene_;
    bool waitForScene_ = false, sceneEntered_ = false, limitReached_ = false;
    double limit_ = kMaxRunSeconds;
    long frame_ = 0;
    double backgroundTime_ = 0;  // trace time spent in the background so far
    double now_ = 0;
};

}  // namespace player
