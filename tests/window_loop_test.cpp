// The window's frame loop on a real window (under xvfb-run; skipped without a display), fed
// with events: the finger, hiding as the background (the trace clock moves on by the time
// hidden, the screens' clocks do not), the time limit, a screenshot at its frame, and closing
// the window as the end of the application.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "app/StoryApplication.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "platform/gl/GlRenderer.h"
#include "platform/io/PngDecoder.h"
#include "platform/sdl/FrameLoop.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlGlContext.h"
#include "platform/sdl/SdlRating.h"
#include "player/ScreenshotTaker.h"
#include "story/ReadingControls.h"
#include "tests/support/bytes_support.h"
#include "tests/support/engine_support.h"

namespace {

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

void push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The window's pixels, rows bottom first.
std::vector<uint8_t> windowPixels(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

class WindowRealLoop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no display (./test.sh runs this under xvfb-run)";
        platform::SdlGlContext::Options o;
        o.width = 512;
        o.height = 384;
        o.vsync = false;
        context = platform::SdlGlContext::create(o, error);
        ASSERT_TRUE(context) << error;
        renderer = platform::GlRenderer::create(1024, 768, error);
        ASSERT_TRUE(renderer) << error;
        h.files.addPicture("panel.png", 1024, 768);
        auto scene = engine::Scene::create("Fixture");
        auto panel = engine::Sprite::create("panel.png");
        panel->setAnchorPoint({0, 0});
        scene->addChild(panel);
        h.director().runWithScene(scene);
        h.director().setRenderer(renderer.get());
        application = &app::StoryApplication::start();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        h.director().setRenderer(nullptr);
        renderer.reset();
        app::StoryApplication::shutdown();
    }
    void run(double until, player::ScreenshotPlan plan = {}) {
        platform::SdlAudio audio(h.director().assets(), h.director().trace());
        platform::SdlRating rating(context->window(), engine::RatingAnswer::Later);
        player::ScreenshotTaker shots(std::move(plan), 1024, 768, h.director().trace());
        story::ReadingControls controls(h.director());
        platform::FrameLoop::Limits limits;
        limits.until = until;
        platform::FrameLoop loop(
            {h.director(), controls, *application, *context, *renderer, audio, rating, shots},
            limits);
        loop.run();
        failures = shots.failures();
        stats = loop.stats();
    }
    // A translucent picture over the panel that stays: with the panel, a bottom the renderer
    // keeps in its cache and copies from under the spot.
    void addVeil() {
        h.files.add("veil.png", "HALF 1024 768");
        auto veil = engine::Sprite::create("veil.png");
        veil->setAnchorPoint({0, 0});
        veil->setOpacity(120);
        h.director().getRunningScene()->addChild(veil);
    }
    // A small picture wandering over the panel: each frame changes only around it.
    void addWanderingSpot(int size = 64) {
        h.files.addPicture("spot.png", size, size);
        auto spot = engine::Sprite::create("spot.png");
        spot->setPosition(100, 100);
        spot->setColor({255, 40, 40});
        spot->runAction(engine::act::repeatForever(engine::act::sequence(
            {engine::act::moveBy(0.2, {300, 120}), engine::act::moveBy(0.2, {-250, 200})})));
        h.director().getRunningScene()->addChild(spot);
    }
    // Makes the window w x h pixels; false (and `skipped` says why) where the display does not.
    bool resizeWindow(int w, int h) {
        int dw = 0, dh = 0;
        context->drawableSize(dw, dh);
        if (dw == w && dh == h) return true;
        // SDL tells the new size at once; the window has it when the X server says so.
        SDL_SetWindowSize(context->window(), w, h);
        bool resized = false;
        for (int i = 0; i < 200 && !resized; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                resized |=
                    e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED;
            }
            SDL_Delay(10);
        }
        context->drawableSize(dw, dh);
        if (!resized || dw != w || dh != h) {
            skipped = "the display did not make the window " + std::to_string(w) + "x" +
                      std::to_string(h);
            return false;
        }
        return true;
    }
    // Makes the window w x h pixels and tells whether frames are drawn straight into it there;
    // false (and `skipped` says why) where they cannot be.
    bool windowOfSize(int w, int h) {
        if (!resizeWindow(w, h)) return false;
        if (!context->canShowParts()) {
            skipped = "the back buffer is swapped: frames are drawn through a copy";
            return false;
        }
        return true;
    }
    // Plays the wandering spot, a hand-off at 0.3 s through a fade of a second to the panel
    // alone, until `until`, tracked.
    void playAFadeUntil(double until, player::ScreenshotPlan plan = {}) {
        h.director().registry().add("Second", [] {
            auto scene = engine::Scene::create("Second");
            // The panel where it was: the frames across the hand-off differ in part.
            auto panel = engine::Sprite::create("panel.png");
            panel->setAnchorPoint({0, 0});
            scene->addChild(panel);
            return scene;
        });
        addWanderingSpot();
        h.director().getRunningScene()->runAction(engine::act::sequence(
            {engine::act::wait(0.3),
             engine::act::call([this] { h.director().replaceScene("Second", 1.0f); })}));
        renderer->setTracking(true);
        run(until, std::move(plan));
        EXPECT_GT(stats.direct, 0);
    }
    // The window shows the frame the renderer last drew, as a full redraw into a frame target
    // of the window's size draws it (leaving the window: tracking goes off).
    void expectTheWindowHoldsTheFrame() {
        int dw = 0, dh = 0;
        context->drawableSize(dw, dh);
        const std::vector<uint8_t> shown = windowPixels(dw, dh);
        renderer->setTracking(false);
        EXPECT_FALSE(renderer->drawsIntoWindow());
        auto whole = platform::GlRenderer::create(dw, dh, error);
        ASSERT_TRUE(whole) << error;
        h.director().setRenderer(whole.get());
        h.director().drawFrame();
        h.director().setRenderer(renderer.get());
        engine::Image frame;
        ASSERT_TRUE(whole->readPixels(frame));
        // The driver rounds a few edge pixels of a window otherwise; a spot left behind where
        // it was, or missing where it is, or a wrong fade would differ at thousands.
        const size_t row = static_cast<size_t>(dw) * 4;
        int differing = 0;
        for (int y = 0; y < dh; ++y) {
            for (size_t i = 0; i < row; i += 4) {
                const uint8_t* a = &shown[row * (dh - 1 - y) + i];
                const uint8_t* b = &frame.rgba[row * y + i];
                differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2] ? 1 : 0;
            }
        }
        EXPECT_LT(differing, 300);
    }
    // Plays `play` (given the plan) with a screenshot at second t and gives its picture (an
    // empty one where there is none).
    template <class Play>
    engine::Image shotAt(double t, Play play) {
        const std::string file =
            ::testing::TempDir() + "ferndrift_loop_shot_" + std::to_string(getpid()) + ".png";
        player::ScreenshotPlan plan;
        plan.add({t, file});
        play(std::move(plan));
        EXPECT_EQ(failures, 0);
        const std::vector<uint8_t> bytes = testsupport::readBytes(file);
        std::remove(file.c_str());
        engine::Image shot;
        std::string why;
        EXPECT_TRUE(platform::PngDecoder().decode(bytes, shot, why)) << file << ": " << why;
        return shot;
    }
    // The trace time of the first line of `event`, or -1.
    double timeOf(const std::string& event) const {
        for (const auto& line : h.lines) {
            const size_t space = line.find(' ');
            if (line.compare(space + 1, event.size(), event) == 0) return std::stod(line);
        }
        return -1;
    }

    testsupport::EngineHarness h;
    std::unique_ptr<platform::SdlGlContext> context;
    std::unique_ptr<platform::GlRenderer> renderer;
    app::StoryApplication* application = nullptr;
    std::string error, skipped;
    int failures = 0;
    platform::FrameLoop::Stats stats;
};

