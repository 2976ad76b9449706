#include "tools/assets/Icon.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/assets/Canvas.h"

namespace gen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One fern frond on a unit square (0..1, y down), rising from the lower left and curling to the
// right: a curved stem with leaflets on both sides that shrink towards the tip.
void drawFrond(Canvas& c, double s, bool detailed) {
    cairo_t* cr = c.cr();
    const Colour stem = rgb(0x2e7d32), leaf = rgb(0x7cc242), leafDark = rgb(0x4f9a2c);
    // The stem: an arc rising from (0.22, 0.97) and bending over to the right.
    const double cx = 0.84, cy = 0.97, r = 0.62;
    const double a0 = kPi, a1 = kPi * 1.40;
    const int leaflets = detailed ? 9 : 5;
    for (int i = 0; i < leaflets; ++i) {
        const double t = (i + 0.8) / (leaflets + 0.6);
        const double a = a0 + (a1 - a0) * t;
        const double px = cx + r * std::cos(a), py = cy + r * std::sin(a);
        // The stem's direction here, and the leaflet's length along it.
        const double dir = a + kPi / 2;
        const double len = 0.26 * (1.0 - 0.65 * t);
        for (int side = -1; side <= 1; side += 2) {
            const double la = dir + side * 1.05;
            cairo_save(cr);
            cairo_translate(cr, px * s, py * s);
            cairo_rotate(cr, la);
            cairo_scale(cr, len * s, len * s * 0.34);
            cairo_arc(cr, 0.5, 0, 0.5, 0, 2 * kPi);
            cairo_restore(cr);
            c.fill(side < 0 ? leaf : leafDark);
        }
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx * s, cy * s, r * s, a0, a1);
    c.stroke(stem, std::max(1.0, 0.035 * s));
    // The curled tip.
    const double tx = cx + r * std::cos(a1), ty = cy + r * std::sin(a1);
    cairo_new_path(cr);
    cairo_arc(cr, tx * s + 0.04 * s, ty * s + 0.015 * s, 0.04 * s, kPi * 1.2, kPi * 2.7);
    c.stroke(stem, std::max(1.0, 0.03 * s));
}

void drawIcon(Canvas& c) {
    const double s = c.width();
    const bool detailed = s >= 48;
    cairo_t* cr = c.cr();
    // The tile, and everything else clipped to it.
    const double margin = s >= 32 ? s / 32 : 0;
    c.roundRect(margin, margin, s - 2 * margin, s - 2 * margin, s * 0.19);
    cairo_clip(cr);
    c.gradientRect(0, 0, s, s, rgb(0x7ec8ef), rgb(0xcdeefa));
    // The sun behind the trees.
    c.fillEllipse(0.74 * s, 0.26 * s, 0.13 * s, 0.13 * s, rgb(0xfbd75b));
    // Two rows of round canopies, the far one paler.
    const Colour far = rgb(0x77b255), near = rgb(0x3f8a3a);
    for (int i = 0; i < 4; ++i)
        c.fillEllipse((0.1 + 0.3 * i) * s, 0.56 * s, 0.2 * s, 0.17 * s, far);
    if (detailed) {
        c.fillRect(0.22 * s, 0.6 * s, 0.05 * s, 0.2 * s, rgb(0x7a5230));
        c.fillRect(0.72 * s, 0.6 * s, 0.05 * s, 0.2 * s, rgb(0x7a5230));
    }
    for (int i = 0; i < 3; ++i)
        c.fillEllipse((0.22 + 0.5 * i) * s, 0.66 * s, 0.22 * s, 0.16 * s, near);
    // The ground.
    c.fillRect(0, 0.8 * s, s, 0.2 * s, rgb(0xa97c50));
    c.fillRect(0, 0.78 * s, s, 0.04 * s, rgb(0x8cc152));
    drawFrond(c, s, detailed);
    cairo_reset_clip(cr);
    if (margin > 0) {
        // A thin darker rim, so the tile reads on a light panel.
        c.roundRect(margin, margin, s - 2 * margin, s - 2 * margin, s * 0.19);
        c.stroke(rgb(0x2b5d2b, 0.55), std::max(1.0, s / 64));
    }
}

}  // namespace

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes = {16, 24, 32, 48, 64, 128, 192, 256, 512};
    return sizes;
}

int makeIcons(const std::string& outDir, const std::string& name) {
    namespace fs = std::filesystem;
    for (int size : iconSizes()) {
        const std::string n = std::to_string(size);
        const fs::path dir = fs::path(outDir) / "hicolor" / (n + "x" + n) / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        Canvas canvas(size, size);
        drawIcon(canvas);
        const fs::path file = dir / (name + ".png");
        if (ec || !canvas.savePng(file.string())) {
            std::fprintf(stderr, "ferndrift-assets: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace gen
