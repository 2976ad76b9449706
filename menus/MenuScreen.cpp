/*
 * Handles the two button presses the menu screens share. Both start an animation on the pressed
 * button and put the real step at its end: opening the settings popup, through the virtual
 * OpenSettings(), or replacing the scene.
 */
#include "menus/MenuScreen.h"

#include <vector>

#include "app/Effects.h"
#include "app/Globals.h"
#include "app/Popups.h"
#include "engine/Action.h"
#include "engine/Director.h"

namespace menus {

using namespace engine;

namespace {
constexpr float kFade = 1.0f;
constexpr int kPopupZ = 60;
}  // namespace

void MenuScreen::PressSettings(Sprite* settingButton) {
    const bool popupExists = app::findPopup("SettingPopup") != nullptr;
    // The flag goes up at the press, 0.6 s before the popup is added; AddSettingPopup() lowers it
    // again if none is made.
    if (popupExists) app::settingOpen = true;
    Director::get()->audio().stopAllEffects();
    app::TapSound();
    HoldTouchOff(1);
    auto pulse = std::vector<ActionPtr>{act::scaleTo(0.3, 1.1f), act::scaleTo(0.3, 1.0f)};
    if (popupExists) pulse.push_back(act::call([this]() { OpenSettings(); }));
    settingButton->runAction(act::sequence(std::move(pulse)));
}

void MenuScreen::OpenSettings() {
    AddSettingPopup();
}

Node* MenuScreen::AddSettingPopup() {
    const app::PopupFactory make = app::findPopup("SettingPopup");
    std::shared_ptr<Node> popup = make ? make() : nullptr;
    if (!popup) {
        app::settingOpen = false;
        return nullptr;
    }
    Node* added = popup.get();
    addChild(std::move(popup), kPopupZ);
    return added;
}

void MenuScreen::LeaveByButton(Sprite* button, const std::string& next) {
    if (!beginLeave()) return;
    LeaveScope scope;
    stopForLeave();
    app::TapSound();
    HoldTouchOff(1);
    app::ScaleInOutOnce(button);
    // next is captured by copy because the call runs 0.6 s later, when the caller's string may be
    // gone.
    button->runAction(act::sequence({act::wait(0.6), act::call([next]() {
                                         LeaveScope replaceScope;
                                         Director::get()->replaceScene(next, kFade);
                                     })}));
}

}  // namespace menus
