#pragma once
// What the settings popup and the parental gate share: a content layer that holds the popup's
// controls and scales for its pop-in and pop-out, a close button on it, the touch point kept in
// the content layer's space, and the close by that button (effects stop, the tap sounds, the
// button pulses and the content pops out; then the popup goes).
#include "app/Screen.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace menus {

class Popup : public app::Screen {
  public:
    using app::Screen::Screen;

    // True once the close button has been pressed: from then on no control reacts.
    bool isClosing() const { return closing_; }

    // Holds the popup's controls; scaled for the pop-in and the pop-out.
    engine::Layer* contentLayer = nullptr;
    engine::Sprite* closeButton = nullptr;

  protected:
    // The pop-in and the pop-out last this long.
    static constexpr float kPopTime = 0.3f;

    // Whether a control takes a touch at `point` (in its parent's space): the point is inside it
    // and it stands still.
    static bool hits(const engine::Node* node, engine::Vec2 point);

    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // The close button pressed: no control reacts from now on, the effects stop, the tap sounds,
    // the button pulses and then the content pops out; then Closed().
    void CloseByButton();
    // The close button's pulse and the pop-out have ended: the popup goes.
    virtual void Closed() = 0;

    bool closing_ = false;
};

}  // namespace menus
