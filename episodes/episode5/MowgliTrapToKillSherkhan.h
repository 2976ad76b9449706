#pragma once
// Episode 5, first scene: Mowgli digs a pit, makes fire with a stone, lures Sherkhan after him
// onto a dead tree, drops the torch into the pit and escapes on a vine while the rotten branch
// breaks and the tiger falls into the flames. 138.5 s of timed beats; then the scene always goes
// on to AllAnimalsHappy. The level button is the only control.
//
// The forest is two panels on a world layer; Mowgli and Sherkhan stand on characterLayer, so that
// the climb can scroll the forest and the characters apart. A second Mowgli skeleton, for the
// jump, waits hidden on the scene layer. Eight beats, each started by a call-back of the one
// before: MowgliWalk, MowgliWalkWithFalmbeau, SherkhanCome, MowgliClimbOnTree, then (from the
// climb's narration sequence) SherkhanJumpNRoar, MowgliThrowFlambeau, MowgliJump and
// SherkhanJumpToKill; the narration sequence of MowgliThrowFlambeau makes the hand-off.
//
// The code is split by act: the set and cast (MowgliTrapToKillSherkhan.cpp), the pit, the torch
// and the tiger's threats (...Fire.cpp), and the climb and the fall (...Fall.cpp).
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

class MowgliTrapToKillSherkhan : public story::StoryScene {
  public:
    static constexpr int kPanelCount = 2;
    static constexpr int kRoundTreesPerPanel = 5;
    static constexpr int kBranchTreesPerPanel = 3;
    static constexpr int kMushroomCount = 16;

    MowgliTrapToKillSherkhan();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // --- beats, in the order the timeline runs them ---
    // 0 s: Mowgli walks in, digs the pit and strikes sparks until the torch catches.
    void MowgliWalk();
    // 34.7 s: he picks up the burning torch and waits.
    void MowgliWalkWithFalmbeau();
    // 46.2 s: the tiger comes, threatens, and Mowgli answers.
    void SherkhanCome();
    // 75.6 s: Mowgli climbs the dead tree while the set scrolls; the tiger follows.
    void MowgliClimbOnTree();
    // 98.9 s: the tiger leaps onto the trunk and roars.
    void SherkhanJumpNRoar();
    // 104.9 s: the torch falls and the pit catches fire; the hand-off 33.6 s later.
    void MowgliThrowFlambeau();
    // 116.2 s: Mowgli swings away on the vine.
    void MowgliJump();
    // 116.7 s: the tiger jumps, the branch breaks and he falls into the burning pit.
    void SherkhanJumpToKill();

    // The panel width U (trees, the dead tree, its branch, the flames) and the panel step S of
    // the road-level items and the vine.
    float panelWidth() const { return 276 + visibleSize.width; }
    float panelStep() const { return panelWidth() + roadStrip.panelExtra; }

    // The forest: the road-level items and the vine S apart on the world layer, the trees on the
    // same layer U apart.
    story::PanelStrip roadStrip;
    story::PanelStrip treeStrip;
    engine::Sprite* background = nullptr;
    engine::Layer* characterLayer = nullptr;
    std::array<engine::Sprite*, kPanelCount> bgTrees{};
    std::array<std::array<engine::Sprite*, kRoundTreesPerPanel>, kPanelCount> roundTrees{};
    std::array<std::array<engine::Sprite*, kBranchTreesPerPanel>, kPanelCount> branchTrees{};
    std::array<engine::Sprite*, kMushroomCount> mushrooms{};
    std::array<engine::Sprite*, kPanelCount> roads{};
    std::array<engine::Sprite*, kPanelCount> grass{};
    engine::Sprite* bigDryTree = nullptr;
    engine::Sprite* dryBranch = nullptr;
    std::array<engine::Sprite*, 2> fires{};
    engine::Sprite* stone = nullptr;
    // The pebble Mowgli strikes sparks with, and a second one that is never seen.
    std::array<engine::Sprite*, 2> pickStones{};
    engine::Sprite* hole = nullptr;
    engine::Sprite* hangingBranch = nullptr;

    skel::SkeletonNode* mowgli = nullptr;
    skel::SkeletonNode* mowgliJump = nullptr;
    app::Character sherkhan;
    // Carries the timed sounds of the fire-making.
    engine::Sprite* soundTimer = nullptr;
    // The looping roar, stopped by its id 6.5 s after it starts (0 while none was played).
    unsigned int loopEffectId = 0;

  private:
    // --- set-up ---
    void buildTrees();
    void buildDeadTreeAndFlames();
    void buildGround();
    void buildCast();

    // --- MowgliWalk moments ---
    void MowgliDigsThePit();
    void MowgliGetsReady();
    void MowgliMakesATorch();
    void MowgliNeedsASpark();
    void MowgliStrikesSparks();
    void TorchCatches();

    // --- MowgliWalkWithFalmbeau moments ---
    void MowgliHoldsTheTorch();
    void FireIsHis();
    void MowgliWaitsForTheTiger();

    // --- SherkhanCome moments ---
    void SherkhanRoars();
    void SherkhanHasWaited();
    void SherkhanSaysHeIsAlone();
    void SherkhanMocks();
    void SherkhanSaysNobodyComes();
    void SherkhanThreatens();
    void MowgliAnswers();
    void MowgliStartsToClimb();
    void SherkhanProwls();
    void SherkhanRests();

    // --- MowgliClimbOnTree moments ---
    void MowgliLeadsTheTiger();
    void MowgliClimbsTheTrunk();
    void MowgliDaresTheTiger();
    void SherkhanGrowls();
    void MowgliReachesTheTrunk();
    void MowgliStandsOnTheBranch();

    // --- SherkhanJumpNRoar moments ---
    void SherkhanRoarsOnTheTrunk();
    void RoarEnds();

    // --- MowgliThrowFlambeau moments ---
    void MowgliDropsTheTorch();
    void PitCatchesFire();
    void TigerSprings();
    void MowgliGrabsTheVine();
    void BranchBreaksUnderTheTiger();
    void MowgliGetsAway();

    // --- SherkhanJumpToKill moments ---
    void BranchCracks();
    void SherkhanFalls();
};

}  // namespace episodes
