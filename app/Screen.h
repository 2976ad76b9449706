#pragma once
// What every full screen shares (title, episode select, the story scenes): the visible size, the
// last touch point, the input gate (HoldTouchOff, EnableTouch, DisableTouch), the listeners with
// scene-graph priority, the screen fit, and the leave guard.
#include <string>
#include <vector>

#include "engine/Events.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace app {

class Screen : public engine::Layer {
public:
    // Switches the app-wide event dispatcher off.
    void DisableTouch();
    // Switches it on.
    void EnableTouch();
    // Off at once, then on again after t seconds (a sequence on this layer).
    void HoldTouchOff(float t);

protected:
    // Touch handlers; the default began records the point and returns true.
    virtual bool onTouchBegan(const engine::Touch& touch);
    virtual void onTouchMoved(const engine::Touch& touch);
    virtual void onTouchEnded(const engine::Touch& touch);
    virtual void onKeyReleased(int keyCode);
    // Adds the one-by-one touch listener (not swallowing), switches the dispatcher on, and adds
    // the keyboard listener, both with scene-graph priority for this layer.
    void addListeners();
    // Screen fit: layer x scale 0.8 (standard) or 0.7 (wide, and the backgrounds get x 1.3).
    void applyScreenFit(const std::vector<engine::Node*>& backgrounds);
    // Stops this layer's actions, its update and scheduled calls.
    void stopLayer();
    // Marks the screen as leaving (Scene::beginLeave): from now on only the leave's own steps,
    // run inside an engine::LeaveScope, may replace, start or stop audio or switch input.
    void beginLeave();
    // Converts a touch to this layer's coordinates and records it.
    engine::Vec2 recordTouch(const engine::Touch& touch);

    engine::Size visibleSize;
    engine::Vec2 touchPoint;
};

// Creates an empty, invisible timer sprite on `parent`.
engine::Sprite* addTimer(engine::Node* parent);

}  // namespace app
