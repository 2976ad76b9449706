#pragma once
// The window's frame loop: events, fixed 1/60 s steps on the window clock (at the reading speed),
// drawing and presenting, background and foreground, the reading keys, the rating box between
// frames, screenshots at their frames. Input and steps go through the reading controls, which
// also hold the pause (and drop the story's input while paused); input that arrives in the
// background is dropped by SdlInput (see setStoryRunning). The trace clock is the step count over
// 60 plus the time spent in the background. The trace is flushed at every scene change and at
// least once a second of wall time, so that a crash or a kill keeps what led to it.
//
// With the renderer tracking what changed, a frame equal to the last one shown is not shown
// again (no copy, no swap: a paused screen shows nothing new), and a frame that is shown copies
// to the window only what changed: where parts of the back buffer can be put on the window
// without a swap, the back buffer keeps the last frame and only the changed rectangles go to it
// and on to the window; else what changed since the frame the back buffer holds (its buffer
// age) is copied and swapped in, or the whole frame where the driver does not tell the age.
// Where the back buffer keeps the last frame and is no larger than the frame, frames are drawn
// straight into it, at its size, and only put on the window (see GlRenderer::drawIntoWindow).
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/FrameClock.h"
#include "platform/gl/FrameDamage.h"
#include "platform/sdl/SdlInput.h"

namespace engine {
class AppLifecycle;
class Director;
class ReadingFront;
}  // namespace engine

namespace platform {

class GlRenderer;
class SdlAudio;
class SdlGlContext;
class SdlRating;

// Frames the loop must draw besides those it presents (screenshots), told when each is drawn.
class FrameObserver {
  public:
    virtual ~FrameObserver() = default;
    // Whether the frame of trace time t must be drawn, even inside a catch-up.
    virtual bool wantsFrame(double t) = 0;
    // `renderer` holds the frame of trace time t.
    virtual void frameDrawn(GlRenderer& renderer, double t) = 0;
};

class FrameLoop {
  public:
    struct Parts {
        engine::Director& director;
        engine::ReadingFront& reading;
        engine::AppLifecycle& application;
        SdlGlContext& context;
        GlRenderer& renderer;
        SdlAudio& audio;
        SdlRating& rating;
        FrameObserver& shots;
    };
    struct Limits {
        double until = 3600;     // trace seconds
        std::string untilScene;  // stop right after this screen's set-up ("" = none)
        double speed = 1;
    };
    FrameLoop(const Parts& parts, Limits limits);
    // Runs until the window closes (app.end), the application ends, the time limit or the
    // --until-scene screen.
    void run();
    // Whether the --until-scene screen was entered.
    bool sceneEntered() const { return sceneEntered_; }

    // What the loop did (for measuring it).
    struct Stats {
        long passes = 0;  // passes that stepped
        long steps = 0;
        long behind = 0;    // passes that had to run more than one step (frames not drawn)
        long skipped = 0;   // steps whose frame was not drawn
        int mostSteps = 0;  // in one pass
        long drawn = 0;     // frames drawn
        long direct = 0;    // frames drawn straight into the window's back buffer
        long shown = 0;     // frames copied to the window and put on it
        double copied = 0;  // window pixels copied, in windows
    };
    const Stats& stats() const { return stats_; }

  private:
    void handle(const SDL_Event& e);
    void enterBackground();
    void enterForeground();
    void remap();
    // Runs up to `steps` steps; false when the run is over.
    bool step(int steps);
    void draw();
    void present();
    // Copies what the window's back buffer lacks (all of the frame when `whole`) and puts it on
    // the window.
    void show(bool whole);
    bool over() const;
    // Flushes the trace when the running scene changed or a second has passed since the last.
    void flushTrace(bool now);
    // Tells the input whether the story runs (not in the background, not paused).
    void storyRunningChanged();

    Parts p_;
    Limits limits_;
    SdlInput input_;
    engine::ReadingClock clock_;
    long frame_ = 0;
    double backgroundTime_ = 0;  // trace seconds spent in the background
    double now_ = 0;             // trace time of the last step
    bool background_ = false, quit_ = false, limitReached_ = false;
    bool sceneEntered_ = false;
    bool exposed_ = false;  // the window needs its picture again (paused, or between steps)
    Uint64 last_ = 0, backgroundSince_ = 0, lastFlush_ = 0;
    const void* flushedScene_ = nullptr;  // the running scene at the last flush
    SwapHistory history_;
    int shownW_ = 0, shownH_ = 0;  // the drawable of the last frame shown
    std::vector<PixelRect> windowRects_;
    Stats stats_;
};

}  // namespace platform
