#pragma once
// Episode 3, second scene: the monkeys have brought Mowgli to an old temple, where their king
// asks him for the secret of fire. Baloo comes in and distracts the band while Mowgli creeps
// over to Bagheera; the two leave at the left, Baloo at the right, and episode 3 ends.
//
// One fixed picture (no scrolling). The narration sequence on narrationLabel carries the
// questioning and starts BhaluCome; the Monkey King's call-back starts BagheeraCome; Mowgli's
// last call-back starts BhaluGo, whose walk ends in the hand-off. Beside it eleven endless loops
// on `background` give the monkeys random moves (MonkeyRandAnim). The level button is the
// scene's only control.
#include <array>
#include <memory>
#include <string>

#include "app/Cast.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "story/StoryScene.h"

namespace episodes {

class TempleView : public story::StoryScene {
  public:
    static constexpr int kMonkeyCount = 11;

    TempleView();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // One random move of monkey k, called from its endless loop: a monkey that runs an action
    // is set to "Idle" and left; otherwise its blink cycle ends, a move 0..4 is drawn and the
    // monkey kept busy for 1.8 s.
    void MonkeyRandAnim(int k);
    // Baloo walks in (47.4 s) and draws the monkeys' eyes.
    void BhaluCome();
    // The first seven monkeys calm down; Bagheera comes for Mowgli and both leave (56.6 s).
    void BagheeraCome();
    // Baloo turns and walks out at the right (76.1 s); then the end of the episode.
    void BhaluGo();

    engine::Sprite* background = nullptr;
    std::array<engine::Sprite*, 2> roundTrees{};
    std::array<engine::Sprite*, 2> branchTrees{};
    engine::Sprite* floor = nullptr;
    engine::Sprite* temple = nullptr;
    std::array<engine::Sprite*, 4> pillars{};
    std::array<engine::Sprite*, 2> templeTrees{};

    // The cast, each with its blink timer.
    app::Character bagheera;
    app::Character mowgli;
    app::Character bhalu;
    app::Character monkeyKing;
    std::array<app::Character, kMonkeyCount> monkeys{};
    // Pushes the nodes at the side edges further out on the wide profile.
    float sideShift = 0;

  private:
    // --- set-up ---
    void buildTemple();
    void buildMonkeys();
    void buildCast();
    void StartMonkeyLoops();

    // --- narration moments ---
    void MonkeysBringMowgli();
    void MowgliIsTrapped();
    void MowgliMeetsTheKing();
    void KingSpeaks();
    void KingWantsToRule();
    void MowgliAnswers();
    void MowgliCannotTell();
    void MowgliGrewUpWithWolves();
    void FriendsMakeAPlan();

    // --- rescue moments ---
    void BagheeraWaitsForMowgli();
    void BagheeraTurnsToGo();
    void MowgliCreepsAway();
    void MowgliReachesBagheera();
    void EndOfEpisode();
};

}  // namespace episodes
