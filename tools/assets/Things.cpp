// The snake, the sun, the clouds, the moon, the river water, the honeycomb and the bee.
#include <cmath>

#include "tools/assets/Creatures.h"
#include "tools/assets/Scenery.h"

namespace gen {

namespace {

const Colour kInk = rgb(0x1b1208);
const Colour kWhite = rgb(0xffffff);

// Eye centres follow the width, but sizes follow the height, so the canvas has to be wide enough
// for h * 0.4 on each side of the quarter points. A closed eye wins over a happy one.
void paintFaceEyes(Canvas& cv, bool open, bool happy) {
    double w = cv.width(), h = cv.height();
    for (double x : {0.25, 0.75}) {
        if (!open) {
            cv.line(x * w - h * 0.4, h / 2, x * w + h * 0.4, h / 2, kInk, h * 0.18);
        } else if (happy) {
            cairo_arc(cv.cr(), x * w, h * 0.7, h * 0.35, M_PI * 1.1, M_PI * 1.9);
            cv.stroke(kInk, h * 0.18);
        } else {
            cv.fillEllipse(x * w, h / 2, h * 0.3, h * 0.42, kInk);
            cv.fillEllipse(x * w + h * 0.08, h * 0.38, h * 0.1, h * 0.1, kWhite);
        }
    }
}

void paintSmile(Canvas& cv, bool open) {
    double w = cv.width(), h = cv.height();
    if (open) {
        cairo_move_to(cv.cr(), w * 0.1, h * 0.15);
        // The control points lie below the canvas, but the curve itself gets only three quarters
        // of the way to them: its lowest point is at 0.86 h.
        cairo_curve_to(cv.cr(), w * 0.2, h * 1.1, w * 0.8, h * 1.1, w * 0.9, h * 0.15);
        cairo_close_path(cv.cr());
        cv.fill(rgb(0x8b2020));
    } else {
        // The circle's centre lies above the canvas, so only its lower arc shows as a smile. Its
        // depth depends on the width: a 49 by 22 mouth has a radius of 22 and reaches about y =
        // 17.7, still inside the picture.
        cairo_arc(cv.cr(), w / 2, -h * 0.2, w * 0.45, 0.2 * M_PI, 0.8 * M_PI);
        cv.stroke(kInk, h * 0.16);
    }
}

// Face slots on a bone: eyes (open, closed, happy) and a mouth (smile, open).
void addFace(SkeletonBuilder& b, const std::string& bone, double eyesY, double mouthY,
             double size) {
    // The sizes are cut to whole pixels: a size of 110 gives eyes 24 high, from 24.2, and a mouth
    // 49 wide, from 49.5. The region and slot names are fixed, so two faces in one skeleton would
    // share them, and blinkFace and laughAtTap rely on the slot names.
    const int ew = int(size * 0.7), eh = int(size * 0.22), mw = int(size * 0.45),
              mh = int(size * 0.2);
    b.region("eyes_open", ew, eh, [](Canvas& cv) { paintFaceEyes(cv, true, false); });
    b.region("eyes_closed", ew, eh, [](Canvas& cv) { paintFaceEyes(cv, false, false); });
    b.region("eyes_happy", ew, eh, [](Canvas& cv) { paintFaceEyes(cv, true, true); });
    b.region("mouth_smile", mw, mh, [](Canvas& cv) { paintSmile(cv, false); });
    b.region("mouth_open", mw, mh, [](Canvas& cv) { paintSmile(cv, true); });
    b.slot("eyes", bone, "eyes_open");
    for (const char* n : {"eyes_open", "eyes_closed", "eyes_happy"}) b.attach("eyes", n, 0, eyesY);
    b.slot("mouth", bone, "mouth_smile");
    for (const char* n : {"mouth_smile", "mouth_open"}) b.attach("mouth", n, 0, mouthY);
}

void blinkFace(Animation& a, const std::string& open) {
    // The key at 0 sets the resting eyes for either kind of animation. A blink twin also closes
    // them for 0.16 s around the middle: a duration of 2 s gives keys at 0.92 and 1.08. The
    // picture passed in is restored afterwards, so a face that rests with happy eyes returns to
    // those.
    a.show("eyes", 0, open);
    if (!isBlinkTwin(a.name)) return;
    a.show("eyes", a.duration / 2 - 0.08, std::string("eyes_closed"));
    a.show("eyes", a.duration / 2 + 0.08, open);
}

// An animation of a face that smiles with its eyes open, blinking in the blink twin.
Animation& smilingFace(SkeletonBuilder& b, const app::AnimationEntry& entry) {
    Animation& a = b.animation(entry.name, entry.seconds);
    blinkFace(a, "eyes_open");
    a.show("mouth", 0, std::string("mouth_smile"));
    return a;
}

// The face laughs through a tap: happy eyes and an open mouth from the first moment to near the
// end.
void laughAtTap(Animation& a) {
    const double d = a.duration;
    // The keys sit at 0.01 rather than 0 because smilingFace has already put the resting face
    // there, so it has to run first. At 95 percent the smile returns, so the clip ends on the face
    // it began with.
    a.show("eyes", 0.01, std::string("eyes_happy"));
    a.show("mouth", 0.01, std::string("mouth_open"));
    a.show("eyes", d * 0.95, std::string("eyes_open"));
    a.show("mouth", d * 0.95, std::string("mouth_smile"));
}

}  // namespace

void buildSnake(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    // A coiled body with the neck rising on the left (the setup pose faces left).
    const Colour green = rgb(0x6a8d3a), belly = rgb(0xc8d88a);
    b.bone("root", "", 0, 0);
    b.bone("coil", "root", 0, 40);
    // The turns add up along the chain: 100, 115 and 130 degrees. The head's -130 brings the sum
    // back to 0, so it is level in the setup pose, and a change to one neck angle needs the
    // opposite change in the head. The x offsets 70, 70 and 60 equal the lengths of the bones
    // before them, so each joint sits at the end of the last bone.
    b.bone("neck1", "coil", -60, 50, 100, 70);
    b.bone("neck2", "neck1", 70, 0, 15, 70);
    b.bone("neck3", "neck2", 70, 0, 15, 60);
    b.bone("head", "neck3", 60, 0, -130);
    b.region("coil", 300, 130, [green, belly](Canvas& cv) {
        cv.fillEllipse(150, 80, 148, 48, green);
        cv.fillEllipse(150, 56, 110, 36, mix(green, rgb(0xffffff), 0.1));
        cv.fillEllipse(150, 36, 70, 26, green);
        cv.fillEllipse(150, 95, 100, 16, belly);
    });
    b.region("segment", 90, 56, [green, belly](Canvas& cv) {
        cv.fillRoundRect(0, 0, 90, 56, 28, green);
        cv.fillRoundRect(6, 34, 78, 16, 8, belly);
    });
    b.region("head", 110, 80, [green](Canvas& cv) {
        cv.fillEllipse(55, 40, 52, 36, green);
        cv.fillEllipse(22, 50, 6, 4, kInk);
    });
    b.region("tongue", 40, 14, [](Canvas& cv) {
        cv.line(0, 7, 28, 7, rgb(0xc0392b), 4);
        cv.line(28, 7, 38, 2, rgb(0xc0392b), 3);
        cv.line(28, 7, 38, 12, rgb(0xc0392b), 3);
    });
    b.region("eyes_open", 60, 20, [](Canvas& cv) {
        for (double x : {15.0, 42.0}) {
            cv.fillEllipse(x, 10, 9, 9, rgb(0xf1c40f));
            cv.fillEllipse(x, 10, 3, 8, kInk);
        }
    });
    b.region("eyes_closed", 60, 20, [](Canvas& cv) {
        for (double x : {15.0, 42.0}) cv.line(x - 8, 10, x + 8, 10, kInk, 4);
    });
    // Her spell: wide eyes of rings that draw whoever looks into them.
    b.region("eyes_spell", 72, 30, [](Canvas& cv) {
        for (double x : {17.0, 51.0}) {
            cv.fillEllipse(x, 15, 14, 14, rgb(0xf1c40f));
            cv.ellipse(x, 15, 10, 10);
            cv.stroke(rgb(0xe67e22), 3);
            cv.ellipse(x, 15, 5.5, 5.5);
            cv.stroke(rgb(0x8e44ad), 3);
            cv.fillEllipse(x, 15, 2.5, 2.5, kInk);
        }
    });
    // The pictures of the past she shows him while she tells it: the father with his torch
    // facing the tiger, in a dream cloud.
    b.region("vision", 330, 240, [](Canvas& cv) {
        cairo_t* cr = cv.cr();
        const double w = cv.width(), h = cv.height();
        for (int i = 0; i < 7; ++i) {
            const double a = i * 2 * M_PI / 7;
            cv.fillEllipse(w * 0.5 + std::cos(a) * w * 0.3, h * 0.42 + std::sin(a) * h * 0.26,
                           w * 0.17, h * 0.19, rgb(0xffffff, 0.95));
        }
        cv.fillEllipse(w * 0.5, h * 0.42, w * 0.34, h * 0.3, rgb(0xffffff, 0.95));
        cv.fillEllipse(w * 0.5, h * 0.42, w * 0.3, h * 0.24, rgb(0x1f2d5a));
        // The father: beard, white wrap, the torch held high.
        cv.fillRoundRect(w * 0.33, h * 0.4, w * 0.08, h * 0.2, 6, rgb(0xe8e0c8));
        cv.fillEllipse(w * 0.37, h * 0.34, w * 0.04, h * 0.06, rgb(0xb0733a));
        cv.fillEllipse(w * 0.375, h * 0.38, w * 0.03, h * 0.03, rgb(0x2a1a10));
        cv.line(w * 0.4, h * 0.45, w * 0.45, h * 0.3, rgb(0x8e5a2b), 5);
        drawFlame(cv, w * 0.455, h * 0.31, w * 0.05, h * 0.12, 0.4);
        // The tiger, facing him.
        Canvas tiger = portrait(Face::Tiger, rgb(0xe67e22), "");
        cairo_save(cr);
        cairo_translate(cr, w * 0.5, h * 0.24);
        cairo_scale(cr, 0.7, 0.7);
        cairo_set_source_surface(cr, tiger.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // The trail of small clouds down towards her head.
        cv.fillEllipse(w * 0.78, h * 0.82, w * 0.05, h * 0.06, rgb(0xffffff, 0.95));
        cv.fillEllipse(w * 0.88, h * 0.93, w * 0.03, h * 0.04, rgb(0xffffff, 0.95));
    });
    b.slot("coil", "coil", "coil");
    b.attach("coil", "coil", 0, 0);
    // An offset of 35 centres the segment on a bone of 70. The picture is 90 wide, so it overhangs
    // such a bone by 10 at each end and neighbours still overlap when the neck bends.
    for (const char* n : {"neck1", "neck2", "neck3"}) {
        b.slot(n, n, "segment");
        b.attach(n, "segment", 35, 0);
    }
    b.slot("tongue", "head", "");
    b.attach("tongue", "tongue", -70, -10, 180);
    b.slot("head", "head", "head");
    b.attach("head", "head", 0, 0, 180);
    b.slot("eyes", "head", "eyes_open");
    b.attach("eyes", "eyes_open", 0, 14, 180);
    b.attach("eyes", "eyes_closed", 0, 14, 180);
    b.attach("eyes", "eyes_spell", 0, 14, 180);
    b.slot("vision", "root", "");
    b.attach("vision", "vision", 230, 360);
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        const double d = a.duration;
        keyEyes(a, "eyes", "eyes_open", "eyes_closed");
        // Each animation states at 0 that tongue and vision are hidden, so neither depends on what
        // was shown before it.
        a.show("tongue", 0, std::nullopt);
        a.show("vision", 0, std::nullopt);
        // The neck1 turns begin and end at 0, so the clip returns to the pose it started from: for
        // 4 s the turns are -18 at 1 s, 14 at 2 s and -14 at 3 s. The spell is in the eyes from
        // 0.1 s to 0.1 s before the end.
        if (entry.name == "Random") {
            // Rears up and sways from side to side with her spell in her eyes, flicking the
            // tongue (with the hiss).
            a.rotateAt("neck1", {{0, 0}, {d * 0.25, -18}, {d * 0.5, 14}, {d * 0.75, -14}, {d, 0}});
            a.swing("neck2", 14, 2);
            a.swing("neck3", 12, 2, 0.5);
            a.show("eyes", 0.1, std::string("eyes_spell"));
            a.show("eyes", d - 0.1, std::string("eyes_open"));
            a.show("tongue", d * 0.2, std::string("tongue"));
            a.show("tongue", d * 0.6, std::nullopt);
        } else if (entry.name == "Talk") {
            // keyEyes has already put its keys on this slot. They are removed because they could
            // bring the plain or closed eyes back in the middle of the spell, which lasts for the
            // whole of Talk.
            a.attachment["eyes"].clear();
            a.show("eyes", 0, std::string("eyes_spell"));
            a.show("vision", 0, std::string("vision"));
            a.swing("neck3", 6, 3);
            // Three flicks, each out for half of its third: 3 s gives 0.01 to 0.5, 1.01 to 1.5 and
            // 2.01 to 2.5. The 0.01 keeps the first key after the hiding key at 0.
            for (int i = 0; i < 3; ++i) {
                a.show("tongue", d * i / 3 + 0.01, std::string("tongue"));
                a.show("tongue", d * (i + 0.5) / 3, std::nullopt);
            }
        } else {
            a.swing("neck1", 4);
            a.swing("neck2", 5, 1, 0.25);
            a.pulse("coil", 1.02, 1.04);
        }
    }
}

void buildSun(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    // A round face with rays, about 220 units across: easy to hit with a finger.
    b.bone("root", "", 0, 0);
    // Rays and face are siblings under the root, so the rays can spin without turning the face,
    // while a pulse of the root takes in both.
    b.bone("rays", "root", 0, 0);
    b.bone("face", "root", 0, 0);
    b.region("rays", 220, 220, [](Canvas& cv) {
        std::vector<Point> pts;
        // Points every 15 degrees alternate between radius 108 and 72, which makes 12 rays; 110 +
        // 108 stays inside the 220 picture.
        for (int i = 0; i < 24; ++i) {
            double a = i * M_PI / 12;
            double r = i % 2 ? 72 : 108;
            pts.push_back({110 + r * std::cos(a), 110 + r * std::sin(a)});
        }
        cv.fillPolygon(pts, rgb(0xffb300));
    });
    b.region("face", 150, 150, [](Canvas& cv) {
        cv.fillEllipse(75, 75, 73, 73, rgb(0xffd740));
        cv.fillEllipse(38, 92, 14, 9, rgb(0xff8a65, 0.7));
        cv.fillEllipse(112, 92, 14, 9, rgb(0xff8a65, 0.7));
    });
    b.slot("rays", "rays", "rays");
    b.attach("rays", "rays", 0, 0);
    b.slot("face", "face", "face");
    b.attach("face", "face", 0, 0);
    addFace(b, "face", 14, -28, 110);
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        const std::string& n = entry.name;
        const double d = a.duration;
        const bool happy = has(n, "Happy") || has(n, "Tap");
        // The happy picture goes in as the resting one, so a blink returns to it rather than to
        // plain open eyes.
        blinkFace(a, happy ? "eyes_happy" : "eyes_open");
        a.show("mouth", 0, std::string(happy ? "mouth_open" : "mouth_smile"));
        // The Happy test comes first, so it decides the movement of a name that also passes the
        // Tap test. Random turns the rays in steps of 120 degrees: a player that turns the shorter
        // way between two keys would see no difference between 0 and 360.
        if (has(n, "Happy")) {
            a.bob("face", 0, 8, 2);
            a.swing("rays", 12);
        } else if (n == "Random") {
            // Spins its rays and winks.
            a.rotateAt("rays", {{0, 0}, {d / 3, 120}, {d * 2 / 3, 240}, {d, 360}});
            a.swing("face", 10, 1);
            a.show("eyes", d * 0.4, std::string("eyes_happy"));
            a.show("eyes", d * 0.7, std::string("eyes_open"));
        } else if (has(n, "Tap")) {
            a.pulse("root", 1.18, 1.18, 2);
            a.swing("face", 8, 2);
            a.swing("rays", 20, 2);
        } else {
            a.pulse("rays", 1.05, 1.05);
            a.swing("face", 3);
        }
    }
}

