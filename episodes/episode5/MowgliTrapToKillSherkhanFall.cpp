// Episode 5, first scene, the climb and the fall (t = 75.6 to 138.5 s): Mowgli climbs the dead
// tree while the set scrolls and the tiger follows, leaps onto the trunk and roars; the torch
// drops into the pit and the flames rise, Mowgli swings away on the vine, the rotten branch breaks
// under the tiger and he falls into the fire; then the hand-off.
#include "engine/Director.h"
#include "episodes/episode5/MowgliTrapToKillSherkhan.h"

namespace episodes {

using namespace engine;

// ---------------------------------------------------------------------------------------------
// Beat 4 (75.6 s): the climb.

void MowgliTrapToKillSherkhan::MowgliClimbOnTree() {
    narrationLabel->runAction(act::moments({
        {2, [this]() { MowgliLeadsTheTiger(); }},
        {7.8, [this]() { MowgliClimbsTheTrunk(); }},
        {7, [this]() { MowgliDaresTheTiger(); }},
        {6.5, [this]() { SherkhanGrowls(); }},
        {6, [this]() { MowgliThrowFlambeau(); }},
        {11.3, [this]() { MowgliJump(); }},
        {0.5, [this]() { SherkhanJumpToKill(); }},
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
    roadStrip.worldLayer->runAction(act::sequence({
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

// ---------------------------------------------------------------------------------------------
// Beat 5 (98.9 s): the tiger on the trunk.

void MowgliTrapToKillSherkhan::SherkhanJumpNRoar() {
    sherkhan.blink->stopAllActions();
    sherkhan.node->setRotation(30);
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Run", false);
    sherkhan.node->runAction(act::sequence({
        act::spawn({act::moveTo(1, {289, 355}), act::scaleTo(1, -0.7f, 0.7f)}),
        act::call([this]() { SherkhanRoarsOnTheTrunk(); }),
        act::wait(6.5),
        act::call([this]() { RoarEnds(); }),
    }));
}

void MowgliTrapToKillSherkhan::SherkhanRoarsOnTheTrunk() {
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Roar_1", false);
    sherkhan.node->addAnimation(0, "Roar_2", false, 0);
    sherkhan.node->addAnimation(0, "Roar_1", false, 0);
    sherkhan.node->addAnimation(0, "Idle", true, 0);
    loopEffectId =
        static_cast<unsigned int>(Director::get()->audio().playEffect("lion_roar.mp3", true));
}

void MowgliTrapToKillSherkhan::RoarEnds() {
    Director::get()->audio().stopEffect(static_cast<int>(loopEffectId));
}

// ---------------------------------------------------------------------------------------------
// Beat 6 (104.9 s): the torch falls; the hand-off at 138.5 s.

void MowgliTrapToKillSherkhan::MowgliThrowFlambeau() {
    ShowLine(19);
    narrationLabel->runAction(act::moments({
        {10.5, [this]() { TigerSprings(); }},
        {2.4, [this]() { MowgliGrabsTheVine(); }},
        {5.3, [this]() { BranchBreaksUnderTheTiger(); }},
        {10.7, [this]() { MowgliGetsAway(); }},
        {4.7, [this]() { HandOff(); }},
    }));
    mowgli->runAction(act::moments({
        {4.7, [this]() { MowgliDropsTheTorch(); }},
        {1.5, [this]() { PitCatchesFire(); }},
    }));
}

void MowgliTrapToKillSherkhan::MowgliDropsTheTorch() {
    mowgli->clearTracks();
    mowgli->setAnimation(0, "Ep_5_Flambeau_Throw", false);
    mowgli->addAnimation(0, "Ep_5_Idle_Jumppose", true, 0);
}

// The flames, already flickering unseen, fade in: fully there at 120.7 s.
void MowgliTrapToKillSherkhan::PitCatchesFire() {
    for (Sprite* fire : fires) {
        fire->runAction(act::sequence({act::fadeTo(6.6, 75), act::fadeTo(3, 255)}));
    }
}

void MowgliTrapToKillSherkhan::TigerSprings() {
    ShowLine(20);
}

void MowgliTrapToKillSherkhan::MowgliGrabsTheVine() {
    ShowLine(21);
}

void MowgliTrapToKillSherkhan::BranchBreaksUnderTheTiger() {
    ShowLine(22);
}

void MowgliTrapToKillSherkhan::MowgliGetsAway() {
    ShowLine(23);
}

// ---------------------------------------------------------------------------------------------
// Beats 7 and 8 (116.2 s, 116.7 s): the escape and the fall.

void MowgliTrapToKillSherkhan::MowgliJump() {
    hangingBranch->setVisible(false);
    mowgli->setVisible(false);
    mowgliJump->setVisible(true);
    mowgliJump->clearTracks();
    mowgliJump->setAnimation(0, "Ep_5_Idle_To_Jump", false);
    mowgliJump->addAnimation(0, "Ep_5_Jump_Branches", false, 0);
    for (int k = 0; k < 5; ++k) mowgliJump->addAnimation(0, "Ep_5_Jump_Branches_Flip", false, 0);
    mowgliJump->addAnimation(0, "Ep_5_Jump_Branches_Going_Up", false, 0);
    for (int k = 0; k < 2; ++k) mowgliJump->addAnimation(0, "Ep_5_End", false, 0);
}

void MowgliTrapToKillSherkhan::SherkhanJumpToKill() {
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Jump_on_Mowgli", false);
    sherkhan.node->addAnimation(0, "Idle", true, 0);
    sherkhan.node->runAction(act::sequence({
        act::scaleTo(1, -0.5f, 0.5f),
        act::call([this]() { BranchCracks(); }),
        act::moveTo(0, {-180, 575}),
        act::spawn({
            act::rotateTo(0.4, -50),
            act::moveBy(0.7, {0, -180}),
            act::scaleTo(0.7, -0.7f, -0.7f),
        }),
        act::scaleTo(0, -0.7f, -0.7f),
        act::call([this]() { SherkhanFalls(); }),
        act::wait(2),
        act::moveBy(5, {0, -300}),
    }));
}

// The branch breaks away under the tiger; the flames, the near road and grass, the mushrooms of
// the pit's panel and Mowgli now draw over the falling tiger.
void MowgliTrapToKillSherkhan::BranchCracks() {
    PlayEffect("broken.mp3");
    dryBranch->runAction(act::sequence({act::rotateTo(0.3, -50), act::moveBy(0.5, {0, -500})}));
    for (Sprite* fire : fires) fire->setGlobalZOrder(1);
    roads[1]->setGlobalZOrder(1);
    grass[1]->setGlobalZOrder(1);
    for (int k = 8; k < kMushroomCount; ++k) mushrooms[k]->setGlobalZOrder(1);
    mowgli->setGlobalZOrder(1);
}

void MowgliTrapToKillSherkhan::SherkhanFalls() {
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Run", true);
    sherkhan.node->runAction(act::rotateTo(1.5, 0));
}

}  // namespace episodes
