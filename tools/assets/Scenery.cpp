#include "tools/assets/Scenery.h"

#include <cmath>

#include "tools/assets/Pictures.h"

namespace gen {

namespace {

const Colour kBark = rgb(0x6d4c2f);
const Colour kDarkBark = rgb(0x4a3220);
const Colour kWhite = rgb(0xffffff);
const Colour kInk = rgb(0x291b05);
const Colour kCream = rgb(0xfbe9b7);

Colour darker(Colour c, double t) {
    return mix(c, rgb(0x000000, c.a), t);
}
Colour lighter(Colour c, double t) {
    return mix(c, rgb(0xffffff, c.a), t);
}

// A trunk from the bottom centre up to the given height, narrowing.
void trunk(Canvas& cv, double cx, double baseY, double topY, double baseW, double topW) {
    cv.fillPolygon({{cx - baseW / 2, baseY},
                    {cx - topW / 2, topY},
                    {cx + topW / 2, topY},
                    {cx + baseW / 2, baseY}},
                   kBark);
}

void star(Canvas& cv, double cx, double cy, double r, Colour c) {
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5;
        double rr = (i % 2) ? r * 0.45 : r;
        pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    cv.fillPolygon(pts, c);
}

void grassBlades(Canvas& cv, double y0, double y1, double w, Colour grass, uint32_t seed) {
    Scatter s(seed);
    for (double x = -10; x < w + 10; x += 7) {
        double h = s.range(0.4, 1.0) * (y1 - y0);
        double lean = s.range(-8, 8);
        cv.fillPolygon({{x - 5, y1}, {x + lean, y1 - h}, {x + 5, y1}},
                       s.next() < 0.5 ? grass : lighter(grass, 0.15));
    }
}

}  // namespace

void drawLeafBall(Canvas& cv, double cx, double cy, double r, Colour leaf, uint32_t seed) {
    Scatter s(seed);
    cv.fillEllipse(cx, cy, r, r * 0.9, darker(leaf, 0.2));
    for (int i = 0; i < 9; ++i) {
        double a = s.range(0, 2 * M_PI);
        double d = s.range(0.2, 0.6) * r;
        double rr = s.range(0.35, 0.55) * r;
        cv.fillEllipse(cx + d * std::cos(a), cy + d * std::sin(a) * 0.8, rr, rr * 0.9,
                       s.next() < 0.5 ? leaf : lighter(leaf, 0.12));
    }
}

void drawHoneyComb(Canvas& cv, double x, double y, double w, double h) {
    cv.fillEllipse(x + w / 2, y + h * 0.55, w / 2, h * 0.45, rgb(0xf0a818));
    for (int row = 0; row < 4; ++row)
        cv.line(x + w * 0.12, y + h * (0.3 + row * 0.16), x + w * 0.88, y + h * (0.3 + row * 0.16),
                rgb(0xb8740c), std::max(1.0, w / 30));
    cv.fillEllipse(x + w / 2, y + h * 0.92, w * 0.08, h * 0.08, rgb(0xffc83c));
}

void drawFlame(Canvas& cv, double cx, double baseY, double w, double h, double phase) {
    auto tongue = [&](double scale, Colour c) {
        double sway = std::sin(phase) * w * 0.12;
        cairo_t* cr = cv.cr();
        cairo_move_to(cr, cx - w / 2 * scale, baseY);
        cairo_curve_to(cr, cx - w / 2 * scale, baseY - h * 0.5 * scale, cx + sway,
                       baseY - h * 0.7 * scale, cx + sway, baseY - h * scale);
        cairo_curve_to(cr, cx + sway, baseY - h * 0.7 * scale, cx + w / 2 * scale,
                       baseY - h * 0.5 * scale, cx + w / 2 * scale, baseY);
        cairo_close_path(cr);
        cv.fill(c);
    };
    tongue(1.0, rgb(0xe8431c));
    tongue(0.7, rgb(0xf7941d));
    tongue(0.4, rgb(0xffe066));
}

Canvas titleBackground() {
    Canvas cv(1300, 768);
    cv.gradientRect(0, 0, 1300, 768, rgb(0x7ec8f0), rgb(0xd8f0c0));
    cv.fillEllipse(1050, 140, 70, 70, rgb(0xffe36e));
    Canvas trees = backTrees(1300, 768, rgb(0x4f8a3c), 3);
    cairo_set_source_surface(cv.cr(), trees.surface(), 0, 0);
    cairo_paint(cv.cr());
    cv.fillRect(0, 600, 1300, 168, rgb(0x8fbf4a));
    grassBlades(cv, 560, 610, 1300, rgb(0x5fa83a), 4);
    cv.fillRect(0, 690, 1300, 78, rgb(0xb08a52));
    return cv;
}

Canvas titleBanner() {
    Canvas cv(720, 260);
    cv.fillRoundRect(10, 40, 700, 180, 40, rgb(0x6d4c2f));
    cv.fillRoundRect(24, 54, 672, 152, 32, rgb(0x8e6a3f));
    for (int i = 0; i < 6; ++i)
        drawLeafBall(cv, 40 + i * 128, 40 + (i % 2) * 8, 34, rgb(0x2e8b3a), 90 + i);
    cv.text("Ferndrift", 360, 135, 104, rgb(0xffd54a), "serif", kInk);
    return cv;
}

Canvas roundButton(int size, ButtonSymbol symbol, Colour base) {
    Canvas cv(size, size);
    double c = size / 2.0, r = size / 2.0 - 3;
    cv.fillEllipse(c, c + 3, r, r, darker(base, 0.35));
    cv.fillEllipse(c, c, r, r - 3, base);
    cv.fillEllipse(c, c - r * 0.15, r * 0.82, r * 0.7, lighter(base, 0.18));
    double u = size / 100.0;
    switch (symbol) {
        case ButtonSymbol::Play:
            cv.fillPolygon({{c - 18 * u, c - 24 * u}, {c + 26 * u, c}, {c - 18 * u, c + 24 * u}},
                           kWhite);
            break;
        case ButtonSymbol::Cog: {
            std::vector<Point> teeth;
            for (int i = 0; i < 16; ++i) {
                double a = i * M_PI / 8;
                double rr = (i % 2 == 0) ? 30 * u : 22 * u;
                teeth.push_back({c + rr * std::cos(a - 0.15), c + rr * std::sin(a - 0.15)});
                teeth.push_back({c + rr * std::cos(a + 0.15), c + rr * std::sin(a + 0.15)});
            }
            cv.fillPolygon(teeth, kWhite);
            cv.fillEllipse(c, c, 9 * u, 9 * u, base);
            break;
        }
        case ButtonSymbol::Home:
            cv.fillPolygon({{c - 28 * u, c}, {c, c - 26 * u}, {c + 28 * u, c}}, kWhite);
            cv.fillRect(c - 18 * u, c, 36 * u, 24 * u, kWhite);
            cv.fillRect(c - 6 * u, c + 8 * u, 12 * u, 16 * u, base);
            break;
        case ButtonSymbol::Level:
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    cv.fillRoundRect(c - 27 * u + i * 19 * u, c - 27 * u + j * 19 * u, 15 * u,
                                     15 * u, 3 * u, kWhite);
            break;
        case ButtonSymbol::Cross:
            cv.line(c - 20 * u, c - 20 * u, c + 20 * u, c + 20 * u, kWhite, 12 * u);
            cv.line(c + 20 * u, c - 20 * u, c - 20 * u, c + 20 * u, kWhite, 12 * u);
            break;
        case ButtonSymbol::Pause:
            cv.fillRect(c - 18 * u, c - 22 * u, 12 * u, 44 * u, kWhite);
            cv.fillRect(c + 6 * u, c - 22 * u, 12 * u, 44 * u, kWhite);
            break;
        case ButtonSymbol::Previous:
            cv.fillRect(c - 24 * u, c - 22 * u, 9 * u, 44 * u, kWhite);
            cv.fillPolygon({{c + 22 * u, c - 22 * u}, {c - 14 * u, c}, {c + 22 * u, c + 22 * u}},
                           kWhite);
            break;
        case ButtonSymbol::Next:
            cv.fillRect(c + 15 * u, c - 22 * u, 9 * u, 44 * u, kWhite);
            cv.fillPolygon({{c - 22 * u, c - 22 * u}, {c + 14 * u, c}, {c - 22 * u, c + 22 * u}},
                           kWhite);
            break;
        case ButtonSymbol::Replay:
            cairo_new_path(cv.cr());
            cairo_arc(cv.cr(), c, c, 20 * u, -M_PI * 0.35, M_PI * 1.45);
            cv.stroke(kWhite, 9 * u);
            cv.fillPolygon(
                {{c + 8 * u, c - 32 * u}, {c + 26 * u, c - 18 * u}, {c + 4 * u, c - 8 * u}},
                kWhite);
            break;
        case ButtonSymbol::Slower:
            cv.fillRect(c - 22 * u, c - 6 * u, 44 * u, 12 * u, kWhite);
            break;
        case ButtonSymbol::Faster:
            cv.fillRect(c - 22 * u, c - 6 * u, 44 * u, 12 * u, kWhite);
            cv.fillRect(c - 6 * u, c - 22 * u, 12 * u, 44 * u, kWhite);
            break;
    }
    return cv;
}

Canvas readingBar(int width, int height) {
    Canvas cv(width, height);
    cv.fillRoundRect(1, 1, width - 2, height - 2, height / 2.0 - 1, rgb(0x3b2412, 0.8));
    cv.roundRect(4, 4, width - 8, height - 8, height / 2.0 - 4);
    cv.stroke(rgb(0xc8a060, 0.9), 2);
    return cv;
}

Canvas textPanel() {
    Canvas cv(1220, 96);
    cv.fillRoundRect(2, 2, 1216, 92, 30, rgb(0x3b2412, 0.85));
    cv.roundRect(8, 8, 1204, 80, 26);
    cv.stroke(rgb(0xc8a060, 0.9), 3);
    return cv;
}

Canvas episodeEntry(int episode) {
    const Colour colours[] = {rgb(0x2c3e7a), rgb(0x3f8f3a), rgb(0xe0a020), rgb(0x7b4f9d),
                              rgb(0xd35400)};
    Colour c = colours[(episode - 1) % 5];
    Canvas cv(334, 280);
    cv.fillRoundRect(4, 8, 326, 268, 28, darker(c, 0.4));
    cv.fillRoundRect(4, 4, 326, 264, 28, c);
    cv.fillRoundRect(18, 18, 298, 170, 18, lighter(c, 0.25));
    // The episode's animals at a glance: their faces side by side in the window, with what the
    // episode turns on between them (the torch, the honeycomb, the fire).
    struct Guest {
        Face face;
        Colour fur;
    };
    const Guest guests[5][2] = {
        {{Face::Boy, rgb(0xc68642)}, {Face::Tiger, rgb(0xe67e22)}},
        {{Face::Wolf, rgb(0x7f8c8d)}, {Face::Wolf, rgb(0xb0a89a)}},
        {{Face::Bear, rgb(0x7b5a3c)}, {Face::Monkey, rgb(0x9c6b3c)}},
        {{Face::Snake, rgb(0x6a8d3a)}, {Face::Boy, rgb(0xc68642)}},
        {{Face::Boy, rgb(0xc68642)}, {Face::Tiger, rgb(0xe67e22)}},
    };
    const int e = (episode - 1) % 5;
    for (int i = 0; i < 2; ++i) {
        Canvas face = portrait(guests[e][i].face, guests[e][i].fur, "");
        cairo_save(cv.cr());
        cairo_translate(cv.cr(), i == 0 ? 26 : 172, 30);
        cairo_scale(cv.cr(), 136 / 150.0, 136 / 150.0);
        cairo_set_source_surface(cv.cr(), face.surface(), 0, 0);
        cairo_paint(cv.cr());
        cairo_restore(cv.cr());
    }
    if (episode == 1) {
        cv.fillRect(163, 110, 8, 60, kBark);
        drawFlame(cv, 167, 114, 34, 60, 0.4);
    } else if (episode == 3) {
        drawHoneyComb(cv, 147, 96, 40, 56);
    } else if (episode == 5) {
        drawFlame(cv, 167, 176, 60, 90, 0.9);
    }
    cv.fillRoundRect(40, 200, 254, 62, 22, kCream);
    return cv;
}

Canvas dimmer(int w, int h, double alpha) {
    Canvas cv(w, h);
    cv.fillRect(0, 0, w, h, rgb(0x000000, alpha));
    return cv;
}

Canvas board(int w, int h, const std::string& heading) {
    Canvas cv(w, h);
    cv.fillRoundRect(4, 10, w - 8, h - 14, 40, rgb(0x4a2f18));
    cv.fillRoundRect(4, 4, w - 8, h - 14, 40, rgb(0x8e5a2b));
    cv.fillRoundRect(24, 24, w - 48, h - 54, 28, rgb(0xa8733c));
    for (double y = 60; y < h - 40; y += 48) cv.line(40, y, w - 40, y, rgb(0x9a6834), 3);
    // The heading sits in the band above the first row (which starts 53 below the top edge).
    if (!heading.empty()) cv.text(heading, w / 2.0, 30, 36, kCream, "sans", kInk);
    return cv;
}

Canvas settingRow(const std::string& label, RowMark mark) {
    Canvas cv(560, 110);
    cv.fillRoundRect(4, 4, 552, 102, 30, kCream);
    cv.roundRect(4, 4, 552, 102, 30);
    cv.stroke(rgb(0x8e5a2b), 4);
    cv.text(label, 220, 55, 38, kInk);
    switch (mark) {
        case RowMark::Off:
        case RowMark::On: {
            bool on = mark == RowMark::On;
            cv.fillRoundRect(420, 30, 110, 50, 25, on ? rgb(0x4caf50) : rgb(0xb0b0b0));
            cv.fillEllipse(on ? 505 : 445, 55, 21, 21, kWhite);
            cv.text(on ? "ON" : "OFF", on ? 455 : 495, 55, 18, kWhite);
            break;
        }
        case RowMark::Star:
            star(cv, 475, 55, 36, rgb(0xf5b301));
            break;
    }
    return cv;
}

Canvas answerBox() {
    Canvas cv(270, 80);
    cv.fillRoundRect(3, 3, 264, 74, 18, kCream);
    cv.roundRect(3, 3, 264, 74, 18);
    cv.stroke(rgb(0x814800), 4);
    for (int i = 0; i < 4; ++i) cv.line(40 + i * 50, 62, 80 + i * 50, 62, rgb(0xc8a060), 3);
    return cv;
}

Canvas numberBox() {
    Canvas cv(100, 76);
    cv.fillRoundRect(3, 6, 94, 68, 16, rgb(0xb8860b));
    cv.fillRoundRect(3, 2, 94, 66, 16, rgb(0xffe9a8));
    return cv;
}

Canvas portrait(Face face, Colour fur, const std::string& initial) {
    Canvas cv(150, 150);
    const double c = 75;
    cv.fillEllipse(c, c, 72, 72, rgb(0xfbe9b7));
    cv.ellipse(c, c, 70, 70);
    cv.stroke(rgb(0x8e5a2b), 4);
    Colour light = lighter(fur, 0.35);
    // Ears or hair by kind of face.
    switch (face) {
        case Face::Wolf:
            cv.fillPolygon({{c - 42, c - 20}, {c - 36, c - 62}, {c - 12, c - 38}}, fur);
            cv.fillPolygon({{c + 42, c - 20}, {c + 36, c - 62}, {c + 12, c - 38}}, fur);
            break;
        case Face::Cat:
        case Face::Tiger:
            cv.fillPolygon({{c - 44, c - 16}, {c - 38, c - 54}, {c - 14, c - 36}}, fur);
            cv.fillPolygon({{c + 44, c - 16}, {c + 38, c - 54}, {c + 14, c - 36}}, fur);
            break;
        case Face::Bear:
        case Face::Monkey:
            cv.fillEllipse(c - 38, c - 34, 16, 16, fur);
            cv.fillEllipse(c + 38, c - 34, 16, 16, fur);
            break;
        case Face::Boy:
            break;
        case Face::Snake:
            break;
    }
    cv.fillEllipse(c, c + 2, 44, 42, fur);
    if (face == Face::Boy) cv.fillEllipse(c, c - 30, 46, 20, rgb(0x1e1410));
    if (face == Face::Monkey) cv.fillEllipse(c, c + 10, 30, 26, light);
    if (face == Face::Tiger)
        for (int i = -1; i <= 1; ++i) cv.line(c + i * 14, c - 38, c + i * 10, c - 22, kInk, 5);
    if (face == Face::Snake) cv.fillEllipse(c, c + 16, 34, 22, light);
    if (face == Face::Monkey)
        for (int i = 0; i < 5; ++i)
            cv.fillPolygon({{c - 30 + i * 15.0, c - 38},
                            {c - 22 + i * 15.0, c - 62},
                            {c - 14 + i * 15.0, c - 38}},
                           rgb(0xf5c518));
    Colour eye =
        (face == Face::Cat || face == Face::Tiger || face == Face::Snake) ? rgb(0xf1c40f) : kWhite;
    cv.fillEllipse(c - 15, c - 6, 8, 9, eye);
    cv.fillEllipse(c + 15, c - 6, 8, 9, eye);
    cv.fillEllipse(c - 15, c - 5, 4, 5, kInk);
    cv.fillEllipse(c + 15, c - 5, 4, 5, kInk);
    cv.fillEllipse(c, c + 10, 6, 4, kInk);
    cairo_arc(cv.cr(), c, c + 14, 12, 0.2 * M_PI, 0.8 * M_PI);
    cv.stroke(kInk, 3);
    // The initial on a badge at the bottom right.
    if (!initial.empty()) {
        cv.fillEllipse(118, 118, 24, 24, rgb(0xd35400));
        cv.text(initial, 118, 118, 30, kWhite);
    }
    return cv;
}

Canvas skyPanel() {
    Canvas cv(1300, 768);
    cv.gradientRect(0, 0, 1300, 768, rgb(0x6fb8e8), rgb(0xcfeedd));
    Scatter s(5);
    // The far forest's crowns stay inside the picture: no straight seam where panels meet.
    for (int i = 0; i < 12; ++i)
        drawLeafBall(cv, 120 + i * 96 + s.range(-8, 8), 470 + s.range(-30, 30), s.range(70, 110),
                     rgb(0x8fbf8a), 200 + i);
    cv.fillRect(0, 480, 1300, 288, rgb(0x8fbf8a));
    return cv;
}

Canvas backTrees(int w, int h, Colour leaf, uint32_t seed) {
    // Every crown stays inside the picture, so that no straight edge cuts one where this picture
    // meets the next panel's.
    Canvas cv(w, h);
    Scatter s(seed);
    const double margin = 124, step = 110;
    const int count = int((w - 2 * margin) / step) + 1;
    const double spread = (w - 2 * margin) / (count - 1);
    for (int i = 0; i < count; ++i) {
        double x = margin + i * spread + s.range(-4, 4);
        double top = s.range(120, 300);
        double r = s.range(80, 120);
        trunk(cv, x, h * 0.78, top + 60, 34, 18);
        drawLeafBall(cv, x, top, r, leaf, seed * 100 + i);
    }
    return cv;
}

namespace {

// A w x h tree picture with its trunk drawn, narrowing from the foot up to `top` (a share of the
// height), `baseW` and `topW` wide (shares of the width); the crown is the caller's. The anchor
// (0.5, 0.1) stands at the trunk's foot: 10 % above the bottom edge.
Canvas standingTree(int w, int h, double top, double baseW, double topW) {
    Canvas cv(w, h);
    trunk(cv, w / 2.0, h * 0.92, h * top, w * baseW, w * topW);
    return cv;
}

}  // namespace

Canvas roundTree(int w, int h, Colour leaf, uint32_t seed) {
    Canvas cv = standingTree(w, h, 0.45, 0.16, 0.09);
    drawLeafBall(cv, w / 2.0, h * 0.34, w * 0.46, leaf, seed);
    return cv;
}

Canvas branchTree(int w, int h, Colour leaf, uint32_t seed) {
    Canvas cv = standingTree(w, h, 0.15, 0.14, 0.05);
    const double cx = w / 2.0;
    cv.line(cx, h * 0.55, cx - w * 0.3, h * 0.35, kBark, w * 0.05);
    cv.line(cx, h * 0.45, cx + w * 0.32, h * 0.28, kBark, w * 0.05);
    drawLeafBall(cv, cx - w * 0.3, h * 0.3, w * 0.2, leaf, seed);
    drawLeafBall(cv, cx + w * 0.3, h * 0.24, w * 0.2, leaf, seed + 1);
    drawLeafBall(cv, cx, h * 0.14, w * 0.24, leaf, seed + 2);
    return cv;
}

Canvas broadTree(int w, int h, Colour leaf, uint32_t seed) {
    Canvas cv = standingTree(w, h, 0.3, 0.16, 0.1);
    const double cx = w / 2.0;
    cv.line(cx, h * 0.4, cx - w * 0.35, h * 0.2, kBark, w * 0.04);
    cv.line(cx, h * 0.38, cx + w * 0.35, h * 0.18, kBark, w * 0.04);
    Scatter s(seed);
    for (int i = 0; i < 7; ++i)
        drawLeafBall(cv, w * (0.1 + i * 0.13), h * (0.15 + s.range(-0.05, 0.05)), w * 0.13, leaf,
                     seed * 10 + i);
    return cv;
}

Canvas firTree(int w, int h) {
    Canvas cv(w, h);
    cv.fillRect(w / 2.0 - 8, h * 0.8, 16, h * 0.2, kBark);
    for (int i = 0; i < 3; ++i) {
        double top = h * (0.02 + i * 0.22), bottom = h * (0.42 + i * 0.2);
        double half = w * (0.28 + i * 0.1);
        cv.fillPolygon({{w / 2.0, top}, {w / 2.0 + half, bottom}, {w / 2.0 - half, bottom}},
                       i % 2 ? rgb(0x2d6a3e) : rgb(0x245a33));
    }
    return cv;
}

Canvas dryTree(int w, int h) {
    Canvas cv(w, h);
    double cx = w * 0.55;
    trunk(cv, cx, h, h * 0.05, w * 0.28, w * 0.1);
    cv.line(cx, h * 0.5, w * 0.9, h * 0.3, kDarkBark, w * 0.05);
    cv.line(cx, h * 0.3, w * 0.2, h * 0.12, kDarkBark, w * 0.045);
    cv.line(cx, h * 0.7, w * 0.95, h * 0.6, kDarkBark, w * 0.04);
    cv.fillEllipse(cx, h * 0.62, w * 0.05, h * 0.03, kDarkBark);
    return cv;
}

Canvas dryBranch(int w, int h) {
    Canvas cv(w, h);
    // The anchor (1, 0.1) is the right end, where the branch meets the trunk.
    cv.fillPolygon({{w * 1.0, h * 0.7}, {w * 1.0, h * 0.95}, {8, h * 0.55}, {0, h * 0.45}},
                   kDarkBark);
    cv.line(w * 0.45, h * 0.7, w * 0.3, h * 0.1, kDarkBark, 8);
    cv.line(w * 0.7, h * 0.8, w * 0.75, h * 0.2, kDarkBark, 6);
    return cv;
}

Canvas hangingBranch(int w, int h) {
    Canvas cv(w, h);
    // The anchor (0.5, 0.9) sits at the top: the branch hangs down from the top edge.
    cv.line(0, h * 0.1, w, h * 0.2, kBark, 16);
    Scatter s(7);
    for (int i = 0; i < 5; ++i)
        drawLeafBall(cv, w * (0.1 + i * 0.2), h * (0.3 + s.range(0, 0.2)), 32, rgb(0x2e8b3a),
                     300 + i);
    return cv;
}

Canvas vine(int w, int h) {
    Canvas cv(w, h);
    cairo_t* cr = cv.cr();
    cairo_move_to(cr, w / 2.0, 0);
    cairo_curve_to(cr, w * 0.1, h * 0.3, w * 0.9, h * 0.6, w / 2.0, h);
    cv.stroke(rgb(0x4e7d2a), 12);
    Scatter s(9);
    for (int i = 1; i < 9; ++i) {
        double y = h * i / 9.0;
        double x = w / 2.0 + std::sin(i * 1.3) * w * 0.2;
        cv.fillEllipse(x + (i % 2 ? 14 : -14), y, 16, 8, rgb(0x3f9b2f));
    }
    cv.fillRect(0, 0, w, 18, kBark);
    return cv;
}

namespace {

// The rocks in front of a cave's mouth, in a w x h cave picture whose left edge is at x0.
void caveFrontRocks(Canvas& cv, double x0, double w, double h, Colour c) {
    cv.fillEllipse(x0 + w * 0.26, h * 0.95, w * 0.2, h * 0.09, c);
    cv.fillEllipse(x0 + w * 0.74, h * 0.95, w * 0.2, h * 0.09, c);
    cv.fillEllipse(x0 + w * 0.5, h * 0.99, w * 0.3, h * 0.05, c);
}

const Colour kCaveStone = rgb(0x7d7466);

}  // namespace

Canvas caveRock(int w, int h, bool frontOnly) {
    Canvas cv(w, h);
    const Colour stone = kCaveStone;
    if (!frontOnly) {
        cv.fillEllipse(w / 2.0, h * 0.62, w * 0.5, h * 0.6, stone);
        cv.fillEllipse(w * 0.35, h * 0.4, w * 0.22, h * 0.2, lighter(stone, 0.15));
        cv.fillEllipse(w / 2.0, h * 0.8, w * 0.24, h * 0.22, rgb(0x1b1510));
    } else {
        // Only the rocks in front of the mouth: they hide a character's feet in the cave.
        caveFrontRocks(cv, 0, w, h, darker(stone, 0.1));
    }
    return cv;
}

Canvas caveWithLedge(int w, int h, int caveWidth) {
    // The cave in the middle of a wider picture, with two flat-topped boulders on the hillside to
    // its right (their tops 208 below the picture's top): the snake lies coiled on the cave's
    // shoulder or on the far boulder at the end of the story, as the profile places him.
    Canvas cv(w, h);
    const double cx = w / 2.0, top = 208;
    const Colour stone = kCaveStone;
    cairo_t* cr = cv.cr();
    auto boulder = [&](double from, double to, uint32_t seed) {
        const double x0 = cx + from, x1 = cx + to, depth = 62;
        cairo_new_path(cr);
        cairo_move_to(cr, x0, top + depth);
        cairo_curve_to(cr, x0 - 12, top + 20, x0 + 10, top, x0 + 40, top);
        cairo_line_to(cr, x1 - 40, top);
        cairo_curve_to(cr, x1 - 10, top, x1 + 12, top + 20, x1, top + depth);
        cairo_close_path(cr);
        cv.fill(darker(stone, 0.05), true);
        cv.stroke(darker(stone, 0.35), 3);
        Scatter s(seed);
        for (int i = 0; i < 4; ++i)
            cv.fillEllipse(s.range(x0 + 30, x1 - 30), top + s.range(16, 44), s.range(12, 24),
                           s.range(4, 8), lighter(stone, 0.1));
    };
    boulder(230, 370, 77);
    boulder(470, 740, 78);
    Canvas cave = caveRock(caveWidth, h, false);
    cairo_set_source_surface(cr, cave.surface(), cx - caveWidth / 2.0, 0);
    cairo_paint(cr);
    // The flat stone beside the mouth where the pack's leader sits (his place is 300 to the
    // right of the cave's middle, 190 above the picture's foot).
    cv.fillRoundRect(cx + 205, h - 30, 200, 34, 12, darker(stone, 0.08));
    cv.roundRect(cx + 205, h - 30, 200, 34, 12);
    cv.stroke(darker(stone, 0.35), 3);
    cv.fillEllipse(cx + 300, h - 22, 80, 5, lighter(stone, 0.12));
    return cv;
}

Canvas caveShadow(int w, int h, int caveWidth) {
    // The night's twin of the rocks in front of the mouth (those stand above the night tint): the
    // same rocks in the tint's colour, drawn at the right end of the picture, where the cave they
    // darken stands (the picture is placed (w - caveWidth) / 2 to the cave's left).
    Canvas cv(w, h);
    caveFrontRocks(cv, w - caveWidth, caveWidth, h, rgb(0x0b1438, 0.6));
    return cv;
}

Canvas road(int w, int h, Colour earth, uint32_t seed) {
    Canvas cv(w, h);
    cv.fillRect(0, 12, w, h - 12, earth);
    cv.fillRect(0, h * 0.45, w, h * 0.3, lighter(earth, 0.2));
    Scatter s(seed);
    for (int i = 0; i < w / 40; ++i)
        cv.fillEllipse(s.range(0, w), s.range(20, h - 6), s.range(4, 10), s.range(2, 5),
                       darker(earth, 0.25));
    return cv;
}

Canvas grassStrip(int w, int h, Colour grass, uint32_t seed) {
    Canvas cv(w, h);
    cv.fillRect(0, h * 0.6, w, h * 0.4, darker(grass, 0.1));
    grassBlades(cv, 0, h * 0.8, w, grass, seed);
    return cv;
}

Canvas mushroom(Colour cap) {
    Canvas cv(50, 50);
    cv.fillRoundRect(19, 22, 12, 26, 5, rgb(0xf3e6c8));
    cairo_arc(cv.cr(), 25, 26, 22, M_PI, 2 * M_PI);
    cv.fill(cap);
    cv.fillEllipse(17, 16, 4, 3, kWhite);
    cv.fillEllipse(31, 13, 3, 3, kWhite);
    return cv;
}

Canvas nightTint(int w, int h, uint32_t seed) {
    Canvas cv(w, h);
    cv.fillRect(0, 0, w, h, rgb(0x0b1438, 0.6));
    Scatter s(seed);
    // Stars only in the open sky: the band above the highest tree crowns and the cave.
    for (int i = 0; i < 40; ++i)
        cv.fillEllipse(s.range(0, w), s.range(4, h * 0.075), 1.6, 1.6, rgb(0xffffff, 0.85));
    return cv;
}

Canvas mountains(int w, int h) {
    Canvas cv(w, h);
    cv.fillPolygon({{0, h * 1.0},
                    {0, h * 0.2},
                    {w * 0.18, h * 0.02},
                    {w * 0.36, h * 0.24},
                    {w * 0.55, h * 0.05},
                    {w * 0.76, h * 0.26},
                    {w * 0.9, h * 0.1},
                    {w * 1.0, h * 0.2},
                    {w * 1.0, h * 1.0}},
                   rgb(0x6a8caf));
    cv.fillPolygon({{w * 0.18, h * 0.02}, {w * 0.215, h * 0.065}, {w * 0.145, h * 0.065}},
                   rgb(0xf0f4f8));
    cv.fillPolygon({{w * 0.55, h * 0.05}, {w * 0.585, h * 0.095}, {w * 0.515, h * 0.095}},
                   rgb(0xf0f4f8));
    // Green foothills in front of the peaks: the far trees of the hillside stand on them (their
    // feet are no higher than 0.27 of the picture's height from its top).
    auto hills = [&](double top, double wave, Colour c) {
        cairo_t* cr = cv.cr();
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, h * top);
        const int n = 6;
        for (int i = 0; i < n; ++i) {
            const double x0 = w * i / n, x1 = w * (i + 1) / n;
            const double dy = (i % 2 ? -wave : wave) * h;
            cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, h * top + dy, x0 + (x1 - x0) * 0.7,
                           h * top + dy, x1, h * top);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        cv.fill(c);
    };
    hills(0.25, 0.025, rgb(0x7fae6a));
    hills(0.36, 0.04, rgb(0x6e9f5a));
    Scatter s(60);
    for (int i = 0; i < 40; ++i)
        cv.fillEllipse(s.range(0, w), s.range(h * 0.3, h * 0.95), s.range(10, 22), s.range(7, 14),
                       rgb(0x5c8f4a, 0.8));
    return cv;
}

