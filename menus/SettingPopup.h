#pragma once
// The settings popup the title screen and the episode select screen open over themselves: a row
// that switches continue mode on and off, and a row that asks an adult through the parental gate
// before the platform's rating prompt is shown. A close button pops it away.
//
// The popup is the rating service's listener while it lives. When it goes, nothing is left
// pointing at it: the listener is unregistered, settingOpen is cleared and LS_setting forgets
// it, and input that it switched off comes back on.
#include <memory>

#include "engine/Rating.h"
#include "engine/Sprite.h"
#include "menus/Popup.h"

namespace menus {

class SettingPopup : public Popup, public engine::RatingListener {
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

    engine::Sprite* backdrop = nullptr;
    // On the content layer with the close button and the rows.
    engine::Sprite* popupPicture = nullptr;
    engine::Sprite* continueRow = nullptr;
    engine::Sprite* rateRow = nullptr;
    // The rate row opened the gate and no prompt has been shown for it yet.
    bool ratePending = false;

  protected:
    bool onTouchBegan(const engine::Touch& touch) override;

  private:
    void addPopupPicture();
    void addRows();
    void PopIn();
    void PressClose();
    void Closed() override;
    void PressContinue();
    void PressRate();
    // 0.6 s after the rate row's press: the parental gate opens over the popup.
    void OpenGate();

    // Input is off since the rate row's press and the gate has not been made yet.
    bool awaitingGate_ = false;
};

}  // namespace menus
