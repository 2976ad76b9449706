// The real window, on a display (./test.sh runs these under xvfb-run; without a display they
// are skipped): it opens, draws a frame through the renderer, shows it on the window's own
// framebuffer and reads the window back.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/SdlInput.h"
#include "tests/support/engine_support.h"
#include "tests/support/render_gl_support.h"

namespace {

using engine::BlendMode;
using rendertest::addRect;
using rendertest::near;

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

// The window's pixel at (x, y from the top).
std::array<int, 4> windowPixel(int x, int y, int windowH) {
    uint8_t p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, windowH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

// A real window of `width` x `height` without vsync, or null with `error` said.
std::unique_ptr<platform::SdlGlContext> openWindow(int width, int height, std::string& error) {
    platform::SdlGlContext::Options o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    return platform::SdlGlContext::create(o, error);
}

TEST(WindowReal, OpensDrawsAndReadsBack) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (./test.sh runs this under xvfb-run)";
    std::string error;
    auto context = openWindow(320, 240, error);
    ASSERT_TRUE(context) << error;
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_STREQ(SDL_GetWindowTitle(context->window()), "Ferndrift");
    // The frame is the design size; the window shows it stretched over its drawable.
    auto renderer = platform::GlRenderer::create(1024, 768, error);
    ASSERT_TRUE(renderer) << error;
    auto white = rendertest::texture(1, 1, 1, {255, 255, 255, 255});
    engine::RenderQueue q;
    addRect(q, white.get(), BlendMode::Normal, 0, 0, 1024, 768, {0, 0, 255, 255});
    addRect(q, white.get(), BlendMode::Normal, 0, 384, 512, 768, {255, 0, 0, 255});  // top left
    renderer->drawFrame(q, 0);
    int dw = 0, dh = 0;
    context->drawableSize(dw, dh);
    ASSERT_GT(dw, 0);
    renderer->present(dw, dh);
    EXPECT_TRUE(near(windowPixel(dw / 4, dh / 4, dh), {255, 0, 0}));
    EXPECT_TRUE(near(windowPixel(3 * dw / 4, dh / 4, dh), {0, 0, 255}));
    EXPECT_TRUE(near(windowPixel(dw / 4, 3 * dh / 4, dh), {0, 0, 255}));
    context->swap();
    // The frame itself reads back at the frame size, whatever the window's.
    engine::Image frame;
    ASSERT_TRUE(renderer->readPixels(frame));
    EXPECT_EQ(frame.width, 1024);
    EXPECT_TRUE(near(rendertest::pixel(frame, 100, 100), {255, 0, 0}));
    renderer.reset();
}

TEST(WindowReal, TheWindowKeepsDrawingAfterAResize) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (./test.sh runs this under xvfb-run)";
    std::string error;
    auto context = openWindow(200, 150, error);
    ASSERT_TRUE(context) << error;
    auto renderer = platform::GlRenderer::create(1024, 768, error);
    ASSERT_TRUE(renderer) << error;
    SDL_SetWindowSize(context->window(), 400, 100);
    SDL_PumpEvents();
    auto white = rendertest::texture(1, 1, 1, {255, 255, 255, 255});
    engine::RenderQueue q;
    addRect(q, white.get(), BlendMode::Normal, 512, 0, 1024, 768, {0, 255, 0, 255});  // right
    renderer->drawFrame(q, 0);
    // The window's own buffer follows the new size a few frames later (the X server resizes
    // when it gets to it), as in the frame loop.
    int dw = 0, dh = 0;
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
        SDL_PumpEvents();
        context->drawableSize(dw, dh);
        renderer->present(dw, dh);
        shown = dw == 400 && near(windowPixel(dw - 5, dh / 2, dh), {0, 255, 0});
        context->swap();
        if (!shown) SDL_Delay(10);
    }
    EXPECT_EQ(dw, 400);
    EXPECT_TRUE(shown) << "the right half is not green in the resized window";
    renderer->present(dw, dh);
    EXPECT_TRUE(near(windowPixel(5, dh / 2, dh), {0, 0, 0}));
    renderer.reset();
}

TEST(WindowWithoutDisplay, IsRefusedRatherThanOpenedWhereNobodySeesIt) {
    if (haveDisplay() || std::getenv("WAYLAND_DISPLAY") != nullptr) GTEST_SKIP() << "a display";
    platform::SdlGlContext::Options o;
    o.width = 64;
    o.height = 48;
    std::string error;
    EXPECT_FALSE(platform::SdlGlContext::create(o, error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    // Offscreen (headless screenshots) still works.
    o.offscreen = true;
    EXPECT_TRUE(platform::SdlGlContext::create(o, error)) << error;
}

// Hiding the window is the background, showing it again the foreground (an X server with no
// window manager sends no minimise, but it does unmap and map).
TEST(WindowReal, HidingAndShowingTheWindowAreBackgroundAndForeground) {
    if (!haveDisplay()) GTEST_SKIP() << "no display (./test.sh runs this under xvfb-run)";
    testsupport::EngineHarness h;
    std::string error;
    auto context = openWindow(160, 120, error);
    ASSERT_TRUE(context) << error;
    platform::SdlInput input(h.director());
    auto waitFor = [&](platform::SdlInput::Signal want) {
        for (int i = 0; i < 200; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (input.handle(e) == want) return true;
            }
            SDL_Delay(10);
        }
        return false;
    };
    SDL_HideWindow(context->window());
    EXPECT_TRUE(waitFor(platform::SdlInput::Signal::Background));
    SDL_ShowWindow(context->window());
    EXPECT_TRUE(waitFor(platform::SdlInput::Signal::Foreground));
}

}  // namespace
