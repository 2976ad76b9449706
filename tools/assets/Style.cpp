/*
 * Paints cartoon shapes in flat layers on a cairo canvas. toonEllipse and toonLimb only supply a
 * path, a base colour and a shadow offset; toonShape does the painting, in the order base, shadow,
 * light spot, outline. It calls the shape function three times, so that function must add the same
 * path each time and paint nothing itself. The eyes and mouths are drawn directly, with sizes
 * taken from the canvas.
 */
#include "tools/assets/Style.h"

#include <cmath>

namespace gen {

Colour shadeOf(Colour c, double t) {
    return mix(c, rgb(0x1a0c06, c.a), t);
}

Colour lightOf(Colour c, double t) {
    return mix(c, rgb(0xffffff, c.a), t);
}

void toonShape(Canvas& cv, const std::function<void()>& shape, Colour base, double outline,
               double shadowDx, double shadowDy) {
    cairo_t* cr = cv.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    shape();
    cv.fill(base, true);
    cairo_clip(cr);
    // The shadow: the same shape moved towards the light and cut away, leaving a crescent.
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0 - 2, y0 - 2, x1 - x0 + 4, y1 - y0 + 4);
    cairo_save(cr);
    cairo_translate(cr, -shadowDx, -shadowDy);
    shape();
    cairo_restore(cr);
    // With the even-odd rule the rectangle is filled except where the moved shape covers it, and
    // the clip limits this to the crescent. The cairo_restore above undoes the move but leaves the
    // path.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cv.fill(shadeOf(base, 0.22));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The light spot.
    const double w = x1 - x0, h = y1 - y0;
    cv.fillEllipse(x0 + w * 0.34, y0 + h * 0.28, w * 0.18, h * 0.12, lightOf(base, 0.18));
    // Drops the clip before the outline, which would otherwise lose the half of its width outside
    // the edge.
    cairo_restore(cr);
    cairo_new_path(cr);
    shape();
    cv.stroke(kOutline, outline);
}

void toonEllipse(Canvas& cv, double cx, double cy, double rx, double ry, Colour base,
                 double outline) {
    const double sx = std::max(rx, ry) * 0.14;
    toonShape(
        cv, [&] { cv.ellipse(cx, cy, rx, ry); }, base, outline, sx, sx);
}

void toonLimb(Canvas& cv, double x0, double x1, double y, double w0, double w1, Colour base,
              double outline) {
    cairo_t* cr = cv.cr();
    auto shape = [&] {
        // Without a new sub-path the arc would be joined by a line to any point left in the path.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x0, y, w0 / 2, M_PI / 2, 3 * M_PI / 2);
        cairo_line_to(cr, x1, y - w1 / 2);
        cairo_arc(cr, x1, y, w1 / 2, -M_PI / 2, M_PI / 2);
        cairo_close_path(cr);
    };
    toonShape(cv, shape, base, outline, 0, std::max(w0, w1) * 0.22);
}

void toonEyes(Canvas& cv, bool open, double look, Colour iris) {
    const double w = cv.width(), h = cv.height();
    const double r = std::min(w * 0.22, h * 0.46);
    for (double x : {0.27, 0.73}) {
        const double cx = x * w, cy = h / 2;
        if (!open) {
            cairo_arc(cv.cr(), cx, cy - r * 0.3, r * 0.8, 0.15 * M_PI, 0.85 * M_PI);
            cv.stroke(kOutline, r * 0.28);
            continue;
        }
        cv.ellipse(cx, cy, r * 0.82, r);
        cv.fill(rgb(0xffffff), true);
        cv.stroke(kOutline, r * 0.16);
        // At look = 1 the iris moves by 0.3 r and reaches 0.8 r, just inside the white's 0.82 r.
        const double px = cx + look * r * 0.3;
        cv.fillEllipse(px, cy + r * 0.08, r * 0.5, r * 0.6, iris);
        cv.fillEllipse(px, cy + r * 0.1, r * 0.3, r * 0.38, rgb(0x120a06));
        cv.fillEllipse(px - r * 0.16, cy - r * 0.18, r * 0.16, r * 0.16, rgb(0xffffff));
    }
}

void toonMouth(Canvas& cv, bool open) {
    const double w = cv.width(), h = cv.height();
    cairo_t* cr = cv.cr();
    if (open) {
        cairo_move_to(cr, w * 0.12, h * 0.2);
        cairo_curve_to(cr, w * 0.2, h * 1.05, w * 0.8, h * 1.05, w * 0.88, h * 0.2);
        cairo_close_path(cr);
        cv.fill(rgb(0x6e1616), true);
        cv.stroke(kOutline, h * 0.1);
        cv.fillEllipse(w * 0.5, h * 0.72, w * 0.2, h * 0.16, rgb(0xe0606a));
    } else {
        cairo_move_to(cr, w * 0.12, h * 0.3);
        cairo_curve_to(cr, w * 0.3, h * 0.85, w * 0.7, h * 0.85, w * 0.88, h * 0.3);
        cv.stroke(kOutline, h * 0.16);
    }
}

}  // namespace gen