void buildCloud(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    b.bone("root", "", 0, 0);
    b.bone("cloud", "root", 0, 0);
    b.region("cloud", 240, 130, [](Canvas& cv) {
        const Colour c = rgb(0xfdfdff);
        cv.fillEllipse(60, 84, 56, 42, c);
        cv.fillEllipse(120, 58, 62, 54, c);
        cv.fillEllipse(182, 82, 54, 44, c);
        cv.fillRoundRect(20, 80, 200, 46, 23, c);
        cv.fillRoundRect(24, 108, 192, 18, 9, rgb(0xdfe6f0));
    });
    b.slot("cloud", "cloud", "cloud");
    b.attach("cloud", "cloud", 0, 0);
    addFace(b, "cloud", 4, -22, 90);
    for (const auto& entry : animations) {
        Animation& a = smilingFace(b, entry);
        const double d = a.duration;
        // The tap scales widen and flatten by turns and keep the area nearly constant, as in 1.2 *
        // 0.85 = 1.02, so the cloud seems soft rather than growing. The last key is back at 1.
        if (entry.name == "Tap") {
            // Squashes and stretches with a giggle.
            a.scaleAt("cloud", {{0, 1, 1},
                                {d * 0.25, 1.2, 0.85},
                                {d * 0.5, 0.9, 1.15},
                                {d * 0.75, 1.05, 0.95},
                                {d, 1, 1}});
            laughAtTap(a);
        } else {
            a.bob("cloud", 0, 5);
        }
    }
}

