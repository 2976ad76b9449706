#pragma once
// The episode select screen: five episode entries, each opening its episode's first story scene,
// a home button back to the title screen and a settings button for the settings popup.
#include <array>
#include <memory>

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "menus/MenuScreen.h"

namespace menus {

class LevelScreen : public MenuScreen {
  public:
    static constexpr int kEntryCount = 5;
    // The first story scene of each episode, entry 1 first.
    static constexpr std::array<const char*, kEntryCount> kEntryScenes{
        "MowgliWithFather", "MowgliMeetWolfFamily", "MowgliHelpsBhalu", "MowgliMeetKaa",
        "MowgliTrapToKillSherkhan"};

    LevelScreen();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    engine::Sprite* homeButton = nullptr;
    engine::Sprite* settingButton = nullptr;
    engine::Sprite* background = nullptr;
    std::array<engine::Sprite*, kEntryCount> entries{};
    std::array<engine::Label*, kEntryCount> entryLabels{};
    // Where entry n (index n - 1) stands.
    std::array<engine::Vec2, kEntryCount> entryPositions{
        engine::Vec2{189, 542}, {532, 542}, {871, 542}, {359, 222}, {711, 222}};

  protected:
    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(int keyCode) override;

  private:
    void addButtons();
    void addEntries();
    void PressHome();
    // Entry index 0..4 pressed.
    void PressEntry(int index);
    // The settings popup opens over this screen and LS_setting points at it.
    void OpenSettings() override;
    // True when LS_setting is a popup open over this screen.
    bool holdsPopup() const;
    void LeaveToTitle();
};

}  // namespace menus
