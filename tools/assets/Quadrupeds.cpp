// Four-legged animals: the panther, the tiger and the wolves; and the fight of the tiger and the
// father.
#include <cmath>

#include "tools/assets/Creatures.h"

namespace gen {

namespace {

const Colour kInk = rgb(0x1b1208);

Colour shade(Colour c, double t) {
    return mix(c, rgb(0x000000), t);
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
    q.bodyH = look.length * 0.34;
    q.legLen = look.legHeight + q.bodyH * 0.3;
    q.legW = look.length * 0.085;
    q.headR = look.length * 0.15;
    q.tailLen = look.length * 0.55;
    q.prefix = prefix;
    return q;
}

void paintLeg(Canvas& cv, Colour c) {
    double w = cv.width(), h = cv.height();
    cv.fillRoundRect(0, 0, w, h, h / 2, c);
    cv.fillEllipse(w - h * 0.6, h / 2, h * 0.65, h * 0.55, shade(c, 0.2));
}

void paintBody(Canvas& cv, const QuadLook& k) {
    double w = cv.width(), h = cv.height();
    cv.fillEllipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, k.fur);
    cv.fillEllipse(w * 0.55, h * 0.72, w * 0.32, h * 0.2, k.belly);
    if (k.kind == QuadLook::Kind::Tiger)
        for (int i = 0; i < 6; ++i) {
            double x = w * (0.18 + i * 0.12);
            cv.fillPolygon({{x - 6, 2}, {x + 6, 2}, {x + 2, h * 0.55}}, kInk);
        }
}

void paintHead(Canvas& cv, const QuadLook& k) {
    double w = cv.width(), h = cv.height(), r = h * 0.36, cx = w * 0.45, cy = h * 0.55;
    using K = QuadLook::Kind;
    if (k.kind == K::Wolf) {
        cv.fillPolygon({{cx - r * 0.7, cy - r * 0.5},
                        {cx - r * 0.5, cy - r * 1.4},
                        {cx - r * 0.05, cy - r * 0.7}},
                       k.fur);
        cv.fillPolygon({{cx + r * 0.1, cy - r * 0.7},
                        {cx + r * 0.35, cy - r * 1.45},
                        {cx + r * 0.65, cy - r * 0.5}},
                       shade(k.fur, 0.1));
    } else {
        cv.fillPolygon({{cx - r * 0.85, cy - r * 0.3},
                        {cx - r * 0.65, cy - r * 1.15},
                        {cx - r * 0.15, cy - r * 0.8}},
                       k.fur);
        cv.fillPolygon({{cx + r * 0.1, cy - r * 0.85},
                        {cx + r * 0.5, cy - r * 1.2},
                        {cx + r * 0.75, cy - r * 0.4}},
                       k.fur);
    }
    cv.fillEllipse(cx, cy, r, r * 0.92, k.fur);
    // The muzzle points right, towards the front.
    double mx = cx + r * (k.kind == K::Wolf ? 0.95 : 0.7);
    cv.fillEllipse(mx, cy + r * 0.3, r * (k.kind == K::Wolf ? 0.65 : 0.5), r * 0.38, k.belly);
    cv.fillEllipse(mx + r * 0.45, cy + r * 0.15, r * 0.15, r * 0.12, kInk);
    if (k.kind == K::Tiger)
        for (int i = -1; i <= 1; ++i)
            cv.line(cx + i * r * 0.3, cy - r * 0.9, cx + i * r * 0.25, cy - r * 0.45, kInk,
                    r * 0.12);
}

void paintEyes(Canvas& cv, bool open, Colour iris) {
    double w = cv.width(), h = cv.height();
    for (double x : {0.3, 0.75}) {
        double ex = x * w;
        if (open) {
            cv.fillEllipse(ex, h / 2, h * 0.45, h * 0.45, iris);
            cv.fillEllipse(ex + h * 0.1, h / 2, h * 0.16, h * 0.34, kInk);
        } else {
            cv.line(ex - h * 0.4, h / 2, ex + h * 0.4, h / 2, kInk, h * 0.18);
        }
    }
}

void paintMouth(Canvas& cv, bool open) {
    double w = cv.width(), h = cv.height();
    if (open) {
        cv.fillEllipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, rgb(0x6b1d1d));
        cv.fillPolygon({{w * 0.25, 2}, {w * 0.32, h * 0.4}, {w * 0.39, 2}}, rgb(0xffffff));
        cv.fillPolygon({{w * 0.6, 2}, {w * 0.67, h * 0.4}, {w * 0.74, 2}}, rgb(0xffffff));
    } else {
        cv.line(w * 0.1, h * 0.3, w * 0.9, h * 0.45, kInk, h * 0.18);
    }
}