void buildMoon(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    b.bone("root", "", 0, 0);
    b.bone("moon", "root", 0, 0);
    b.region("moon", 170, 170, [](Canvas& cv) {
        cv.fillEllipse(85, 85, 82, 82, rgb(0xfff7d1, 0.25));
        cv.fillEllipse(85, 85, 66, 66, rgb(0xf5ecc0));
        cv.fillEllipse(60, 60, 10, 8, rgb(0xe0d6a8));
        cv.fillEllipse(112, 110, 8, 7, rgb(0xe0d6a8));
    });
    b.slot("moon", "moon", "moon");
    b.attach("moon", "moon", 0, 0);
    addFace(b, "moon", 8, -22, 90);
    for (const auto& entry : animations) {
        Animation& a = smilingFace(b, entry);
        const double d = a.duration;
        if (entry.name == "Tap") {
            a.rotateAt("moon", {{0, 0}, {d * 0.25, 15}, {d * 0.5, -15}, {d * 0.75, 8}, {d, 0}});
            laughAtTap(a);
        } else {
            a.pulse("moon", 1.03, 1.03);
        }
    }
}

void buildWater(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    // The river between the banks: its root stands at the left bank, on the bottom edge.
    b.bone("root", "", 0, 0);
    // The 480 by 290 picture is centred here, so it spans x from -50 to 430 and y from -5 to 285.
    // It reaches a little past the left bank and the bottom edge and leaves no gap there.
    b.bone("river", "root", 190, 140);
    b.bone("wave1", "river", 0, 60);
    b.bone("wave2", "river", 0, 0);
    b.bone("wave3", "river", 0, -60);
    b.bone("splash", "river", 0, 90);
    b.region("river", 480, 290,
             [](Canvas& cv) { cv.gradientRect(0, 0, 480, 290, rgb(0x4fa3e0), rgb(0x1f5f9a)); });
    b.region("wave", 440, 20, [](Canvas& cv) {
        for (double x = 10; x < 440; x += 60) {
            cairo_arc(cv.cr(), x + 20, 18, 18, M_PI * 1.15, M_PI * 1.85);
            cv.stroke(rgb(0xd8f3ff, 0.85), 4);
        }
    });
    b.region("splash", 200, 150, [](Canvas& cv) {
        for (int i = 0; i < 7; ++i) {
            double a = M_PI * (0.1 + i * 0.8 / 6);
            cv.fillEllipse(100 - std::cos(a) * 70, 128 - std::sin(a) * 90, 14, 20,
                           rgb(0xaee4ff, 0.9));
        }
    });
    b.slot("river", "river", "river");
    b.attach("river", "river", 0, 0);
    for (const char* w : {"wave1", "wave2", "wave3"}) {
        b.slot(w, w, "wave");
        b.attach(w, "wave", 0, 0);
    }
    b.slot("splash", "splash", "");
    b.attach("splash", "splash", 0, 0);
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        const bool rough = entry.name == "Idle_2";
        // The middle wave gets the opposite sign, so it runs against its neighbours. Only Idle_2
        // is rough, with twice the sway and three times the lift.
        a.bob("wave1", rough ? 30 : 15, rough ? 6 : 2);
        a.bob("wave2", rough ? -30 : -15, rough ? 6 : 2, 1, 0.3);
        a.bob("wave3", rough ? 30 : 15, rough ? 6 : 2, 1, 0.6);
        a.show("splash", 0, rough ? std::optional<std::string>("splash") : std::nullopt);
        if (rough) a.pulse("splash", 1.15, 1.25);
    }
}

