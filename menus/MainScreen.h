#pragma once
// The title screen: the boy, the panther and the tiger walk in, the tiger roars, the title drops
// and the play button spins up. The play button leads to the episode select screen, the settings
// button opens the settings popup over this screen, and the back key ends the application.
#include <memory>

#include "app/Cast.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "menus/MenuScreen.h"

namespace menus {

class MainScreen : public MenuScreen {
  public:
    MainScreen();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // Starts the walk-in of the three characters; the tiger's arrival brings the title.
    void AnimalCome();
    // Drops the title and spins the play button up from below.
    void TitleCome();

    engine::Layer* interfaceLayer = nullptr;
    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* settingButton = nullptr;
    app::Character mowgli;
    app::Character bagheera;
    app::Character sherkhan;
    int roarEffect = 0;  // id of the tiger's roar loop, 0 until it plays

  protected:
    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(int keyCode) override;

  private:
    void buildInterface();
    void buildCast();
    // The tiger has arrived: the roar loop, the roar animation, then the title.
    void SherkhanRoars();
    // 4.5 s after the roar began: its loop stops.
    void RoarEnds();
    void PressPlay();
};

}  // namespace menus
