#pragma once
// Shared cast helpers: skeleton characters named for the trace, their blink timers, and the
// walk-in that ends in a fresh blink cycle.
#include <functional>
#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "engine/Types.h"
#include "skeleton/SkeletonNode.h"

namespace app {

class Screen;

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

// addSkeleton plus a blink cycle A/B every `interval` seconds on `timer` (a timer the screen
// made earlier with addTimer; the cycle starts now).
Character addCharacter(engine::Node* parent, const Screen& screen, const std::string& member,
                       const std::string& base, engine::Vec2 position, float scaleX, float scaleY,
                       float globalZ, engine::Sprite* timer, const std::string& a,
                       const std::string& b, float interval);

// Runs on the character: wait `delay`, move to `to` in `duration`, then a new blink cycle A/B
// every `interval` on its timer, then `then` (if any).
void WalkIn(const Character& who, float delay, engine::Vec2 to, float duration,
            const std::string& a, const std::string& b, float interval,
            std::function<void()> then = {});

}  // namespace app
