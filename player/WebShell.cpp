#include "player/WebShell.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/Globals.h"
#include "app/StoryApplication.h"
#include "engine/Director.h"
#include "engine/FrameClock.h"
#include "engine/Trace.h"
#include "platform/files/FolderFileSource.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessRating.h"
#include "platform/web/StbFontLoader.h"
#include "platform/web/StbImageDecoder.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebGlContext.h"
#include "platform/web/WebInput.h"
#include "player/ExitStatus.h"
#include "player/ScreenshotPlan.h"
#include "player/ScriptedRun.h"
#include "player/StorySetup.h"
#include "story/ReadingControls.h"

// The page's own parts (page.js): its title, loading bar, layout, messages and goodbye.
EM_JS(void, page_console_line, (const char* line), { console.log(UTF8ToString(line)); });
EM_JS(void, page_ready, (int fixedStep), {
    if (window.FerndriftPage) FerndriftPage.ready(!!fixedStep);
});
EM_JS(void, page_first_frame, (), {
    if (window.FerndriftPage) FerndriftPage.firstFrame();
});
EM_JS(void, page_done, (), {
    document.title = 'Ferndrift: done';
    if (window.FerndriftPage) FerndriftPage.done();
});
EM_JS(void, page_message, (const char* text), {
    if (window.FerndriftPage) FerndriftPage.message(UTF8ToString(text));
});
// The goodbye's button calls ferndrift_page_start_again(page).
EM_JS(void, page_goodbye, (void* page), {
    if (!window.FerndriftPage) return;
    FerndriftPage.goodbye(function() { Module._ferndrift_page_start_again(page); });
});

namespace player {

namespace {

// Where the page's pack of assets is preloaded (assets.js, made by emscripten's file packager).
constexpr const char* kAssetFolder = "/assets";
constexpr const char* kCanvas = "#canvas";
// Frames stepped in one timer call of the fixed-step mode at most, and its share of wall time.
constexpr int kFramesPerSlice = 600;
constexpr double kSliceMilliseconds = 30;
// Steps that took longer than this held a screen's set-up; the clock restarts after them.
constexpr double kLongSetUp = 0.25;

double wallSeconds() {
    return emscripten_get_now() / 1000.0;
}

// One run of the story on the page: made at the start, made again by the goodbye's button.
class Session : public platform::WebInput::Listener {
  public:
    Session(const Options& options, const AssetServices& services, platform::WebGlContext& gl,
            bool& ok)
        : options_(options),
          gl_(gl),
          rating_(options.ratingAnswer),
          frameW_(static_cast<int>(options.frameWidth)),
          frameH_(static_cast<int>(options.frameHeight)) {
        app::resetGlobals();
        director_.trace().setTime(0);
        if (options.trace) {
            director_.trace().setObserver(
                [](const std::string& line) { page_console_line(line.c_str()); });
        }
        preparePlayer(director_, services, options);
        std::string error;
        if (!checkScreenNames(director_.registry(), options, error)) {
            std::fprintf(stderr, "ferndrift: %s\n", error.c_str());
            page_message(error.c_str());
            ok = false;
            return;
        }
        renderer_ = platform::GlRenderer::create(frameW_, frameH_, error);
        if (!renderer_) {
            director_.trace().event("window.failed", engine::Trace::quote(error));
            page_message(("No picture: " + error).c_str());
            ok = false;
            return;
        }
        // The fixed-step mode draws one frame only: nothing to track.
        renderer_->setTracking(!options.fullRedraw && !fixedStep());
        renderer_->textures().setBadPictureHandler(
            [this](const std::string& file, const std::string& reason) {
                director_.assets().reportBad(file, reason);
            });
        if (fixedStep()) {
            audio_ = std::make_unique<platform::HeadlessAudio>();
        } else {
            auto web = std::make_unique<platform::WebAudio>(director_.assets(), director_.trace());
            webAudio_ = web.get();
            audio_ = std::move(web);
            // Drawn every frame; in the fixed-step mode only the last one is.
            director_.setRenderer(renderer_.get());
        }
        director_.audio().setBackend(audio_.get());
        director_.setRatingService(&rating_);
        for (const Shot& s : options.shots) shots_.add(s);

        app::StoryApplication& application = app::StoryApplication::start();
        if (!options.start.empty()) application.setFirstScreen(options.start);
        application.launchFinished();
        run_ = std::make_unique<ScriptedRun>(options, director_, application, controls_);
        if (!fixedStep()) {
            // In real time the reading bar is there for the finger, as in the window.
            controls_.enableBar(true);
            input_ =
                std::make_unique<platform::WebInput>(controls_, kCanvas, frameW_, frameH_, *this);
        }
        ok = true;
    }

