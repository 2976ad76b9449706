#include "platform/sdl_window_shell.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/StoryApplication.h"
#include "engine/Scene.h"
#include "platform/audio_sdl.h"
#include "platform/gl_renderer.h"
#include "platform/screenshot_taker.h"
#include "platform/sdl_frame_clock.h"
#include "platform/sdl_gl_context.h"
#include "platform/sdl_input.h"
#include "platform/sdl_rating.h"

namespace platform {
namespace {

constexpr double kMaxRunSeconds = 3600;
constexpr double kTimeEpsilon = 1e-9;
// Steps that took longer than this held a screen's set-up; the clock restarts after them.
constexpr double kLongSetUp = 0.25;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f && f != stdout) std::fclose(f);
    }
};

// The window's size in points: the frame size, scaled down to fit the display if need be.
void windowSize(float frameW, float frameH, int& w, int& h) {
    w = static_cast<int>(frameW);
    h = static_cast<int>(frameH);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double fit = std::min({1.0, 0.9 * usable.w / frameW, 0.9 * usable.h / frameH});
    w = std::max(1, static_cast<int>(frameW * fit));
    h = std::max(1, static_cast<int>(frameH * fit));
}

double seconds(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool sceneIs(const engine::Director& director, const std::string& className) {
    const engine::Scene* running = director.getRunningScene();
    return running && running->getClassName() == className;
}

}  // namespace