Canvas logBridge(int w, int h) {
    Canvas cv(w, h);
    cv.fillRoundRect(0, h * 0.35, w, h * 0.4, h * 0.2, kBark);
    for (double x = 20; x < w; x += 40) cv.line(x, h * 0.35, x, h * 0.75, kDarkBark, 3);
    cv.line(0, h * 0.15, w, h * 0.15, kDarkBark, 6);
    for (double x = 10; x < w; x += 100) cv.line(x, h * 0.15, x, h * 0.4, kDarkBark, 6);
    return cv;
}

namespace {

// A pool of thrown water lying on the ground, with its ripples.
void puddle(Canvas& cv, double cx, double cy, double rx, double ry) {
    cv.fillEllipse(cx, cy, rx, ry, rgb(0x3d8fd0, 0.9));
    cv.fillEllipse(cx, cy - ry * 0.1, rx * 0.86, ry * 0.7, rgb(0x5fb0ea, 0.95));
    for (int i = 0; i < 2; ++i) {
        cv.ellipse(cx, cy, rx * (0.35 + 0.28 * i), ry * (0.35 + 0.28 * i));
        cv.stroke(rgb(0xd8f3ff, 0.8), 2.5);
    }
}

}  // namespace

Canvas splash(int w, int h) {
    // River water thrown up by the fall: it splashes down into a pool on the bank.
    Canvas cv(w, h);
    puddle(cv, w / 2.0, h * 0.86, w * 0.48, h * 0.13);
    for (int i = 0; i < 7; ++i) {
        double a = M_PI * (0.1 + i * 0.8 / 6);
        cv.fillEllipse(w / 2.0 - std::cos(a) * w * 0.35, h * 0.8 - std::sin(a) * h * 0.6, 14, 20,
                       rgb(0xaee4ff, 0.95));
    }
    cv.fillEllipse(w / 2.0, h * 0.8, w * 0.3, h * 0.1, rgb(0xd8f3ff, 0.9));
    return cv;
}

