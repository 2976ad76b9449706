#pragma once
// The few picture operations the exports compose their sheets with, on straight-alpha RGBA
// images (rows top to bottom).
#include <cstdint>

#include "engine/Platform.h"

namespace commands {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A w x h image filled with one colour.
engine::Image makeImage(int w, int h, Rgba fill);
// Fills a rectangle (clipped to the image).
void fillRect(engine::Image& img, int x, int y, int w, int h, Rgba colour);
// Blends `colour` at coverage 0..255 into pixel (x, y) (ignored outside the image).
void blendPixel(engine::Image& img, int x, int y, Rgba colour, uint8_t coverage);
// Draws `src` shrunk by a whole `factor` (each output pixel the mean of factor x factor) with its
// top-left at (x, y).
void blitShrunk(engine::Image& dst, const engine::Image& src, int factor, int x, int y);

}  // namespace commands
