// Episode 5, first scene, the trap (t = 0 to 75.6 s): Mowgli walks in, digs the pit, strikes
// sparks until the torch catches and waits with it; Sherkhan comes and threatens, and Mowgli
// answers. Times are seconds since the end of the set-up.
#include "engine/Director.h"
#include "episodes/episode5/MowgliTrapToKillSherkhan.h"

namespace episodes {

using namespace engine;

// ---------------------------------------------------------------------------------------------
// Beat 1 (0 s): the walk in, the pit and the fire.

void MowgliTrapToKillSherkhan::MowgliWalk() {
    mowgli->runAction(act::sequence({
        act::moveTo(9.1, {674, 100}),
        act::call([this]() { MowgliDigsThePit(); }),
        act::moments({
            {2, [this]() { MowgliGetsReady(); }},
            {5.3, [this]() { MowgliMakesATorch(); }},
            {7.8, [this]() { MowgliNeedsASpark(); }},
            {1.1, [this]() { MowgliStrikesSparks(); }},
            {4.7, [this]() { TorchCatches(); }},
            {4.7, [this]() { MowgliWalkWithFalmbeau(); }},
        }),
    }));
}

// The pit is there, with its sound, 2.7 s into the digging.
void MowgliTrapToKillSherkhan::MowgliDigsThePit() {
    mowgli->clearTracks();
    mowgli->setAnimation(0, "Ep_5_Flam_Idle", false);
    mowgli->addAnimation(0, "Ep_5_Flam_put", false, 0);
    mowgli->addAnimation(0, "Ep_5_Idle", true, 0);
    hole->runAction(act::sequence({
        act::wait(2.7),
        act::show(),
        act::call([this]() { PlayEffect("NEW_put.mp3"); }),
    }));
}

void MowgliTrapToKillSherkhan::MowgliGetsReady() {
    ShowLine(2);
}

void MowgliTrapToKillSherkhan::MowgliMakesATorch() {
    ShowLine(3);
}

void MowgliTrapToKillSherkhan::MowgliNeedsASpark() {
    ShowLine(4);
}

// Three rubs of the stones, then the fire loop, which runs until the hand-off.
void MowgliTrapToKillSherkhan::MowgliStrikesSparks() {
    mowgli->setAnimation(0, "Ep_5_Stone_Pick", false);
    for (int k = 0; k < 3; ++k) mowgli->addAnimation(0, "Ep_5_Stone_Spark", false, 0);
    mowgli->addAnimation(0, "Ep_5_Stone_Spark_Flambeau", false, 0);
    pickStones[0]->runAction(act::sequence({act::wait(0.6), act::hide()}));
    auto rub = [this]() { PlayEffect("StoneRub.mp3"); };
    soundTimer->runAction(act::moments({
        {2, rub},
        {2, rub},
        {1.8, rub},
        {1, []() { Director::get()->audio().playEffect("Fire.mp3", true); }},
    }));
}

void MowgliTrapToKillSherkhan::TorchCatches() {
    ShowLine(5);
}

// ---------------------------------------------------------------------------------------------
// Beat 2 (34.7 s): the torch.

void MowgliTrapToKillSherkhan::MowgliWalkWithFalmbeau() {
    mowgli->clearTracks();
    mowgli->setAnimation(0, "Ep_5_Flambeau_Pick", false);
    mowgli->addAnimation(0, "Ep_5_Walk_flambeau", true, 0);
    mowgli->runAction(act::sequence({
        act::wait(1.7),
        act::moveTo(1.5, {450, 110}),
        // He now faces right, towards where the tiger will come from.
        act::scaleTo(0, 0.4f),
        act::call([this]() { MowgliHoldsTheTorch(); }),
    }));
    FireIsHis();
    narrationLabel->runAction(act::moments({
        {4.5, [this]() { MowgliWaitsForTheTiger(); }},
        {7, [this]() { SherkhanCome(); }},
    }));
}

void MowgliTrapToKillSherkhan::MowgliHoldsTheTorch() {
    mowgli->clearTracks();
    mowgli->setAnimation(0, "Ep_5_Flambeau_Idle", true);
}

void MowgliTrapToKillSherkhan::FireIsHis() {
    ShowLine(6);
}

void MowgliTrapToKillSherkhan::MowgliWaitsForTheTiger() {
    ShowLine(7);
}

// ---------------------------------------------------------------------------------------------
// Beat 3 (46.2 s): the tiger.

void MowgliTrapToKillSherkhan::SherkhanCome() {
    ShowLine(8);
    sherkhan.node->runAction(act::sequence({
        act::moveTo(5, {1100, 84}),
        act::call([this]() { SherkhanRoars(); }),
        act::moments({
            {20.4, [this]() { MowgliAnswers(); }},
            {4, [this]() { MowgliStartsToClimb(); }},
            {1.5, [this]() { SherkhanProwls(); }},
        }),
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
    narrationLabel->runAction(act::moments({
        {1.8, [this]() { SherkhanHasWaited(); }},
        {5, [this]() { SherkhanSaysHeIsAlone(); }},
        {2.8, [this]() { SherkhanMocks(); }},
        {2.3, [this]() { SherkhanSaysNobodyComes(); }},
        {2.6, [this]() { SherkhanThreatens(); }},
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

}  // namespace episodes