Canvas leaves(int w, int h) {
    // Leaves the splash tore off, afloat on the water it threw.
    Canvas cv(w, h);
    puddle(cv, w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 4);
    Scatter s(13);
    for (int i = 0; i < 8; ++i)
        cv.fillEllipse(s.range(22, w - 22), s.range(18, h - 18), 14, 7,
                       i % 2 ? rgb(0x4caf50) : rgb(0x8bc34a));
    return cv;
}

Canvas honeyComb(int w, int h) {
    Canvas cv(w, h);
    cv.line(w / 2.0, 0, w / 2.0, h * 0.15, kBark, 4);
    drawHoneyComb(cv, 2, h * 0.1, w - 4, h * 0.88);
    return cv;
}

Canvas stick(int w, int h) {
    Canvas cv(w, h);
    cv.fillRoundRect(2, h * 0.3, w - 4, h * 0.4, h * 0.2, kBark);
    cv.line(w * 0.6, h * 0.4, w * 0.7, 2, kBark, 3);
    return cv;
}

Canvas templeFloor(int w, int h) {
    // The temple's courtyard seen from above and in front: flagstones whose rows grow smaller
    // towards the back and whose joints run towards the far side, under a low wall along the top
    // edge, so the figures on it stand on a floor, not on a wall.
    Canvas cv(w, h);
    const double wall = 46;
    cv.gradientRect(0, wall, w, h - wall, rgb(0xcdb88e), rgb(0xa8905f));
    const Colour joint = rgb(0x8a7448);
    // Rows: from the front edge up, each a little shallower than the one before.
    double y = h, rowH = 96;
    std::vector<double> rows;
    while (y > wall + 8) {
        rows.push_back(y);
        y -= rowH;
        rowH = std::max(18.0, rowH * 0.82);
    }
    rows.push_back(wall);
    for (double r : rows) cv.line(0, r, w, r, joint, 3);
    // Joints towards a point far above the picture's middle.
    const double vx = w / 2.0, vy = -h * 1.6;
    for (double x = -w; x <= 2 * w; x += 110) {
        const double t = (wall - h) / (vy - h);
        cv.line(x, h, x + (vx - x) * t, wall, joint, 2.5);
    }
    // Worn spots.
    Scatter s(71);
    for (int i = 0; i < 24; ++i)
        cv.fillEllipse(s.range(0, w), s.range(wall + 30, h - 10), s.range(10, 26), s.range(4, 9),
                       rgb(0xb9a273, 0.7));
    // The low wall at the back of the court.
    cv.fillRect(0, 0, w, wall, rgb(0x9c8a68));
    cv.fillRect(0, wall - 8, w, 8, rgb(0x7f6e50));
    for (double x = 0; x < w; x += 64) cv.line(x, 0, x, wall - 8, rgb(0x86755a), 2);
    return cv;
}