TEST_F(WindowRealLoop, RunsToItsTimeLimitTakingTheFingerInDesignUnits) {
    // The window is half the frame's size: window point (256, 192) is the design centre.
    pushMouse(SDL_MOUSEBUTTONDOWN, 256, 192);
    pushMouse(SDL_MOUSEBUTTONUP, 256, 192);
    run(0.5);
    EXPECT_EQ(h.events("touch"), (std::vector<std::string>{"touch 512 384"}));
    EXPECT_TRUE(h.events("app.end").empty());
    EXPECT_NEAR(h.director().trace().getTime(), 0.5, 1.0 / 60);
}

TEST_F(WindowRealLoop, HidingIsABackgroundPeriodOnTheTraceClockOnly) {
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN);
    run(0.3);
    ASSERT_EQ(h.events("app.background").size(), 1u);
    ASSERT_EQ(h.events("app.foreground").size(), 1u);
    EXPECT_LE(timeOf("app.background"), timeOf("app.foreground"));
    EXPECT_TRUE(h.director().isAnimating());
}

TEST_F(WindowRealLoop, ClosingTheWindowEndsTheApplication) {
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    run(30);
    EXPECT_EQ(h.events("app.end").size(), 1u);
    EXPECT_LT(h.director().trace().getTime(), 1.0);
}

