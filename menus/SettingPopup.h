#pragma once
// The settings popup the title screen and the episode select screen open over themselves: a row
// that switches continue mode on and off, and a row that asks an adult through the parental gate
// before the platform's rating prompt is shown. A close button pops it away.
//
// The popup is the rating service's listener while it lives. When it goes, nothing is left
// pointing at it: the listener is unregistered, settingOpen is cleared and LS_setting forgets
// it, and input that it switched off comes back on.
#include <memory>

#include "app/Screen.h"
#include "engine/Rating.h"
#include "engine/Sprite.h"

namespace menus {

class SettingPopup : public app::Screen, public engine::RatingListener {
  public:
    SettingPopup();
    ~SettingPopup() override;
    // Makes and sets up a popup; null when the set-up fails. The opener adds it as a child.
    static std::shared_ptr<engine::Node> create();
    bool init() override;

    // Turns a passed gate opened from the rate row into the rating prompt.
    void update(float dt) override;

    // The rating service's notifications: nothing to do on any of them.
    void onPromptShown() override {}
    void onUserRated() override {}
    void onRemindLater() override {}
    void onUserDeclined() override {}

    // True once the close button has been pressed: from then on no control reacts.
    bool isClosing() const { return closing_; }

    engine::Sprite* backdrop = nullptr;
    // Holds the picture, the close button and the rows; scaled for the pop-in and pop-out.
    engine::Layer* contentLayer = nullptr;
    engine::Sprite* popupPicture = nullptr;
    engine::Sprite* closeButton = nullptr;
    engine::Sprite* continueRow = nullptr;
    engine::Sprite* rateRow = nullptr;
    // The rate row opened the gate and no prompt has been shown for it yet.
    bool ratePending = false;

  protected:
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

  private:
    void addPopupPicture();
    void addRows();
    void PopIn();
    void PressClose();
    // The close button's pulse and the pop-out have ended: the popup goes.
    void Closed();
    void PressContinue();
    void PressRate();
    // 0.6 s after the rate row's press: the parental gate opens over the popup.
    void OpenGate();

    bool closing_ = false;
    // Input is off since the rate row's press and the gate has not been made yet.
    bool awaitingGate_ = false;
};

}  // namespace menus
