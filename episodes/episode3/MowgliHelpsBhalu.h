#pragma once
// Episode 3, first scene: Mowgli and Bagheera walk through the jungle and meet Baloo; Bagheera
// goes ahead, Mowgli knocks down a honeycomb for Baloo and goes to the river, and the monkeys in
// the trees carry him off while Bagheera and Baloo search for him. Then the scene always goes on
// to the temple.
//
// The jungle is a strip of seven panels on a world layer, which moves to scroll it; Mowgli and
// Bagheera stand on the scene layer and keep their screen places while it moves. The timeline
// runs by itself in four beats, each started by the last call-back of the one before:
// MowgliBagheeraWalk, BreakHoneyComb, BhaluEatsHoney, MonkeyThrowMowgli; the last one's
// sequence on the scene layer makes the hand-off. Beside it the monkeys clap at random
// (MonkeyRandomAnim, every 1.6 s) and, in the last beat, pass Mowgli from one to the next
// (MonkeyCatchMowgli). The level button is the scene's only control.
//
// The code is split by act: the set and cast (MowgliHelpsBhalu.cpp), the walk and the honeycomb
// (...Walk.cpp), and the search and the kidnapping (...Search.cpp).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/Cast.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "story/PanelStrip.h"
#include "story/StoryScene.h"

namespace episodes {

class MowgliHelpsBhalu : public story::StoryScene {
  public:
    static constexpr int kPanelCount = 7;
    static constexpr int kMonkeyCount = 10;

    MowgliHelpsBhalu();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // Beat 1 (0 s): the walk while the jungle scrolls, the meeting with Baloo, his complaint
    // and Mowgli's promise.
    void MowgliBagheeraWalk();
    // Beat 2 (59.9 s): Mowgli knocks the honeycomb down with the stick.
    void BreakHoneyComb();
    // Beat 3 (74.9 s): Baloo eats, Mowgli goes to the river, Bagheera comes back and asks.
    void BhaluEatsHoney();
    // Beat 4 (122.5 s): the search; the monkeys carry Mowgli off; the hand-off 28.5 s later.
    void MonkeyThrowMowgli();
    // One pass of Mowgli from monkeys[catchIndex] to monkeys[catchIndex + 1]; the catching
    // monkey's call-back makes the next pass a second later.
    void MonkeyCatchMowgli();
    // The random clap, every 1.6 s: always one draw; no clap for the monkey holding Mowgli nor
    // while the previous clap's 1.6 s mark on `background` runs.
    void MonkeyRandomAnim();

    // The panel width U: the broad trees, honeycombs, monkeys, bees, Baloo and the stick are
    // placed with it on both profiles; the panels themselves are U + panels.panelExtra apart.
    float panelWidth() const { return 276 + visibleSize.width; }

    engine::Sprite* background = nullptr;
    // The jungle: its world layer, the panel count and the extra panel distance of the wide
    // profile.
    story::PanelStrip panels;

    // The set, by kind; broad trees and broad-tree branches per panel, honeycombs per row.
    std::vector<engine::Sprite*> backdropTrees;
    std::vector<engine::Sprite*> roundTrees;
    std::vector<engine::Sprite*> branchTrees;
    std::vector<engine::Sprite*> broadTrees;
    engine::Sprite* extraBroadTree = nullptr;
    std::vector<engine::Sprite*> broadTreeBranches;
    std::vector<engine::Sprite*> honeyCombPictures;
    std::vector<engine::Sprite*> roads;
    std::vector<engine::Sprite*> grassStrips;
    std::vector<engine::Sprite*> mushrooms;
    engine::Sprite* stick = nullptr;

    app::Character mowgli;
    app::Character bagheera;
    app::Character bhalu;
    std::array<skel::SkeletonNode*, kMonkeyCount> monkeys{};
    skel::SkeletonNode* hangingMonkey = nullptr;
    skel::SkeletonNode* dancingMonkey = nullptr;
    skel::SkeletonNode* clappingMonkey = nullptr;
    skel::SkeletonNode* fallingComb = nullptr;
    std::array<skel::SkeletonNode*, 3> hangingCombs{};
    std::array<std::array<skel::SkeletonNode*, 3>, 2> bees{};

    engine::Sprite* soundTimer = nullptr;
    int eatingSoundId = 0;
    // The monkey holding Mowgli while the monkeys pass him on; never reset.
    int catchIndex = 0;

  private:
    // --- set-up ---
    void buildTrees();
    void buildHoneyCombs();
    void buildGround();
    void buildMonkeys();
    void buildCast();

    // --- beat 1 moments ---
    void OpeningLineEnds();
    void TheyMeetBaloo();
    void BagheeraStops();
    void BagheeraAsksBaloo();
    void BagheeraGoesAhead();
    void BagheeraTurnsBack();
    void MowgliStops();
    void BalooAgrees();
    void BalooComplains();
    void BalooIsHungry();
    void BalooCannotClimb();
    void BalooHasTried();
    void MowgliPromises();
    void MowgliLooksForStick();
    void MowgliWalksToStick();
    void MowgliReachesStick();

    // --- beat 2 moments ---
    void MowgliHitsComb();
    void MowgliThrowsStick();
    void CombFalls();
    void CombBreaks();

    // --- beat 3 moments ---
    void EatingSoundStarts();
    void EatingSoundStops();
    void MowgliGoesToRiver();
    void BalooSitsUp();
    void BagheeraReturns();
    void BagheeraAsksForMowgli();
    void BalooAnswers();
    void BalooFinishes();

    // --- beat 4 moments ---
    void HangingMonkeyThrows();
    void PairRunsAfterMonkeys();
    void MonkeyTakesMowgli(int monkey);
    void MonkeyPassesMowgliOn(int monkey);
};

}  // namespace episodes
