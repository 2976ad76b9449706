#pragma once
// An SDL window with a GL ES 2.0 context: a real window on the desktop, or a hidden window of
// SDL's offscreen driver (EGL on Mesa, no display needed) for headless screenshots. The context
// asks for RGBA 8888, depth 24, stencil 8 and no multisampling, and falls back step by step
// where the display cannot give them (an X server of 24-bit depth has no window alpha; the
// frame target holds RGBA anyway).
#include <SDL2/SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gl/FrameDamage.h"

namespace platform {

// One reference on an SDL subsystem (SDL counts them).
class SdlSubsystem {
  public:
    explicit SdlSubsystem(Uint32 flags);
    ~SdlSubsystem();
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;
    bool ok() const { return ok_; }

  private:
    Uint32 flags_;
    bool ok_;
};

class SdlGlContext {
  public:
    struct Options {
        std::string title = "Ferndrift";
        int width = 1024, height = 768;
        bool offscreen = false;  // SDL's offscreen driver, whatever DISPLAY says
        bool resizable = true;
        bool vsync = true;
        // Asked for first; given up step by step where the display has no such visual.
        int alpha = 8, depth = 24, stencil = 8, multisampling = 0;
    };
    static std::unique_ptr<SdlGlContext> create(const Options& options, std::string& error);
    ~SdlGlContext();
    SdlGlContext(const SdlGlContext&) = delete;
    SdlGlContext& operator=(const SdlGlContext&) = delete;

    SDL_Window* window() const { return window_; }
    void drawableSize(int& w, int& h) const;
    void swap();
    // How many swaps ago the back buffer now to be drawn was shown (1: it holds the last frame
    // shown), or 0 when its content is undefined, or -1 when the driver does not say (no
    // buffer-age extension of EGL or GLX, whichever SDL made the context with).
    int bufferAge();
    // Whether parts of the back buffer can be put on the window without a swap (GLX with
    // GLX_MESA_copy_sub_buffer, as Mesa's software GLX on any X server has): the back buffer
    // then keeps what it holds, as long as nothing swaps it.
    bool canShowParts();
    // Puts these rectangles of the back buffer (drawable pixels, origin bottom-left) on the
    // window.
    void showParts(const std::vector<PixelRect>& rects);
    // The context's attributes as granted ("alpha 8 depth 24 ..."): for the trace of a window.
    const std::string& granted() const { return granted_; }
    // Which of the requested attributes were given up.
    const std::string& fallback() const { return fallback_; }

  private:
    struct Key {};  // only create() makes contexts

  public:
    SdlGlContext(Key, bool offscreen);

  private:
    struct WindowApi;
    WindowApi& api();  // found at the first use
    std::unique_ptr<SdlSubsystem> video_;
    std::unique_ptr<WindowApi> api_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string granted_, fallback_;
};

}  // namespace platform
