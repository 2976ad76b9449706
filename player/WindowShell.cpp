/*
 * Runs the story in a desktop window, from start-up to exit status. runWindow prepares the
 * director, opens a context and a renderer sized by windowSize, connects sound, rating and
 * screenshots, and hands them all to a FrameLoop that plays until it stops. The director is shared
 * by nearly every part and is declared before them, so it outlives them. For that reason the
 * pointers it holds to them are cleared at the end, before the locals are destroyed.
 */
#include "player/WindowShell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/StoryApplication.h"
#include "engine/Scene.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/FrameLoop.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlGlContext.h"
#include "platform/sdl/SdlRating.h"
#include "player/ExitStatus.h"
#include "player/ScreenshotTaker.h"
#include "player/TraceFile.h"
#include "story/ReadingControls.h"

namespace player {
namespace {

// The longest run in trace seconds, which also applies when no end time is given.
constexpr double kMaxRunSeconds = 3600;

// The window's size in points: the frame size, scaled down to fit the display if need be.
void windowSize(float frameW, float frameH, int& w, int& h) {
    // The full frame size is set first, so it stands when the display's bounds cannot be read.
    w = static_cast<int>(frameW);
    h = static_cast<int>(frameH);
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // One factor for both sides keeps the frame's shape, and the 1.0 stops small frames from being
    // enlarged. A 2048 by 1536 frame on a usable 1440 by 900 gives the smaller of about 0.63 and
    // 0.53, so a window of about 1080 by 810.
    const double fit = std::min({1.0, 0.9 * usable.w / frameW, 0.9 * usable.h / frameH});
    w = std::max(1, static_cast<int>(frameW * fit));
    h = std::max(1, static_cast<int>(frameH * fit));
}

}  // namespace

int runWindow(const Options& options, PlayerServices& services) {
    TraceFile traceFile;
    engine::Director director;
    // The application has not been started yet, so a failure here can return without shutting it
    // down.
    if (const int status = startPlayer(director, traceFile, services, options); status != kExitOk) {
        return status;
    }

    app::StoryApplication& application = app::StoryApplication::start();
    // The render view: the context the application asks for, as far as the display gives it.
    const app::ContextAttributes wanted = application.contextAttributes();
    platform::SdlGlContext::Options view;
    view.title = "Ferndrift";
    view.alpha = wanted.alpha;
    view.depth = wanted.depth;
    view.stencil = wanted.stencil;
    view.multisampling = wanted.multisampling;
    const int frameW = static_cast<int>(options.frameWidth);
    const int frameH = static_cast<int>(options.frameHeight);
    std::unique_ptr<platform::SdlGlContext> context;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::string error;
    {
        platform::SdlSubsystem probe(SDL_INIT_VIDEO);  // the display's size, before the window
        windowSize(options.frameWidth, options.frameHeight, view.width, view.height);
        context = platform::SdlGlContext::create(view, error);
        if (context) renderer = platform::GlRenderer::create(frameW, frameH, error);
    }
    // A null renderer covers both failures: no context, or a context on which no renderer could be
    // made. error holds the reason either way.
    if (!renderer) {
        director.trace().event("window.failed", engine::Trace::quote(error));
        std::fprintf(stderr, "ferndrift: no window: %s\n", error.c_str());
        // The renderer goes before the context it was created on, the reverse of the order they
        // were made in.
        renderer.reset();
        context.reset();
        app::StoryApplication::shutdown();
        return kExitFailed;
    }
    // A lesser context than the one wanted is reported, but the run goes on with it.
    if (!context->fallback().empty()) {
        std::fprintf(stderr, "ferndrift: the display gave %s (without %s)\n",
                     context->granted().c_str(), context->fallback().c_str());
    }
    renderer->setTracking(!options.fullRedraw);
    renderer->textures().setBadPictureHandler(
        [&director](const std::string& file, const std::string& reason) {
            director.assets().reportBad(file, reason);
        });

    platform::SdlAudio audio(director.assets(), director.trace());
    director.audio().setBackend(&audio);
    // Stays empty unless an answer was given on the command line, so the rating service can tell a
    // given answer from the option's default.
    std::optional<engine::RatingAnswer> scripted;
    if (options.ratingAnswerGiven) scripted = options.ratingAnswer;
    platform::SdlRating rating(context->window(), scripted);
    director.setRatingService(&rating);
    director.setRenderer(renderer.get());

    ScreenshotPlan plan;
    for (const Shot& s : options.shots) plan.add(s);
    ScreenshotTaker shots(std::move(plan), frameW, frameH, director.trace());

    story::ReadingControls controls(director);
    controls.enableBar(true);
    if (!options.start.empty()) application.setFirstScreen(options.start);
    application.launchFinished();
    if (options.readingSpeed) controls.setReadingSpeed(*options.readingSpeed);

    platform::FrameLoop::Limits limits;
    // No end time gives 3600, 5000 is cut to 3600, and 10 stays 10.
    limits.until = std::min(options.until.value_or(kMaxRunSeconds), kMaxRunSeconds);
    limits.untilScene = options.untilScene;
    limits.speed = options.speed;
    platform::FrameLoop loop(
        {director, controls, application, *context, *renderer, audio, rating, shots}, limits);
    loop.run();
    // Only the variable's presence counts, so an empty value also prints the figures.
    if (std::getenv("FERNDRIFT_LOOP_STATS") != nullptr) {
        // For measuring the window (bench/window_cpu.sh); not part of the output otherwise.
        const platform::FrameLoop::Stats& s = loop.stats();
        std::fprintf(stderr,
                     "ferndrift: loop: passes %ld steps %ld behind %ld skipped %ld most %d "
                     "drawn %ld shown %ld copied %.1f direct %ld\n",
                     s.passes, s.steps, s.behind, s.skipped, s.mostSteps, s.drawn, s.shown,
                     s.copied, s.direct);
    }

    // A run that stops for another reason before the awaited scene is entered gets its own exit
    // status.
    const bool missedScene = !options.untilScene.empty() && !loop.sceneEntered();
    const int status = finishRun(director, traceFile, shots, director.trace().getTime(),
                                 missedScene ? kExitSceneNotEntered : kExitOk);
    // The director outlives the renderer, the audio and the rating service, so it must let go of
    // them before they are destroyed.
    director.setRenderer(nullptr);
    director.audio().setBackend(nullptr);
    director.setRatingService(nullptr);
    app::StoryApplication::shutdown();
    return status;
}

}  // namespace player
