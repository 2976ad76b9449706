#pragma once
// Timed actions. An action runs on one target node; the engine advances every running action
// once per frame, in the order they were started.
//
// Time accounting is exact: each step receives the frame's time and returns what it did not use,
// so a sequence carries the time left over from one step into the next, and a call-back after
// waits summing to t fires in the first frame whose time reaches t (within 1e-6 s), with no drift.
// A call-back that stops the actions of its own node (or removes the node) ends the sequence that
// ran it cleanly: nothing of it runs afterwards.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Node;

// Tolerance of "the time has been reached": float durations summed in double never lose a frame.
constexpr double kTimeEpsilon = 1e-6;

class Action {
  public:
    virtual ~Action() = default;
    // Total duration in seconds (0 for instant actions, infinite for repeat-forever).
    virtual double getDuration() const = 0;
    // Called once when the action starts on its target (and again each time a repeat restarts it).
    virtual void start(Node* target);
    // Advances by dt seconds; returns the part of dt not consumed (> 0 only once done).
    virtual double step(double dt) = 0;
    virtual bool isDone() const = 0;
    // Stopped from outside: a stopped action never runs again.
    void markStopped() {
        stopped_ = true;
        onStopped();
    }
    bool isStopped() const { return stopped_; }
    Node* getTarget() const { return target_; }

  protected:
    // Composite actions pass the stop on to their parts.
    virtual void onStopped() {}

    Node* target_ = nullptr;
    bool stopped_ = false;
};

using ActionPtr = std::shared_ptr<Action>;

// The action factories the screens use.
namespace act {
ActionPtr moveTo(double duration, Vec2 to);
ActionPtr moveBy(double duration, Vec2 delta);
ActionPtr scaleTo(double duration, float s);
ActionPtr scaleTo(double duration, float sx, float sy);
ActionPtr rotateTo(double duration, float degrees);
ActionPtr rotateBy(double duration, float degrees);
ActionPtr fadeTo(double duration, uint8_t opacity);
ActionPtr show();
ActionPtr hide();
ActionPtr wait(double duration);
ActionPtr call(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> steps);
// A moment of a timeline: `what` runs `after` seconds past the moment before it (or the start).
struct Moment {
    double after;
    std::function<void()> what;
};
// The moments one after the other: the sequence wait, call, wait, call ...
ActionPtr moments(std::vector<Moment> steps);
// Runs all at once; lasts as long as the longest.
ActionPtr spawn(std::vector<ActionPtr> parts);
// Runs `inner` `times` times in a row (a 32-bit count; 4294967295 runs for ~forever).
ActionPtr repeat(ActionPtr inner, uint32_t times);
ActionPtr repeatForever(ActionPtr inner);
// Bounce-out easing of an interval action; exact end value.
ActionPtr bounceOut(ActionPtr inner);
// Runs `inner` on another node, lasting as long as inner (the sequence waits for it).
ActionPtr on(Node* other, ActionPtr inner);
// Frame animation: shows each picture file in turn, `delayPerFrame` seconds each.
ActionPtr animate(std::vector<std::string> pictureFiles, double delayPerFrame);
// Removes the target from its parent.
ActionPtr removeSelf();
}  // namespace act

}  // namespace engine
