#pragma once
// The frame every story scene shares: the level button, the narration area (text panel, narrator
// portrait, narration label), touch and back-key handling, the input gate, the optional per-frame
// label layout, the narration letter effect (TextShow / TextMove) and the end-of-scene hand-off.
//
// A scene derives from StoryScene, passes its FrameConfig, and in its init() calls, in its own
// order: Screen::init() (the engine layer's set-up), addLevelButton(), its set and cast,
// addNarrationArea(), its first beats, then finishSetup(backgrounds).
#include <string>
#include <vector>

#include "app/Screen.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace story {

struct FrameConfig {
    std::string className;        // "MowgliWithFather"
    std::string portraitPicture;  // "" for an empty portrait sprite
    engine::Vec2 portraitPosition{916, 85};
    bool centredLabel = true;     // set-up at (W/2, -120) with W - 150, else (W/2 - 80) and W - 280
    bool perFrameUpdate = false;  // the per-frame label layout (five scenes)
    bool fixedPace = false;       // letters at 0.085 s whatever letterDelay says (episode 1)
    float letterDelay = 0.085f;   // pace at set-up
    float endGap = 0.5f;          // 0.2 in TempleView
    // Hand-off: the next screen with continue mode on / off, and whether it first stops the
    // layer's actions, update and calls, music and all effects rather than only the effects.
    // Left empty, they are taken from the hand-off table row of className.
    std::string nextWithContinue;
    std::string nextWithoutContinue;
    bool handOffStopsEverything = false;
};

// Letter colours of the narration line.
inline constexpr engine::Color3B kTextNormal{250, 225, 149};
inline constexpr engine::Color3B kTextHighlight{255, 114, 0};
// A letter more than this far below the one just read starts a new line.
inline constexpr float kScrollThreshold = 30;

class StoryScene : public app::Screen {
  public:
    // Starts one narration line: letters light up at the scene's pace; each line read scrolls
    // away; the last letter plus the end gap clears the narration area.
    void TextShow(const std::string& text);
    // Scrolls the label by one line pitch after letters 0..count have been read (hides them).
    void TextMove(int count, const std::string& text);
    // The end of the timeline: the frame's hand-off, reading isContinueModeOn now. Does nothing
    // when the scene has already begun to leave.
    void HandOff();

    // The pace letters are highlighted with now.
    float pace() const;
    const FrameConfig& config() const { return config_; }
    // The replace a hand-off made now would ask for.
    std::string nextScreen() const;

    engine::Sprite* levelButton = nullptr;
    engine::Sprite* textPanel = nullptr;
    engine::Sprite* narratorPortrait = nullptr;
    engine::Label* spaceLabel = nullptr;
    engine::Label* narrationLabel = nullptr;
    bool narrationCentered = true;
    float letterDelay = 0.085f;

  protected:
    explicit StoryScene(FrameConfig config);
    // The level button at (60 - i5Width, H - 60), local z 50, global z 10.
    void addLevelButton();
    // Text panel, portrait, space label and narration label, as the config gives them.
    void addNarrationArea();
    // Screen fit, the per-frame update if configured, then the listeners and dispatcher on: the
    // end of every scene's set-up.
    void finishSetup(const std::vector<engine::Node*>& backgrounds);
    // Scene tap tests, called after the level button test on every touch began.
    virtual void onSceneTap(engine::Vec2 /*touchPoint*/) {}

    bool onTouchBegan(const engine::Touch& touch) override;
    void onKeyReleased(int keyCode) override;
    // The per-frame label layout (narrationCentered chooses centred or beside the portrait).
    void update(float dt) override;

  private:
    // Leaves to the episode select screen: the level button (pulse, then replace) or the back
    // key (at once).
    void LeaveToLevelScreen(bool withButton);
    void HighlightStep(int index, const std::string& text);
    void EndCheck(int index);
    // Letter i of the narration label, or null when it has none (space, line break, past end).
    engine::Sprite* letterAt(int index) const;
    // Clips the narration label to the strip of the text panel its first line fills, so the
    // lines waiting below (whose tops reach into the panel) stay unseen until they scroll up.
    void clipNarrationToPanel();

    FrameConfig config_;
};

}  // namespace story