std::string P(const Quad& q, const std::string& name) {
    return q.prefix + name;
}

void addQuad(SkeletonBuilder& b, const Quad& q, const std::string& parent, double x, double y) {
    const auto& k = q.look;
    b.bone(P(q, "body"), parent, x, y + k.legHeight + q.bodyH * 0.5, 0, q.L * 0.5);
    b.bone(P(q, "head"), P(q, "body"), q.L * 0.45, q.bodyH * 0.35, 0, q.headR * 2);
    b.bone(P(q, "tail"), P(q, "body"), -q.L * 0.46, q.bodyH * 0.15, 150, q.tailLen);
    const double fx = q.L * 0.3, bx = -q.L * 0.32, ly = -q.bodyH * 0.2;
    b.bone(P(q, "leg 1"), P(q, "body"), fx + 10, ly, -90, q.legLen);
    b.bone(P(q, "leg 2"), P(q, "body"), fx - 10, ly, -90, q.legLen);
    b.bone(P(q, "leg 3"), P(q, "body"), bx + 10, ly, -90, q.legLen);
    b.bone(P(q, "leg 4"), P(q, "body"), bx - 10, ly, -90, q.legLen);

    const int legLen = int(q.legLen + q.legW), legW = int(q.legW);
    b.region(P(q, "leg"), legLen, legW, [k](Canvas& cv) { paintLeg(cv, k.fur); });
    b.region(P(q, "leg_far"), legLen, legW, [k](Canvas& cv) { paintLeg(cv, shade(k.fur, 0.25)); });
    b.region(P(q, "body"), int(q.L), int(q.bodyH), [k](Canvas& cv) { paintBody(cv, k); });
    b.region(P(q, "tail"), int(q.tailLen), int(q.legW * 0.6), [k](Canvas& cv) {
        cv.fillRoundRect(0, 0, cv.width(), cv.height(), cv.height() / 2.0, k.fur);
        if (k.kind != QuadLook::Kind::Cat)
            cv.fillEllipse(cv.width() * 0.88, cv.height() / 2.0, cv.width() * 0.12,
                           cv.height() / 2.0, k.kind == QuadLook::Kind::Tiger ? kInk : k.belly);
    });
    const int headW = int(q.headR * 2.9), headH = int(q.headR * 2.8);
    b.region(P(q, "head"), headW, headH, [k](Canvas& cv) { paintHead(cv, k); });
    const Colour iris = k.kind == QuadLook::Kind::Wolf ? rgb(0xf0e0a0) : rgb(0xf1c40f);
    const int eyeW = int(q.headR * 0.9), eyeH = int(q.headR * 0.34);
    b.region(P(q, "eyes_open"), eyeW, eyeH, [iris](Canvas& cv) { paintEyes(cv, true, iris); });
    b.region(P(q, "eyes_closed"), eyeW, eyeH, [iris](Canvas& cv) { paintEyes(cv, false, iris); });
    const int mouthW = int(q.headR * 0.8), mouthH = int(q.headR * 0.5);
    b.region(P(q, "mouth_closed"), mouthW, mouthH, [](Canvas& cv) { paintMouth(cv, false); });
    b.region(P(q, "mouth_open"), mouthW, mouthH, [](Canvas& cv) { paintMouth(cv, true); });

    // Far legs behind the body, near legs in front; the slot names are the ones the scenes hide.
    const std::string tailSlot = q.prefix.empty() ? "Tail" : P(q, "tail");
    b.slot(P(q, "leg 1"), P(q, "leg 1"), P(q, "leg_far"));
    b.attach(P(q, "leg 1"), P(q, "leg_far"), q.legLen / 2, 0);
    b.slot(P(q, "leg 3"), P(q, "leg 3"), P(q, "leg_far"));
    b.attach(P(q, "leg 3"), P(q, "leg_far"), q.legLen / 2, 0);
    b.slot(tailSlot, P(q, "tail"), P(q, "tail"));
    b.attach(tailSlot, P(q, "tail"), q.tailLen / 2, 0);
    b.slot(P(q, "body"), P(q, "body"), P(q, "body"));
    b.attach(P(q, "body"), P(q, "body"), 0, 0);
    b.slot(P(q, "leg 2"), P(q, "leg 2"), P(q, "leg"));
    b.attach(P(q, "leg 2"), P(q, "leg"), q.legLen / 2, 0);
    b.slot(P(q, "leg 4"), P(q, "leg 4"), P(q, "leg"));
    b.attach(P(q, "leg 4"), P(q, "leg"), q.legLen / 2, 0);
    b.slot(P(q, "head"), P(q, "head"), P(q, "head"));
    b.attach(P(q, "head"), P(q, "head"), q.headR * 0.9, q.headR * 0.3);
    b.slot(P(q, "eyes"), P(q, "head"), P(q, "eyes_open"));
    b.attach(P(q, "eyes"), P(q, "eyes_open"), q.headR * 1.1, q.headR * 0.5);
    b.attach(P(q, "eyes"), P(q, "eyes_closed"), q.headR * 1.1, q.headR * 0.5);
    b.slot(P(q, "mouth"), P(q, "head"), P(q, "mouth_closed"));
    b.attach(P(q, "mouth"), P(q, "mouth_closed"), q.headR * 1.3, -q.headR * 0.2);
    b.attach(P(q, "mouth"), P(q, "mouth_open"), q.headR * 1.3, -q.headR * 0.25);
}

