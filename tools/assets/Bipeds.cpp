// Two-legged figures: the boys, the father, the bear and the monkeys.
#include <cmath>

#include "tools/assets/Creatures.h"
#include "tools/assets/Scenery.h"

namespace gen {

namespace {

const Colour kInk = rgb(0x1b1208);
const Colour kWhite = rgb(0xffffff);

Colour shade(Colour c, double t) {
    return mix(c, rgb(0x000000), t);
}

struct Geo {
    BipedLook look;
    double H, L, T, R, A, legW, armW;
    double f;
};

Geo geometry(const BipedLook& look) {
    Geo g;
    g.look = look;
    g.H = look.height;
    g.L = 0.38 * g.H;
    g.T = 0.30 * g.H;
    g.R = 0.12 * g.H;
    g.A = 0.30 * g.H;
    g.legW = 0.09 * g.H * std::sqrt(look.width);
    g.armW = 0.07 * g.H * std::sqrt(look.width);
    g.f = look.facing;
    return g;
}

// A limb along the bone: a capsule with a darker hand or foot at its far end.
void paintLimb(Canvas& cv, Colour c, Colour end) {
    double w = cv.width(), h = cv.height();
    cv.fillRoundRect(0, 0, w, h, h / 2, shade(c, 0.35));
    cv.fillRoundRect(1.5, 1.5, w - 3, h - 3, h / 2 - 1.5, c);
    cv.fillEllipse(w - h * 0.55, h / 2, h * 0.55, h * 0.5, end);
}

void paintHead(Canvas& cv, const Geo& g) {
    const auto& k = g.look;
    double w = cv.width(), h = cv.height(), cx = w / 2, cy = h / 2 + h * 0.04, r = g.R;
    // Faces are drawn looking right and mirrored for left-facing figures.
    cairo_t* cr = cv.cr();
    if (g.f < 0) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    using Head = BipedLook::Head;
    if (k.head == Head::Bear || k.head == Head::Monkey || k.head == Head::King) {
        cv.fillEllipse(cx - r * 0.75, cy - r * 0.75, r * 0.32, r * 0.32, k.hair);
        cv.fillEllipse(cx + r * 0.75, cy - r * 0.75, r * 0.32, r * 0.32, k.hair);
    }
    cv.fillEllipse(cx, cy, r, r, k.skin);
    if (k.head == Head::Boy) cv.fillEllipse(cx - r * 0.1, cy - r * 0.6, r * 1.02, r * 0.5, k.hair);
    if (k.head == Head::Man) {
        cv.fillEllipse(cx - r * 0.1, cy - r * 0.7, r * 0.95, r * 0.4, k.hair);
        cv.fillEllipse(cx + r * 0.3, cy + r * 0.6, r * 0.55, r * 0.35, k.hair);  // beard
    }
    if (k.head == Head::Bear)
        cv.fillEllipse(cx + r * 0.45, cy + r * 0.3, r * 0.42, r * 0.32, k.cloth);
    if (k.head == Head::Monkey || k.head == Head::King)
        cv.fillEllipse(cx + r * 0.25, cy + r * 0.15, r * 0.65, r * 0.62, k.cloth);
    if (k.head == Head::King)
        for (int i = 0; i < 4; ++i)
            cv.fillPolygon({{cx - r * 0.7 + i * r * 0.4, cy - r * 0.75},
                            {cx - r * 0.5 + i * r * 0.4, cy - r * 1.25},
                            {cx - r * 0.3 + i * r * 0.4, cy - r * 0.75}},
                           rgb(0xf5c518));
    // The nose at the front.
    cv.fillEllipse(cx + r * 0.85, cy + r * 0.12, r * 0.14, r * 0.12, shade(k.skin, 0.45));
}

void paintEyes(Canvas& cv, bool open, int facing) {
    double w = cv.width(), h = cv.height();
    for (double x : {0.3, 0.72}) {
        double ex = (facing > 0 ? x : 1 - x) * w;
        if (open) {
            cv.fillEllipse(ex, h / 2, h * 0.42, h * 0.46, kWhite);
            cv.fillEllipse(ex + facing * h * 0.12, h / 2, h * 0.22, h * 0.26, kInk);
        } else {
            cv.line(ex - h * 0.4, h / 2, ex + h * 0.4, h / 2, kInk, h * 0.16);
        }
    }
}

void paintMouth(Canvas& cv, bool open) {
    double w = cv.width(), h = cv.height();
    if (open) {
        cv.fillEllipse(w / 2, h / 2, w * 0.32, h * 0.45, rgb(0x6b1d1d));
    } else {
        cairo_arc(cv.cr(), w / 2, h * 0.1, w * 0.32, 0.25 * M_PI, 0.75 * M_PI);
        cv.stroke(kInk, h * 0.14);
    }
}

void paintBody(Canvas& cv, const Geo& g) {
    const auto& k = g.look;
    double w = cv.width(), h = cv.height();
    using Head = BipedLook::Head;
    if (k.head == Head::Boy) {
        cv.fillRoundRect(w * 0.1, 0, w * 0.8, h, w * 0.3, k.skin);
        cv.fillRoundRect(w * 0.06, h * 0.72, w * 0.88, h * 0.28, w * 0.12, k.cloth);
    } else if (k.head == Head::Man) {
        cv.fillRoundRect(w * 0.08, 0, w * 0.84, h, w * 0.25, k.cloth);
        cv.fillRect(w * 0.08, h * 0.7, w * 0.84, h * 0.08, rgb(0x8e5a2b));
    } else {
        cv.fillEllipse(w / 2, h / 2, w / 2, h / 2, k.skin);
        cv.fillEllipse(w * 0.56, h * 0.55, w * 0.3, h * 0.35, k.cloth);
    }
}

void paintSmallBoy(Canvas& cv) {
    double w = cv.width(), h = cv.height();
    cv.fillRoundRect(w * 0.3, h * 0.35, w * 0.4, h * 0.4, w * 0.12, rgb(0xc68642));
    cv.fillRect(w * 0.28, h * 0.62, w * 0.44, h * 0.14, rgb(0xc0392b));
    cv.line(w * 0.4, h * 0.75, w * 0.3, h * 0.98, rgb(0xc68642), w * 0.12);
    cv.line(w * 0.6, h * 0.75, w * 0.7, h * 0.98, rgb(0xc68642), w * 0.12);
    cv.fillEllipse(w / 2, h * 0.2, w * 0.22, w * 0.22, rgb(0xc68642));
    cv.fillEllipse(w / 2, h * 0.1, w * 0.22, w * 0.1, rgb(0x1e1410));
}

void addParts(SkeletonBuilder& b, const Geo& g, const std::string& hipParent, double hipX,
              double hipY) {
    const auto& k = g.look;
    const int f = g.f;
    b.bone("hip", hipParent, hipX, hipY);
    b.bone("torso", "hip", 0, 0, 90, g.T);
    b.bone("head", "torso", g.T, 0, 0, 2 * g.R);
    b.bone("arm l", "torso", g.T * 0.86, 0, 180, g.A);
    b.bone("arm r", "torso", g.T * 0.86, 0, 180, g.A);
    b.bone("hand r", "arm r", g.A, 0);
    b.bone("leg l", "hip", -f * 0.025 * g.H, 0, -90, g.L);
    b.bone("leg r", "hip", f * 0.025 * g.H, 0, -90, g.L);
    if (k.tail) b.bone("tail", "hip", -f * 0.08 * g.H, 0.02 * g.H, f > 0 ? 150 : 30, 0.35 * g.H);

    const int limbLen = int(g.L + g.legW), armLen = int(g.A + g.armW);
    b.region("leg", limbLen, int(g.legW),
             [k](Canvas& cv) { paintLimb(cv, k.skin, shade(k.skin, 0.3)); });
    b.region("leg_back", limbLen, int(g.legW),
             [k](Canvas& cv) { paintLimb(cv, shade(k.skin, 0.15), shade(k.skin, 0.4)); });
    b.region("arm", armLen, int(g.armW),
             [k](Canvas& cv) { paintLimb(cv, shade(k.skin, 0.06), shade(k.skin, 0.3)); });
    b.region("arm_back", armLen, int(g.armW),
             [k](Canvas& cv) { paintLimb(cv, shade(k.skin, 0.15), shade(k.skin, 0.4)); });
    b.region("body", int(0.30 * g.H * k.width), int(g.T * 1.25),
             [g](Canvas& cv) { paintBody(cv, g); });
    const int headSize = int(2.7 * g.R);
    b.region("head", headSize, headSize, [g](Canvas& cv) { paintHead(cv, g); });
    const int eyeW = int(1.0 * g.R), eyeH = int(0.32 * g.R);
    b.region("eyes_open", eyeW, eyeH, [f](Canvas& cv) { paintEyes(cv, true, f); });
    b.region("eyes_closed", eyeW, eyeH, [f](Canvas& cv) { paintEyes(cv, false, f); });
    const int mouthW = int(0.55 * g.R), mouthH = int(0.3 * g.R);
    b.region("mouth_closed", mouthW, mouthH, [](Canvas& cv) { paintMouth(cv, false); });
    b.region("mouth_open", mouthW, mouthH, [](Canvas& cv) { paintMouth(cv, true); });
    if (k.tail)
        b.region("tail", int(0.35 * g.H + 10), int(0.05 * g.H),
                 [k](Canvas& cv) { paintLimb(cv, k.hair, k.hair); });

    b.slot("arm l", "arm l", "arm_back");
    b.attach("arm l", "arm_back", g.A / 2, 0);
    b.slot("leg l", "leg l", "leg_back");
    b.attach("leg l", "leg_back", g.L / 2, 0);
    if (k.tail) {
        b.slot("tail", "tail", "tail");
        b.attach("tail", "tail", 0.35 * g.H / 2, 0);
    }
    b.slot("body", "torso", "body");
    b.attach("body", "body", g.T * 0.5, 0, -90);
    b.slot("leg r", "leg r", "leg");
    b.attach("leg r", "leg", g.L / 2, 0);
    b.slot("head", "head", "head");
    b.attach("head", "head", g.R * 0.95, 0, -90);
    // Head bone space: x up, y towards the back for a right-facing figure.
    b.slot("eyes", "head", "eyes_open");
    b.attach("eyes", "eyes_open", g.R * 0.85, -f * g.R * 0.3, -90);
    b.attach("eyes", "eyes_closed", g.R * 0.85, -f * g.R * 0.3, -90);
    b.slot("mouth", "head", "mouth_closed");
    b.attach("mouth", "mouth_closed", g.R * 0.42, -f * g.R * 0.4, -90);
    b.attach("mouth", "mouth_open", g.R * 0.42, -f * g.R * 0.4, -90);
    b.slot("arm r", "arm r", "arm");
    b.attach("arm r", "arm", g.A / 2, 0);
    if (k.carriesBoy) {
        b.region("mogli", int(0.3 * g.H), int(0.42 * g.H), [](Canvas& cv) { paintSmallBoy(cv); });
        b.slot("mogli", "torso", "");
        b.attach("mogli", "mogli", g.T * 0.45, -f * 0.18 * g.H, -90);
    }
    if (k.props) {
        const double H = g.H;
        b.region("stick", int(0.5 * H), int(0.04 * H), [](Canvas& cv) {
            cv.fillRoundRect(0, 0, cv.width(), cv.height(), cv.height() / 2.0, rgb(0x6d4c2f));
        });
        b.region("stone", int(0.07 * H), int(0.055 * H), [](Canvas& cv) {
            cv.fillEllipse(cv.width() / 2.0, cv.height() / 2.0, cv.width() / 2.0 - 1,
                           cv.height() / 2.0 - 1, rgb(0x8a8478));
        });
        b.region("torch", int(0.3 * H), int(0.045 * H), [](Canvas& cv) {
            cv.fillRoundRect(0, 0, cv.width(), cv.height(), cv.height() / 2.0, rgb(0x8e5a2b));
            cv.fillRect(cv.width() * 0.8, 0, cv.width() * 0.2, cv.height(), rgb(0x4a3220));
        });
        b.region("flame", int(0.12 * H), int(0.18 * H), [](Canvas& cv) {
            drawFlame(cv, cv.width() / 2.0, cv.height(), cv.width(), cv.height(), 0.3);
        });
        b.region("spark", int(0.1 * H), int(0.1 * H), [](Canvas& cv) {
            double c = cv.width() / 2.0;
            for (int i = 0; i < 8; ++i) {
                double a = i * M_PI / 4;
                cv.line(c, c, c + std::cos(a) * c * 0.95, c + std::sin(a) * c * 0.95, rgb(0xffd54a),
                        c * 0.18);
            }
        });
        b.slot("stick", "hand r", "");
        b.attach("stick", "stick", 0, f * 0.18 * H, 90);
        b.slot("torch", "hand r", "");
        b.attach("torch", "torch", 0, f * 0.1 * H, 90);
        b.slot("flame", "hand r", "");
        b.attach("flame", "flame", 0, f * 0.3 * H, 0);
        b.slot("stone", "hand r", "");
        b.attach("stone", "stone", 0.02 * H, 0);
        b.slot("spark", "hand r", "");
        b.attach("spark", "spark", 0.04 * H, 0);
    }
}

// Poses shared by several animations.
void sitPose(Animation& a, const Geo& g) {
    const double d = a.duration;
    a.moveAt("hip", {{0, 0, -g.L * 0.8}, {d, 0, -g.L * 0.8}});
    a.rotateAt("leg l", {{0, g.f * 70}, {d, g.f * 70}});
    a.rotateAt("leg r", {{0, g.f * 80}, {d, g.f * 80}});
}

void breathe(Animation& a, int cycles = 1) {
    a.pulse("torso", 1.03, 1.02, cycles);
    a.swing("head", 2.5, cycles, 0.1);
    a.swing("arm l", 3, cycles);
    a.swing("arm r", -3, cycles);
}

void walk(Animation& a, const Geo& g, double stride, bool armR = true, int cycles = 1) {
    a.swing("leg l", stride, cycles);
    a.swing("leg r", -stride, cycles);
    a.swing("arm l", -stride * 0.8, cycles);
    if (armR) a.swing("arm r", stride * 0.8, cycles);
    a.bob("hip", 0, g.H * 0.015, 2 * cycles, 0.25);
    a.swing("head", 2, cycles, 0.25);
}

void talk(Animation& a, int times) {
    for (int i = 0; i < times; ++i) {
        double t0 = a.duration * i / times;
        a.show("mouth", t0 + 0.01, std::string("mouth_open"));
        a.show("mouth", t0 + a.duration / times * 0.5, std::string("mouth_closed"));
    }
    a.swing("head", 4, times);
}

// Arm r held at a constant angle for the whole animation (forward is +).
void holdArm(Animation& a, const Geo& g, const char* arm, double forward) {
    a.rotateAt(arm, {{0, g.f * forward}, {a.duration, g.f * forward}});
}

void bendAndReach(Animation& a, const Geo& g, double at) {
    const double d = a.duration, f = g.f;
    a.rotateAt("torso", {{0, 0}, {at, -f * 40}, {std::min(d, at + 0.4), 0}, {d, 0}});
    a.rotateAt("arm r", {{0, 0}, {at, f * 30}, {std::min(d, at + 0.4), f * 20}, {d, f * 20}});
    a.moveAt("hip", {{0, 0, 0}, {at, 0, -g.L * 0.2}, {std::min(d, at + 0.4), 0, 0}, {d, 0, 0}});
}

using Prop = std::optional<std::string>;

void props(Animation& a, Prop stick, Prop torch, Prop flame, Prop stone) {
    a.show("stick", 0, stick);
    a.show("torch", 0, torch);
    a.show("flame", 0, flame);
    a.show("stone", 0, stone);
    a.show("spark", 0, std::nullopt);
}

void animate(Animation& a, const Geo& g) {
    const std::string& n = a.name;
    const double d = a.duration;
    const double f = g.f;
    const Prop none;
    const Prop stick = std::string("stick"), torch = std::string("torch"),
               flame = std::string("flame"), stone = std::string("stone");
    keyEyes(a, "eyes", "eyes_open", "eyes_closed");
    if (n.rfind("Sad", 0) != 0 && !has(n, "Talk") && !has(n, "Eating") && !has(n, "Roar"))
        a.show("mouth", 0, std::string("mouth_closed"));
    if (g.look.carriesBoy && !has(n, "Mogli") && !has(n, "Hanging_Throw")) a.show("mogli", 0, none);
    if (g.look.props) {
        // The older boy's props: which ones each animation holds.
        if (has(n, "Stick_") || has(n, "With_Stick"))
            props(a, stick, none, none, none);
        else if (has(n, "Stone_Pick") || has(n, "Stone_Throw") || has(n, "Stone_Spark"))
            props(a, none, none, none, none);
        else if (has(n, "Flam_Idle") || has(n, "Flam_put") || has(n, "Walk_flam") ||
                 n == "Ep_5_Walk_flam")
            props(a, none, torch, none, none);
        else if (has(n, "Flambeau"))
            props(a, none, torch, flame, none);
        else
            props(a, none, none, none, none);
        if (n == "Ep_5_Walk_flambeau" || has(n, "flambeau_")) {
            a.attachment["flame"].clear();
            a.show("flame", 0, flame);
        }
    }

    if (has(n, "Ontree") || has(n, "To_ontree")) {
        // Climbing: arms reach up in turn, legs push.
        a.swing("arm l", 25, 1);
        a.rotateAt("arm r", {{0, f * 150}, {d / 2, f * 120}, {d, f * 150}});
        a.swing("leg l", 20, 1);
        a.swing("leg r", -20, 1);
        a.rotateAt("torso", {{0, -f * 10}, {d, -f * 10}});
        return;
    }
    if (n == "Sad_Walk") {
        walk(a, g, 16);
        a.rotateAt("head", {{0, -f * 12}, {d, -f * 12}});
        return;
    }
    if (has(n, "Walk")) {
        const bool holding = has(n, "Stick") || has(n, "flam");
        walk(a, g, 24, !holding);
        if (holding) holdArm(a, g, "arm r", has(n, "flambeau") ? 120 : 60);
        return;
    }
    if (n == "Random_1") {
        walk(a, g, 34, true, 2);
        return;
    }
    if (n == "Idle_To_Random_2" || n == "Random_2_To_Idle") {
        const bool in = n == "Idle_To_Random_2";
        a.moveAt("hip", {{0, 0, in ? 0 : -g.L * 0.2}, {d, 0, in ? -g.L * 0.2 : 0}});
        return;
    }
    if (n == "Random_2") {
        // Jumps for joy with both arms up.
        a.moveAt("root", {{0, 0, 0},
                          {d * 0.25, 0, g.H * 0.15},
                          {d * 0.5, 0, 0},
                          {d * 0.75, 0, g.H * 0.15},
                          {d, 0, 0}});
        holdArm(a, g, "arm l", 150);
        holdArm(a, g, "arm r", 150);
        return;
    }
    if (has(n, "Sit")) {
        sitPose(a, g);
        if (has(n, "Clap")) {
            holdArm(a, g, "arm l", 80);
            a.rotateAt("arm r", {{0, f * 60},
                                 {d * 0.25, f * 95},
                                 {d * 0.5, f * 60},
                                 {d * 0.75, f * 95},
                                 {d, f * 60}});
            a.show("mouth", 0, std::string("mouth_open"));
        } else if (has(n, "Talk")) {
            talk(a, 3);
        } else {
            breathe(a);
        }
        return;
    }
    if (n == "Pass_Mogli" || n == "Catch_Mogli") {
        sitPose(a, g);
        const bool pass = n == "Pass_Mogli";
        a.rotateAt("arm r",
                   {{0, f * (pass ? 60 : 140)}, {d * 0.5, f * 100}, {d, f * (pass ? 140 : 60)}});
        a.rotateAt("arm l",
                   {{0, f * (pass ? 50 : 130)}, {d * 0.5, f * 90}, {d, f * (pass ? 130 : 50)}});
        a.show("mogli", 0, pass ? Prop(std::string("mogli")) : none);
        a.show("mogli", d * 0.5, pass ? none : Prop(std::string("mogli")));
        return;
    }
    if (has(n, "Hanging")) {
        // Hangs from a branch by the back arm, legs dangling.
        holdArm(a, g, "arm l", 180);
        a.swing("leg l", 12);
        a.swing("leg r", -12);
        a.swing("hip", 5);
        if (n == "Hanging_Throw") {
            a.show("mogli", 0, std::string("mogli"));
            a.show("mogli", d * 0.5, none);
            a.rotateAt("arm r", {{0, f * 60}, {d * 0.5, f * 160}, {d, f * 40}});
        } else {
            a.swing("arm r", 15);
        }
        return;
    }
    if (n == "Eating") {
        sitPose(a, g);
        a.rotateAt("arm r", {{0, f * 60}, {d * 0.5, f * 150}, {d, f * 60}});
        a.show("mouth", 0, std::string("mouth_open"));
        a.show("mouth", d * 0.5, std::string("mouth_closed"));
        return;
    }
    if (has(n, "Talk")) {
        talk(a, has(n, "_2") ? 3 : 2);
        a.swing("arm r", f * 10, 1);
        return;
    }
    if (n == "Clap" || n == "Idle_To_Clap" || n == "Clap_To_Idle") {
        if (n == "Clap") {
            holdArm(a, g, "arm l", 85);
            a.rotateAt("arm r", {{0, f * 60}, {d * 0.5, f * 95}, {d, f * 60}});
            a.show("mouth", 0, std::string("mouth_open"));
        } else {
            const bool in = n == "Idle_To_Clap";
            a.rotateAt("arm l", {{0, in ? 0 : f * 85}, {d, in ? f * 85 : 0}});
            a.rotateAt("arm r", {{0, in ? 0 : f * 60}, {d, in ? f * 60 : 0}});
        }
        return;
    }
    if (n == "Dance" || n == "Idle_To_Dance" || n == "Dance_To_Idle") {
        if (n == "Dance") {
            a.swing("torso", 12, 2);
            a.swing("arm l", 30, 2);
            a.swing("arm r", 30, 2, 0.5);
            holdArm(a, g, "arm l", 140);
            a.bob("hip", 0, g.H * 0.04, 4, 0.25);
        } else {
            const bool in = n == "Idle_To_Dance";
            a.rotateAt("arm l", {{0, in ? 0 : f * 140}, {d, in ? f * 140 : 0}});
        }
        return;
    }
    if (n == "Roar") {
        a.rotateAt("head", {{0, 0}, {d * 0.2, f * 25}, {d * 0.8, f * 25}, {d, 0}});
        a.show("mouth", 0, std::string("mouth_open"));
        a.show("mouth", d * 0.95, std::string("mouth_closed"));
        return;
    }
    if (n == "Find") {
        a.rotateAt("head",
                   {{0, 0}, {d * 0.25, f * 15}, {d * 0.5, -f * 15}, {d * 0.75, f * 10}, {d, 0}});
        a.rotateAt("arm r", {{0, 0}, {d * 0.2, f * 160}, {d * 0.8, f * 160}, {d, 0}});
        return;
    }
    if (n == "Down") {
        a.moveAt("hip",
                 {{0, 0, 0}, {d * 0.3, 0, -g.L * 0.35}, {d * 0.7, 0, -g.L * 0.35}, {d, 0, 0}});
        a.rotateAt("torso", {{0, 0}, {d * 0.3, -f * 30}, {d * 0.7, -f * 30}, {d, 0}});
        a.rotateAt("leg l", {{0, 0}, {d * 0.3, f * 40}, {d * 0.7, f * 40}, {d, 0}});
        a.rotateAt("leg r", {{0, 0}, {d * 0.3, f * 40}, {d * 0.7, f * 40}, {d, 0}});
        return;
    }
    if (n == "Random") {
        // Scratches its head.
        a.rotateAt("arm r", {{0, 0}, {d * 0.2, f * 170}, {d * 0.8, f * 170}, {d, 0}});
        a.swing("hand r", 20, 3);
        a.swing("head", 6, 1);
        return;
    }
    if (n == "Stick_Pick") {
        bendAndReach(a, g, 0.5);
        a.attachment["stick"].clear();
        a.show("stick", 0, none);
        a.show("stick", 0.5, stick);
        return;
    }
    if (n == "Stick_Hit") {
        a.rotateAt("arm r", {{0, f * 110}, {d * 0.5, f * 165}, {d, f * 110}});
        a.swing("head", f * 5, 1);
        return;
    }
    if (n == "Stick_Throw") {
        a.rotateAt("arm r", {{0, f * 165}, {d * 0.3, f * 120}, {d, 0}});
        a.attachment["stick"].clear();
        a.show("stick", 0, stick);
        a.show("stick", d * 0.3, none);
        return;
    }
    if (n == "Stone_Pick" || n == "Ep_5_Stone_Pick" || n == "Ep_5_Flambeau_Pick") {
        // The pebble leaves the ground 0.6 s into the pick (the scenes hide it then).
        const double at = n == "Ep_5_Flambeau_Pick" ? d * 0.5 : 0.6;
        bendAndReach(a, g, at);
        if (n != "Ep_5_Flambeau_Pick") {
            a.attachment["stone"].clear();
            a.show("stone", 0, none);
            a.show("stone", at, stone);
        } else {
            a.attachment["torch"].clear();
            a.attachment["flame"].clear();
            a.show("torch", 0, none);
            a.show("flame", 0, none);
            a.show("torch", at, torch);
            a.show("flame", at, flame);
        }
        return;
    }
    if (n == "Stone_Throw") {
        a.rotateAt("arm r", {{0, f * 20}, {0.5, -f * 60}, {0.8, f * 150}, {1.2, f * 60}, {d, 0}});
        a.rotateAt("torso", {{0, 0}, {0.5, f * 8}, {0.8, -f * 12}, {d, 0}});
        a.attachment["stone"].clear();
        a.show("stone", 0, stone);
        a.show("stone", 0.8, none);
        return;
    }
    if (n == "Ep_5_Stone_Spark" || n == "Ep_5_Stone_Spark_Flambeau") {
        // Kneels and strikes the pebble on the rock; the sparks fly at the strike.
        const double strike = n == "Ep_5_Stone_Spark" ? 1.0 : 0.1;
        a.moveAt("hip", {{0, 0, -g.L * 0.45}, {d, 0, -g.L * 0.45}});
        a.rotateAt("leg l", {{0, f * 80}, {d, f * 80}});
        a.rotateAt("leg r", {{0, -f * 10}, {d, -f * 10}});
        a.rotateAt("arm r", {{0, f * 50}, {strike * 0.7, f * 110}, {strike, f * 30}, {d, f * 50}});
        a.attachment["stone"].clear();
        a.show("stone", 0, stone);
        a.show("spark", strike - 0.05, std::string("spark"));
        a.show("spark", strike + 0.2, none);
        if (n == "Ep_5_Stone_Spark_Flambeau") {
            a.attachment["torch"].clear();
            a.attachment["flame"].clear();
            a.show("torch", 0, torch);
            a.show("flame", 0, none);
            a.show("stone", strike, none);
            a.show("flame", strike + 0.1, flame);
            holdArm(a, g, "arm l", 40);
        }
        return;
    }
    if (n == "Ep_5_Flam_put") {
        // Lays the wood down and digs the pit: the hole appears at 1.7 s.
        a.rotateAt("torso", {{0, 0}, {0.6, -f * 45}, {1.7, -f * 45}, {d, 0}});
        a.rotateAt(
            "arm r",
            {{0, f * 40}, {0.6, f * 10}, {1.0, f * 40}, {1.4, f * 10}, {1.7, f * 30}, {d, 0}});
        a.rotateAt("arm l", {{0, 0}, {0.8, f * 30}, {1.2, 0}, {1.7, f * 30}, {d, 0}});
        a.attachment["torch"].clear();
        a.show("torch", 0, torch);
        a.show("torch", 0.6, none);
        return;
    }
    if (n == "Ep_5_Flambeau_Throw") {
        a.rotateAt("arm r", {{0, f * 120}, {d * 0.3, f * 160}, {d * 0.5, f * 40}, {d, 0}});
        a.attachment["torch"].clear();
        a.attachment["flame"].clear();
        a.show("torch", 0, torch);
        a.show("flame", 0, flame);
        a.show("torch", d * 0.5, none);
        a.show("flame", d * 0.5, none);
        return;
    }
    if (n == "Ep_5_Idle_Jumppose") {
        holdArm(a, g, "arm l", 150);
        holdArm(a, g, "arm r", 150);
        a.bob("hip", 0, -g.H * 0.02, 1);
        return;
    }
    // Idles of every kind: breathing, holding what the animation holds.
    breathe(a);
    if (n == "Sad_EB") a.rotateAt("head", {{0, -f * 12}, {d, -f * 12}});
    if (n == "Stick_Idle" || n == "Ep_5_Flam_Idle") holdArm(a, g, "arm r", 40);
    if (n == "Ep_5_Flambeau_Idle") holdArm(a, g, "arm r", 120);
}

}  // namespace

void buildBiped(SkeletonBuilder& b, const BipedLook& look,
                const std::vector<app::AnimationEntry>& animations) {
    const Geo g = geometry(look);
    b.bone("root", "", 0, 0);
    addParts(b, g, "root", 0, g.L);
    for (const auto& entry : animations) animate(b.animation(entry.name, entry.seconds), g);
}

void buildVineBoy(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    // The boy hangs from a vine that swings about its top.
    BipedLook look{300, 1.0, 1, rgb(0xc68642), rgb(0xc0392b), rgb(0x1e1410), BipedLook::Head::Boy};
    const Geo g = geometry(look);
    const double rope = 600;
    b.bone("root", "", 0, 0);
    b.bone("pivot", "root", 0, rope);
    b.bone("rope", "pivot", 0, 0, -90, rope);
    b.bone("grip", "rope", rope, 0, 90);
    b.region("vine", int(rope), 14,
             [](Canvas& cv) { cv.fillRoundRect(0, 0, cv.width(), cv.height(), 7, rgb(0x4e7d2a)); });
    b.slot("vine", "rope", "vine");
    b.attach("vine", "vine", rope / 2, 0);
    // Hands on the grip with both arms up: the hip hangs an arm and a torso below.
    addParts(b, g, "grip", 0, -(g.A + g.T * 0.86));
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        const double d = a.duration;
        keyEyes(a, "eyes", "eyes_open", "eyes_closed");
        a.rotateAt("arm l", {{0, 180}, {d, 180}});
        a.rotateAt("arm r", {{0, 180}, {d, 180}});
        const std::string& n = entry.name;
        if (n == "Ep_5_Idle_Jumppose") {
            a.swing("pivot", 4);
            a.swing("leg l", 8);
            a.swing("leg r", -8);
        } else if (n == "Ep_5_Idle_To_Jump") {
            a.rotateAt("pivot", {{0, 0}, {d, -20}});
        } else if (n == "Ep_5_Jump_Branches") {
            a.rotateAt("pivot", {{0, -20}, {d * 0.5, 25}, {d, 30}});
        } else if (n == "Ep_5_Jump_Branches_Flip") {
            a.rotateAt("pivot", {{0, 30}, {d * 0.5, -25}, {d, 30}});
            a.swing("leg l", 25);
            a.swing("leg r", 25);
        } else if (n == "Ep_5_Jump_Branches_Going_Up") {
            a.rotateAt("pivot", {{0, 30}, {d, 10}});
            a.moveAt("pivot", {{0, 0, 0}, {d, 120, 160}});
        } else {
            // The landing: off the vine onto the far branch.
            a.rotateAt("pivot", {{0, 10}, {d, 0}});
            a.moveAt("pivot", {{0, 120, 160}, {d * 0.5, 220, 180}, {d, 220, 180}});
            a.swing("leg l", 10);
        }
    }
}

}  // namespace gen