int runWindow(const Options& options, PlayerServices& services) {
    std::unique_ptr<std::FILE, FileCloser> traceFile;
    if (options.trace) {
        if (*options.trace == "-") {
            traceFile.reset(stdout);
        } else {
            traceFile.reset(std::fopen(options.trace->c_str(), "w"));
            if (!traceFile) {
                std::fprintf(stderr, "ferndrift: cannot write the trace to %s\n",
                             options.trace->c_str());
                return 2;
            }
        }
    }

    engine::Director director;
    director.trace().setOutput(traceFile.get());
    director.trace().setTime(0);
    preparePlayer(director, services, options);
    std::string error;
    if (!checkScreenNames(director.registry(), options, error)) {
        std::fprintf(stderr, "ferndrift: %s\n%s", error.c_str(), usageText().c_str());
        return 2;
    }

    app::StoryApplication& application = app::StoryApplication::start();
    // The render view: the context the application asks for, as far as the display gives it.
    const app::ContextAttributes wanted = application.contextAttributes();
    SdlGlContext::Options view;
    view.title = "Ferndrift";
    view.alpha = wanted.alpha;
    view.depth = wanted.depth;
    view.stencil = wanted.stencil;
    view.multisampling = wanted.multisampling;
    const int frameW = static_cast<int>(options.frameWidth);
    const int frameH = static_cast<int>(options.frameHeight);
    std::unique_ptr<SdlGlContext> context;
    std::unique_ptr<GlRenderer> renderer;
    {
        SdlSubsystem probe(SDL_INIT_VIDEO);  // the display's size, before the window
        windowSize(options.frameWidth, options.frameHeight, view.width, view.height);
        context = SdlGlContext::create(view, error);
        if (context) renderer = GlRenderer::create(frameW, frameH, error);
    }
    if (!renderer) {
        director.trace().event("window.failed", engine::Trace::quote(error));
        std::fprintf(stderr, "ferndrift: no window: %s\n", error.c_str());
        renderer.reset();
        context.reset();
        app::StoryApplication::shutdown();
        return 1;
    }
    if (!context->fallback().empty()) {
        std::fprintf(stderr, "ferndrift: the display gave %s (without %s)\n",
                     context->granted().c_str(), context->fallback().c_str());
    }
    renderer->textures().setBadPictureHandler(
        [&director](const std::string& file, const std::string& reason) {
            director.assets().reportBad(file, reason);
        });

    SdlAudio audio(director.assets(), director.trace());
    director.audio().setBackend(&audio);
    std::optional<RatingAnswer> scripted;
    if (options.ratingAnswerGiven) scripted = options.ratingAnswer;
    SdlRating rating(context->window(), scripted);
    director.setRatingService(&rating);
    director.setRenderer(renderer.get());

    ScreenshotPlan plan;
    for (const Shot& s : options.shots) plan.add(s);
    ScreenshotTaker shots(std::move(plan), frameW, frameH, director.trace());

    if (!options.start.empty()) application.setFirstScreen(options.start);
    application.launchFinished();

    SdlInput input(director);
    auto remap = [&] {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(context->window(), &ww, &wh);
        input.setMapping(ww, wh, frameW, frameH);
    };
    remap();

    const bool waitForScene = !options.untilScene.empty();
    bool sceneEntered = waitForScene && sceneIs(director, options.untilScene);
    const double limit = std::min(options.until.value_or(kMaxRunSeconds), kMaxRunSeconds);
    FrameClock clock(options.speed);
    long frame = 0;
    double backgroundTime = 0;  // trace time spent in the background (and in the rating box)
    double now = 0;
    bool background = false, paused = false, quit = false;
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 backgroundSince = 0;

    auto enterBackground = [&] {
        if (background) return;
        background = true;
        input.cancelTouch();
        application.enteredBackground();
        audio.pauseAll();
        backgroundSince = SDL_GetPerformanceCounter();
    };
    auto enterForeground = [&] {
        if (!background) return;
        background = false;
        const Uint64 t = SDL_GetPerformanceCounter();
        backgroundTime += seconds(backgroundSince, t);
        director.trace().setTime(static_cast<double>(frame) / 60 + backgroundTime);
        if (!paused) audio.resumeAll();
        application.enteringForeground();
        clock.restart();
        last = t;
    };
    auto handle = [&](const SDL_Event& e) {
        switch (input.handle(e)) {
            case SdlInput::Signal::Quit:
                quit = true;
                break;
            case SdlInput::Signal::Background:
                enterBackground();
                break;
            case SdlInput::Signal::Foreground:
                enterForeground();
                break;
            case SdlInput::Signal::Resized:
                remap();
                break;
            case SdlInput::Signal::TogglePause:
                paused = !paused;
                if (paused) {
                    audio.pauseAll();
                } else {
                    audio.resumeAll();
                    clock.restart();
                }
                break;
            default:
                break;
        }
    };

    bool drawn = false;
    while (!quit && !director.hasEnded() && !sceneEntered) {
        SDL_Event e;
        if (background) {
            // The frame loop stops: nothing runs until an event brings the window back.
            if (SDL_WaitEvent(&e)) handle(e);
            continue;
        }
        while (SDL_PollEvent(&e)) handle(e);
        if (quit || background) continue;

        const Uint64 t = SDL_GetPerformanceCounter();
        const int steps = paused ? 0 : clock.advance(seconds(last, t));
        last = t;
        if (steps == 0 && drawn) {
            SDL_Delay(1);
            continue;
        }
        bool done = false;
        for (int i = 0; i < steps && !done; ++i) {
            const double next = static_cast<double>(frame + 1) / 60 + backgroundTime;
            if (next > limit + kTimeEpsilon) {
                done = true;
                break;
            }
            ++frame;
            now = next;
            director.trace().setTime(now);
            const bool boxWasUp = rating.poll([&](bool up) {
                if (up) {
                    audio.pauseAll();
                } else if (!paused) {
                    audio.resumeAll();
                }
            });
            if (boxWasUp) {
                // The box blocked the loop: start again from the present.
                clock.restart();
                last = SDL_GetPerformanceCounter();
            }
            director.stepFrame(FrameClock::kStep, now);
            if (shots.due(now)) {
                // The frame of the screenshot's time, even inside a catch-up.
                director.drawFrame();
                shots.afterFrame(*renderer, now);
            }
            if (waitForScene && sceneIs(director, options.untilScene)) sceneEntered = true;
            done = director.hasEnded() || sceneEntered;
        }
        const Uint64 stepped = SDL_GetPerformanceCounter();
        if (seconds(t, stepped) > kLongSetUp) {
            // A long set-up (a new screen): the story goes on from the present.
            clock.restart();
            last = stepped;
        }
        director.drawFrame();
        int dw = 0, dh = 0;
        context->drawableSize(dw, dh);
        renderer->present(dw, dh);
        context->swap();
        drawn = true;
        if (done && !director.hasEnded() && !sceneEntered) break;  // --until reached
    }
    if (quit && !director.hasEnded()) director.end();

    if (traceFile) std::fflush(traceFile.get());
    director.setRenderer(nullptr);
    director.audio().setBackend(nullptr);
    director.setRatingService(nullptr);
    app::StoryApplication::shutdown();
    return 0;
}

}  // namespace platform
