#pragma once
// Shared cast helpers: skeleton characters named for the trace, each with the timer that carries
// its blink cycle, made from cast rows that read like the scenes' tables, and the walk-in that
// ends in a fresh blink cycle.
#include <functional>
#include <memory>
#include <string>

#include "engine/Action.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "skeleton/SkeletonNode.h"

namespace app {

class Screen;

// A blink cycle: animation `a`, then its eye-blink twin `b`, each for `interval` seconds, over
// and over (EyeBlink).
struct BlinkCycle {
    std::string a;
    std::string b;
    float interval = 0;
};

// One character of a scene's cast, written with designated initialisers:
//   {.member = "mowgli", .skeleton = "Mowgli_Child", .at = {585, 131}, .scale = 0.4f,
//    .z = kCastZ, .blink = {"Walk", "Walk_EB", 1.1f}}
struct CastRow {
    std::string member{};    // the screen's member; the node is traced as "<Class>.<member>"
    std::string skeleton{};  // "Mowgli_Child": Mowgli_Child.json with Mowgli_Child.atlas
    engine::Vec2 at{};
    float scale = 1;
    bool mirrored = false;  // drawn with its x scale negated: facing the other way
    float z = 0;            // global z
    BlinkCycle blink{};     // left empty: no cycle yet (the scene sets the first animation)
};

// A skeleton character and the timer node that carries its blink cycle (either may be null).
struct Character {
    skel::SkeletonNode* node = nullptr;
    engine::Sprite* blink = nullptr;
};

// Loads "<base>.json" + "<base>.atlas" at load scale 1 and names the node "<Class>.<member>".
std::shared_ptr<skel::SkeletonNode> makeSkeleton(const Screen& screen, const std::string& member,
                                                 const std::string& base);

// Makes the skeleton as above, places it (position, node scale sx/sy, global z) and adds it to
// `parent`. Returns the plain pointer, valid while the screen lives.
skel::SkeletonNode* addSkeleton(engine::Node* parent, const Screen& screen,
                                const std::string& member, const std::string& base,
                                engine::Vec2 position, float scaleX = 1, float scaleY = 1,
                                float globalZ = 0);

// The row's character on `parent`: a blink timer on the screen, then the skeleton, whose blink
// cycle (if the row has one) starts now.
Character addCharacter(engine::Node* parent, Screen& screen, const CastRow& row);

// A new blink cycle A/B every `interval` seconds on the character's own timer, replacing the one
// it ran.
void EyeBlink(const Character& who, const std::string& a, const std::string& b, float interval);
// The call-back form of EyeBlink, for a step of a sequence.
engine::ActionPtr EyeBlinkAt(const Character& who, const std::string& a, const std::string& b,
                             float interval);

// Runs on the character: wait `delay`, move to `to` in `duration`, then a new blink cycle A/B
// every `interval` on its timer, then `then` (if any).
void WalkIn(const Character& who, float delay, engine::Vec2 to, float duration,
            const std::string& a, const std::string& b, float interval,
            std::function<void()> then = {});

}  // namespace app
