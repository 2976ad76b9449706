/*
 * Creates a WebGL 1 context on a canvas, makes it current and wraps it in an object that destroys
 * it at the end. Creation reports failure through `error` and a null pointer.
 */
#include "platform/web/WebGlContext.h"

#include <emscripten/html5.h>

namespace platform {

std::unique_ptr<WebGlContext> WebGlContext::create(const Options& o, std::string& error) {
    EmscriptenWebGLContextAttributes attrs;
    // Fills in defaults first, so attributes not set below still hold valid values.
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = o.depth ? EM_TRUE : EM_FALSE;
    attrs.stencil = o.stencil ? EM_TRUE : EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = EM_TRUE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    // Accepts a slow context, such as software rendering, rather than none.
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle =
        emscripten_webgl_create_context(o.canvas.c_str(), &attrs);
    if (handle <= 0) {
        error = "no WebGL on the canvas " + o.canvas + " (" + std::to_string(handle) + ")";
        return nullptr;
    }
    if (emscripten_webgl_make_context_current(handle) != EMSCRIPTEN_RESULT_SUCCESS) {
        // No object owns the handle yet, so it must be destroyed here.
        emscripten_webgl_destroy_context(handle);
        error = "the WebGL context cannot be made current";
        return nullptr;
    }
    return std::make_unique<WebGlContext>(Key{}, o.canvas, static_cast<int>(handle));
}

WebGlContext::~WebGlContext() {
    emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(handle_));
}

void WebGlContext::setDrawingSize(int w, int h) {
    // Resizing clears the drawing buffer, so the next frame must be drawn whole.
    emscripten_set_canvas_element_size(canvas_.c_str(), w, h);
}

void WebGlContext::drawingSize(int& w, int& h) const {
    emscripten_webgl_get_drawing_buffer_size(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(handle_),
                                             &w, &h);
}

}  // namespace platform