void buildHoneyComb(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    // Hangs from its stem at the root; Idle_4 drops it 470 units and a little towards the left,
    // into the lap of the bear sitting below, where it breaks open.
    const double ground = -470, aside = -55;
    b.bone("root", "", 0, 0);
    // The bone is turned by -90, so its x axis points down the comb, and an x offset such as the
    // 60 of the halves means further down. The pictures are turned by a quarter to stand along it.
    // The bone's origin is at the stem, so a swing pivots there.
    b.bone("comb", "root", 0, -10, -90, 80);
    b.bone("half l", "comb", 60, 0);
    b.bone("half r", "comb", 60, 0);
    b.region("stem", 8, 30, [](Canvas& cv) { cv.fillRect(0, 0, 8, 30, rgb(0x6d4c2f)); });
    b.region("comb", 70, 90, [](Canvas& cv) { drawHoneyComb(cv, 2, 2, 66, 86); });
    b.region("half", 40, 60, [](Canvas& cv) { drawHoneyComb(cv, 0, 0, 40, 60); });
    b.region("honey", 90, 24,
             [](Canvas& cv) { cv.fillEllipse(45, 12, 44, 11, rgb(0xffb300, 0.9)); });
    b.slot("stem", "root", "stem");
    b.attach("stem", "stem", 0, 0);
    b.slot("honey", "comb", "");
    b.attach("honey", "honey", 100, 0, 90);
    b.slot("comb", "comb", "comb");
    b.attach("comb", "comb", 40, 0, 90);
    b.slot("half l", "half l", "");
    b.attach("half l", "half", 0, 0, 90);
    b.slot("half r", "half r", "");
    b.attach("half r", "half", 0, 0, -90);
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        const std::string& n = entry.name;
        const double d = a.duration;
        // A name that starts with Break shows the two halves and the honey, any other name the
        // whole comb. All four slots get a key at 0, so the two states do not mix.
        const bool broken = n.rfind("Break", 0) == 0;
        a.show("comb", 0, broken ? std::nullopt : std::optional<std::string>("comb"));
        a.show("half l", 0, broken ? std::optional<std::string>("half") : std::nullopt);
        a.show("half r", 0, broken ? std::optional<std::string>("half") : std::nullopt);
        a.show("honey", 0, broken ? std::optional<std::string>("honey") : std::nullopt);
        // A quarter of the drop after half the time is what a steady acceleration gives: -117.5 at
        // 1 s, -470 at 2 s. The keys at 2.0 and d are equal and hold the comb still, so the
        // animation must last longer than 2 s.
        if (n == "Idle_4") {
            // Falls: slowly at first, landing at 2.0 s, then lies still.
            a.moveAt("comb", {{0, 0, 0},
                              {1.0, aside * 0.2, ground * 0.25},
                              {2.0, aside, ground},
                              {d, aside, ground}});
            a.rotateAt("comb", {{0, 0}, {2.0, 25}, {d, 25}});
        } else if (broken) {
            // The same place and the same 25 degrees as at the end of Idle_4, so the comb does not
            // jump when a Break animation follows it.
            a.moveAt("comb", {{0, aside, ground}, {d, aside, ground}});
            a.rotateAt("comb", {{0, 25}, {d, 25}});
            const double spread = n == "Break_1" ? 1.0 : 0.0;
            // These moves are in the axes of the turned comb bone, where y runs roughly sideways:
            // +30 and -30 leave the halves 60 units apart.
            a.moveAt("half l", {{0, 0, 0}, {d * spread + 0.001, 0, 30}, {d, 0, 30}});
            a.moveAt("half r", {{0, 0, 0}, {d * spread + 0.001, 0, -30}, {d, 0, -30}});
        } else {
            // Sways on its stem, harder with each hit.
            const double amp = n == "Idle_1" ? 4 : n == "Idle_2" ? 9 : 14;
            a.swing("comb", amp, n == "Idle_3" ? 2 : 1);
        }
    }
}

