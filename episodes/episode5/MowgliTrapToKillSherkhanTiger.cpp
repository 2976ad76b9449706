// Episode 5, first scene, the tiger and the climb (t = 46.2 to 98.9 s): Sherkhan comes and
// threatens, Mowgli answers and climbs the dead tree while the set scrolls, and the tiger follows.
#include "episodes/episode5/MowgliTrapToKillSherkhan.h"

namespace episodes {

using namespace engine;

// ---------------------------------------------------------------------------------------------
// Beat 3 (46.2 s): the tiger.

void MowgliTrapToKillSherkhan::SherkhanCome() {
    ShowLine(8);
    sherkhan.node->runAction(act::sequence({
        act::moveTo(5, {1100, 84}),
        act::call([this]() { SherkhanRoars(); }),
        act::wait(20.4),
        act::call([this]() { MowgliAnswers(); }),
        act::wait(4),
        act::call([this]() { MowgliStartsToClimb(); }),
        act::wait(1.5),
        act::call([this]() { SherkhanProwls(); }),
        act::moveTo(11, {600, 112}),
        act::call([this]() { SherkhanRests(); }),
    }));
}

// The blink timer is stopped before each of the tiger's own animations, so that its next turn
// does not wipe them.
void MowgliTrapToKillSherkhan::SherkhanRoars() {
    sherkhan.blink->stopAllActions();
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Roar_1", false);
    sherkhan.node->addAnimation(0, "Talk_1", true, 0);
    PlayEffect("lion_roar.mp3");
    // Each threat's line may end before the next begins (its end hides the portrait), so every
    // threat shows the portrait again.
    narrationLabel->runAction(act::sequence({
        act::wait(1.8),
        act::call([this]() { SherkhanHasWaited(); }),
        act::wait(5),
        act::call([this]() { SherkhanSaysHeIsAlone(); }),
        act::wait(2.8),
        act::call([this]() { SherkhanMocks(); }),
        act::wait(2.3),
        act::call([this]() { SherkhanSaysNobodyComes(); }),
        act::wait(2.6),
        act::call([this]() { SherkhanThreatens(); }),
    }));
}

void MowgliTrapToKillSherkhan::SherkhanHasWaited() {
    ShowPortrait("Narrator_Sherkhan.png");
    ShowLine(9);
}

void MowgliTrapToKillSherkhan::SherkhanSaysHeIsAlone() {
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Talk_2", true);
    ShowPortraitAgain();
    ShowLine(10);
}

void MowgliTrapToKillSherkhan::SherkhanMocks() {
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Talk_1", true);
    ShowPortraitAgain();
    ShowLine(11);
}

void MowgliTrapToKillSherkhan::SherkhanSaysNobodyComes() {
    ShowPortraitAgain();
    ShowLine(12);
}

void MowgliTrapToKillSherkhan::SherkhanThreatens() {
    ShowPortraitAgain();
    ShowLine(13);
}

void MowgliTrapToKillSherkhan::MowgliAnswers() {
    ShowPortrait("Narrator_Mowgli.png");
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Idle", true);
    PlayVoice("Episode5_Part2.mp3");
    ShowLine(14);
}

// The answer is cut short: its last letter (due 0.03 s later) and its end check find an empty
// label and do nothing.
void MowgliTrapToKillSherkhan::MowgliStartsToClimb() {
    HidePortrait();
    ClearNarration();
    MowgliClimbOnTree();
}

void MowgliTrapToKillSherkhan::SherkhanProwls() {
    app::EyeBlink(sherkhan, "Walk", "Walk_EB", 1.6f);
}

void MowgliTrapToKillSherkhan::SherkhanRests() {
    sherkhan.blink->stopAllActions();
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Idle", true);
}

// ---------------------------------------------------------------------------------------------
// Beat 4 (75.6 s): the climb.

void MowgliTrapToKillSherkhan::MowgliClimbOnTree() {
    narrationLabel->runAction(act::sequence({
        act::wait(2),
        act::call([this]() { MowgliLeadsTheTiger(); }),
        act::wait(7.8),
        act::call([this]() { MowgliClimbsTheTrunk(); }),
        act::wait(7),
        act::call([this]() { MowgliDaresTheTiger(); }),
        act::wait(6.5),
        act::call([this]() { SherkhanGrowls(); }),
        act::wait(6),
        act::call([this]() { MowgliThrowFlambeau(); }),
        act::wait(11.3),
        act::call([this]() { MowgliJump(); }),
        act::wait(0.5),
        act::call([this]() { SherkhanJumpToKill(); }),
    }));

    // Facing left again, he walks to the trunk and climbs it while he grows smaller (further up
    // and away), then turns right on the branch.
    mowgli->clearTracks();
    mowgli->setAnimation(0, "Ep_5_Walk_flambeau", true);
    mowgli->setScale(-0.4f, 0.4f);
    mowgli->runAction(act::sequence({
        act::moveTo(1.5, {350, 110}),
        act::moveTo(3.5, {350, 168}),
        act::call([this]() { MowgliReachesTheTrunk(); }),
        act::spawn({
            act::sequence({
                act::moveTo(2, {330, 323}),
                act::moveTo(1, {275, 390}),
                act::moveTo(1.5, {94, 491}),
                act::moveTo(1.5, {-60, 502}),
            }),
            act::scaleTo(6, -0.28f, 0.28f),
        }),
        act::call([this]() { MowgliStandsOnTheBranch(); }),
        act::scaleTo(0, 0.28f),
    }));
    worldLayer->runAction(act::sequence({
        act::wait(1.5),
        act::moveBy(5, {650, 0}),
        act::moveBy(6, {550, 0}),
    }));
    characterLayer->runAction(act::sequence({
        act::wait(6.5),
        act::moveBy(6, {550, 0}),
    }));
}

void MowgliTrapToKillSherkhan::MowgliReachesTheTrunk() {
    mowgli->setAnimation(0, "Ep_5_Walk_flambeau_To_ontree", false);
    mowgli->addAnimation(0, "Ep_5_Walk_flambeau_Ontree", true, 0);
}

void MowgliTrapToKillSherkhan::MowgliStandsOnTheBranch() {
    mowgli->clearTracks();
    mowgli->setAnimation(0, "Ep_5_Flambeau_Idle", true);
}

void MowgliTrapToKillSherkhan::MowgliLeadsTheTiger() {
    ShowLine(15);
}

void MowgliTrapToKillSherkhan::MowgliClimbsTheTrunk() {
    ShowLine(16);
}

void MowgliTrapToKillSherkhan::MowgliDaresTheTiger() {
    ShowLine(17);
}

void MowgliTrapToKillSherkhan::SherkhanGrowls() {
    SherkhanJumpNRoar();
    ShowLine(18);
}

}  // namespace episodes
