#pragma once
// A cairo picture being drawn: RAII over the surface and its context, with the few shapes the
// flat placeholder art is made of.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an optional alpha.
Colour rgb(uint32_t hex, double alpha = 1.0);
Colour mix(Colour a, Colour b, double t);

struct Point {
    double x = 0, y = 0;
};

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    void colour(Colour c);
    void fillRect(double x, double y, double w, double h, Colour c);
    void roundRect(double x, double y, double w, double h, double r);
    void fillRoundRect(double x, double y, double w, double h, double r, Colour c);
    void ellipse(double cx, double cy, double rx, double ry);
    void fillEllipse(double cx, double cy, double rx, double ry, Colour c);
    void polygon(const std::vector<Point>& points);
    void fillPolygon(const std::vector<Point>& points, Colour c);
    // Outline of the current path, kept for a fill after it when `keep`.
    void stroke(Colour c, double width, bool keep = false);
    void fill(Colour c, bool keep = false);
    void line(double x0, double y0, double x1, double y1, Colour c, double width);
    // Vertical gradient over a rectangle, top colour to bottom colour.
    void gradientRect(double x, double y, double w, double h, Colour top, Colour bottom);
    // Text centred on (cx, cy) in a bold face of the given family ("serif", "sans").
    void text(const std::string& s, double cx, double cy, double size, Colour c,
              const char* family = "sans", Colour outline = {0, 0, 0, 0});
    // False with errno-like reason when the file cannot be written.
    bool savePng(const std::string& path) const;

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace gen