Canvas temple(int w, int h) {
    Canvas cv(w, h);
    Colour stone = rgb(0xa89a7e);
    cv.fillRect(w * 0.1, h * 0.35, w * 0.8, h * 0.65, stone);
    cv.fillPolygon({{w * 0.05, h * 0.38}, {w * 0.5, h * 0.02}, {w * 0.95, h * 0.38}},
                   darker(stone, 0.15));
    cv.fillRoundRect(w * 0.4, h * 0.55, w * 0.2, h * 0.45, w * 0.1, rgb(0x2a2018));
    for (int i = 0; i < 4; ++i)
        cv.fillRect(w * (0.16 + i * 0.2), h * 0.45, w * 0.05, h * 0.55, lighter(stone, 0.1));
    drawLeafBall(cv, w * 0.12, h * 0.4, 40, rgb(0x2e8b3a), 400);
    drawLeafBall(cv, w * 0.86, h * 0.3, 36, rgb(0x2e8b3a), 401);
    return cv;
}

Canvas pillar(int w, int h, bool broken) {
    Canvas cv(w, h);
    Colour stone = rgb(0xb5a88a);
    double top = broken ? h * 0.08 : 0;
    cv.fillRect(w * 0.15, top + 20, w * 0.7, h - top - 40, stone);
    cv.fillRect(0, h - 30, w, 30, darker(stone, 0.2));
    if (!broken)
        cv.fillRect(0, 0, w, 24, darker(stone, 0.2));
    else
        cv.fillPolygon({{w * 0.15, top + 20}, {w * 0.5, top}, {w * 0.85, top + 30}},
                       lighter(stone, 0.1));
    for (int i = 1; i < 4; ++i)
        cv.line(w * (0.15 + 0.175 * i), top + 30, w * (0.15 + 0.175 * i), h - 40,
                darker(stone, 0.12), 3);
    return cv;
}

