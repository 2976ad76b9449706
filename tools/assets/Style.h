#pragma once
// The one flat style of the cast: shapes filled in a base tone with a shadow and a light tone,
// under a dark outline, and cartoon eyes and mouths that read at the sizes the scenes show.
#include <functional>

#include "tools/assets/Canvas.h"

namespace gen {

inline const Colour kOutline = rgb(0x2b1a0e);

Colour shadeOf(Colour c, double t = 0.28);  // towards a warm dark
Colour lightOf(Colour c, double t = 0.22);  // towards white

// Fills the path `shape` makes in `base`, a shadow band on the side away from the light (lower
// right, clipped to the shape) and a soft light spot at the upper left, then outlines it.
void toonShape(Canvas& cv, const std::function<void()>& shape, Colour base, double outline,
               double shadowDx, double shadowDy);
// An ellipse in that style.
void toonEllipse(Canvas& cv, double cx, double cy, double rx, double ry, Colour base,
                 double outline);
// A tapered limb along x from (x0, y) to (x1, y), width w0 to w1, in that style.
void toonLimb(Canvas& cv, double x0, double x1, double y, double w0, double w1, Colour base,
              double outline);

// Two eyes side by side filling the canvas: whites, pupils looking towards `look` (-1 left, +1
// right, 0 ahead) with a light glint; closed, a lash line each. `iris` tints the pupils.
void toonEyes(Canvas& cv, bool open, double look, Colour iris);
// A mouth filling the canvas: a smile line, or open with a tongue.
void toonMouth(Canvas& cv, bool open);

}  // namespace gen
