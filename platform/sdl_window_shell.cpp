/*
 * Runs the player in a window from start to exit: it opens the trace, prepares the director,
 * checks the screen names, starts the application, creates the GL context and renderer, wires
 * audio and rating into the director and hands everything to the frame loop. The director gets
 * plain pointers to objects that are locals here, so they are detached again before the function
 * ends. The result is 0 after a run, 1 when there is no window and 2 for a bad trace path or
 * screen name.
 */
#include "platform/sdl_window_shell.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/StoryApplication.h"
#include "engine/Scene.h"
#include "platform/audio_sdl.h"
#include "platform/gl_renderer.h"
#include "platform/screenshot_taker.h"
#include "platform/sdl_frame_loop.h"
#include "platform/sdl_gl_context.h"
#include "platform/sdl_rating.h"

namespace platform {
namespace {

constexpr double kMaxRunSeconds = 3600;

// Lets one owning pointer hold either a real file or stdout, which must stay open for the rest of
// the process.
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
    // If the display cannot be measured, the full frame size set above stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // Leaves a tenth of the display free and never enlarges. A 1000 by 500 frame on a usable 1000
    // by 600 gives min(1, 0.9, 1.08) = 0.9, so a window of 900 by 450.
    const double fit = std::min({1.0, 0.9 * usable.w / frameW, 0.9 * usable.h / frameH});
    w = std::max(1, static_cast<int>(frameW * fit));
    h = std::max(1, static_cast<int>(frameH * fit));
}

}  // namespace

int runWindow(const Options& options, PlayerServices& services) {
    // Declared before the director, which is given the raw pointer, so the file is closed only
    // after the director is gone.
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
        // The probe lives to the end of this block, so the context and renderer are created while
        // it still exists.
        SdlSubsystem probe(SDL_INIT_VIDEO);  // the display's size, before the window
        windowSize(options.frameWidth, options.frameHeight, view.width, view.height);
        context = SdlGlContext::create(view, error);
        if (context) renderer = GlRenderer::create(frameW, frameH, error);
    }
    if (!renderer) {
        director.trace().event("window.failed", engine::Trace::quote(error));
        std::fprintf(stderr, "ferndrift: no window: %s\n", error.c_str());
        // The renderer goes before the context, since GL objects can only be released while their
        // context exists. A missing context also ends up here, as the renderer is then never
        // created.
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
    // Stays empty when the options give no answer, and SdlRating::poll then shows the real box.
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

    FrameLoop::Limits limits;
    // No limit means 3600 seconds, and a longer one is cut to that: 7200 becomes 3600.
    limits.until = std::min(options.until.value_or(kMaxRunSeconds), kMaxRunSeconds);
    limits.untilScene = options.untilScene;
    limits.speed = options.speed;
    FrameLoop loop({director, application, *context, *renderer, audio, rating, shots}, limits);
    loop.run();

    if (traceFile) std::fflush(traceFile.get());
    // Audio, rating and renderer are destroyed before the director, so its pointers to them are
    // cleared first.
    director.setRenderer(nullptr);
    director.audio().setBackend(nullptr);
    director.setRatingService(nullptr);
    app::StoryApplication::shutdown();
    return 0;
}

}  // namespace platform