    ~Session() override {
        input_.reset();
        director_.setRenderer(nullptr);
        if (run_) app::StoryApplication::shutdown();
        // The rating service and the audio go before the director: a popup still open when the
        // screens are released must not reach them.
        director_.setRatingService(nullptr);
        director_.audio().setBackend(nullptr);
    }

    bool fixedStep() const { return options_.headless; }
    bool over() const { return run_->over(); }
    bool ended() const { return director_.hasEnded(); }

    // Runs up to `frames` frames (until `deadline` in wall seconds); returns those run.
    int step(int frames, double deadline) {
        int done = 0;
        while (done < frames && (done == 0 || wallSeconds() < deadline) && run_->beginFrame()) {
            rating_.poll();
            controls_.step(ScriptedRun::kFrameStep, run_->now());
            // A page writes no files: each screenshot asked for is reported at its time.
            for (const std::string& file : shots_.take(run_->now())) {
                director_.trace().event("shot.failed",
                                        engine::Trace::quote(file) + " " +
                                            engine::Trace::quote("a page writes no files"));
            }
            run_->endFrame();
            ++done;
        }
        if (webAudio_) webAudio_->poll();
        return done;
    }

    void draw() {
        director_.setRenderer(renderer_.get());
        director_.drawFrame();
        int w = 0, h = 0;
        gl_.drawingSize(w, h);
        // The canvas keeps its drawing buffer (preserveDrawingBuffer): with tracking only what
        // changed goes to it, and nothing when nothing did.
        if (!renderer_->tracking() || w != shownW_ || h != shownH_) {
            renderer_->present(w, h);
        } else if (renderer_->lastFrame().changed) {
            renderer_->present(w, h, renderer_->lastDamage());
        }
        shownW_ = w;
        shownH_ = h;
        if (fixedStep()) director_.setRenderer(nullptr);
    }

    // One animation frame of real time: the steps the frame clock gives, then the picture.
    void animationFrame() {
        if (background_) return;
        const double now = wallSeconds();
        const int steps = clock_.advance(last_ > 0 ? now - last_ : 0);
        last_ = now;
        const int done = step(steps, now + 1e9);
        const double after = wallSeconds();
        if (after - now > kLongSetUp) {
            // A long set-up (a new screen): the story goes on from the present.
            clock_.restart();
            last_ = after;
        }
        if (done > 0 || !drawn_) {
            draw();
            if (!drawn_) page_first_frame();
            drawn_ = true;
        }
    }

    void pageHidden() override {
        if (background_) return;
        background_ = true;
        input_->cancelTouch();
        app::StoryApplication::instance()->enteredBackground();
        audio_->pauseAll();
        backgroundSince_ = wallSeconds();
    }

    void pageShown() override {
        if (!background_) return;
        background_ = false;
        const double now = wallSeconds();
        run_->addBackgroundTime(now - backgroundSince_);
        if (!controls_.paused()) audio_->resumeAll();
        app::StoryApplication::instance()->enteringForeground();
        clock_.restart();
        last_ = now;
    }