Canvas rock(int w, int h, uint32_t seed) {
    Canvas cv(w, h);
    Scatter s(seed);
    std::vector<Point> pts;
    for (int i = 0; i < 9; ++i) {
        double a = M_PI + i * M_PI / 8;
        double r = s.range(0.85, 1.0);
        pts.push_back({w / 2.0 + std::cos(a) * w * 0.48 * r, h * 0.95 + std::sin(a) * h * 0.9 * r});
    }
    cv.fillPolygon(pts, rgb(0x8a8478));
    cv.fillEllipse(w * 0.4, h * 0.4, w * 0.15, h * 0.1, rgb(0xaaa498));
    return cv;
}

Canvas sparkingPebble(int w, int h) {
    // Bright sparks flying up in a fan from the pebble, with a flash where it struck.
    Canvas cv(w, h);
    const double cx = w / 2.0, cy = h / 2.0;
    cv.fillEllipse(cx, cy - 6, 34, 20, rgb(0xfff3b0, 0.75));
    Scatter s(88);
    for (int i = 0; i < 18; ++i) {
        const double a = M_PI * (1.06 + 0.88 * i / 17.0), r = s.range(0.55, 1.0) * cy * 0.95;
        const double x = cx + std::cos(a) * r * w / h, y = cy + std::sin(a) * r;
        cv.line(cx + std::cos(a) * 16, cy + std::sin(a) * 10, x, y, rgb(0xffd54a, 0.95), 4.5);
        star(cv, x, y, i % 2 ? 9 : 12, i % 3 ? rgb(0xfff3b0) : rgb(0xff9f1c));
    }
    Canvas pebble = rock(34, 24, 87);
    cairo_set_source_surface(cv.cr(), pebble.surface(), cx - 17, cy - 12);
    cairo_paint(cv.cr());
    return cv;
}

