// Two-legged figures: the boys, the father, the bear and the monkeys.
#include <cmath>

#include "tools/assets/Creatures.h"
#include "tools/assets/Scenery.h"
#include "tools/assets/Style.h"

namespace gen {

namespace {

// Builds two-legged figures as bones, painted picture regions and the slots that show them, then
// keys their movements according to the animation's name. A look becomes a Geo of absolute
// lengths, and the bones, the painters and the poses are all worked out from it, so that pictures
// and joints fit together. The parent bone has to exist before the parts are hung on it, and the
// parts before an animation moves them. Facing runs through the code as the sign f, which mirrors
// angles and sideways offsets. The dropped torch ties three places together: its bone, the throw
// and the pose after it use the same hand position and drop constants.
const Colour kInk = kOutline;
const Colour kWhite = rgb(0xffffff);

Colour shade(Colour c, double t) {
    return shadeOf(c, t);
}

// Proportions by kind of figure, as fractions of the height: a child's big head and short legs,
// a man's long legs, the bear's great body on short legs, the monkeys' long arms.
struct Geo {
    BipedLook look;
    // Lengths in the same unit as the height H: R is the head's radius, L the leg from hip to
    // sole, T the torso from hip to the head's bone. The W values are thicknesses of limbs and
    // body, used only for painting and for placing things on the surface.
    double H, R, L, T, upArm, foreArm, legW, armW, bodyW;
    // Positive looks right, negative left. It is used as a factor and cast to int for the bones,
    // so it has to be 1 or -1: a fraction would become 0 there and flatten the mirrored angles.
    double f;
    // The knee sits halfway down the leg; the shin bone takes L minus this, so the two always add
    // up to L.
    double thigh() const { return L * 0.5; }
    // Shoulder to wrist with the arm stretched out.
    double A() const { return upArm + foreArm; }
};

// Turns a look into lengths. A boy 300 high gets R 39, L 120, two arm halves of 45 and a body 75
// wide; the torso takes what is left, 300 - 120 - 76.05 = 103.95. A new kind of head needs a case
// of its own here, as the lengths have no other source.
Geo geometry(const BipedLook& look) {
    using Head = BipedLook::Head;
    Geo g;
    g.look = look;
    g.H = look.height;
    g.f = look.facing;
    // The square root lets limbs thicken more slowly than the build: a width of 1.44 makes a man's
    // legs 1.2 times as thick. The man's body uses the root too, the bear's and monkeys' bodies
    // take the full width, and the boy's proportions ignore it.
    const double H = g.H, wide = std::sqrt(look.width);
    switch (look.head) {
        case Head::Boy:
            g.R = 0.13 * H, g.L = 0.40 * H, g.upArm = 0.15 * H, g.foreArm = 0.15 * H;
            g.legW = 0.085 * H, g.armW = 0.07 * H, g.bodyW = 0.25 * H;
            break;
        case Head::Man:
            g.R = 0.095 * H, g.L = 0.47 * H, g.upArm = 0.18 * H, g.foreArm = 0.17 * H;
            g.legW = 0.075 * H * wide, g.armW = 0.062 * H * wide, g.bodyW = 0.25 * H * wide;
            break;
        case Head::Bear:
            g.R = 0.125 * H, g.L = 0.27 * H, g.upArm = 0.16 * H, g.foreArm = 0.15 * H;
            g.legW = 0.115 * H, g.armW = 0.1 * H, g.bodyW = 0.2 * H * look.width;
            break;
        case Head::Monkey:
        case Head::King:
            g.R = 0.135 * H, g.L = 0.33 * H, g.upArm = 0.19 * H, g.foreArm = 0.18 * H;
            g.legW = 0.07 * H * wide, g.armW = 0.062 * H * wide, g.bodyW = 0.22 * H * look.width;
            break;
    }
    // The torso fills what the legs and head leave (the head overlaps the neck a little).
    g.T = H - g.L - 1.95 * g.R;
    return g;
}

// Outline thickness grows with the figure, 2.4 at a height of 300, but stays at 2 for anything
// under 250 so that small figures keep a visible line.
double ink(const Geo& g) {
    return std::max(2.0, g.H * 0.008);
}

// Where the right hand is, in the figure's own space (feet at the origin, y up), with the torso
// upright and the arm turned `arm` degrees forward from hanging down.
Point handAt(const Geo& g, double arm) {
    // The shoulder at 0.88 of the torso is where addParts puts the arm bones. 270 degrees points
    // straight down; an arm of 160 gives 430, that is 70 degrees, up and to the right, and for a
    // left-facing figure 110, its mirror image.
    const double shoulder = g.L + g.T * 0.88, a = (270 + g.f * arm) * M_PI / 180;
    // The same 14 degrees of elbow bend that the fore bones are given in addParts. If one changes
    // without the other, the dropped torch no longer starts where the hand is.
    const double fore = a + g.f * 14 * M_PI / 180;
    // For the boy of 300 facing right with the arm at 160, the shoulder is at 211.5 and the hand
    // comes out near (20, 298.5), just under the top of his head.
    return {g.upArm * std::cos(a) + g.foreArm * std::cos(fore),
            shoulder + g.upArm * std::sin(a) + g.foreArm * std::sin(fore)};
}

// The torch dropped from the branch (episode 5): let go with the arm raised this far, it falls
// to the pit, 780 below the boy's feet at the 0.28 he is shown at up there, a little forward.
constexpr double kDropArm = 160;
// The depth is added to the hand's height above the feet to give the whole fall, so the landing
// place does not depend on how high the hand was. The forward distance is multiplied by the
// facing.
constexpr double kDropDepth = 780, kDropForward = 90;

// A limb drawn straight along the picture: from the joint at x = pad to the end at w - pad, a
// foot (toes towards the figure's front) or a fist at the end. The front is the picture's top
// for a right-facing figure.
void paintLimb(Canvas& cv, const Geo& g, bool leg, Colour upper, Colour lower, double pad) {
    // Limbs are painted lying down, with the bone along the horizontal centre line. The picture's
    // length is the limb plus a pad at both ends, so x0 falls on the shoulder or hip and x1 on the
    // wrist or sole.
    const double w = cv.width(), h = cv.height(), y = h / 2, lw = ink(g);
    const double width = leg ? g.legW : g.armW;
    // The painted joint has to lie where the lower bone starts, or the limb would bend beside its
    // own knee or elbow.
    const double x0 = pad, x1 = w - pad, joint = pad + (leg ? g.thigh() : g.upArm);
    const double front = g.f > 0 ? -1 : 1;  // picture y direction of the front
    if (leg) {
        // The foot: a rounded wedge forward from the heel.
        const double fl = width * 1.25;
        toonShape(
            cv,
            [&] {
                // The wedge reaches 1.3 widths to the front and only 0.05 behind the centre line.
                // addParts makes the leg strip 2.6 widths high, so its front half is just filled;
                // a longer foot needs a higher strip there. The min picks the upper edge for
                // either facing.
                cv.roundRect(x1 - width * 0.55, std::min(y, y + front * fl) - width * 0.05,
                             width * 0.6, fl + width * 0.1, width * 0.28);
            },
            shade(lower, 0.08), lw, 0, 0);
    }
    // Compared by red, green and blue alone. The far limb's two colours are shaded by the same
    // amount, so equal colours stay equal and near and far limbs are painted the same way. The
    // man's legs go to the other branch, with cloth above and skin below.
    if (upper.r == lower.r && upper.g == lower.g && upper.b == lower.b) {
        // One smooth limb, a crease at the joint.
        toonLimb(cv, x0, x1 - width * 0.3, y, width, width * 0.8, lower, lw);
        // The crease bows towards the front. Cairo's angles grow towards positive y, which is down
        // in the picture, so 1.25 to 1.75 pi is the upper arc used for a right-facing figure.
        cairo_arc(cv.cr(), joint, y, width * 0.3, front > 0 ? 0.25 * M_PI : 1.25 * M_PI,
                  front > 0 ? 0.75 * M_PI : 1.75 * M_PI);
        cv.stroke(shade(lower, 0.45), lw * 0.7);
    } else {
        // The lower half goes first so that the upper one covers its round end at the joint, like
        // a hem over the knee.
        toonLimb(cv, joint, x1 - width * 0.3, y, width * 0.92, width * 0.8, lower, lw);
        toonLimb(cv, x0, joint, y, width, width * 0.92, upper, lw);
    }
    if (!leg)
        toonEllipse(cv, x1 - width * 0.35, y, width * 0.5, width * 0.52, shade(lower, 0.05), lw);
}

// Paints the head from back to front in units of its radius: ears first so the skull covers their
// inner edge, then hair or muzzle, then the nose. Eyes and mouth are left out, because they are
// slots of their own that the animations switch.
void paintHead(Canvas& cv, const Geo& g) {
    const auto& k = g.look;
    const double w = cv.width(), h = cv.height(), cx = w / 2, cy = h / 2 + h * 0.04, r = g.R;
    const double lw = ink(g);
    // Faces are drawn looking right and mirrored for left-facing figures.
    cairo_t* cr = cv.cr();
    // The two calls together map x to w - x, so the centre stays where it is. The mirroring
    // remains in force for the rest of the function, which is why the code below can place
    // everything as if the head looked right.
    if (g.f < 0) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    using Head = BipedLook::Head;
    // For animals the look's colours change meaning: hair is the fur, and cloth is the light
    // colour of muzzle, mask, inner ear and belly.
    const bool animal = k.head == Head::Bear || k.head == Head::Monkey || k.head == Head::King;
    if (k.head == Head::Bear) {
        toonEllipse(cv, cx - r * 0.62, cy - r * 0.72, r * 0.3, r * 0.3, k.hair, lw);
        toonEllipse(cv, cx + r * 0.55, cy - r * 0.78, r * 0.28, r * 0.28, k.hair, lw);
        cv.fillEllipse(cx + r * 0.55, cy - r * 0.78, r * 0.14, r * 0.14, k.cloth);
    }
    if (k.head == Head::Monkey || k.head == Head::King)
        toonEllipse(cv, cx - r * 0.92, cy + r * 0.02, r * 0.3, r * 0.34, k.hair, lw);
    if (!animal) toonEllipse(cv, cx - r * 0.72, cy + r * 0.1, r * 0.2, r * 0.25, k.skin, lw);
    toonEllipse(cv, cx, cy, r, r * 0.98, animal ? k.hair : k.skin, lw);
    if (k.head == Head::Boy) {
        // A mop of black hair with a fringe over the brow.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 1.02, cy + r * 0.1);
        cairo_curve_to(cr, cx - r * 1.15, cy - r * 1.1, cx + r * 0.6, cy - r * 1.35, cx + r * 1.0,
                       cy - r * 0.25);
        // Continues the outline from the front end of the hair curve and works back over the brow.
        // The four locks start at 0.85, 0.47, 0.09 and -0.29 radii from the centre, and their tips
        // alternate between 0.38 and 0.44 above it, which keeps the fringe uneven.
        for (int i = 0; i < 4; ++i) {
            const double x = cx + r * (0.85 - i * 0.38);
            cairo_line_to(cr, x - r * 0.12, cy - r * (0.38 + 0.06 * (i % 2)));
            cairo_line_to(cr, x - r * 0.26, cy - r * 0.62);
        }
        cairo_line_to(cr, cx - r * 0.55, cy - r * 0.2);
        cairo_close_path(cr);
        cv.fill(k.hair, true);
        cv.stroke(kInk, lw);
    }
    if (k.head == Head::Man) {
        cv.fillEllipse(cx - r * 0.1, cy - r * 0.72, r * 0.98, r * 0.42, k.hair);
        // Beard and moustache.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.55, cy + r * 0.05);
        cairo_curve_to(cr, cx - r * 0.5, cy + r * 1.25, cx + r * 0.95, cy + r * 1.2, cx + r * 0.95,
                       cy + r * 0.25);
        cairo_line_to(cr, cx + r * 0.6, cy + r * 0.45);
        cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.3, cx + r * 0.1, cy + r * 0.5, cx - r * 0.1,
                       cy + r * 0.2);
        cairo_close_path(cr);
        cv.fill(k.hair, true);
        cv.stroke(kInk, lw * 0.8);
    }
    if (k.head == Head::Bear) {
        toonEllipse(cv, cx + r * 0.5, cy + r * 0.35, r * 0.5, r * 0.38, k.cloth, lw);
        cv.fillEllipse(cx + r * 0.82, cy + r * 0.18, r * 0.2, r * 0.14, kInk);
    }
    if (k.head == Head::Monkey || k.head == Head::King) {
        // The light face: a heart-shaped mask round the eyes and a round muzzle.
        cv.fillEllipse(cx + r * 0.05, cy - r * 0.2, r * 0.42, r * 0.4, k.cloth);
        cv.fillEllipse(cx + r * 0.55, cy - r * 0.2, r * 0.42, r * 0.4, k.cloth);
        toonEllipse(cv, cx + r * 0.42, cy + r * 0.38, r * 0.5, r * 0.38, k.cloth, lw * 0.8);
        cv.fillEllipse(cx + r * 0.62, cy + r * 0.24, r * 0.07, r * 0.05, kInk);
        cv.fillEllipse(cx + r * 0.8, cy + r * 0.24, r * 0.07, r * 0.05, kInk);
    }
    if (k.head == Head::King) {
        // The crown runs from back to front along its base at 0.7 radii. The peaks fall at -0.6,
        // -0.18, 0.24 and 0.66 and the notches at -0.42, 0, 0.42 and 0.84. At 1.35 radii up the
        // peaks just fit: the picture is 2.8 radii high with the centre set slightly low, which
        // leaves about 1.5 above it.
        std::vector<Point> crown = {{cx - r * 0.75, cy - r * 0.7}};
        for (int i = 0; i < 4; ++i) {
            crown.push_back({cx - r * (0.6 - i * 0.42), cy - r * 1.35});
            crown.push_back({cx - r * (0.42 - i * 0.42), cy - r * 0.95});
        }
        crown.push_back({cx + r * 0.95, cy - r * 0.7});
        cv.polygon(crown);
        cv.fill(rgb(0xf5c518), true);
        cv.stroke(kInk, lw);
        cv.fillEllipse(cx + r * 0.1, cy - r * 0.85, r * 0.1, r * 0.1, rgb(0xd0312d));
    }
    if (!animal) {
        // The nose at the front, and rosy cheeks.
        cv.fillEllipse(cx + r * 0.93, cy + r * 0.12, r * 0.13, r * 0.11, shade(k.skin, 0.35));
        cv.fillEllipse(cx + r * 0.45, cy + r * 0.32, r * 0.17, r * 0.1, rgb(0xe07a5f, 0.55));
    }
}

// Shapes are given as fractions of the picture's own width and height, so they follow any build
// without further numbers. Parts that lie on top, such as the wrap, belt or belly, are painted
// after the body they cover.
void paintBody(Canvas& cv, const Geo& g) {
    const auto& k = g.look;
    const double w = cv.width(), h = cv.height(), lw = ink(g);
    cairo_t* cr = cv.cr();
    using Head = BipedLook::Head;
    if (k.head == Head::Boy) {
        // A small chest over a round tummy, and a red wrap with its knot.
        toonShape(
            cv,
            [&] {
                cairo_move_to(cr, w * 0.22, h * 0.04);
                // A control point above the picture's edge only bends the shoulder line; the curve
                // itself stays inside it, about 0.011 of the height below the top at its highest.
                cairo_curve_to(cr, w * 0.62, -h * 0.02, w * 0.8, h * 0.02, w * 0.8, h * 0.1);
                cairo_curve_to(cr, w * 0.9, h * 0.5, w * 0.95, h * 0.8, w * 0.8, h * 0.95);
                cairo_line_to(cr, w * 0.2, h * 0.95);
                cairo_curve_to(cr, w * 0.08, h * 0.7, w * 0.1, h * 0.3, w * 0.22, h * 0.04);
                cairo_close_path(cr);
            },
            k.skin, lw, w * 0.12, 0);
        toonShape(
            cv,
            [&] {
                cairo_move_to(cr, w * 0.12, h * 0.72);
                cairo_line_to(cr, w * 0.9, h * 0.72);
                cairo_line_to(cr, w * 0.92, h * 0.99);
                cairo_line_to(cr, w * 0.1, h * 0.99);
                cairo_close_path(cr);
            },
            k.cloth, lw, 0, h * 0.05);
        toonEllipse(cv, w * 0.62, h * 0.78, w * 0.1, h * 0.06, shade(k.cloth, 0.15), lw * 0.7);
    } else if (k.head == Head::Man) {
        toonShape(
            cv,
            [&] {
                cairo_move_to(cr, w * 0.1, h * 0.08);
                cairo_curve_to(cr, w * 0.5, -h * 0.04, w * 0.9, h * 0.04, w * 0.9, h * 0.1);
                cairo_line_to(cr, w * 0.86, h * 0.99);
                cairo_line_to(cr, w * 0.14, h * 0.99);
                cairo_close_path(cr);
            },
            k.cloth, lw, w * 0.14, 0);
        cv.fillRect(w * 0.14, h * 0.66, w * 0.72, h * 0.08, rgb(0x8e5a2b));
        cv.fillEllipse(w * 0.62, h * 0.12, w * 0.14, h * 0.05, shade(k.skin, 0.0));
    } else {
        // Animals: a round furry body with a light belly.
        toonEllipse(cv, w / 2, h / 2, w / 2 - lw, h / 2 - lw, k.hair, lw);
        // The belly is shifted towards the side the animal faces. Nothing else in the animal's
        // body depends on the facing.
        const double bx = g.f > 0 ? w * 0.58 : w * 0.42;
        toonEllipse(cv, bx, h * 0.56, w * 0.28, h * 0.33, k.cloth, lw * 0.6);
    }
}

// A small boy, curled in a monkey's arms, looking out at the child watching.
void paintSmallBoy(Canvas& cv) {
    // The boy has fixed colours and proportions of his picture's size and takes nothing from the
    // monkey's Geo. Head and eyes use the width for both radii so that they stay round in a
    // picture that is higher than wide.
    const double w = cv.width(), h = cv.height(), lw = std::max(2.0, w * 0.02);
    const Colour skin = rgb(0xc68642), cloth = rgb(0xc0392b), hair = rgb(0x1e1410);
    toonLimb(cv, w * 0.3, w * 0.12, h * 0.82, w * 0.14, w * 0.12, skin, lw);
    toonLimb(cv, w * 0.55, w * 0.82, h * 0.86, w * 0.14, w * 0.12, skin, lw);
    toonEllipse(cv, w * 0.45, h * 0.62, w * 0.24, h * 0.22, skin, lw);
    toonShape(
        cv, [&] { cv.roundRect(w * 0.22, h * 0.68, w * 0.46, h * 0.14, w * 0.05); }, cloth, lw, 0,
        h * 0.02);
    toonLimb(cv, w * 0.55, w * 0.85, h * 0.5, w * 0.11, w * 0.1, skin, lw);
    toonEllipse(cv, w * 0.48, h * 0.28, w * 0.26, w * 0.26, skin, lw);
    cv.fillEllipse(w * 0.48, h * 0.15, w * 0.26, w * 0.13, hair);
    cv.fillEllipse(w * 0.4, h * 0.29, w * 0.045, w * 0.055, kInk);
    cv.fillEllipse(w * 0.57, h * 0.29, w * 0.045, w * 0.055, kInk);
    cairo_arc(cv.cr(), w * 0.48, h * 0.33, w * 0.08, 0.2 * M_PI, 0.8 * M_PI);
    cv.stroke(kInk, lw);
}

void paintTorch(Canvas& cv) {
    // The torch lies along the picture with its handle at the left and the wrapped head at the
    // right. The attachments depend on that direction, since the flame is set beyond the right
    // end.
    const double w = cv.width(), h = cv.height(), lw = std::max(2.0, h * 0.12);
    toonLimb(cv, h * 0.5, w - h * 0.5, h / 2, h * 0.75, h, rgb(0x8e5a2b), lw);
    // The wrapped head of the torch.
    for (int i = 0; i < 3; ++i)
        cv.line(w * (0.78 + i * 0.06), h * 0.1, w * (0.74 + i * 0.06), h * 0.9, rgb(0x4a3220),
                lw * 0.8);
}

// Adds the bones, pictures and slots of one figure below an existing bone. Slots are drawn in the
// order they are created, so the sequence is far arm and leg, tail, near leg, body, head, near
// arm, and last what the hand holds. Moving a block here changes what covers what.
void addParts(SkeletonBuilder& b, const Geo& g, const std::string& hipParent, double hipX,
              double hipY) {
    const auto& k = g.look;
    const int f = int(g.f);
    const double lw = ink(g);
    b.bone("hip", hipParent, hipX, hipY);
    // The torso bone is turned to point up, so for the bones and pictures on it x is height above
    // the hip and y is sideways. The head bone continues in the same direction.
    b.bone("torso", "hip", 0, 0, 90, g.T);
    b.bone("head", "torso", g.T, 0, 0, 2 * g.R);
    for (const char* side : {"l", "r"}) {
        const std::string s = side;
        // Half a turn from the torso makes the arm hang down. Both arms start at the same shoulder
        // point; only shading and drawing order tell near from far.
        b.bone("arm " + s, "torso", g.T * 0.88, 0, 180, g.upArm);
        b.bone("fore " + s, "arm " + s, g.upArm, 0, f * 14, g.foreArm);
    }
    b.bone("hand r", "fore r", g.foreArm, 0);
    // The far leg stands 0.03 of the height behind the hip and the near one the same distance in
    // front. Thigh and shin add up to L, so with the hip placed L above its parent the soles are
    // at the parent's level.
    b.bone("leg l", "hip", -f * 0.03 * g.H, 0, -90, g.thigh());
    b.bone("shin l", "leg l", g.thigh(), 0, 0, g.L - g.thigh());
    b.bone("leg r", "hip", f * 0.03 * g.H, 0, -90, g.thigh());
    b.bone("shin r", "leg r", g.thigh(), 0, 0, g.L - g.thigh());
    // The tail points back and a little upwards: 160 degrees for a right-facing figure and its
    // mirror image, 20, for a left-facing one.
    if (k.tail) b.bone("tail", "hip", -f * 0.09 * g.H, 0.04 * g.H, f > 0 ? 160 : 20, 0.4 * g.H);

    // The pads leave room for the round limb ends. The same pad has to go into the picture's
    // length, the painter and the limb call below, or picture and bones shift against each other.
    // Leg strips are twice as high in proportion as arm strips because the foot sticks out
    // sideways.
    const double legPad = g.legW * 0.6, armPad = g.armW * 0.6;
    const int legStrip = int(g.legW * 2.6), armStrip = int(g.armW * 1.3);
    const int legLen = int(g.L + 2 * legPad), armLen = int(g.A() + 2 * armPad);
    // People show skin (the father a white wrap to the knee), animals their fur.
    const bool person = k.head == BipedLook::Head::Boy || k.head == BipedLook::Head::Man;
    const Colour limb = person ? k.skin : k.hair;
    const Colour thigh = k.head == BipedLook::Head::Man ? k.cloth : limb;
    // The painters capture the Geo and colours by value, so they do not depend on this function's
    // local variables still being there when they run.
    b.region("leg", legLen, legStrip,
             [g, thigh, limb, legPad](Canvas& cv) { paintLimb(cv, g, true, thigh, limb, legPad); });
    // The far limbs are the same paintings 18 percent darker, so that they read as lying behind
    // the body.
    b.region("leg_back", legLen, legStrip, [g, thigh, limb, legPad](Canvas& cv) {
        paintLimb(cv, g, true, shade(thigh, 0.18), shade(limb, 0.18), legPad);
    });
    b.region("arm", armLen, armStrip,
             [g, limb, armPad](Canvas& cv) { paintLimb(cv, g, false, limb, limb, armPad); });
    b.region("arm_back", armLen, armStrip, [g, limb, armPad](Canvas& cv) {
        paintLimb(cv, g, false, shade(limb, 0.18), shade(limb, 0.18), armPad);
    });
    // The picture is 1.22 torsos high and centred on the middle of the torso, so it reaches 0.11
    // past the hip and the neck and covers the joints there.
    b.region("body", int(g.bodyW), int(g.T * 1.22), [g](Canvas& cv) { paintBody(cv, g); });
    const int headSize = int(2.8 * g.R);
    b.region("head", headSize, headSize, [g](Canvas& cv) { paintHead(cv, g); });
    const int eyeW = int(1.1 * g.R), eyeH = int(0.5 * g.R);
    const Colour iris = k.head == BipedLook::Head::Boy || k.head == BipedLook::Head::Man
                            ? rgb(0x5a3a1a)
                            : rgb(0x8a5a20);
    // Open and closed eyes have the same size and are attached at the same place, so a blink only
    // swaps the picture. The two mouths work the same way.
    b.region("eyes_open", eyeW, eyeH, [f, iris](Canvas& cv) { toonEyes(cv, true, f, iris); });
    b.region("eyes_closed", eyeW, eyeH, [f, iris](Canvas& cv) { toonEyes(cv, false, f, iris); });
    const int mouthW = int(0.5 * g.R), mouthH = int(0.3 * g.R);
    b.region("mouth_closed", mouthW, mouthH, [](Canvas& cv) { toonMouth(cv, false); });
    b.region("mouth_open", mouthW, mouthH, [](Canvas& cv) { toonMouth(cv, true); });
    if (k.tail)
        b.region("tail", int(0.4 * g.H + 12), int(0.12 * g.H), [k, lw, f](Canvas& cv) {
            // A long tail ending in a curl.
            const double w = cv.width(), h = cv.height();
            cairo_t* cr = cv.cr();
            // The tail runs off the centre line, on the opposite side for each facing, because its
            // picture is turned with the bone rather than mirrored.
            const double y = f > 0 ? h * 0.35 : h * 0.65;
            cairo_move_to(cr, 6, y);
            cairo_curve_to(cr, w * 0.5, y, w * 0.7, y, w * 0.82, y);
            cairo_arc(cr, w * 0.86, h / 2, std::min(w * 0.08, h * 0.3), -M_PI / 2, M_PI * 1.2);
            cv.stroke(kInk, h * 0.3 + 2 * lw);
            // The same path is built a second time for a narrower stroke in the fur colour. What
            // stays uncovered of the first, wider stroke is an outline of one ink width on both
            // sides.
            cairo_move_to(cr, 6, y);
            cairo_curve_to(cr, w * 0.5, y, w * 0.7, y, w * 0.82, y);
            cairo_arc(cr, w * 0.86, h / 2, std::min(w * 0.08, h * 0.3), -M_PI / 2, M_PI * 1.2);
            cv.stroke(k.hair, h * 0.3);
        });

    if (k.props) {
        // The bundle of dry branches he carries on his back to the pit (episode 5).
        b.region("bundle", int(0.5 * g.H), int(0.14 * g.H), [lw](Canvas& cv) {
            const double w = cv.width(), h = cv.height();
            // Five sticks in two browns, with starts and ends shifted by the remainders of i so
            // that the bundle does not end in a straight edge.
            for (int i = 0; i < 5; ++i) {
                const double y = h * (0.2 + i * 0.15);
                toonLimb(cv, 4 + (i % 2) * 10, w - 4 - (i % 3) * 8, y, h * 0.2, h * 0.16,
                         i % 2 ? rgb(0x8a6a3e) : rgb(0x6d4c2f), lw * 0.6);
            }
            for (double x : {0.3, 0.7})
                cv.line(w * x, h * 0.05, w * x, h * 0.95, rgb(0x4e7d2a), lw * 2);
        });
        b.slot("bundle", "torso", "");
        // Set behind the back and tilted by 25 degrees. Its slot is created before those of the
        // body, so he covers most of it.
        b.attach("bundle", "bundle", g.T * 0.55, f * g.bodyW * 0.42, f * 25);
    }
    b.slot("arm l", "arm l", "arm_back");
    b.limb("arm l", "arm_back", "arm l", "fore l", g.A(), armStrip, armPad);
    b.slot("leg l", "leg l", "leg_back");
    b.limb("leg l", "leg_back", "leg l", "shin l", g.L, legStrip, legPad);
    if (k.tail) {
        b.slot("tail", "tail", "tail");
        b.attach("tail", "tail", 0.4 * g.H / 2, 0);
    }
    if (k.head == BipedLook::Head::Monkey) {
        // The branch a monkey sits on (across under its seat, behind the body) or hangs from
        // (over its raised hand): it is never without something to hold in the treetops.
        const double thick = 0.06 * g.H, seat = g.L - g.L * 0.78;
        // The seat height computed above is 0.22 of the leg, which is where the hip ends up when
        // sitPose lowers it by 0.78. The two numbers belong together: changing one leaves the
        // monkey floating over the branch or sunk into it.
        b.region("branch", int(0.9 * g.H), int(thick * 2.2), [thick](Canvas& cv) {
            const double w = cv.width(), h = cv.height(), y = h * 0.6;
            toonLimb(cv, 4, w - 4, y, thick, thick * 0.7, rgb(0x6d4c2f), 2);
            cv.line(w * 0.3, y, w * 0.22, h * 0.1, rgb(0x6d4c2f), thick * 0.3);
            for (double x : {0.05, 0.22, 0.78, 0.95})
                cv.fillEllipse(w * x, x < 0.5 && x > 0.1 ? h * 0.2 : y, thick * 0.9, thick * 0.55,
                               x < 0.5 ? rgb(0x2e8b3a) : rgb(0x3f9b2f));
        });
        // The branch hangs on root and not on the hip, so it stays still while the monkey breathes
        // or swings. A builder that gets a monkey therefore needs a bone of that name, whatever
        // parent the figure has.
        b.slot("perch", "root", "");
        // Two places for the one branch picture in the same slot; animate chooses between them by
        // the animation's name.
        b.attach("perch", "seat", 0, seat - thick * 0.55, 0, "branch");
        // Shoulder height plus the whole arm, which is where the hand is when holdArm turns the
        // far arm by 180 degrees.
        b.attach("perch", "bough", -g.f * g.upArm * 0.1, g.L + g.T * 0.88 + g.A(), 0, "branch");
    }
    b.slot("leg r", "leg r", "leg");
    b.limb("leg r", "leg", "leg r", "shin r", g.L, legStrip, legPad);
    b.slot("body", "torso", "body");
    // The turn of -90 cancels the torso bone's own 90, so the picture stands upright. The head,
    // eyes and mouth need it for the same reason.
    b.attach("body", "body", g.T * 0.5, 0, -90);
    b.slot("head", "head", "head");
    b.attach("head", "head", g.R * 0.95, 0, -90);
    // Head bone space: x up, y towards the back for a right-facing figure.
    b.slot("eyes", "head", "eyes_open");
    // The eyes are moved to the front by a third of the radius. Both pictures must keep the same
    // numbers, or the eyes would jump at a blink.
    b.attach("eyes", "eyes_open", g.R * 1.02, -f * g.R * 0.34, -90);
    b.attach("eyes", "eyes_closed", g.R * 1.02, -f * g.R * 0.34, -90);
    b.slot("mouth", "head", "mouth_closed");
    b.attach("mouth", "mouth_closed", g.R * 0.42, -f * g.R * 0.5, -90);
    b.attach("mouth", "mouth_open", g.R * 0.42, -f * g.R * 0.5, -90);
    if (k.carriesBoy) {
        // Held against the chest, in front of the far arm and behind the near one.
        b.region("mogli", int(0.46 * g.H), int(0.55 * g.H), [](Canvas& cv) { paintSmallBoy(cv); });
        b.slot("mogli", "torso", "");
        b.attach("mogli", "mogli", g.T * 0.3, -f * 0.17 * g.H, -90);
    }
    b.slot("arm r", "arm r", "arm");
    b.limb("arm r", "arm", "arm r", "fore r", g.A(), armStrip, armPad);
    const double H = g.H;
    if (k.head == BipedLook::Head::Bear) {
        b.region("honey", int(0.16 * H), int(0.2 * H), [](Canvas& cv) {
            drawHoneyComb(cv, 2, 2, cv.width() - 4, cv.height() * 0.8);
            cv.fillEllipse(cv.width() * 0.5, cv.height() * 0.9, cv.width() * 0.1,
                           cv.height() * 0.09, rgb(0xffb300));
        });
        // Hung on the hand and created after the near arm, so the honeycomb moves with the paw and
        // is drawn over it.
        b.slot("honey", "hand r", "");
        b.attach("honey", "honey", 0.02 * H, 0, 90);
    }
    if (k.props || k.torch) {
        const double torchLen = k.torch ? 0.36 * H : 0.34 * H;
        b.region("torch", int(torchLen), int(0.05 * H), [](Canvas& cv) { paintTorch(cv); });
        b.region("flame", int(0.2 * H), int(0.28 * H), [](Canvas& cv) {
            drawFlame(cv, cv.width() / 2.0, cv.height() * 0.95, cv.width(), cv.height() * 0.92,
                      0.3);
        });
        // Held in the fist across the forearm, the flame on its far end.
        b.slot("torch", "hand r", k.torch ? "torch" : "");
        // The torch's middle lies 0.32 of its length beyond the fist, so 0.18 sticks out behind
        // and 0.82 in front. The flame below is placed from that 0.82 end.
        b.attach("torch", "torch", 0, f * torchLen * 0.32, f * 90);
        b.slot("flame", "hand r", k.torch ? "flame" : "");
        // The flame's centre is 0.1 of the height past the torch's end and its picture is 0.28
        // high, so it overlaps the wrapped head by 0.04. For a left-facing figure the torch points
        // to negative y, hence the half turn.
        b.attach("flame", "flame", 0, f * (torchLen * 0.82 + 0.1 * H), f > 0 ? 0 : 180);
    }
    if (k.props) {
        // The stick is long: held at one end it reaches high above the boy's head.
        b.region("stick", int(0.9 * H), int(0.04 * H), [](Canvas& cv) {
            toonLimb(cv, cv.height() * 0.6, cv.width() - cv.height() * 0.6, cv.height() / 2.0,
                     cv.height() * 0.9, cv.height() * 0.7, rgb(0x7a5230), cv.height() * 0.18);
        });
        b.region("stone", int(0.08 * H), int(0.065 * H), [](Canvas& cv) {
            toonEllipse(cv, cv.width() / 2.0, cv.height() / 2.0, cv.width() / 2.0 - 2,
                        cv.height() / 2.0 - 2, rgb(0x9a9488), 2);
        });
        b.region("spark", int(0.26 * H), int(0.26 * H), [](Canvas& cv) {
            const double c = cv.width() / 2.0;
            // Ten rays 36 degrees apart, alternately long and short. They begin at 0.25 of the
            // radius, under the bright core of 0.28 that is painted after them, so their inner
            // ends don't show.
            for (int i = 0; i < 10; ++i) {
                const double a = i * M_PI / 5 + 0.2;
                const double r = (i % 2 ? 0.7 : 0.95) * c;
                cv.line(c + std::cos(a) * c * 0.25, c + std::sin(a) * c * 0.25, c + std::cos(a) * r,
                        c + std::sin(a) * r, rgb(0xffe066), c * 0.09);
            }
            cv.fillEllipse(c, c, c * 0.28, c * 0.28, rgb(0xfff3b0));
            for (int i = 0; i < 6; ++i)
                cv.fillEllipse(c + std::cos(i * 1.1) * c * 0.8, c + std::sin(i * 1.1) * c * 0.6,
                               c * 0.06, c * 0.06, rgb(0xff9f1c));
        });
        b.slot("stick", "hand r", "");
        // The stick is 0.9 of the height long and its middle is 0.4 from the hand, so it runs from
        // 0.05 behind the fist to 0.85 beyond it.
        b.attach("stick", "stick", 0.4 * H, 0);
        b.slot("stone", "hand r", "");
        b.attach("stone", "stone", 0.02 * H, 0);
        b.slot("spark", "hand r", "");
        b.attach("spark", "spark", 0.04 * H, 0);
        // The torch once it has left his hand: on a bone of its own that starts where the hand
        // lets go (held as in the hand) and falls.
        const Point hand = handAt(g, kDropArm);
        const double torchLen = 0.34 * H;
        // handAt measures from the feet, where the hip is at L, while this bone is measured from
        // the hip's parent, where the hip is at hipY; the difference moves it over. The angle is
        // the forearm's direction at the release, 84 degrees facing right and 96 facing left.
        b.bone("drop", hipParent, hand.x, hand.y - g.L + hipY,
               std::fmod(270 + f * (kDropArm + 14), 360));
        b.slot("dropped torch", "drop", "");
        // Same offsets as on the hand. With the bone standing where the hand is, the change from
        // held to dropped torch cannot be seen.
        b.attach("dropped torch", "torch", 0, f * torchLen * 0.32, f * 90);
        b.slot("dropped flame", "drop", "");
        b.attach("dropped flame", "flame", 0, f * (torchLen * 0.82 + 0.1 * H), f > 0 ? 0 : 180);
    }
}

// Poses shared by several animations.
void sitPose(Animation& a, const Geo& g) {
    const double d = a.duration;
    // Two equal keys at the start and the end hold a pose for the whole animation. The hip sinks
    // by 0.78 of the leg while the thighs turn forward almost to level, so the figure sits with
    // its feet in front of it.
    a.moveAt("hip", {{0, 0, -g.L * 0.78}, {d, 0, -g.L * 0.78}});
    a.rotateAt("leg l", {{0, g.f * 76}, {d, g.f * 76}});
    a.rotateAt("leg r", {{0, g.f * 84}, {d, g.f * 84}});
    a.rotateAt("shin l", {{0, -g.f * 14}, {d, -g.f * 14}});
    a.rotateAt("shin r", {{0, -g.f * 8}, {d, -g.f * 8}});
}

// Torso, head and arms move a little, the arms against each other. Callers that hold something set
// that arm afterwards.
void breathe(Animation& a, int cycles = 1) {
    a.pulse("torso", 1.03, 1.02, cycles);
    a.swing("head", 2.5, cycles, 0.1);
    a.swing("arm l", 3, cycles);
    a.swing("arm r", -3, cycles);
}

// The legs swing against each other and each arm against the leg of its own side. The hip bobs
// twice per cycle, once for each step. With armR false the near arm gets no swing, so that the
// caller can hold something with it.
void walk(Animation& a, const Geo& g, double stride, bool armR = true, int cycles = 1) {
    a.swing("leg l", stride, cycles);
    a.swing("leg r", -stride, cycles);
    a.swing("arm l", -stride * 0.8, cycles);
    if (armR) a.swing("arm r", stride * 0.8, cycles);
    a.bob("hip", 0, g.H * 0.015, 2 * cycles, 0.25);
    a.swing("head", 2, cycles, 0.25);
    // The knee bends as its leg swings forward under the body.
    const double d = a.duration / cycles, k = -g.f * stride * 1.3;
    std::vector<RotateKey> left, right;
    for (int c = 0; c < cycles; ++c) {
        // The two knees take the same bends half a cycle apart: the left is bent most at the start
        // of a cycle, when the right is straight.
        const double t = c * d;
        left.insert(left.end(),
                    {{t, k}, {t + d / 4, k * 0.15}, {t + d / 2, 0}, {t + d * 0.75, k * 0.3}});
        right.insert(right.end(),
                     {{t, 0}, {t + d / 4, k * 0.3}, {t + d / 2, k}, {t + d * 0.75, k * 0.15}});
    }
    // The loop's last keys lie at three quarters of a cycle. These close it with the values it
    // began with, so that the walk repeats without a jerk.
    left.push_back({a.duration, k});
    right.push_back({a.duration, 0});
    a.rotateAt("shin l", left);
    a.rotateAt("shin r", right);
}

void talk(Animation& a, int times) {
    for (int i = 0; i < times; ++i) {
        // The duration is divided into equal words. Three of them in 3 s open the mouth at 0.01,
        // 1.01 and 2.01 s and close it at 0.5, 1.5 and 2.5 s.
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
    // The figure is bent lowest at the time given, which is when callers make the thing appear in
    // the hand, and stands again 0.4 s later. The min keeps that key from passing the end of a
    // short animation. The arm stays slightly forward, as it now holds something.
    a.rotateAt("torso", {{0, 0}, {at, -f * 40}, {std::min(d, at + 0.4), 0}, {d, 0}});
    a.rotateAt("arm r", {{0, 0}, {at, f * 30}, {std::min(d, at + 0.4), f * 20}, {d, f * 20}});
    a.moveAt("hip", {{0, 0, 0}, {at, 0, -g.L * 0.2}, {std::min(d, at + 0.4), 0, 0}, {d, 0, 0}});
}

using Prop = std::optional<std::string>;

// Keys every prop slot at time 0, the unused ones as hidden, so that nothing stays visible from
// whatever played before. The bundle, the spark and the dropped torch start hidden whatever is
// passed. These slots exist only for a look with props.
void props(Animation& a, Prop stick, Prop torch, Prop flame, Prop stone) {
    a.show("stick", 0, stick);
    a.show("torch", 0, torch);
    a.show("flame", 0, flame);
    a.show("stone", 0, stone);
    a.show("spark", 0, std::nullopt);
    a.show("dropped torch", 0, std::nullopt);
    a.show("dropped flame", 0, std::nullopt);
    a.show("bundle", 0, std::nullopt);
}

// First sets what holds for many animations, then the movement by name. The first match wins and
// returns, so narrow names must come before wide ones: Sad_Walk before Walk, and Sit before Talk,
// because a sitting talker would otherwise stand up. A name that matches nothing falls through to
// the idle at the end.
void animate(Animation& a, const Geo& g) {
    const std::string& n = a.name;
    const double d = a.duration;
    const double f = g.f;
    const Prop none;
    const Prop stick = std::string("stick"), torch = std::string("torch"),
               flame = std::string("flame"), stone = std::string("stone");
    keyEyes(a, "eyes", "eyes_open", "eyes_closed");
    // rfind from position 0 can match only at the beginning, so this is a test for the prefix Sad.
    // Talking, eating and roaring are left out because they key the mouth themselves.
    if (n.rfind("Sad", 0) != 0 && !has(n, "Talk") && !has(n, "Eating") && !has(n, "Roar"))
        a.show("mouth", 0, std::string("mouth_closed"));
    if (g.look.carriesBoy && !has(n, "Mogli") && !has(n, "Hanging_Throw")) a.show("mogli", 0, none);
    // Sitting monkeys and those passing the boy get the branch under them, hanging ones the branch
    // above. For the others it is hidden.
    if (g.look.head == BipedLook::Head::Monkey)
        a.show("perch", 0,
               has(n, "Sitting") || has(n, "_Mogli") ? Prop(std::string("seat"))
               : has(n, "Hanging")                   ? Prop(std::string("bough"))
                                                     : none);
    // The order of the tests matters here too: Ep_5_Stone_Spark_Flambeau is caught by the stone
    // test and starts with empty hands, and its own branch below hands it the torch.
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
        // Ep_5_Walk_flambeau also contains Walk_flam, so the chain above gave it an unlit torch.
        // The flame's keys are cleared first because props has already put a hidden one at time 0.
        if (n == "Ep_5_Walk_flambeau" || has(n, "flambeau_")) {
            a.attachment["flame"].clear();
            a.show("flame", 0, flame);
        }
        // The dry branches come with him and are laid down in the pit.
        if (n == "Ep_5_Walk_flam" || n == "Ep_5_Flam_Idle" || n == "Ep_5_Flam_put") {
            a.attachment["bundle"].clear();
            a.show("bundle", 0, std::string("bundle"));
            // He puts the bundle down at 0.6 s, when the movement below has bent him over and the
            // torch leaves his hand too.
            if (n == "Ep_5_Flam_put") a.show("bundle", 0.6, none);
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
        // A hand that carries something must not swing, so walk leaves the near arm alone and one
        // of the fixed angles below is used. There flambeau has to be asked before the final 60,
        // which is meant for the unlit torch.
        const bool holding = has(n, "Stick") || has(n, "flam") || g.look.torch;
        walk(a, g, 24, !holding);
        // The stick goes raised towards the honeycombs it is meant for.
        if (holding)
            holdArm(a, g, "arm r",
                    g.look.torch         ? 70
                    : has(n, "flambeau") ? 100
                    : has(n, "Stick")    ? 140
                                         : 60);
        return;
    }
    if (n == "Random_1") {
        // Two cycles with a wide stride within one duration, so he runs rather than walks.
        walk(a, g, 34, true, 2);
        return;
    }
    if (n == "Idle_To_Random_2" || n == "Random_2_To_Idle") {
        // The second transition is the first played backwards, so a single flag exchanges the
        // start and end values. The other pairs of transitions below are built the same way.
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
            // Two claps per loop: the near arm moves from 60 to 95 degrees and back twice, passing
            // the far arm held at 80.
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
        // Passing and catching are the same movement in opposite directions. Both have the arms at
        // 90 and 80 degrees halfway through, where the boy vanishes from one monkey and appears
        // with the other, so two animations of equal length started together show one hand-over.
        a.rotateAt("arm r",
                   {{0, f * (pass ? 45 : 140)}, {d * 0.5, f * 90}, {d, f * (pass ? 140 : 45)}});
        a.rotateAt("arm l",
                   {{0, f * (pass ? 40 : 130)}, {d * 0.5, f * 80}, {d, f * (pass ? 130 : 40)}});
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
            // The arm is at its highest, 160 degrees, at the moment the boy disappears from it.
            a.rotateAt("arm r", {{0, f * 60}, {d * 0.5, f * 160}, {d, f * 40}});
        } else {
            a.swing("arm r", 15);
        }
        return;
    }
    if (n == "Eating") {
        // A dripping piece of honeycomb from paw to mouth.
        sitPose(a, g);
        a.rotateAt("arm r", {{0, f * 60}, {d * 0.5, f * 150}, {d, f * 60}});
        a.show("honey", 0, std::string("honey"));
        a.show("mouth", 0, std::string("mouth_open"));
        // The mouth closes halfway through, when the paw with the honeycomb is at its highest.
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
            // The transition meets the clap at its first pose, 85 and 60 degrees, so the arms do
            // not jump when one follows the other.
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
            // Only the far arm needs leading in and out, to and from the 140 degrees at which the
            // dance holds it.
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
        // A crouch held from 30 to 70 percent of the time: the legs turn forward as the hip sinks
        // and the torso leans over. All of it returns to 0, so an idle can follow.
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
        // props has already put the stick into the hand at time 0. Without the clear that key
        // would stay beside the hidden one, and the stick would not first appear at 0.5 s, when he
        // is bent lowest.
        a.attachment["stick"].clear();
        a.show("stick", 0, none);
        a.show("stick", 0.5, stick);
        return;
    }
    if (n == "Stick_Hit") {
        // Both hands up on the long stick, its far end knocking among the honeycombs overhead
        // (the hand's bone is stretched along the stick: it reaches over twice the boy's height).
        a.rotateAt("arm r", {{0, f * 125}, {d * 0.5, f * 152}, {d, f * 125}});
        holdArm(a, g, "arm l", 140);
        // The stick's far end, normally 0.85 of the height from the hand, comes to 0.85 x 2.4 =
        // 2.04. The second factor of 1 keeps its thickness.
        a.scaleAt("hand r", {{0, 2.4, 1}, {d, 2.4, 1}});
        a.rotateAt("head", {{0, f * 18}, {d, f * 18}});
        return;
    }
    if (n == "Stick_Throw") {
        a.rotateAt("arm r", {{0, f * 165}, {d * 0.3, f * 120}, {d, 0}});
        a.attachment["stick"].clear();
        a.show("stick", 0, stick);
        // Let go while the arm comes down past 120 degrees; the stick is not animated after that.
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
        // Draws back until 0.5 s and throws until 0.8 s, when the stone leaves the hand. These are
        // seconds and not parts of the duration, so the animation has to last longer than 1.2 s
        // for its keys to stay in order.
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
            // The strike is at 0.1 s here: the stone goes then and the flame catches at 0.2 s,
            // while the spark is still visible.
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
        // He swings the torch up and lets go of it over the pit: it tumbles down, flame first
        // and then over, and lands burning in the dry leaves below.
        const double go = d * 0.3;
        // The arm reaches kDropArm exactly at the release, because the drop bone was placed for
        // that angle. With another angle or time the torch would jump as it leaves the hand.
        a.rotateAt("arm r", {{0, f * 120}, {go, f * kDropArm}, {d * 0.5, f * 40}, {d, 0}});
        // All four slots were keyed by props at time 0, so they are emptied before the hand-over
        // is written.
        a.attachment["torch"].clear();
        a.attachment["flame"].clear();
        a.attachment["dropped torch"].clear();
        a.attachment["dropped flame"].clear();
        a.show("torch", 0, torch);
        a.show("flame", 0, flame);
        a.show("torch", go, none);
        a.show("flame", go, none);
        a.show("dropped torch", 0, none);
        a.show("dropped flame", 0, none);
        a.show("dropped torch", go, std::string("torch"));
        a.show("dropped flame", go, std::string("flame"));
        const Point hand = handAt(g, kDropArm);
        // From the hand down to the feet and on to the pit: for a boy of 300 about 298.5 + 780 =
        // 1078.5. The time t is what remains after the release.
        const double fall = hand.y + kDropDepth, t = d - go;
        // Offsets from the bone's own place. After 30, 60 and 85 percent of the time it has fallen
        // 10, 40 and 78 percent of the way, close to the square of the time, so it gathers speed
        // like a falling thing while moving forward almost evenly.
        a.moveAt("drop", {{0, 0, 0},
                          {go, 0, 0},
                          {go + t * 0.3, f * kDropForward * 0.25, -fall * 0.1},
                          {go + t * 0.6, f * kDropForward * 0.6, -fall * 0.4},
                          {go + t * 0.85, f * kDropForward * 0.9, -fall * 0.78},
                          {d, f * kDropForward, -fall}});
        a.rotateAt("drop", {{0, 0}, {go, 0}, {go + t * 0.6, -f * 70}, {d, -f * 100}});
        return;
    }
    if (n == "Ep_5_Idle_Jumppose") {
        holdArm(a, g, "arm l", 150);
        holdArm(a, g, "arm r", 150);
        a.bob("hip", 0, -g.H * 0.02, 1);
        // Only a figure with props has the drop bone and its slots.
        if (g.look.props) {
            // The dropped torch lies burning in the pit's leaves below until the fire takes.
            const Point hand = handAt(g, kDropArm);
            // The same place and the same -100 degrees at which the throw ends, held throughout,
            // so the torch stays where it landed when this pose follows.
            a.moveAt("drop", {{0, f * kDropForward, -(hand.y + kDropDepth)},
                              {d, f * kDropForward, -(hand.y + kDropDepth)}});
            a.rotateAt("drop", {{0, -f * 100}, {d, -f * 100}});
            a.attachment["dropped torch"].clear();
            a.attachment["dropped flame"].clear();
            a.show("dropped torch", 0, std::string("torch"));
            a.show("dropped flame", 0, std::string("flame"));
        }
        return;
    }
    // Idles of every kind: breathing, holding what the animation holds.
    breathe(a);
    if (n == "Sad_EB") a.rotateAt("head", {{0, -f * 12}, {d, -f * 12}});
    if (n == "Stick_Idle" || n == "Ep_5_Flam_Idle") holdArm(a, g, "arm r", 40);
    // A figure that always carries a torch holds it at 70 degrees, as it does when walking; the
    // boy raises his to 120.
    if (n == "Ep_5_Flambeau_Idle" || g.look.torch) holdArm(a, g, "arm r", g.look.torch ? 70 : 120);
}

}  // namespace