  private:
    const Options& options_;
    platform::WebGlContext& gl_;
    engine::Director director_;
    std::unique_ptr<platform::GlRenderer> renderer_;
    int shownW_ = 0, shownH_ = 0;  // the canvas's drawing size at the last frame shown
    std::unique_ptr<engine::AudioBackend> audio_;
    platform::WebAudio* webAudio_ = nullptr;  // audio_ in real time
    platform::HeadlessRating rating_;
    story::ReadingControls controls_{director_};
    std::unique_ptr<ScriptedRun> run_;
    std::unique_ptr<platform::WebInput> input_;  // real time only
    ScreenshotPlan shots_;
    engine::ReadingClock clock_{1, controls_};
    int frameW_, frameH_;
    double last_ = 0;
    double backgroundSince_ = 0;
    bool background_ = false;
    bool drawn_ = false;
};

// The page's program: the services and the canvas for the page's life, and the session.
class Page {
  public:
    explicit Page(Options options) : options_(std::move(options)), files_(kAssetFolder) {}

    int start() {
        platform::WebGlContext::Options view;
        view.canvas = kCanvas;
        const app::ContextAttributes wanted = app::StoryApplication().contextAttributes();
        view.depth = wanted.depth > 0;
        view.stencil = wanted.stencil > 0;
        std::string error;
        gl_ = platform::WebGlContext::create(view, error);
        if (!gl_) {
            std::fprintf(stderr, "ferndrift: %s\n", error.c_str());
            page_message(("This browser shows no WebGL: " + error).c_str());
            return kExitFailed;
        }
        gl_->setDrawingSize(static_cast<int>(options_.frameWidth),
                            static_cast<int>(options_.frameHeight));
        page_ready(options_.headless ? 1 : 0);
        return begin() ? kExitOk : kExitUsage;
    }

    // The goodbye's button.
    void startAgain() {
        if (session_) return;
        begin();
    }

  private:
    bool begin() {
        bool ok = false;
        session_ =
            std::make_unique<Session>(options_, AssetServices{files_, images_, fonts_}, *gl_, ok);
        if (!ok) {
            session_.reset();
            return false;
        }
        if (session_->fixedStep()) {
            emscripten_set_timeout(&Page::onTimer, 0, this);
        } else {
            emscripten_set_main_loop_arg(&Page::onAnimationFrame, this, 0, EM_FALSE);
        }
        return true;
    }

    static void onTimer(void* self) { static_cast<Page*>(self)->slice(); }
    static void onAnimationFrame(void* self) { static_cast<Page*>(self)->frame(); }

    // The fixed-step mode's timer: a batch of frames, then the next timer or the end.
    void slice() {
        session_->step(kFramesPerSlice, wallSeconds() + kSliceMilliseconds / 1000);
        if (!session_->over()) {
            emscripten_set_timeout(&Page::onTimer, 0, this);
            return;
        }
        session_->draw();
        finish();
    }

    void frame() {
        session_->animationFrame();
        if (!session_->over()) return;
        emscripten_cancel_main_loop();
        finish();
    }

    void finish() {
        if (session_->ended()) {
            // What app.end means on a page: the story has gone; a button starts it again.
            session_.reset();
            page_goodbye(this);
        }
        page_done();
    }

    Options options_;
    platform::FolderFileSource files_;
    platform::StbImageDecoder images_;
    platform::StbFontLoader fonts_;
    std::unique_ptr<platform::WebGlContext> gl_;
    std::unique_ptr<Session> session_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void ferndrift_page_start_again(void* page) {
    static_cast<Page*>(page)->startAgain();
}

int runPage(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "ferndrift: %s\n%s", error.c_str(), usageText().c_str());
        page_message(("The page's address holds a bad command line: " + error).c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        page_message("The command line's options are in the console.");
        return kExitOk;
    }
    // The page's one program: it lives as long as the page.
    static Page page(std::move(options));
    return page.start();
}

}  // namespace player
