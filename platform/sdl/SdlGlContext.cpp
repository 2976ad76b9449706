/*
 * Opens a window with a GL ES 2.0 context through SDL and tells how its back buffer may be reused.
 * create() starts the video subsystem, then tries attribute sets from the fullest to the barest
 * until both window and context exist, and returns null with a reason when none works.
 * bufferAge(), canShowParts() and showParts() share one WindowApi, looked up at the first of these
 * calls, so the context has to be current by then.
 */
#include "platform/sdl/SdlGlContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
// Set on Linux outside Emscripten, where dlopen can look for EGL or GLX; elsewhere the stubs
// further down leave the function pointers null.
#define FERNDRIFT_WINDOW_API 1
#endif

#include "platform/sdl/DriverResidency.h"
#include "platform/sdl/HeapReuse.h"

namespace platform {

// What the window's GL API offers beyond a swap: the buffer age (EGL or GLX) and the copy of a
// part of the back buffer to the window (GLX_MESA_copy_sub_buffer). SDL loads EGL or GLX itself
// and does not say which: the one already in the process whose current context is SDL's is it.
// Its functions come from that library, so none is ever called on the other API.
struct SdlGlContext::WindowApi {
    // A dlopen reference owned by this struct. Null means that no API matched, and then the
    // function pointers below are null too.
    void* library = nullptr;
    void* display = nullptr;
    void* surface = nullptr;     // EGL
    unsigned long drawable = 0;  // GLX
    // This and the two GLX pointers stay null unless the driver lists the matching extension, so
    // callers need only a null test.
    unsigned (*eglQuerySurface)(void*, void*, int, int*) = nullptr;
    void (*glXQueryDrawable)(void*, unsigned long, int, unsigned*) = nullptr;
    void (*glXCopySubBuffer)(void*, unsigned long, int, int, int, int) = nullptr;

