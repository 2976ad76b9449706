#include "platform/sdl/SdlGlContext.h"

#include <algorithm>
#include <vector>

#include "platform/sdl/DriverResidency.h"

namespace platform {

SdlSubsystem::SdlSubsystem(Uint32 flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}

SdlSubsystem::~SdlSubsystem() {
    if (ok_) SDL_QuitSubSystem(flags_);
}

namespace {

struct Attempt {
    int alpha, depth, stencil, samples;
    const char* dropped;
};

// What is asked for first, then what is given up, one step at a time.
std::vector<Attempt> attempts(const SdlGlContext::Options& o) {
    return {{o.alpha, o.depth, o.stencil, o.multisampling, ""},
            {o.alpha, o.depth, o.stencil, 0, "multisampling"},
            {0, o.depth, o.stencil, 0, "alpha, multisampling"},
            {0, std::min(o.depth, 16), 0, 0, "alpha, depth, stencil, multisampling"},
            {0, 0, 0, 0, "alpha, depth, stencil, multisampling"}};
}

}  // namespace

SdlGlContext::SdlGlContext(Key, bool offscreen) {
    if (offscreen) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    video_ = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO);
}

std::unique_ptr<SdlGlContext> SdlGlContext::create(const Options& o, std::string& error) {
    keepDriversResident();
    auto c = std::make_unique<SdlGlContext>(Key{}, o.offscreen);
    if (!c->video_->ok()) {
        error = std::string("video: ") + SDL_GetError();
        return nullptr;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!o.offscreen && (driver == "offscreen" || driver == "dummy")) {
        // SDL falls back to these without a display: a window nobody can see.
        error = "no display (SDL has only its " + driver + " video driver)";
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (o.resizable && !o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    for (const Attempt& a : attempts(o)) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        c->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
        if (c->window_ == nullptr) {
            error = std::string("window: ") + SDL_GetError();
            continue;
        }
        c->context_ = SDL_GL_CreateContext(c->window_);
        if (c->context_ == nullptr) {
            error = std::string("GL ES 2.0 context: ") + SDL_GetError();
            SDL_DestroyWindow(c->window_);
            c->window_ = nullptr;
            continue;
        }
        c->fallback_ = a.dropped;
        break;
    }
    if (c->context_ == nullptr) return nullptr;
    error.clear();
    SDL_GL_MakeCurrent(c->window_, c->context_);
    if (!o.vsync || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    int alpha = 0, depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    c->granted_ = "alpha " + std::to_string(alpha) + " depth " + std::to_string(depth) +
                  " stencil " + std::to_string(stencil);
    return c;
}

SdlGlContext::~SdlGlContext() {
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlGlContext::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void SdlGlContext::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace platform
