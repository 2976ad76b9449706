/*
 * Draws on images in memory, stored row by row with four bytes per pixel in the order red, green,
 * blue, alpha. The drawing functions clip to the target, so shapes may lie partly outside it.
 */
#include "commands/export/Drawing.h"

#include <algorithm>

namespace commands {

engine::Image makeImage(int w, int h, Rgba fill) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    // Needs the size and buffer set above, since fillRect clips to the one and writes into the
    // other.
    fillRect(img, 0, 0, w, h, fill);
    return img;
}

void fillRect(engine::Image& img, int x, int y, int w, int h, Rgba colour) {
    // With x = -5 and w = 20, columns 0 to 14 are filled. Pixels are replaced, not blended.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(img.width, x + w), y1 = std::min(img.height, y + h);
    for (int py = y0; py < y1; ++py) {
        uint8_t* p = &img.rgba[(static_cast<size_t>(py) * img.width + x0) * 4];
        for (int px = x0; px < x1; ++px, p += 4) {
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = colour.a;
        }
    }
}

void blendPixel(engine::Image& img, int x, int y, Rgba colour, uint8_t coverage) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height || coverage == 0) return;
    uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    // Coverage scales the colour's own alpha. Coverage 128 of an opaque 200 over 100 gives (200 *
    // 128 + 100 * 127) / 255 = 150.
    const int a = coverage * colour.a / 255;
    p[0] = static_cast<uint8_t>((colour.r * a + p[0] * (255 - a)) / 255);
    p[1] = static_cast<uint8_t>((colour.g * a + p[1] * (255 - a)) / 255);
    p[2] = static_cast<uint8_t>((colour.b * a + p[2] * (255 - a)) / 255);
    p[3] = static_cast<uint8_t>(std::max<int>(p[3], a));
}

void blitShrunk(engine::Image& dst, const engine::Image& src, int factor, int x, int y) {
    if (factor < 1) return;
    // Source columns and rows that do not fill a whole block are left out: width 10 at factor 4
    // gives 2 columns.
    const int w = src.width / factor, h = src.height / factor;
    const int area = factor * factor;
    for (int oy = 0; oy < h; ++oy) {
        const int dy = y + oy;
        if (dy < 0 || dy >= dst.height) continue;
        for (int ox = 0; ox < w; ++ox) {
            const int dx = x + ox;
            if (dx < 0 || dx >= dst.width) continue;
            int sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < factor; ++sy) {
                const uint8_t* s = &src.rgba[((static_cast<size_t>(oy) * factor + sy) * src.width +
                                              static_cast<size_t>(ox) * factor) *
                                             4];
                for (int sx = 0; sx < factor; ++sx, s += 4) {
                    for (int c = 0; c < 4; ++c) sum[c] += s[c];
                }
            }
            uint8_t* d = &dst.rgba[(static_cast<size_t>(dy) * dst.width + dx) * 4];
            // Each target pixel is the mean of its factor by factor block, rounded down.
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>(sum[c] / area);
            d[3] = 255;  // the frame is opaque on the sheet
        }
    }
}

}  // namespace commands
