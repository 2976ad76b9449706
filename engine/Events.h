#pragma once
// Input: one-by-one touch listeners and keyboard listeners, each attached to a node and
// dispatched in scene-graph priority (front-most node first), and the app-wide switch.
#include <functional>
#include <memory>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location;  // world (design) coordinates
};

constexpr int kKeyBack = 6;

struct TouchListener {
    std::function<bool(const Touch&)> onBegan;  // true claims the touch's moved and ended events
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    bool swallow = false;  // a claimed, swallowing touch reaches no listener below
};

struct KeyListener {
    std::function<void(int keyCode)> onReleased;
};

class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    void addTouchListener(std::shared_ptr<TouchListener> l, Node* owner);
    void addKeyListener(std::shared_ptr<KeyListener> l, Node* owner);
    // Removes every listener of this node (not of its children).
    void removeListenersFor(Node* owner);

    // The app-wide switch: while off, no touch and no key reaches any listener. During a scene
    // transition the switch stays off; switch-ons asked for then take effect when it ends (the
    // end of a fade always switches input on). Refused for a screen that has begun to leave,
    // outside a LeaveScope. Traced as "input on|off" on real changes only.
    void setEnabled(bool on);
    bool isEnabled() const;

    // Called by the director in the input phase of a frame.
    void dispatchTouchBegan(const Touch& t);
    void dispatchTouchMoved(const Touch& t);
    void dispatchTouchEnded(const Touch& t);
    void dispatchKeyReleased(int keyCode);

    // Engine internal, for the director's fade: while held the switch stays off and switch-ons
    // are only recorded; releasing the hold switches input on.
    void setTransitionHold(bool held);
    // Engine internal, around a screen's set-up inside a replace: switch requests are recorded
    // but not applied until the set-up ends; a failed set-up's requests are dropped.
    void beginSetup();
    void endSetup(bool succeeded);
    size_t listenerCount() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
