// Episode 5, first scene, the pit and the torch (t = 0 to 46.2 s): Mowgli walks in, digs the pit,
// strikes sparks until the torch catches, picks it up and waits for the tiger. Times are seconds
// since the end of the set-up.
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
        act::wait(2),
        act::call([this]() { MowgliGetsReady(); }),
        act::wait(5.3),
        act::call([this]() { MowgliMakesATorch(); }),
        act::wait(7.8),
        act::call([this]() { MowgliNeedsASpark(); }),
        act::wait(1.1),
        act::call([this]() { MowgliStrikesSparks(); }),
        act::wait(4.7),
        act::call([this]() { TorchCatches(); }),
        act::wait(4.7),
        act::call([this]() { MowgliWalkWithFalmbeau(); }),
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
    soundTimer->runAction(act::sequence({
        act::wait(2),
        act::call(rub),
        act::wait(2),
        act::call(rub),
        act::wait(1.8),
        act::call(rub),
        act::wait(1),
        act::call([]() { Director::get()->audio().playEffect("Fire.mp3", true); }),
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
    narrationLabel->runAction(act::sequence({
        act::wait(4.5),
        act::call([this]() { MowgliWaitsForTheTiger(); }),
        act::wait(7),
        act::call([this]() { SherkhanCome(); }),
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

}  // namespace episodes
