// Four-legged animals: the panther, the tiger and the wolves; and the fight of the tiger and the
// father.
#include <cmath>

#include "tools/assets/Creatures.h"
#include "tools/assets/Style.h"

namespace gen {

namespace {

const Colour kInk = kOutline;

Colour shade(Colour c, double t) {
    return shadeOf(c, t);
}

struct Quad {
    QuadLook look;
    double L, bodyH, legLen, legW, headR, tailLen;
    std::string prefix;  // bone and region name prefix inside a shared skeleton ("" alone)
};

Quad geometry(const QuadLook& look, const std::string& prefix = "") {
    Quad q;
    q.look = look;
    q.L = look.length;
    q.bodyH = look.length * 0.3;
    q.legLen = look.legHeight + q.bodyH * 0.3;
    q.legW = look.length * 0.075;
    q.headR = look.length * 0.155;
    q.tailLen = look.length * 0.6;
    q.prefix = prefix;
    return q;
}

double ink(const Quad& q) {
    return std::max(2.0, q.L * 0.011);
}

std::string P(const Quad& q, const std::string& name) {
    return q.prefix + name;
}

// A leg drawn straight along the picture from the shoulder or hip (x = pad) to a round paw.
void paintLeg(Canvas& cv, const Quad& q, Colour c, double pad, double joint) {
    const double w = cv.width(), h = cv.height(), y = h / 2, lw = ink(q), lx = w - pad;
    toonLimb(cv, pad, lx - q.legW * 0.3, y, q.legW * 1.25, q.legW * 0.78, c, lw);
    cairo_arc(cv.cr(), joint, y, q.legW * 0.3, 0.25 * M_PI, 0.75 * M_PI);
    cv.stroke(shade(c, 0.45), lw * 0.6);
    // The paw, toes forward (the picture's top for a right-facing animal).
    toonShape(
        cv,
        [&] {
            cv.roundRect(lx - q.legW * 0.5, y - q.legW * 0.95, q.legW * 0.62, q.legW * 1.4,
                         q.legW * 0.3);
        },
        c, lw, 0, 0);
    if (q.look.kind == QuadLook::Kind::Tiger) {
        for (int i = 0; i < 2; ++i) {
            const double x = pad + (lx - pad) * (0.3 + i * 0.25);
            cv.line(x, y - q.legW * 0.5, x + q.legW * 0.15, y, kInk, lw * 1.2);
        }
    }
}

void paintBody(Canvas& cv, const Quad& q) {
    const auto& k = q.look;
    const double w = cv.width(), h = cv.height(), lw = ink(q);
    cairo_t* cr = cv.cr();
    // A bean: the deep chest at the front (right), the belly tucked up, round haunches behind.
    auto shape = [&] {
        cairo_move_to(cr, w * 0.12, h * 0.3);
        cairo_curve_to(cr, w * 0.3, h * 0.04, w * 0.7, h * 0.1, w * 0.86, h * 0.06);
        cairo_curve_to(cr, w * 1.0, h * 0.06, w * 1.0, h * 0.85, w * 0.84, h * 0.95);
        cairo_curve_to(cr, w * 0.65, h * 0.99, w * 0.5, h * 0.78, w * 0.3, h * 0.86);
        cairo_curve_to(cr, w * 0.1, h * 0.95, w * 0.0, h * 0.6, w * 0.12, h * 0.3);
        cairo_close_path(cr);
    };
    toonShape(cv, shape, k.fur, lw, 0, h * 0.14);
    cairo_save(cr);
    shape();
    cairo_clip(cr);
    cv.fillEllipse(w * 0.66, h * 0.92, w * 0.26, h * 0.22, k.belly);
    if (k.kind == QuadLook::Kind::Tiger)
        for (int i = 0; i < 7; ++i) {
            const double x = w * (0.14 + i * 0.11);
            cv.fillPolygon({{x - w * 0.025, 0}, {x + w * 0.03, 0}, {x + w * 0.005, h * 0.55}},
                           kInk);
        }
    cairo_restore(cr);
    shape();
    cv.stroke(kInk, lw);
}

void paintHead(Canvas& cv, const Quad& q) {
    const auto& k = q.look;
    const double w = cv.width(), h = cv.height(), r = h * 0.34, cx = w * 0.42, cy = h * 0.56;
    const double lw = ink(q);
    using K = QuadLook::Kind;
    const bool wolf = k.kind == K::Wolf;
    // Ears.
    for (double side : {-1.0, 1.0}) {
        const double ex = cx + side * r * 0.48;
        std::vector<Point> ear = wolf ? std::vector<Point>{{ex - r * 0.3, cy - r * 0.55},
                                                           {ex + side * r * 0.05, cy - r * 1.45},
                                                           {ex + r * 0.32, cy - r * 0.6}}
                                      : std::vector<Point>{{ex - r * 0.34, cy - r * 0.6},
                                                           {ex + side * r * 0.08, cy - r * 1.2},
                                                           {ex + r * 0.34, cy - r * 0.65}};
        cv.polygon(ear);
        cv.fill(side < 0 ? shade(k.fur, 0.15) : k.fur, true);
        cv.stroke(kInk, lw);
        cv.fillEllipse(ex + side * r * 0.03, cy - r * 0.75, r * 0.12, r * 0.2,
                       k.kind == K::Cat ? rgb(0x6a4a5a) : k.belly);
    }
    // Cheek ruff for the tiger, the round head, then the muzzle towards the front (right).
    if (k.kind == K::Tiger)
        cv.fillPolygon({{cx - r * 1.15, cy + r * 0.2},
                        {cx - r * 0.6, cy + r * 1.0},
                        {cx + r * 0.2, cy + r * 0.8},
                        {cx - r * 0.2, cy - r * 0.2}},
                       k.belly);
    toonEllipse(cv, cx, cy, r, r * 0.92, k.fur, lw);
    if (k.kind == K::Tiger) {
        for (int i = -1; i <= 1; ++i)
            cv.line(cx + i * r * 0.28, cy - r * 0.88, cx + i * r * 0.22, cy - r * 0.45, kInk,
                    r * 0.11);
        cv.line(cx - r * 0.95, cy + r * 0.05, cx - r * 0.55, cy + r * 0.1, kInk, r * 0.09);
    }
    const double mx = cx + r * (wolf ? 0.95 : 0.72), my = cy + r * 0.32;
    toonEllipse(cv, mx, my, r * (wolf ? 0.72 : 0.52), r * (wolf ? 0.4 : 0.42), k.belly, lw);
    // The nose on the muzzle's tip and the whisker dots.
    const double nx = mx + r * (wolf ? 0.6 : 0.38);
    cv.fillEllipse(nx, my - r * 0.14, r * 0.17, r * 0.13, k.kind == K::Cat ? rgb(0x40404a) : kInk);
    if (!wolf)
        for (int i = 0; i < 3; ++i)
            cv.fillEllipse(mx + r * (0.05 + i * 0.12), my + r * 0.08, r * 0.035, r * 0.035, kInk);
}

void addQuad(SkeletonBuilder& b, const Quad& q, const std::string& parent, double x, double y) {
    const auto& k = q.look;
    const double lw = ink(q);
    b.bone(P(q, "body"), parent, x, y + k.legHeight + q.bodyH * 0.4, 0, q.L * 0.5);
    b.bone(P(q, "head"), P(q, "body"), q.L * 0.42, q.bodyH * 0.42, 0, q.headR * 2);
    // The tail bends half-way: a wolf's hangs down, a cat's curls up at the tip.
    const bool wolf = k.kind == QuadLook::Kind::Wolf;
    b.bone(P(q, "tail"), P(q, "body"), -q.L * 0.4, q.bodyH * 0.2, wolf ? 196 : 164,
           q.tailLen * 0.5);
    b.bone(P(q, "tail tip"), P(q, "tail"), q.tailLen * 0.5, 0, wolf ? 18 : -34, q.tailLen * 0.5);
    // Front legs hang almost straight; hind legs bend at the hock, the thigh forward, the shank
    // back. Each leg is an upper bone and a lower one ("paw N") that bends.
    const double fx = q.L * 0.3, bx = -q.L * 0.3, ly = -q.bodyH * 0.13;
    const double upper = q.legLen * 0.5;
    struct LegBones {
        const char* name;
        double x, rot, bend;
    };
    const LegBones legs[] = {{"leg 1", fx + q.L * 0.03, -94, 8},
                             {"leg 2", fx - q.L * 0.03, -86, 6},
                             {"leg 3", bx + q.L * 0.03, -62, -48},
                             {"leg 4", bx - q.L * 0.03, -70, -40}};
    for (const auto& l : legs) {
        const std::string n = l.name;
        b.bone(P(q, n), P(q, "body"), l.x, ly, l.rot, upper);
        // The hind leg's length from the hip to the ground, bent, is its straight front length.
        b.bone(P(q, "paw " + n.substr(4)), P(q, n), upper, 0, l.bend, q.legLen - upper);
    }
    const double pad = q.legW * 0.7;
    const int legLen = int(q.legLen + 2 * pad), legStrip = int(q.legW * 2.2);
    b.region(P(q, "leg"), legLen, legStrip,
             [q, pad, upper](Canvas& cv) { paintLeg(cv, q, q.look.fur, pad, pad + upper); });
    b.region(P(q, "leg_far"), legLen, legStrip, [q, pad, upper](Canvas& cv) {
        paintLeg(cv, q, shade(q.look.fur, 0.22), pad, pad + upper);
    });
    b.region(P(q, "body"), int(q.L * 1.02), int(q.bodyH * 1.1),
             [q](Canvas& cv) { paintBody(cv, q); });
    const double tailPad = q.legW * 0.5;
    b.region(P(q, "tail"), int(q.tailLen + 2 * tailPad), int(q.legW * 1.1), [q, lw](Canvas& cv) {
        const double w = cv.width(), h = cv.height();
        toonLimb(cv, h * 0.4, w - h * 0.5, h / 2, h * 0.8, h * 0.7, q.look.fur, lw);
        if (q.look.kind != QuadLook::Kind::Cat)
            toonEllipse(cv, w - h * 0.55, h / 2.0, h * 0.5, h * 0.42,
                        q.look.kind == QuadLook::Kind::Tiger ? kInk : q.look.belly, lw);
        if (q.look.kind == QuadLook::Kind::Tiger)
            for (int i = 0; i < 4; ++i)
                cv.line(w * (0.25 + i * 0.15), 2, w * (0.25 + i * 0.15), h - 2, kInk, lw * 1.5);
    });
    const int headW = int(q.headR * 3.0), headH = int(q.headR * 2.9);
    b.region(P(q, "head"), headW, headH, [q](Canvas& cv) { paintHead(cv, q); });
    const Colour iris = k.kind == QuadLook::Kind::Wolf ? rgb(0xd8a030) : rgb(0x9acd32);
    const int eyeW = int(q.headR * 1.05), eyeH = int(q.headR * 0.5);
    b.region(P(q, "eyes_open"), eyeW, eyeH, [iris](Canvas& cv) { toonEyes(cv, true, 1, iris); });
    b.region(P(q, "eyes_closed"), eyeW, eyeH, [iris](Canvas& cv) { toonEyes(cv, false, 1, iris); });
    const int mouthW = int(q.headR * 0.7), mouthH = int(q.headR * 0.5);
    b.region(P(q, "mouth_closed"), mouthW, mouthH, [lw](Canvas& cv) {
        const double w = cv.width(), h = cv.height();
        cairo_move_to(cv.cr(), w * 0.1, h * 0.3);
        cairo_curve_to(cv.cr(), w * 0.4, h * 0.6, w * 0.7, h * 0.55, w * 0.9, h * 0.25);
        cv.stroke(kInk, lw * 1.2);
    });
    b.region(P(q, "mouth_open"), mouthW, mouthH, [lw](Canvas& cv) {
        const double w = cv.width(), h = cv.height();
        cv.ellipse(w / 2, h / 2, w / 2 - lw, h / 2 - lw);
        cv.fill(rgb(0x6b1d1d), true);
        cv.stroke(kInk, lw);
        cv.fillPolygon({{w * 0.22, h * 0.12}, {w * 0.3, h * 0.48}, {w * 0.38, h * 0.12}},
                       rgb(0xffffff));
        cv.fillPolygon({{w * 0.62, h * 0.12}, {w * 0.7, h * 0.48}, {w * 0.78, h * 0.12}},
                       rgb(0xffffff));
        cv.fillEllipse(w * 0.5, h * 0.75, w * 0.2, h * 0.14, rgb(0xe0606a));
    });

    // Far legs behind the body, near legs in front; the slot names are the ones the scenes hide.
    const std::string tailSlot = q.prefix.empty() ? "Tail" : P(q, "tail");
    for (const char* n : {"leg 1", "leg 3"}) {
        b.slot(P(q, n), P(q, n), P(q, "leg_far"));
        b.limb(P(q, n), P(q, "leg_far"), P(q, n), P(q, std::string("paw ") + (n + 4)), q.legLen,
               legStrip, pad);
    }
    b.slot(tailSlot, P(q, "tail"), P(q, "tail"));
    b.limb(tailSlot, P(q, "tail"), P(q, "tail"), P(q, "tail tip"), q.tailLen, int(q.legW * 1.1),
           tailPad);
    b.slot(P(q, "body"), P(q, "body"), P(q, "body"));
    b.attach(P(q, "body"), P(q, "body"), 0, 0);
    for (const char* n : {"leg 2", "leg 4"}) {
        b.slot(P(q, n), P(q, n), P(q, "leg"));
        b.limb(P(q, n), P(q, "leg"), P(q, n), P(q, std::string("paw ") + (n + 4)), q.legLen,
               legStrip, pad);
    }
    b.slot(P(q, "head"), P(q, "head"), P(q, "head"));
    b.attach(P(q, "head"), P(q, "head"), q.headR * 0.9, q.headR * 0.3);
    b.slot(P(q, "eyes"), P(q, "head"), P(q, "eyes_open"));
    b.attach(P(q, "eyes"), P(q, "eyes_open"), q.headR * 1.05, q.headR * 0.48);
    b.attach(P(q, "eyes"), P(q, "eyes_closed"), q.headR * 1.05, q.headR * 0.48);
    b.slot(P(q, "mouth"), P(q, "head"), P(q, "mouth_closed"));
    b.attach(P(q, "mouth"), P(q, "mouth_closed"), q.headR * 1.45, -q.headR * 0.25);
    b.attach(P(q, "mouth"), P(q, "mouth_open"), q.headR * 1.45, -q.headR * 0.32);
}

void walk(Animation& a, const Quad& q, double stride, int cycles) {
    a.swing(P(q, "leg 1"), stride, cycles);
    a.swing(P(q, "leg 4"), stride, cycles);
    a.swing(P(q, "leg 2"), -stride, cycles);
    a.swing(P(q, "leg 3"), -stride, cycles);
    a.bob(P(q, "body"), 0, q.L * 0.015, 2 * cycles, 0.25);
    a.swing(P(q, "head"), 3, cycles, 0.25);
    a.swing(P(q, "tail"), 10, cycles);
    a.swing(P(q, "tail tip"), 14, cycles, 0.25);
    // The lower legs fold as each leg swings forward.
    a.swing(P(q, "paw 1"), stride * 0.9, cycles, 0.25);
    a.swing(P(q, "paw 4"), -stride * 0.7, cycles, 0.25);
    a.swing(P(q, "paw 2"), stride * 0.9, cycles, 0.75);
    a.swing(P(q, "paw 3"), -stride * 0.7, cycles, 0.75);
}

void breathe(Animation& a, const Quad& q) {
    a.pulse(P(q, "body"), 1.01, 1.04);
    a.swing(P(q, "tail"), 8);
    a.swing(P(q, "tail tip"), 12, 1, 0.25);
    a.swing(P(q, "head"), 2, 1, 0.2);
}

// A pose held for the whole animation: (bone, angle) pairs and the body lowered by `drop`.
void holdPose(Animation& a, const Quad& q,
              std::initializer_list<std::pair<const char*, double>> turns, double drop) {
    const double d = a.duration;
    for (const auto& [bone, angle] : turns) a.rotateAt(P(q, bone), {{0, angle}, {d, angle}});
    a.moveAt(P(q, "body"), {{0, 0, -drop}, {d, 0, -drop}});
}

// Sitting up on the haunches: the chest raised, the forelegs straight down, the hind legs folded
// along the ground and the tail lying behind.
void sit(Animation& a, const Quad& q) {
    holdPose(a, q,
             {{"body", 28},
              {"leg 1", -28},
              {"leg 2", -28},
              {"paw 1", -8},
              {"paw 2", -6},
              {"leg 3", 24},
              {"leg 4", 32},
              {"paw 3", -102},
              {"paw 4", -110},
              {"tail", -40},
              {"tail tip", -10}},
             q.look.legHeight * 0.75 - q.L * 0.055 - q.legW * 1.1);
}

// Lying down like a sphinx: the forepaws stretched out in front, the hind legs tucked under.
void lie(Animation& a, const Quad& q) {
    holdPose(a, q,
             {{"leg 1", 79},
              {"leg 2", 71},
              {"paw 1", -8},
              {"paw 2", -6},
              {"leg 3", 52},
              {"leg 4", 60},
              {"paw 3", -102},
              {"paw 4", -110},
              {"tail", -12},
              {"tail tip", -14}},
             q.look.legHeight * 0.85);
}

// The resting pose of the look, with a head that turns and a tail that moves.
void rest(Animation& a, const Quad& q) {
    using R = QuadLook::Rest;
    if (q.look.rest == R::Sit) sit(a, q);
    if (q.look.rest == R::Lie) lie(a, q);
    a.pulse(P(q, "body"), 1.01, 1.03);
    if (q.look.rest == R::Stand) {
        // A young one: the tail wags and the head tilts this way and that.
        a.swing(P(q, "tail"), 22, 2);
        a.swing(P(q, "tail tip"), 18, 2, 0.2);
        a.swing(P(q, "head"), 8, 1, 0.2);
    } else {
        a.swing(P(q, "tail tip"), 10, 1);
        a.rotateAt(P(q, "head"), {{0, 0},
                                  {a.duration * 0.3, q.look.rest == R::Sit ? -8.0 : 6.0},
                                  {a.duration * 0.7, q.look.rest == R::Sit ? -8.0 : 6.0},
                                  {a.duration, 0}});
    }
}

void openMouth(Animation& a, const Quad& q, double from, double to) {
    a.show(P(q, "mouth"), from, P(q, "mouth_open"));
    a.show(P(q, "mouth"), to, P(q, "mouth_closed"));
}

void animate(Animation& a, const Quad& q) {
    const std::string& n = a.name;
    const double d = a.duration;
    keyEyes(a, P(q, "eyes"), P(q, "eyes_open"), P(q, "eyes_closed"));
    a.show(P(q, "mouth"), 0, P(q, "mouth_closed"));
    if (has(n, "Walk")) {
        walk(a, q, 22, 1);
    } else if (n == "Run") {
        walk(a, q, 35, 2);
    } else if (n == "Roar" && q.look.kind == QuadLook::Kind::Wolf) {
        // The wolves howl sitting up, the muzzle raised to the sky.
        sit(a, q);
        a.rotateAt(P(q, "head"), {{0, 0}, {d * 0.25, 30}, {d * 0.85, 34}, {d, 0}});
        openMouth(a, q, d * 0.15, d * 0.9);
    } else if (n == "Roar_1" || n == "Roar") {
        // The head rises and the mouth opens wide.
        a.rotateAt(P(q, "head"), {{0, 0}, {d * 0.25, 18}, {d * 0.8, 18}, {d, 0}});
        a.rotateAt(P(q, "body"), {{0, 0}, {d * 0.25, 4}, {d * 0.8, 4}, {d, 0}});
        openMouth(a, q, d * 0.15, d * 0.9);
        a.swing(P(q, "tail"), 15, 2);
    } else if (n == "Roar_2") {
        // Still roaring, he crouches low on bent legs with the tail up, ready to spring.
        const double low = q.look.legHeight * 0.4;
        a.moveAt(P(q, "body"), {{0, 0, 0}, {d * 0.3, 0, -low}, {d * 0.9, 0, -low}, {d, 0, 0}});
        a.rotateAt(P(q, "body"), {{0, 0}, {d * 0.3, -6}, {d * 0.9, -6}, {d, 0}});
        for (const auto& [leg, bend] : {std::pair{"leg 1", 22.0}, std::pair{"leg 2", 18.0},
                                        std::pair{"leg 3", 26.0}, std::pair{"leg 4", 22.0}}) {
            a.rotateAt(P(q, leg), {{0, 0}, {d * 0.3, bend}, {d * 0.9, bend}, {d, 0}});
            const std::string paw = std::string("paw ") + (leg + 4);
            a.rotateAt(P(q, paw), {{0, 0}, {d * 0.3, -bend * 1.5}, {d * 0.9, -bend * 1.5}, {d, 0}});
        }
        a.rotateAt(P(q, "head"), {{0, 10}, {d * 0.3, 16}, {d * 0.6, 8}, {d * 0.9, 16}, {d, 0}});
        a.rotateAt(P(q, "tail"), {{0, 0}, {d * 0.3, -28}, {d * 0.9, -28}, {d, 0}});
        a.swing(P(q, "tail tip"), 25, 3);
        openMouth(a, q, 0.01, d * 0.9);
    } else if (has(n, "Talk")) {
        if (q.look.rest == QuadLook::Rest::Lie) lie(a, q);
        for (int i = 0; i < 3; ++i) openMouth(a, q, d * i / 3 + 0.01, d * (i + 0.5) / 3);
        a.swing(P(q, "head"), 4, 3);
        a.pulse(P(q, "body"), 1.01, 1.04);
    } else if (n == "Jump_In_River") {
        // A great leap up high at the boy that falls short: over his head and down into the
        // river ahead, hitting the water at 1 s, then sinking and drifting in the current.
        const double far = q.L * 3.45;
        a.moveAt("root", {{0, 0, 0},
                          {d * 0.12, far * 0.25, q.L * 0.75},
                          {d * 0.25, far * 0.55, q.L * 1.0},
                          {d * 0.4, far * 0.85, q.L * 0.45},
                          {d * 0.5, far, -q.L * 0.25},
                          {d * 0.75, far * 1.05, -q.L * 0.4},
                          {d, far * 1.1, -q.L * 0.48}});
        a.rotateAt(
            P(q, "body"),
            {{0, 0}, {d * 0.12, 22}, {d * 0.25, 4}, {d * 0.45, -34}, {d * 0.6, -12}, {d, -6}});
        // Forelegs reach out ahead, hind legs stretch back: the shape of a pounce.
        a.rotateAt(P(q, "leg 1"), {{0, 0}, {d * 0.12, 70}, {d * 0.45, 60}, {d * 0.6, 20}, {d, 30}});
        a.rotateAt(P(q, "leg 2"), {{0, 0}, {d * 0.12, 62}, {d * 0.45, 52}, {d * 0.6, 10}, {d, 20}});
        a.rotateAt(P(q, "leg 3"),
                   {{0, 0}, {d * 0.12, -60}, {d * 0.45, -40}, {d * 0.6, 10}, {d, 0}});
        a.rotateAt(P(q, "leg 4"),
                   {{0, 0}, {d * 0.12, -52}, {d * 0.45, -34}, {d * 0.6, 0}, {d, 10}});
        a.rotateAt(P(q, "tail"), {{0, 0}, {d * 0.25, -20}, {d * 0.5, 20}, {d, 10}});
        a.swing(P(q, "tail tip"), 30, 2);
        openMouth(a, q, d * 0.05, d);
    } else if (n == "Jump_on_Mowgli") {
        a.moveAt("root", {{0, 0, 0}, {d * 0.5, -q.L * 0.2, q.L * 0.5}, {d, -q.L * 0.3, q.L * 0.4}});
        a.rotateAt(P(q, "body"), {{0, 0}, {d * 0.5, 25}, {d, 10}});
        a.rotateAt(P(q, "leg 1"), {{0, 0}, {d * 0.5, 60}, {d, 40}});
        a.rotateAt(P(q, "leg 2"), {{0, 0}, {d * 0.5, 60}, {d, 40}});
        openMouth(a, q, d * 0.2, d);
    } else if (n == "Down") {
        // Lies down, legs folded.
        a.moveAt(
            P(q, "body"),
            {{0, 0, 0}, {d * 0.4, 0, -q.look.legHeight * 0.6}, {d, 0, -q.look.legHeight * 0.6}});
        for (const char* leg : {"leg 1", "leg 2"})
            a.rotateAt(P(q, leg), {{0, 0}, {d * 0.4, 70}, {d, 70}});
        for (const char* leg : {"leg 3", "leg 4"})
            a.rotateAt(P(q, leg), {{0, 0}, {d * 0.4, -70}, {d, -70}});
    } else if (n == "Yes") {
        a.swing(P(q, "head"), 10, 2);
        a.swing(P(q, "tail"), 20, 2);
    } else if (n == "Random") {
        // A playful hop with a wagging tail.
        a.moveAt("root", {{0, 0, 0}, {d * 0.3, 0, q.L * 0.15}, {d * 0.6, 0, 0}, {d, 0, 0}});
        a.rotateAt(P(q, "head"), {{0, 0}, {d * 0.3, 12}, {d * 0.7, -6}, {d, 0}});
        a.swing(P(q, "tail"), 25, 3);
    } else if (has(n, "Idle") && q.look.kind == QuadLook::Kind::Wolf) {
        rest(a, q);
    } else {
        breathe(a, q);
    }
}

}  // namespace

void buildQuadruped(SkeletonBuilder& b, const QuadLook& look,
                    const std::vector<app::AnimationEntry>& animations) {
    const Quad q = geometry(look);
    b.bone("root", "", 0, 0);
    addQuad(b, q, "root", 0, 0);
    for (const auto& entry : animations) animate(b.animation(entry.name, entry.seconds), q);
}

void buildFight(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    // The tiger on the left facing right, the father on the right facing left with his torch.
    // The scene shows the pair at half size where the tiger stood alone at full size, with the
    // father 500 to the right: the tiger is drawn twice as large and the father 1000 away, at the
    // size he walks at (he too is shown at half size).
    const Quad tiger =
        geometry({680, 150, rgb(0xe67e22), rgb(0xfbe9d0), QuadLook::Kind::Tiger}, "tiger ");
    b.bone("root", "", 0, 0);
    b.bone("tiger", "root", 0, 0);
    b.bone("man", "root", 1000, 0);
    addQuad(b, tiger, "tiger", 0, 0);
    BipedLook father{
        520,   1.1,   -1,    rgb(0xb0733a), rgb(0xe8e0c8), rgb(0x2a1a10), BipedLook::Head::Man,
        false, false, false, true};
    addFigure(b, father, "man");
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        const double d = a.duration;
        const std::string& n = entry.name;
        keyEyes(a, P(tiger, "eyes"), P(tiger, "eyes_open"), P(tiger, "eyes_closed"));
        keyEyes(a, "eyes", "eyes_open", "eyes_closed");
        a.show("mouth", 0, std::string("mouth_closed"));
        if (n == "Fight_1") {
            // The tiger leaps up high onto the father and knocks him down (the fall is heard as
            // this begins); he lies a moment, gets up again and thrusts his burning torch into
            // the tiger's face; the tiger rears back, burnt, and this last pose stays.
            a.moveAt("tiger", {{0, 0, 0},
                               {0.3, 300, 320},
                               {0.55, 560, 60},
                               {1.6, 560, 0},
                               {2.3, 420, 0},
                               {2.7, 200, 40},
                               {d, 160, 0}});
            a.rotateAt("tiger",
                       {{0, 0}, {0.3, 18}, {0.55, -8}, {1.6, 0}, {2.5, 0}, {2.7, 16}, {d, 12}});
            a.rotateAt(P(tiger, "leg 1"),
                       {{0, 0}, {0.25, 70}, {0.55, 40}, {1.6, 10}, {2.6, 0}, {2.75, 60}, {d, 55}});
            a.rotateAt(P(tiger, "leg 2"), {{0, 0}, {0.25, 60}, {0.55, 30}, {1.6, 0}, {d, 0}});
            a.rotateAt(P(tiger, "head"), {{0, 0}, {2.6, 0}, {2.75, 22}, {d, 20}});
            openMouth(a, tiger, 0.1, 0.6);
            a.show(P(tiger, "mouth"), 2.65, P(tiger, "mouth_open"));
            a.show(P(tiger, "eyes"), 2.65, P(tiger, "eyes_closed"));
            // The father: struck at 0.15 s, on his back by 0.45 s, up from 1.6 s, the torch
            // thrust forward at 2.6 s.
            a.rotateAt("man", {{0, 0}, {0.15, 0}, {0.45, -84}, {1.6, -84}, {2.2, 0}, {d, 0}});
            a.moveAt("man", {{0, 0, 0}, {0.45, 90, 30}, {1.6, 90, 30}, {2.2, 0, 0}, {d, -30, 0}});
            a.rotateAt("arm r",
                       {{0, -70}, {0.45, -150}, {1.6, -140}, {2.2, -70}, {2.6, -95}, {d, -95}});
            a.rotateAt("fore r", {{0, 0}, {2.2, 0}, {2.6, 10}, {d, 10}});
            a.rotateAt("arm l", {{0, 0}, {0.45, -120}, {1.6, -120}, {2.2, 0}, {d, -30}});
            a.rotateAt("torso", {{0, 0}, {2.2, 0}, {2.6, 12}, {d, 12}});
            a.rotateAt("leg l", {{0, 0}, {0.45, 30}, {1.6, 30}, {2.2, 0}, {2.6, -20}, {d, -20}});
            a.rotateAt("leg r", {{0, 0}, {0.45, -20}, {1.6, -20}, {2.2, 0}, {2.6, 15}, {d, 15}});
            a.show("eyes", 0.2, std::string("eyes_closed"));
            a.show("eyes", 1.6, std::string("eyes_open"));
            a.show("mouth", 2.5, std::string("mouth_open"));
        } else if (n.rfind("Roar", 0) == 0) {
            // Face to face: the tiger roars and paws the air, the father swings his torch at it
            // and the tiger steps back from the fire, then comes on again.
            a.rotateAt(P(tiger, "head"), {{0, 0}, {d * 0.3, 16}, {d * 0.8, 16}, {d, 0}});
            openMouth(a, tiger, d * 0.15, d * 0.85);
            a.swing(P(tiger, "leg 1"), 40, 1);
            a.moveAt("tiger", {{0, 0, 0}, {d * 0.5, -140, 0}, {d, 0, 0}});
            a.rotateAt("arm r",
                       {{0, -70}, {d * 0.25, -115}, {d * 0.5, -60}, {d * 0.75, -115}, {d, -70}});
            a.rotateAt("torso", {{0, 0}, {d * 0.25, 10}, {d * 0.5, 0}, {d * 0.75, 10}, {d, 0}});
            a.moveAt("man", {{0, 0, 0}, {d * 0.5, -60, 0}, {d, 0, 0}});
            a.show("mouth", d * 0.2, std::string("mouth_open"));
            a.show("mouth", d * 0.7, std::string("mouth_closed"));
        } else {
            breathe(a, tiger);
            a.rotateAt("arm r", {{0, -70}, {d, -70}});
        }
    }
}

}  // namespace gen
