#pragma once
// Episode 4: Mowgli walks away from Bagheera and Baloo through the forest, meets the old snake Kaa,
// learns from her what happened to his father, walks on, throws a stone that strikes sparks from
// the rocks and forms his plan. 140.6 s of timed beats; the level button is the only control.
//
// The forest is a strip of four panels on a world layer that scrolls to the right, so that the
// panels pass behind Mowgli, who stands on the scene layer. Bagheera and Baloo stand on
// companionLayer, which scrolls apart from the forest. The timeline runs by itself in three
// beats, each started by the last call-back of the one before: MowgliWalk (at set-up),
// BagheeraBhaluCome (77.6 s) and MowgliLeftThatPlace (90.7 s); the narration sequence of the last
// one makes the hand-off.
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

class MowgliMeetKaa : public story::StoryScene {
  public:
    static constexpr int kPanelCount = 4;
    static constexpr int kRoundTreesPerPanel = 5;
    static constexpr int kBranchTreesPerPanel = 3;
    static constexpr int kMushroomsPerPanel = 8;

    MowgliMeetKaa();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // Beat 1 (0 s): Mowgli walks off, meets Kaa and hears her tale of his father.
    void MowgliWalk();
    // Beat 2 (77.6 s): Bagheera and Baloo come after him.
    void BagheeraBhaluCome();
    // Beat 3 (90.7 s): Mowgli walks on thinking of fire, throws the stone and finds his plan.
    void MowgliLeftThatPlace();

    // The panel width U: trees, rocks and Kaa stand one U apart per panel; the road-level items
    // (road, grass, mushrooms, pebbles) one U + the extra distance of the wide profile.
    float panelWidth() const { return 276 + visibleSize.width; }
    float panelStep() const { return panelWidth() + roadStrip.panelExtra; }

    // The forest: the road-level items U + extra apart on the world layer, which scrolls, and
    // the trees on the same layer one panel width U apart.
    story::PanelStrip roadStrip;
    story::PanelStrip treeStrip;
    engine::Sprite* background = nullptr;
    engine::Layer* companionLayer = nullptr;
    std::array<engine::Sprite*, kPanelCount> bgTrees{};
    std::array<std::array<engine::Sprite*, kRoundTreesPerPanel>, kPanelCount> roundTrees{};
    std::array<std::array<engine::Sprite*, kBranchTreesPerPanel>, kPanelCount> branchTrees{};
    std::array<std::array<engine::Sprite*, kMushroomsPerPanel>, kPanelCount> mushrooms{};
    std::array<engine::Sprite*, kPanelCount> roads{};
    std::array<engine::Sprite*, kPanelCount> grass{};
    std::array<engine::Sprite*, 4> stones{};
    // Pebble 1 is picked up and thrown; it lands as pebble 3 by the rocks. Pebble 2 stays put.
    std::array<engine::Sprite*, 3> pickStones{};

    // The cast, each with its blink timer.
    app::Character mowgli;
    app::Character bagheera;
    app::Character bhalu;
    app::Character kaa;
    // Carries the delayed sound of the thrown stone.
    engine::Sprite* soundTimer = nullptr;

  private:
    // --- set-up ---
    void buildForest();
    void buildStones();
    void buildCast();
    void StartOpening();

    // Kaa stirs: one "Random" move, then "Idle" in a loop, with a hiss.
    void KaaMoves();

    // --- opening moments ---
    void FriendsRest();
    void MowgliStrollsOff();

    // --- beat 1 moments ---
    void MowgliFindsKaa();
    void KaaStirs();
    void KaaKnowsTheJungle();
    void KaaCastsHerSpell();
    void KaaShowsThePast();
    void KaaTellsOfTheFather();
    void KaaTellsOfTheRevenge();
    void KaaFallsSilent();

    // --- beat 2 moments ---
    void CompanionsArrive();
    void CompanionsSettle();

    // --- beat 3 moments ---
    void MowgliThinksOfFire();
    void FireHurtTheTiger();
    void FireIsAWeapon();
    void MowgliCannotMakeFire();
    void MowgliIsCross();
    void SparksFly();
    void MowgliMakesHisPlan();
    void MowgliThrowsTheStone();
};

}  // namespace episodes
