/*
 * Draws 2D shapes and text into an in-memory ARGB image through cairo and saves it as a PNG. The
 * path functions only add to the context's current path; fill and stroke paint that path and then
 * clear it unless told to keep it. The fill... helpers pair the two steps, so a caller wanting
 * both fill and outline builds the path once and keeps it after the first paint. The source colour
 * and line width live in the shared context and stay set between calls.
 */
#include "tools/assets/Canvas.h"

#include <cmath>

namespace gen {

// Each channel is a byte scaled to 0..1: 0xc68642 has red 0xc6 = 198, giving 198 / 255 = 0.776.
Colour rgb(uint32_t hex, double alpha) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}

// Blends linearly, alpha included: t = 0 gives a, t = 1 gives b. t is not clamped, so values
// outside 0..1 extrapolate.
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// cr_ is created from surface_, so surface_ must stay declared before cr_ in the class: members
// initialise in declaration order.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(other.surface_), cr_(other.cr_) {
    // Ownership moves with the pointers; nulling them makes the source's destructor skip both
    // releases.
    other.surface_ = nullptr;
    other.cr_ = nullptr;
}

void Canvas::colour(Colour c) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
}

void Canvas::fillRect(double x, double y, double w, double h, Colour c) {
    cairo_rectangle(cr_, x, y, w, h);
    fill(c);
}

void Canvas::roundRect(double x, double y, double w, double h, double r) {
    // Caps the radius so opposite corners cannot overlap: a 100 x 40 box asked for r = 30 gets 20.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path, cairo would draw a line from the current point to the first arc.
    // Between the arcs that same joining line is wanted: it forms the straight sides.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Canvas::fillRoundRect(double x, double y, double w, double h, double r, Colour c) {
    roundRect(x, y, w, h, r);
    fill(c);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    // A zero scale would make the matrix non-invertible and put the context in an error state,
    // hence the floor of 0.01.
    cairo_scale(cr_, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // The path survives the restore while the scaling does not, so a later stroke has an even
    // width all round.
    cairo_restore(cr_);
}

void Canvas::fillEllipse(double cx, double cy, double rx, double ry, Colour c) {
    ellipse(cx, cy, rx, ry);
    fill(c);
}

void Canvas::polygon(const std::vector<Point>& points) {
    if (points.empty()) return;
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    cairo_close_path(cr_);
}

void Canvas::fillPolygon(const std::vector<Point>& points, Colour c) {
    polygon(points);
    fill(c);
}

void Canvas::stroke(Colour c, double width, bool keep) {
    colour(c);
    cairo_set_line_width(cr_, width);
    if (keep)
        cairo_stroke_preserve(cr_);
    else
        cairo_stroke(cr_);
}

void Canvas::fill(Colour c, bool keep) {
    colour(c);
    if (keep)
        cairo_fill_preserve(cr_);
    else
        cairo_fill(cr_);
}

void Canvas::line(double x0, double y0, double x1, double y1, Colour c, double width) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    stroke(c, width);
}

void Canvas::gradientRect(double x, double y, double w, double h, Colour top, Colour bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr_, x, y, w, h);
    // The context takes its own reference to the pattern, so the local one can be released below.
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void Canvas::text(const std::string& s, double cx, double cy, double size, Colour c,
                  const char* family, Colour outline) {
    cairo_select_font_face(cr_, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    // Centres the inked box rather than the pen origin: with cx = 100, width 40 and x_bearing 2,
    // the origin is 78 and the ink spans 80 to 120.
    cairo_move_to(cr_, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_text_path(cr_, s.c_str());
    // The outline goes first and keeps the path, so the fill then covers its inner half. At size
    // 40 the stroke is 5 wide and 2.5 shows outside the glyph.
    if (outline.a > 0) stroke(outline, size / 8, true);
    fill(c);
}

bool Canvas::savePng(const std::string& path) const {
    // Completes any pending drawing before the pixels are read.
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace gen
