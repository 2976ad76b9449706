#pragma once
// How a slot's blend mode combines its pixels with what is already drawn, for pages with
// straight alpha and for premultiplied ("pma") pages. Every mode works on a premultiplied
// source: a straight page's texel is premultiplied first, then both kinds blend the same way.
//
//   source (straight page):      rgb = texel.rgb * texel.a * tint.rgb * tint.a, a = texel.a *
//   tint.a source (premultiplied page): rgb = texel.rgb * tint.rgb * tint.a,           a = texel.a
//   * tint.a
//
//   normal:   rgb = src.rgb + dst.rgb * (1 - src.a)          GL: ONE, ONE_MINUS_SRC_ALPHA
//   additive: rgb = src.rgb + dst.rgb                        GL: ONE, ONE
//   multiply: rgb = src.rgb * dst.rgb + dst.rgb * (1 - src.a) GL: DST_COLOR, ONE_MINUS_SRC_ALPHA
//   screen:   rgb = src.rgb + dst.rgb * (1 - src.rgb)        GL: ONE, ONE_MINUS_SRC_COLOR
//   alpha, every mode: a = src.a + dst.a * (1 - src.a)       GL: ONE, ONE_MINUS_SRC_ALPHA
#include "engine/Render.h"

namespace skel {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// The premultiplied source colour of a texel under a straight tint.
inline Rgba blendSource(Rgba texel, Rgba tint, bool premultipliedPage) {
    float k = premultipliedPage ? 1.0f : texel.a;
    float a = tint.a;
    return {texel.r * k * tint.r * a, texel.g * k * tint.g * a, texel.b * k * tint.b * a,
            texel.a * a};
}

// Blends a premultiplied source over a premultiplied destination.
inline Rgba blendPixel(engine::BlendMode mode, Rgba src, Rgba dst) {
    Rgba out;
    out.a = src.a + dst.a * (1 - src.a);
    switch (mode) {
        case engine::BlendMode::Additive:
            out.r = src.r + dst.r, out.g = src.g + dst.g, out.b = src.b + dst.b;
            break;
        case engine::BlendMode::Multiply:
            out.r = src.r * dst.r + dst.r * (1 - src.a);
            out.g = src.g * dst.g + dst.g * (1 - src.a);
            out.b = src.b * dst.b + dst.b * (1 - src.a);
            break;
        case engine::BlendMode::Screen:
            out.r = src.r + dst.r * (1 - src.r);
            out.g = src.g + dst.g * (1 - src.g);
            out.b = src.b + dst.b * (1 - src.b);
            break;
        case engine::BlendMode::Normal:
            out.r = src.r + dst.r * (1 - src.a);
            out.g = src.g + dst.g * (1 - src.a);
            out.b = src.b + dst.b * (1 - src.a);
            break;
    }
    return out;
}

}  // namespace skel