Canvas flames(int w, int h, int frame) {
    // Half of the burning pit: the pit's middle is the picture's right edge, so the picture and
    // its mirror image beside it (the scene shows one of each, edge to edge) make one pit of dry
    // leaves with the fire rising out of it. The left part of the picture stays empty.
    Canvas cv(w, h);
    const double rimY = h - 80, rx = w * 0.4, ry = 30, cx = w;
    cv.fillEllipse(cx, rimY, rx + 10, ry + 10, rgb(0x7a5532));
    cv.fillEllipse(cx, rimY + 3, rx, ry, rgb(0x2a1a0c));
    Scatter s(90 + frame);
    for (int i = 0; i < 26; ++i) {
        const double x = cx - s.range(0.05, 0.92) * rx, y = rimY + s.range(-0.5, 0.6) * ry;
        cv.fillEllipse(x, y, s.range(9, 16), s.range(4, 7),
                       i % 3 == 0 ? rgb(0xb5651d) : (i % 3 == 1 ? rgb(0xd9922e) : rgb(0x8a4b1c)));
    }
    for (int i = 0; i < 4; ++i) {
        const double phase = frame * 1.6 + i * 1.1;
        const double fh = h * (0.62 + 0.25 * std::sin(phase + i));
        drawFlame(cv, cx - 30 - i * rx * 0.26, rimY + 8, rx * 0.42, fh, phase);
    }
    // The front of the rim over the flames' feet.
    cairo_save(cv.cr());
    cairo_rectangle(cv.cr(), 0, rimY + 6, w, h);
    cairo_clip(cv.cr());
    cv.ellipse(cx, rimY, rx + 10, ry + 10);
    cv.ellipse(cx, rimY + 3, rx, ry);
    cairo_set_fill_rule(cv.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    cv.fill(rgb(0x7a5532));
    cairo_restore(cv.cr());
    return cv;
}

Canvas pit(int w, int h) {
    // The deep hole, heaped with the dry leaves and branches that will burn.
    Canvas cv(w, h);
    cv.fillEllipse(w / 2.0, h / 2.0, w / 2.0 - 2, h / 2.0 - 2, rgb(0x5a3d22));
    cv.fillEllipse(w / 2.0, h / 2.0 + 4, w / 2.0 - 14, h / 2.0 - 12, rgb(0x1e140b));
    Scatter s(91);
    for (int i = 0; i < 14; ++i)
        cv.fillEllipse(s.range(w * 0.2, w * 0.8), s.range(h * 0.4, h * 0.75), s.range(8, 13),
                       s.range(3, 5), i % 2 ? rgb(0xb5651d) : rgb(0x8a4b1c));
    cv.line(w * 0.25, h * 0.5, w * 0.55, h * 0.62, kDarkBark, 5);
    cv.line(w * 0.45, h * 0.66, w * 0.78, h * 0.52, kBark, 5);
    return cv;
}

}  // namespace gen