TEST_F(WindowRealLoop, WithTrackingAFrameThatDidNotChangeIsNotShownAgain) {
    // The fixture's picture never moves: drawn every step, shown once (and when exposed).
    renderer->setTracking(true);
    run(0.5);
    EXPECT_GE(stats.drawn, 10);
    EXPECT_GE(stats.shown, 1);
    EXPECT_LE(stats.shown, 3);
    renderer->setTracking(false);
    run(0.8);
    EXPECT_EQ(stats.shown, stats.drawn);
}

// A window larger than the frame shows the frame target stretched over it.
TEST_F(WindowRealLoop, WithTrackingTheWindowHoldsTheWholeFrameAfterShowingOnlyParts) {
    if (!resizeWindow(1152, 864)) GTEST_SKIP() << skipped;
    addWanderingSpot();
    renderer->setTracking(true);
    run(0.7);
    EXPECT_EQ(stats.direct, 0);
    EXPECT_LT(stats.copied, stats.shown);  // parts of frames (or whole frames, per the driver)
    int dw = 0, dh = 0;
    context->drawableSize(dw, dh);
    const std::vector<uint8_t> shown = windowPixels(dw, dh);
    renderer->present(dw, dh);
    EXPECT_TRUE(shown == windowPixels(dw, dh));
}

// Frames are drawn straight into a window of the frame's size and into one shrunk to fit a
// small display (at its own size, not through a scaled copy of the frame).
struct WindowSize {
    int w, h;
};

class WindowRealDrawnInto : public WindowRealLoop,
                            public ::testing::WithParamInterface<WindowSize> {
  protected:
    bool windowOfTheSize() { return windowOfSize(GetParam().w, GetParam().h); }
};

TEST_P(WindowRealDrawnInto, TheWindowHoldsTheFrame) {
    if (!windowOfTheSize()) GTEST_SKIP() << skipped;
    addVeil();
    addWanderingSpot(200);
    renderer->setTracking(true);
    run(0.7);
    EXPECT_GT(stats.direct, 0);
    EXPECT_LT(stats.copied, stats.shown);
    expectTheWindowHoldsTheFrame();
}

// The scene fades out from 0.3 s to 0.8 s and the next, the same panel without the spot, fades
// in to 1.3 s: the scene kept apart is copied out of the window and, at the end, back into it.
TEST_P(WindowRealDrawnInto, AFadeShowsAsInAFrameTarget) {
    if (!windowOfTheSize()) GTEST_SKIP() << skipped;
    playAFadeUntil(0.6);
    expectTheWindowHoldsTheFrame();
}

TEST_P(WindowRealDrawnInto, TheEndOfAFadeShowsAsInAFrameTarget) {
    if (!windowOfTheSize()) GTEST_SKIP() << skipped;
    playAFadeUntil(1.5);
    expectTheWindowHoldsTheFrame();
}

// A screenshot in the middle of a fade leaves the window for the frame target: it is the
// frame's size, and the frames after it go into the window again, drawn whole, the fade too.
TEST_P(WindowRealDrawnInto, AScreenshotIsOfTheFrameSize) {
    if (!windowOfTheSize()) GTEST_SKIP() << skipped;
    const engine::Image shot =
        shotAt(0.45, [this](player::ScreenshotPlan plan) { playAFadeUntil(0.6, std::move(plan)); });
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
    EXPECT_TRUE(renderer->drawsIntoWindow());
    expectTheWindowHoldsTheFrame();
}

// Shrunk or grown while frames go into it, the window holds the frame at its new size: past the
// frame's size through the frame target, below it drawn into again.
TEST_P(WindowRealDrawnInto, AWindowResizedWhilePlayingHoldsTheFrameAtItsNewSize) {
    if (!windowOfTheSize()) GTEST_SKIP() << skipped;
    addVeil();
    addWanderingSpot(200);
    SDL_Window* window = context->window();
    const WindowSize next = GetParam().w == 1024 ? WindowSize{640, 480} : WindowSize{1152, 864};
    h.director().getRunningScene()->runAction(engine::act::sequence(
        {engine::act::wait(0.3),
         engine::act::call([window, next] { SDL_SetWindowSize(window, next.w, next.h); })}));
    renderer->setTracking(true);
    run(1.2);
    int dw = 0, dh = 0;
    context->drawableSize(dw, dh);
    if (dw != next.w || dh != next.h) GTEST_SKIP() << "the display did not resize the window";
    EXPECT_EQ(renderer->drawsIntoWindow(), next.w <= 1024);
    expectTheWindowHoldsTheFrame();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowRealDrawnInto,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{512, 384}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

TEST_F(WindowRealLoop, AScreenshotIsTheFrameOfItsTime) {
    const engine::Image shot =
        shotAt(0.25, [this](player::ScreenshotPlan plan) { run(0.4, std::move(plan)); });
    EXPECT_EQ(shot.width, 1024);
    EXPECT_EQ(shot.height, 768);
}

}  // namespace
