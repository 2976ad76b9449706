#pragma once
// What every full screen shares (title, episode select, the story scenes): the visible size, the
// last touch point, the input gate (HoldTouchOff, EnableTouch, DisableTouch), the listeners with
// scene-graph priority, the screen fit, and the leave guard. The popups over the menus (settings,
// parental gate) are layers of the same kind, with a swallowing touch listener and no screen fit.
//
// Leave guard: a screen begins to leave at the press of its leaving control, its back key or its
// hand-off (beginLeave). From then on the engine refuses the replaces, audio starts and stops,
// input switches and application end made on its behalf, except inside an engine::LeaveScope,
// which the leave's own steps open. A second leave of a leaving screen does nothing.
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace app {

class Screen : public engine::Layer {
  public:
    // className is the registered screen class ("MowgliWithFather"), used for trace names.
    explicit Screen(std::string className);

    // Switches the app-wide event dispatcher off.
    void DisableTouch();
    // Switches it on.
    void EnableTouch();
    // Off at once, then on again after t seconds (a sequence on this layer). Called inside a
    // LeaveScope (a press that leaves), its later switch-on belongs to that leave too.
    void HoldTouchOff(float t);
    // True while a HoldTouchOff of this layer has switched input off and its own switch-on has
    // not run (still waiting, or lost with the layer's actions).
    bool holdsTouchOff() const { return touchHolds_ > 0; }

    const std::string& className() const { return className_; }
    // "<Class>.<member>": the name skeleton calls are traced under.
    std::string traceName(const std::string& member) const { return className_ + "." + member; }
    // True once this screen has begun to leave.
    bool isLeaving() const;

    engine::Size visibleSize;
    engine::Vec2 touchPoint;

    // The engine layer's set-up plus visibleSize; screens call it first in their init().
    bool init() override;

  protected:
    // Touch handlers; the default began records the point and returns true, moved and ended
    // record it.
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);
    // Key released; the default ignores every key.
    virtual void onKeyReleased(int keyCode);
    // Adds the one-by-one touch listener (not swallowing), switches the dispatcher on, and adds
    // the keyboard listener, both with scene-graph priority for this layer.
    void addListeners();
    // The one-by-one touch listener alone, with scene-graph priority for this layer; a swallowing
    // one (popups) keeps every touch it claims from the listeners below it.
    void addTouchListener(bool swallow);
    // The keyboard listener alone, with scene-graph priority for this layer.
    void addKeyListener();
    // Screen fit: layer x scale 0.8 (standard) or 0.7 (wide, and the backgrounds get x 1.3).
    void applyScreenFit(const std::vector<engine::Node*>& backgrounds);
    // Stops this layer's actions, its update and scheduled calls.
    void stopLayer();
    // What a leave for another screen silences: this layer (stopLayer), the music and all
    // effects. Called inside the leave's engine::LeaveScope.
    void stopForLeave();
    // Marks the screen as leaving. Returns false when it already was (the caller then does
    // nothing more: only the first leave counts).
    bool beginLeave();
    // Converts a touch to this layer's coordinates and records it in touchPoint.
    engine::Vec2 recordTouch(const engine::Touch& touch);

  private:
    std::string className_;
    bool leaving_ = false;  // also set while not yet in a scene (set-up)
    int touchHolds_ = 0;    // HoldTouchOff calls whose switch-on has not run
};

// Creates an empty, invisible timer sprite and adds it to `parent`.
engine::Sprite* addTimer(engine::Node* parent);

}  // namespace app
