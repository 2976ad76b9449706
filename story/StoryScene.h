#pragma once
// The frame every story scene shares: the level button, the narration area (text panel, narrator
// portrait, narration label), touch and back-key handling, the input gate, the optional per-frame
// label layout, the narration letter effect (TextShow / TextMove) and the end-of-scene hand-off.
// Each scene derives from StoryScene, fills a FrameConfig, and builds its cast and timeline.
#include <string>

#include "app/Screen.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace story {

struct FrameConfig {
    std::string className;         // "MowgliWithFather"
    std::string portraitPicture;   // "" for an empty portrait sprite
    engine::Vec2 portraitPosition{916, 85};
    bool centredLabel = true;      // set-up at (W/2, -120) with W - 150, else (W/2 - 80) and W - 280
    bool perFrameUpdate = false;   // the per-frame label layout (five scenes)
    float letterDelay = 0.085f;    // pace at set-up
    float endGap = 0.5f;           // 0.2 in TempleView
    // Hand-off: the next scene with continue mode on / off, and whether it first stops the
    // layer's actions, update and calls, music and all effects (the two first scenes of
    // episodes 3 and 5) rather than only the effects.
    std::string nextWithContinue;
    std::string nextWithoutContinue = "LevelScreen";
    bool handOffStopsEverything = false;
};

class StoryScene : public app::Screen {
public:
    // Starts one narration line (see the letter effect's rules).
    void TextShow(const std::string& text);
    // Scrolls the label by one line after letters 0..count have been read.
    void TextMove(int count, const std::string& text);
    // The end of the timeline: the hand-off of the frame's table.
    void HandOff();

    engine::Sprite* levelButton = nullptr;
    engine::Sprite* textPanel = nullptr;
    engine::Sprite* narratorPortrait = nullptr;
    engine::Label* spaceLabel = nullptr;
    engine::Label* narrationLabel = nullptr;
    bool narrationCentered = true;
    float letterDelay = 0.085f;

protected:
    explicit StoryScene(FrameConfig config);
    // The level button (call early in the set-up, where the scene's order puts it).
    void addLevelButton();
    // Text panel, portrait, space label and narration label.
    void addNarrationArea();
    // Screen fit, listeners, dispatcher on, and the per-frame update if configured: the end of
    // every scene's set-up.
    void finishSetup(const std::vector<engine::Node*>& backgrounds);
    // Scene tap tests, called after the level button test on every touch began.
    virtual void onSceneTap(engine::Vec2 /*touchPoint*/) {}

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(int keyCode) override;
    void update(float dt) override;

    const FrameConfig& config() const { return config_; }

private:
    void LeaveToLevelScreen(bool withButton);
    FrameConfig config_;
};

}  // namespace story
