#pragma once
// Episode 5, second scene and the end of the story: Mowgli, Bagheera and Baloo walk home to the
// wolf family's clearing while three lines close the tale (24.2 s); then back to episode 1 in
// continue mode, otherwise to the episode select screen.
//
// The clearing is two panels on a world layer, which scrolls once to bring panel 1 (the wolves,
// Kaa, the monkey and the sun) on screen as the three arrive. The child can tap the sun and the
// four drifting clouds; the sun also changes its mood by itself every 2.3 s (SunRandomAnim).
#include <array>
#include <memory>
#include <string>

#include "app/Cast.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "story/PanelStrip.h"
#include "story/StoryScene.h"

namespace episodes {

class AllAnimalsHappy : public story::StoryScene {
  public:
    static constexpr int kPanelCount = 2;
    static constexpr int kCloudCount = 4;

    AllAnimalsHappy();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // The walk home (at set-up): the three walk in while the clearing scrolls in over 13 s.
    void MowgliBagheeraBhaluCome();
    // The sun's moods: one of three at random, every 2.3 s (from a sun tap on, 2.3 s after it).
    void SunRandomAnim();

    float panelWidth() const { return 276 + visibleSize.width; }
    float panelStep() const { return panelWidth() + strip.panelExtra; }

    // The clearing: its world layer, panel count and the extra distance of the wide profile.
    story::PanelStrip strip;
    // Pushes the branch tree at the left edge further out on the wide profile.
    float sideShift = 0;
    // backgrounds[0] also carries the sun's 2.3 s tap guard.
    std::array<engine::Sprite*, kPanelCount> backgrounds{};
    std::array<engine::Sprite*, kPanelCount> mountains{};
    engine::Sprite* bgTree = nullptr;
    std::array<engine::Sprite*, 2> roads{};
    std::array<engine::Sprite*, 2> grass{};
    engine::Sprite* cave = nullptr;
    skel::SkeletonNode* sun = nullptr;
    std::array<skel::SkeletonNode*, kCloudCount> clouds{};
    // One per cloud: a running wait blocks a second tap for 1.2 s.
    std::array<engine::Sprite*, kCloudCount> cloudTimers{};
    // Start and re-entry places of the clouds (scene layer coordinates).
    std::array<engine::Vec2, 6> cloudSpots{};

    // The cast, each with its blink timer.
    app::Character akela;
    app::Character raksha;
    app::Character tabaquie;
    app::Character kaa;
    app::Character monkey;
    app::Character mowgli;
    app::Character bagheera;
    app::Character bhalu;

  protected:
    // The sun and cloud tests, on every touch.
    void onSceneTap(engine::Vec2 touchPoint) override;

  private:
    // --- set-up ---
    void addBackgroundsAndSun();
    void addClouds();
    void addSet();
    void addCast();
    void StartNarration();
    void ScheduleSunMoods();

    // --- narration moments ---
    void MowgliTellsTheTale();
    void FamilyWelcomesThem();
    void JungleLivesInPeace();

    // --- taps ---
    void SunTap(engine::Vec2 worldPoint);
    void CloudTaps(engine::Vec2 layerPoint);
};

}  // namespace episodes