void buildBee(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    b.bone("root", "", 0, 0);
    b.bone("body", "root", 0, 0);
    b.bone("wings", "body", 10, 50);
    b.region("body", 200, 130, [](Canvas& cv) {
        cv.fillEllipse(100, 65, 95, 60, rgb(0xffc107));
        for (int i = 0; i < 3; ++i) cv.fillRect(60 + i * 40, 10, 18, 110, kInk);
        cv.fillEllipse(180, 58, 26, 26, kInk);
        cv.fillEllipse(188, 52, 6, 6, kWhite);
    });
    b.region("wings", 150, 90, [](Canvas& cv) {
        cv.fillEllipse(50, 45, 48, 40, rgb(0xe3f2fd, 0.85));
        cv.fillEllipse(105, 45, 42, 36, rgb(0xe3f2fd, 0.85));
    });
    b.slot("body", "body", "body");
    b.attach("body", "body", 0, 0);
    b.slot("wings", "wings", "wings");
    b.attach("wings", "wings", 0, 0);
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        // The width factor of 1.0 leaves the wings' span alone and only the height shrinks to 0.3,
        // which looks like a beat. The four beats are spread over the duration, so a longer clip
        // beats more slowly.
        a.pulse("wings", 1.0, 0.3, 4);
        a.bob("body", 40, 30, 1);
    }
}

}  // namespace gen
