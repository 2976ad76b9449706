/*
 * Builds skeleton characters from cast rows and drives their blinking and walking. The blink cycle
 * runs on a timer node and the walk on the skeleton itself, so restarting one, which stops all
 * actions of its node, leaves the other alone.
 */
#include "app/Cast.h"

#include "app/Effects.h"
#include "app/Screen.h"

namespace app {

using namespace engine;

std::shared_ptr<skel::SkeletonNode> makeSkeleton(const Screen& screen, const std::string& member,
                                                 const std::string& base) {
    auto node = skel::SkeletonNode::create(base + ".json", base + ".atlas", 1.0f);
    node->setName(screen.traceName(member));
    return node;
}

skel::SkeletonNode* addSkeleton(Node* parent, const Screen& screen, const std::string& member,
                                const std::string& base, Vec2 position, float scaleX, float scaleY,
                                float globalZ) {
    auto node = makeSkeleton(screen, member, base);
    node->setPosition(position);
    node->setScale(scaleX, scaleY);
    node->setGlobalZOrder(globalZ);
    return parent->add(std::move(node));
}

Character addCharacter(Node* parent, Screen& screen, const CastRow& row) {
    Character who;
    // The timer hangs on the screen, not on `parent` with the skeleton.
    who.blink = addTimer(&screen);
    // Mirroring negates x only: scale 0.4 becomes (-0.4, 0.4), so the figure stays upright.
    who.node = addSkeleton(parent, screen, row.member, row.skeleton, row.at,
                           row.mirrored ? -row.scale : row.scale, row.scale, row.z);
    if (!row.blink.a.empty()) EyeBlink(who, row.blink.a, row.blink.b, row.blink.interval);
    return who;
}

void EyeBlink(const Character& who, const std::string& a, const std::string& b, float interval) {
    EyeBlink(who.blink, who.node, a, b, interval);
}

ActionPtr EyeBlinkAt(const Character& who, const std::string& a, const std::string& b,
                     float interval) {
    // Everything is captured by value because the step runs after this function has returned.
    return act::call([who, a, b, interval]() { EyeBlink(who, a, b, interval); });
}

void WalkIn(const Character& who, float delay, Vec2 to, float duration, const std::string& a,
            const std::string& b, float interval, std::function<void()> then) {
    if (!who.node) return;
    Character c = who;
    // The old blink cycle keeps running through the wait and the move, until EyeBlink replaces it
    // on arrival.
    who.node->runAction(act::sequence(
        {act::wait(delay), act::moveTo(duration, to), act::call([c, a, b, interval, then]() {
             EyeBlink(c, a, b, interval);
             if (then) then();
         })}));
}

}  // namespace app
