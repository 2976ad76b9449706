/*
 * Gives a screen its touch and key listeners, its control of the director's input dispatcher and
 * its leave state. Listener callbacks land in the virtual handlers, whose defaults store the touch
 * in layer coordinates. The dispatcher is shared by the whole app, so switching it here reaches
 * beyond this layer. A leave is marked with beginLeave, and stopForLeave then silences the screen.
 */
#include "app/Screen.h"

#include <memory>
#include <optional>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Director.h"

namespace app {

using namespace engine;

Screen::Screen(std::string className) : className_(std::move(className)) {}

bool Screen::init() {
    if (!Layer::init()) return false;
    visibleSize = Director::get()->getVisibleSize();
    return true;
}

void Screen::DisableTouch() {
    Director* director = Director::get();
    // When the director refuses the act, the dispatcher keeps the state it had.
    if (!director->actingAllowed()) return;
    director->dispatcher().setEnabled(false);
}

void Screen::EnableTouch() {
    Director* director = Director::get();
    if (!director->actingAllowed()) return;
    director->dispatcher().setEnabled(true);
}

void Screen::HoldTouchOff(float t) {
    Director* director = Director::get();
    if (!director->actingAllowed()) return;
    director->dispatcher().setEnabled(false);
    // A hold that a leave's own press started switches input back on as part of that leave.
    const bool ownLeave = LeaveScope::active();
    // Overlapping holds each count: waits of 1 s and 3 s raise this to 2, and it drops to 1 and
    // then 0 as their switch-ons run.
    ++touchHolds_;
    runAction(act::sequence({act::wait(t), act::call([this, ownLeave]() {
                                 --touchHolds_;
                                 std::optional<LeaveScope> scope;
                                 // The scope lives to the end of this callback, so the
                                 // actingAllowed check inside EnableTouch runs within it.
                                 if (ownLeave) scope.emplace();
                                 EnableTouch();
                             })}));
}

bool Screen::isLeaving() const {
    if (leaving_) return true;
    // A leave begun by another layer marks the common scene, so it counts for this screen too.
    Scene* scene = getScene();
    return scene && scene->isLeaving();
}

bool Screen::beginLeave() {
    if (isLeaving()) return false;
    leaving_ = true;
    if (Scene* scene = getScene()) scene->beginLeave();
    return true;
}

bool Screen::onTouchBegan(const Touch& touch) {
    recordTouch(touch);
    return true;
}

void Screen::onTouchMoved(const Touch& touch) {
    recordTouch(touch);
}

void Screen::onTouchEnded(const Touch& touch) {
    recordTouch(touch);
}

void Screen::onKeyReleased(int /*keyCode*/) {}

void Screen::addListeners() {
    addTouchListener(false);
    Director::get()->dispatcher().setEnabled(true);
    addKeyListener();
}

void Screen::addTouchListener(bool swallow) {
    auto touch = std::make_shared<TouchListener>();
    touch->swallow = swallow;
    touch->onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    touch->onMoved = [this](const Touch& t) { onTouchMoved(t); };
    touch->onEnded = [this](const Touch& t) { onTouchEnded(t); };
    Director::get()->dispatcher().addTouchListener(touch, this);
}

void Screen::addKeyListener() {
    auto key = std::make_shared<KeyListener>();
    key->onReleased = [this](int code) { onKeyReleased(code); };
    Director::get()->dispatcher().addKeyListener(key, this);
}

void Screen::applyScreenFit(const std::vector<Node*>& backgrounds) {
    if (isIphone5) {
        setScaleX(0.8f);
    } else if (isIphoneXS) {
        // For a background placed directly on this layer the two scales multiply to 0.7 x 1.3 =
        // 0.91, so it is squeezed less than the rest.
        setScaleX(0.7f);
        for (Node* bg : backgrounds) {
            if (bg) bg->setScaleX(1.3f);
        }
    }
}

void Screen::stopLayer() {
    stopAllActions();
    unscheduleAllCallbacks();
}

void Screen::stopForLeave() {
    stopLayer();
    Audio& audio = Director::get()->audio();
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
}

Vec2 Screen::recordTouch(const Touch& touch) {
    touchPoint = convertToNodeSpace(touch.location);
    return touchPoint;
}

Sprite* addTimer(Node* parent) {
    auto timer = Sprite::create();
    timer->setVisible(false);
    // The parent takes the ownership; the returned pointer is only for access.
    return parent->add(std::move(timer));
}

}  // namespace app