// Builds a whole figure with its feet at the root's origin: the hip is put one leg length above
// it. The root has to come first because the parts and some animations refer to it by name.
void buildBiped(SkeletonBuilder& b, const BipedLook& look,
                const std::vector<app::AnimationEntry>& animations) {
    const Geo g = geometry(look);
    b.bone("root", "", 0, 0);
    addParts(b, g, "root", 0, g.L);
    for (const auto& entry : animations) animate(b.animation(entry.name, entry.seconds), g);
}

// Adds only the parts, under a bone the caller has already made; animations are left to the
// caller. The bone and slot names are fixed, so a second figure in the same builder would use the
// same ones.
void addFigure(SkeletonBuilder& b, const BipedLook& look, const std::string& parent) {
    const Geo g = geometry(look);
    addParts(b, g, parent, 0, g.L);
}

void buildVineBoy(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations) {
    // The boy hangs from a vine that swings about its top.
    BipedLook look{300, 1.0, 1, rgb(0xc68642), rgb(0xc0392b), rgb(0x1e1410), BipedLook::Head::Boy};
    const Geo g = geometry(look);
    const double rope = 600;
    b.bone("root", "", 0, 0);
    // The pivot is the vine's upper end. Grip and boy hang below it through the rope bone, so
    // turning this one bone swings them all together.
    b.bone("pivot", "root", 0, rope);
    b.bone("rope", "pivot", 0, 0, -90, rope);
    // The rope points down by -90 degrees and this turns back by 90, so the boy hangs upright. At
    // rest the grip is at the root's origin, 600 below the pivot.
    b.bone("grip", "rope", rope, 0, 90);
    b.region("vine", int(rope), 14,
             [](Canvas& cv) { cv.fillRoundRect(0, 0, cv.width(), cv.height(), 7, rgb(0x4e7d2a)); });
    b.slot("vine", "rope", "vine");
    b.attach("vine", "vine", rope / 2, 0);
    // Hands on the grip with both arms up: the hip hangs an arm and a torso below.
    addParts(b, g, "grip", 0, -(g.A() + g.T * 0.88));
    for (const auto& entry : animations) {
        Animation& a = b.animation(entry.name, entry.seconds);
        const double d = a.duration;
        keyEyes(a, "eyes", "eyes_open", "eyes_closed");
        // Turned half round, the arms reach from the shoulder to the grip. This is the pose the
        // hip's depth was worked out for: 90 for the arm and 91.5 up to the shoulder, so 181.5
        // below the grip.
        a.rotateAt("arm l", {{0, 180}, {d, 180}});
        a.rotateAt("arm r", {{0, 180}, {d, 180}});
        const std::string& n = entry.name;
        if (n == "Ep_5_Idle_Jumppose") {
            a.swing("pivot", 4);
            a.swing("leg l", 8);
            a.swing("leg r", -8);
        } else if (n == "Ep_5_Idle_To_Jump") {
            // The jumps follow one another without a break: this one ends at -20 degrees, where
            // the next begins; that ends at 30, where the flip begins and ends; going up leads
            // from 30 to 10, where the landing starts. A changed end value has to be changed in
            // its successor too.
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
            // Begins at the offset where going up ended. This is also the branch for a name not
            // listed above.
            a.moveAt("pivot", {{0, 120, 160}, {d * 0.5, 220, 180}, {d, 220, 180}});
            a.swing("leg l", 10);
        }
    }
}

}  // namespace gen
