#pragma once
// The frame every story scene shares: the level button, the narration area (text panel, narrator
// portrait, narration label), touch and back-key handling, the input gate, the optional per-frame
// label layout, the narration letter effect (TextShow / TextMove) and the end-of-scene hand-off.
//
// A scene derives from StoryScene, passes its FrameConfig, and in its init() calls, in its own
// order: StoryScene::init() (the engine layer's set-up and the ambient loop), addLevelButton(),
// its set and cast,
// addNarrationArea(), its first beats, then finishSetup(backgrounds). Where its hand-off leads
// is the scene's row of the hand-off table (story/HandOff.h).
#include <string>
#include <vector>

#include "app/Screen.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "story/HandOff.h"

namespace story {

struct FrameConfig {
    std::string className;          // "MowgliWithFather"
    std::string portraitPicture{};  // "" for an empty portrait sprite
    engine::Vec2 portraitPosition{916, 85};
    bool centredLabel = true;     // set-up at (W/2, -120) with W - 150, else (W/2 - 80) and W - 280
    bool perFrameUpdate = false;  // the per-frame label layout (five scenes)
    float endGap = 0.5f;          // 0.2 in TempleView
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

    // --- what the timelines do with the narration area, the voice and the sounds ---
    // Shows narration line n (from 1) of this scene's narration file now, at the pace the file
    // gives it.
    void ShowLine(int n);
    // The call-back form of ShowLine, for a step of a sequence.
    engine::ActionPtr LineAt(int n);
    // The narrator's portrait with `picture`, and the label beside it.
    void ShowPortrait(const std::string& picture);
    // The portrait again with the picture it has: a further line of the same speaker, after the
    // end of the line before hid it.
    void ShowPortraitAgain();
    // A plain narrated line: the portrait hidden and the label centred.
    void HidePortrait();
    // Empties the narration area (panel and portrait hidden, no text) without the end of a line
    // being read: nothing is traced.
    void ClearNarration();
    // Plays a voice track as the music, once.
    void PlayVoice(const std::string& file);
    // Plays a sound effect once (pitch 1, pan 0, gain 1); its id is not kept.
    void PlayEffect(const std::string& file);

    // The pace letters are highlighted with now: the pace of the line shown last.
    float pace() const { return letterDelay; }
    const FrameConfig& config() const { return config_; }
    // The replace a hand-off made now would ask for.
    std::string nextScreen() const;

    engine::Sprite* levelButton = nullptr;
    engine::Sprite* textPanel = nullptr;
    engine::Sprite* narratorPortrait = nullptr;
    engine::Label* spaceLabel = nullptr;
    engine::Label* narrationLabel = nullptr;
    bool narrationCentered = true;
    // Seconds from one letter to the next; ShowLine sets it from the narration file.
    float letterDelay = 0.085f;

    // The screen's set-up, then the ambient jungle loop, which keeps no id: only stopping all
    // effects (a leave, a hand-off) ends it.
    bool init() override;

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
    // The scene's row of the hand-off table; null for a class not in it (tests' frames), which
    // hands off to the episode select screen, stopping only the effects.
    const HandOffRow* handOff_ = nullptr;
};

}  // namespace story