    explicit WindowApi(SDL_GLContext current);
    ~WindowApi();
    int age() const;
};

#ifdef FERNDRIFT_WINDOW_API
namespace {

// Finds a whole name in a space-separated list. A bare strstr would also accept the start of a
// longer name: "GLX_EXT_buffer" is found in "GLX_EXT_buffer_age", but the character after it is
// '_', so it does not count.
bool listed(const char* list, const char* name) {
    if (list == nullptr) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name)) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

// Null when the library does not export the name; the constructor tests its lookups before it
// calls through them.
template <class Fn>
Fn symbol(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

SdlGlContext::WindowApi::WindowApi(SDL_GLContext current) {
    if (current == nullptr) return;
    using GetPointer = void* (*)();
    // RTLD_NOLOAD gives a handle only for a library already in the process. It still adds a
    // reference, which dlclose must give back on the paths that do not keep it.
    if (void* egl = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD)) {
        constexpr int kExtensions = 0x3055, kDraw = 0x3059;
        auto context = symbol<GetPointer>(egl, "eglGetCurrentContext");
        auto displayOf = symbol<GetPointer>(egl, "eglGetCurrentDisplay");
        auto surfaceOf = symbol<void* (*)(int)>(egl, "eglGetCurrentSurface");
        auto extensions = symbol<const char* (*)(void*, int)>(egl, "eglQueryString");
        auto query = symbol<unsigned (*)(void*, void*, int, int*)>(egl, "eglQuerySurface");
        // libEGL can be loaded while SDL uses GLX, so the current context decides. The comparison
        // comes last because context may be null.
        if (context && displayOf && surfaceOf && extensions && query && context() == current) {
            display = displayOf();
            surface = surfaceOf(kDraw);
            if (listed(extensions(display, kExtensions), "EGL_EXT_buffer_age")) {
                eglQuerySurface = query;
            }
            // Kept even without the buffer-age extension: the context is EGL's, so GLX is not
            // tried, and age() then answers -1.
            library = egl;
            return;
        }
        dlclose(egl);
    }
    void* glx = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD);
    // Where no separate libGLX is loaded, libGL may export the GLX functions itself.
    if (glx == nullptr) glx = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (glx == nullptr) return;
    auto context = symbol<GetPointer>(glx, "glXGetCurrentContext");
    auto displayOf = symbol<GetPointer>(glx, "glXGetCurrentDisplay");
    auto drawableOf = symbol<unsigned long (*)()>(glx, "glXGetCurrentDrawable");
    auto extensions = symbol<const char* (*)(void*, int)>(glx, "glXQueryExtensionsString");
    auto procAddress = symbol<void* (*)(const unsigned char*)>(glx, "glXGetProcAddressARB");
    auto query = symbol<void (*)(void*, unsigned long, int, unsigned*)>(glx, "glXQueryDrawable");
    if (!(context && displayOf && drawableOf && extensions && procAddress && query &&
          context() == current)) {
        dlclose(glx);
        return;
    }
    library = glx;
    display = displayOf();
    drawable = drawableOf();
    const char* list = extensions(display, 0);
    if (listed(list, "GLX_EXT_buffer_age")) glXQueryDrawable = query;
    // glXGetProcAddressARB can return a non-null pointer for a function the driver lacks, so the
    // extension list has to be asked first.
    if (listed(list, "GLX_MESA_copy_sub_buffer")) {
        glXCopySubBuffer = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
            procAddress(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
    }
}

SdlGlContext::WindowApi::~WindowApi() {
    if (library != nullptr) dlclose(library);
}

// At most one of the two queries is set, since the constructor returns once EGL matches.
int SdlGlContext::WindowApi::age() const {
    if (eglQuerySurface != nullptr) {
        constexpr int kBufferAge = 0x313D;
        int age = -1;
        // A failed query becomes -1 (not known), while a reported 0 is passed on as undefined
        // content.
        return eglQuerySurface(display, surface, kBufferAge, &age) ? age : -1;
    }
    if (glXQueryDrawable != nullptr) {
        constexpr int kBackBufferAge = 0x20F4;
        // The GLX query returns no status, so an answer that was never written reads as 0,
        // undefined content.
        unsigned age = 0;
        glXQueryDrawable(display, drawable, kBackBufferAge, &age);
        return static_cast<int>(age);
    }
    return -1;
}
#else
// Without a lookup the pointers keep their null defaults: canShowParts() is false and showParts()
// returns at once.
SdlGlContext::WindowApi::WindowApi(SDL_GLContext) {}
SdlGlContext::WindowApi::~WindowApi() = default;
int SdlGlContext::WindowApi::age() const {
    return -1;
}
#endif

SdlSubsystem::SdlSubsystem(Uint32 flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}

SdlSubsystem::~SdlSubsystem() {
    // SDL counts the starts, so quitting after a failed one could take away a reference held
    // elsewhere.
    if (ok_) SDL_QuitSubSystem(flags_);
}

namespace {

// One try at a window and context. `dropped` names what was given up by then and is what
// fallback() returns.
struct Attempt {
    int alpha, depth, stencil, samples;
    const char* dropped;
};

// What is asked for first, then what is given up, one step at a time.
std::vector<Attempt> attempts(const SdlGlContext::Options& o) {
    // The default options give alpha/depth/stencil 8/24/8, the same again, 0/24/8, 0/16/0 and
    // 0/0/0. std::min keeps a smaller request as it is: a depth of 8 stays 8 in the fourth try.
    return {{o.alpha, o.depth, o.stencil, o.multisampling, ""},
            {o.alpha, o.depth, o.stencil, 0, "multisampling"},
            {0, o.depth, o.stencil, 0, "alpha, multisampling"},
            {0, std::min(o.depth, 16), 0, 0, "alpha, depth, stencil, multisampling"},
            {0, 0, 0, 0, "alpha, depth, stencil, multisampling"}};
}

}  // namespace

SdlGlContext::SdlGlContext(Key, bool offscreen) {
    if (offscreen) {
        // SDL picks its video driver when the subsystem starts, so the hint comes first. Override
        // priority beats SDL_VIDEODRIVER in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else {
        // Hints outlive the subsystem: without the reset, an earlier offscreen context would make
        // this one offscreen too.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    video_ = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO);
}

std::unique_ptr<SdlGlContext> SdlGlContext::create(const Options& o, std::string& error) {
    keepDriversResident();
    keepFreedHeap();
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
        // SDL applies attributes to what is created after them, so they are set before the window
        // and afresh for each try.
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
            // Read before the window is destroyed, since that call may change SDL's error. The
            // window goes too, because its pixel format belongs to this try.
            error = std::string("GL ES 2.0 context: ") + SDL_GetError();
            SDL_DestroyWindow(c->window_);
            c->window_ = nullptr;
            continue;
        }
        c->fallback_ = a.dropped;
        break;
    }
    if (c->context_ == nullptr) return nullptr;
    // An earlier try that failed may have left its message here.
    error.clear();
    SDL_GL_MakeCurrent(c->window_, c->context_);
    // When vsync is unwanted or refused, the interval is set to 0 rather than left at the driver's
    // default.
    if (!o.vsync || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    // The sizes asked for are minimums, so the driver may have granted more. Reading them needs
    // the context made current above.
    int alpha = 0, depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    c->granted_ = "alpha " + std::to_string(alpha) + " depth " + std::to_string(depth) +
                  " stencil " + std::to_string(stencil);
    return c;
}

SdlGlContext::~SdlGlContext() {
    // The context goes before its window. The members follow in reverse order, so api_ releases
    // its library before video_ stops SDL's video.
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlGlContext::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void SdlGlContext::swap() {
    SDL_GL_SwapWindow(window_);
}

SdlGlContext::WindowApi& SdlGlContext::api() {
    // The result is kept even if nothing matched, so a first call made while another context is
    // current would leave these features off for good.
    if (!api_) api_ = std::make_unique<WindowApi>(context_);
    return *api_;
}

int SdlGlContext::bufferAge() {
    return api().age();
}

bool SdlGlContext::canShowParts() {
    return api().glXCopySubBuffer != nullptr;
}

void SdlGlContext::showParts(const std::vector<PixelRect>& rects) {
    WindowApi& a = api();
    if (a.glXCopySubBuffer == nullptr) return;
    for (const PixelRect& r : rects) {
        // GLX takes a corner and a size: x0 = 10 and x1 = 30 copy 20 columns, 10 to 29.
        a.glXCopySubBuffer(a.display, a.drawable, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    }
}

}  // namespace platform