void walk(Animation& a, const Quad& q, double stride, int cycles) {
    a.swing(P(q, "leg 1"), stride, cycles);
    a.swing(P(q, "leg 4"), stride, cycles);
    a.swing(P(q, "leg 2"), -stride, cycles);
    a.swing(P(q, "leg 3"), -stride, cycles);
    a.bob(P(q, "body"), 0, q.L * 0.015, 2 * cycles, 0.25);
    a.swing(P(q, "head"), 3, cycles, 0.25);
    a.swing(P(q, "tail"), 10, cycles);
}

void breathe(Animation& a, const Quad& q) {
    a.pulse(P(q, "body"), 1.01, 1.04);
    a.swing(P(q, "tail"), 8);
    a.swing(P(q, "head"), 2, 1, 0.2);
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
    } else if (n == "Roar_1" || n == "Roar") {
        // The head rises and the mouth opens wide.
        a.rotateAt(P(q, "head"), {{0, 0}, {d * 0.25, 18}, {d * 0.8, 18}, {d, 0}});
        a.rotateAt(P(q, "body"), {{0, 0}, {d * 0.25, 4}, {d * 0.8, 4}, {d, 0}});
        openMouth(a, q, d * 0.15, d * 0.9);
        a.swing(P(q, "tail"), 15, 2);
    } else if (n == "Roar_2") {
        a.rotateAt(P(q, "head"), {{0, 10}, {d * 0.25, 18}, {d * 0.5, 8}, {d * 0.75, 18}, {d, 0}});
        openMouth(a, q, 0.01, d * 0.9);
        a.swing(P(q, "tail"), 15, 2);
    } else if (has(n, "Talk")) {
        for (int i = 0; i < 3; ++i) openMouth(a, q, d * i / 3 + 0.01, d * (i + 0.5) / 3);
        a.swing(P(q, "head"), 4, 3);
        breathe(a, q);
    } else if (n == "Jump_In_River") {
        // A leap forward that falls short, down into the water.
        a.moveAt("root", {{0, 0, 0},
                          {d * 0.3, q.L * 0.6, q.L * 0.4},
                          {d * 0.6, q.L * 1.0, -q.L * 0.3},
                          {d, q.L * 1.1, -q.L * 0.9}});
        a.rotateAt(P(q, "body"), {{0, 0}, {d * 0.3, 15}, {d * 0.6, -30}, {d, -40}});
        walk(a, q, 30, 1);
        openMouth(a, q, d * 0.5, d);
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
    // father 500 to the right: the tiger is drawn twice as large and the father 1000 away.
    const Quad tiger =
        geometry({680, 164, rgb(0xe67e22), rgb(0xfbe9d0), QuadLook::Kind::Tiger}, "tiger ");
    b.bone("root", "", 0, 0);
    b.bone("tiger", "root", 0, 0);
    b.bone("man", "root", 1000, 0);
    b.bone("man body", "man", 0, 150, 90, 150);
    b.bone("man head", "man body", 150, 0);
    b.bone("man arm", "man body", 130, 0, 150, 130);
    b.bone("man legs", "man", 0, 150, -90, 150);
    addQuad(b, tiger, "tiger", 0, 0);
    b.region("man_body", 120, 190,
             [](Canvas& cv) { cv.fillRoundRect(8, 0, 104, 190, 30, rgb(0xe8e0c8)); });
    b.region("man_legs", 170, 110, [](Canvas& cv) {
        cv.fillRoundRect(0, 10, 170, 36, 18, rgb(0xb0733a));
        cv.fillRoundRect(0, 64, 170, 36, 18, rgb(0x9a6230));
    });
    b.region("man_head", 110, 110, [](Canvas& cv) {
        cv.fillEllipse(55, 58, 44, 44, rgb(0xb0733a));
        cv.fillEllipse(60, 26, 42, 18, rgb(0x2a1a10));
        cv.fillEllipse(30, 55, 7, 8, rgb(0xffffff));
        cv.fillEllipse(28, 55, 3, 4, kInk);
    });
    b.region("man_arm", 150, 30, [](Canvas& cv) {
        cv.fillRoundRect(0, 0, 150, 30, 15, rgb(0xb0733a));
        cv.fillRoundRect(110, -4, 40, 38, 8, rgb(0x8e5a2b));
        cv.fillEllipse(146, 15, 14, 20, rgb(0xf7941d));
    });
    b.slot("man legs", "man legs", "man_legs");
    b.attach("man legs", "man_legs", 75, 0);
    b.slot("man body", "man body", "man_body");
    b.attach("man body", "man_body", 75, 0, -90);
    b.slot("man head", "man head", "man_head");
    b.attach("man head", "man_head", 45, 0, -90);
    b.slot("man arm", "man arm", "man_arm");
    b.attach("man arm", "man_arm", 65, 0);
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        const double d = a.duration;
        const std::string& n = entry.name;
        keyEyes(a, P(tiger, "eyes"), P(tiger, "eyes_open"), P(tiger, "eyes_closed"));
        if (n == "Fight_1") {
            // The tiger strikes and the father falls on his back.
            a.moveAt("tiger", {{0, 0, 0}, {d * 0.1, 380, 80}, {d * 0.25, 450, 0}, {d, 450, 0}});
            a.rotateAt(P(tiger, "leg 1"), {{0, 0}, {d * 0.1, 80}, {d * 0.3, 20}, {d, 0}});
            openMouth(a, tiger, d * 0.1, d * 0.6);
            // The father is down as the fall is heard, at the start of the strike.
            a.rotateAt("man", {{0, 0}, {d * 0.15, -85}, {d, -85}});
            a.moveAt("man", {{0, 0, 0}, {d * 0.15, 60, 0}, {d, 60, 0}});
        } else if (n.rfind("Roar", 0) == 0) {
            // Circling: the tiger roars and paws, the father swings his torch.
            a.rotateAt(P(tiger, "head"), {{0, 0}, {d * 0.3, 16}, {d * 0.8, 16}, {d, 0}});
            openMouth(a, tiger, d * 0.15, d * 0.85);
            a.swing(P(tiger, "leg 1"), 40, 1);
            a.swing("man arm", 40, 2);
            a.bob("man", -20, 0, 1);
            a.bob("tiger", 60, 0, 1);
        } else {
            breathe(a, tiger);
            a.swing("man arm", 10);
        }
    }
}

}  // namespace gen
