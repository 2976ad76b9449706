#pragma once
// Episode 1: at night a boy and his father walk through the jungle by torchlight and meet the
// tiger Sherkhan; the father sends the boy into a cave and fights the tiger. In the morning the
// boy comes out alone, and the panther Bagheera finds him and carries him away on his back.
//
// The timeline runs by itself in four beats, each started by the last call-back of the one
// before: FatherSonWalk, FightWithSherkhan, BagheeraCome, MowgliGoWithBagheera, then the
// hand-off. The level button is the scene's only control.
#include <array>
#include <memory>
#include <vector>

#include "app/Cast.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "story/PanelStrip.h"
#include "story/StoryScene.h"

namespace episodes {

class MowgliWithFather : public story::StoryScene {
  public:
    static constexpr int kPanelCount = 3;
    static constexpr int kEffectSlots = 10;

    MowgliWithFather();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // Beat 1: the boy and his father walk in while the set pans to the cave; the tiger comes.
    void FatherSonWalk();
    // Beat 2: the fight, the night in the cave, the morning and the boy calling his father.
    void FightWithSherkhan();
    // Beat 3: the panther walks up to the boy while the set pans back.
    void BagheeraCome();
    // Beat 4: the boy climbs on the panther and they leave; then the hand-off.
    void MowgliGoWithBagheera();

    // The scrolling set: its world layer, panel count, extra distance and panel step.
    story::PanelStrip panels;
    // The walking boy, his father and the fight pair: pans with the world layer when the set moves
    // past them (the tiger and the panther stay on the scene layer).
    engine::Layer* characterLayer = nullptr;
    engine::Sprite* nightOverlay = nullptr;
    // Carries the timed sound sequences only.
    engine::Sprite* sequenceCarrier = nullptr;

    // The cast, each with its blink timer.
    app::Character mowgli;  // the walking boy
    app::Character father;
    app::Character sherkhan;
    app::Character bagheera;
    app::Character caveMowgli;  // the boy in the cave
    skel::SkeletonNode* fightPair = nullptr;

    // Ids of the looping or tracked effects; unfilled slots stay 0.
    std::array<int, kEffectSlots> effects{};

  private:
    // --- set-up ---
    void buildSet(std::vector<engine::Node*>& backgrounds);
    void buildTrees();
    void buildCave();
    void buildGround(std::vector<engine::Node*>& backgrounds);
    void buildCast();
    // The pan of the set by one panel (1300, or 1680 on the wide profile), to the right.
    engine::Vec2 panelPan() const;
    // Stops the effects whose ids are in the ten slots (the ambient loop is not among them).
    void StopEffectSlots();

    // --- beat 1 moments ---
    void MowgliStandsStill();
    void MowgliRunsToCave();
    void MowgliHidesInCave();
    void FatherStandsStill();
    void SherkhanAppears();
    void SherkhanRoars();

    // --- beat 2 moments ---
    void FatherFalls();
    void FightPairFades();
    void NightTurnsToDay();
    void MowgliComesOut();
    void MowgliTurnsRight();
    void MowgliTurnsBack();
    void MowgliCallsFather();
    void BagheeraHears();

    // --- beat 3 and 4 moments ---
    void BagheeraSitsDown();
    void MowgliClimbsOnBagheera();
};

}  // namespace episodes
