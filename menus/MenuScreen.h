#pragma once
// What the title and the episode select screens share: the settings button, which pulses and
// then opens the settings popup over the screen, and a button that leaves for another menu.
#include <string>

#include "app/Screen.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace menus {

class MenuScreen : public app::Screen {
  public:
    using app::Screen::Screen;

  protected:
    // The settings button pressed: effects stop, the tap sounds, input holds off for 1 s and the
    // button pulses; when the pulse ends the popup opens. Until the settings popup exists the
    // button only pulses and taps: a flag set with no popup would claim a popup that is not
    // there (and the next back key would try to close it).
    void PressSettings(engine::Sprite* settingButton);
    // The settings button's pulse has ended: the popup opens over this screen.
    virtual void OpenSettings();
    // Makes the settings popup and adds it over this screen; null, with the flag down again,
    // when it could not be made.
    engine::Node* AddSettingPopup();
    // A button that leaves for the menu screen `next`: this layer, the music and the effects
    // stop, the tap sounds, input holds off for 1 s, the button scales in and out, and 0.6 s
    // later the screen fades over to `next`.
    void LeaveByButton(engine::Sprite* button, const std::string& next);
};

}  // namespace menus
