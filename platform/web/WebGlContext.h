#pragma once
// The page's canvas with a WebGL 1 context (GL ES 2.0 for the renderer), made current. The canvas
// keeps its drawing buffer between frames (a frame may redraw only what changed, and the page
// reads its pixels back), is opaque and has no multisampling; depth and stencil as asked.
#include <memory>
#include <string>

namespace platform {

class WebGlContext {
  public:
    struct Options {
        std::string canvas = "#canvas";  // CSS selector of the canvas
        bool depth = true, stencil = true;
    };
    static std::unique_ptr<WebGlContext> create(const Options& options, std::string& error);
    ~WebGlContext();
    WebGlContext(const WebGlContext&) = delete;
    WebGlContext& operator=(const WebGlContext&) = delete;

    // Sets the canvas's drawing buffer to w x h pixels (the page scales it on screen).
    void setDrawingSize(int w, int h);
    void drawingSize(int& w, int& h) const;
    const std::string& canvas() const { return canvas_; }

  private:
    struct Key {};

  public:
    WebGlContext(Key, std::string canvas, int handle)
        : canvas_(std::move(canvas)), handle_(handle) {}

  private:
    std::string canvas_;
    int handle_;
};

}  // namespace platform
