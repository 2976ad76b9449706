// Episode 3, first scene, the walk and the honeycomb (t = 0 to 74.9 s): Mowgli and Bagheera walk
// through the scrolling jungle and meet Baloo, who is hungry and cannot climb; Mowgli promises
// help, finds a stick and knocks the honeycomb down. Times are seconds since the end of the set-up.
#include "app/Globals.h"
#include "episodes/episode3/MowgliHelpsBhalu.h"

namespace episodes {

using namespace engine;

// ---------------------------------------------------------------------------------------------
// Beat 1 (0 s): the walk and the meeting with Baloo.

void MowgliHelpsBhalu::OpeningLineEnds() {
    ClearNarration();
}

void MowgliHelpsBhalu::MowgliBagheeraWalk() {
    const float u = panelWidth();
    narrationLabel->runAction(
        act::sequence({act::wait(10.5), act::call([this]() { TheyMeetBaloo(); })}));
    // The jungle scrolls right by two panel widths: Baloo comes into view.
    panels.worldLayer->runAction(act::moveTo(15, {2 * u, 0}));
    bagheera.node->runAction(act::sequence({
        act::moveTo(15, {567, 110}),
        act::call([this]() { BagheeraStops(); }),
        act::wait(2.5),
        act::call([this]() { BagheeraAsksBaloo(); }),
        act::wait(13.2),
        act::call([this]() { BagheeraGoesAhead(); }),
        act::moveTo(7, {app::i5Width + 1300, 60}),
        act::call([this]() { BagheeraTurnsBack(); }),
    }));
    mowgli.node->runAction(act::sequence({
        act::moveTo(15, {530, 90}),
        act::call([this]() { MowgliStops(); }),
        act::moments({
            {15, [this]() { BalooAgrees(); }},
            {7.5, [this]() { BalooComplains(); }},
            {14, [this]() { MowgliPromises(); }},
            {4.4, [this]() { MowgliLooksForStick(); }},
            {1, [this]() { MowgliWalksToStick(); }},
        }),
        act::moveTo(1, {491, 95}),
        act::call([this]() { MowgliReachesStick(); }),
        act::wait(2),
        act::call([this]() { BreakHoneyComb(); }),
    }));
}

void MowgliHelpsBhalu::TheyMeetBaloo() {
    ShowLine(2);
}

void MowgliHelpsBhalu::BagheeraStops() {
    app::EyeBlink(bagheera, "Idle", "Idle_EB", 1.7f);
}

void MowgliHelpsBhalu::BagheeraAsksBaloo() {
    ShowLine(3);
}

void MowgliHelpsBhalu::BagheeraGoesAhead() {
    // Facing right, he walks out at the right edge.
    bagheera.node->setScale(1);
    app::EyeBlink(bagheera, "Walk", "Walk_EB", 1.4f);
}

void MowgliHelpsBhalu::BagheeraTurnsBack() {
    bagheera.node->setScale(-1, 1);
}

void MowgliHelpsBhalu::MowgliStops() {
    app::EyeBlink(mowgli, "Idle", "Idle_EB", 1.4f);
}

void MowgliHelpsBhalu::BalooAgrees() {
    ShowLine(4);
}

void MowgliHelpsBhalu::BalooComplains() {
    ShowPortrait("Narrator_Bhalu.png");
    // Each line's end hides the portrait, so lines 6 and 7 show it again.
    narrationLabel->runAction(act::sequence({
        act::call([this]() { BalooIsHungry(); }),
        act::wait(3),
        act::call([this]() { BalooCannotClimb(); }),
        act::wait(6.5),
        act::call([this]() { BalooHasTried(); }),
    }));
    bhalu.node->clearTracks();
    bhalu.node->setAnimation(0, "Sit_Talk_1", false);
    bhalu.node->addAnimation(0, "Sit_Talk_2", false);
    bhalu.node->addAnimation(0, "Sit_Talk_1", true);
}

void MowgliHelpsBhalu::BalooIsHungry() {
    PlayVoice("Episode3_Part1_1.mp3");
    ShowLine(5);
}

void MowgliHelpsBhalu::BalooCannotClimb() {
    ShowPortraitAgain();
    PlayVoice("Episode3_Part1_2.mp3");
    ShowLine(6);
}

void MowgliHelpsBhalu::BalooHasTried() {
    ShowPortraitAgain();
    ShowLine(7);
}

void MowgliHelpsBhalu::MowgliPromises() {
    bhalu.node->setAnimation(0, "Sit_Idle", true);
    ShowPortrait("Narrator_Mowgli.png");
    ShowLine(8);
    // The blink cycle would wipe the talk at its next turn.
    mowgli.blink->stopAllActions();
    mowgli.node->clearTracks();
    mowgli.node->setAnimation(0, "Talk_2", true);
}

void MowgliHelpsBhalu::MowgliLooksForStick() {
    HidePortrait();
    ShowLine(9);
    app::EyeBlink(mowgli, "Idle", "Idle_EB", 1.4f);
}

void MowgliHelpsBhalu::MowgliWalksToStick() {
    app::EyeBlink(mowgli, "Walk", "Walk_EB", 1);
}

void MowgliHelpsBhalu::MowgliReachesStick() {
    app::EyeBlink(mowgli, "Idle", "Idle_EB", 1.4f);
}

// ---------------------------------------------------------------------------------------------
// Beat 2 (59.9 s): the honeycomb.

void MowgliHelpsBhalu::BreakHoneyComb() {
    mowgli.blink->stopAllActions();
    mowgli.node->setAnimation(0, "Stick_Pick", false);
    mowgli.node->addAnimation(0, "Stick_Idle", false);
    mowgli.node->addAnimation(0, "Walk_With_Stick", true);

    narrationLabel->runAction(act::moments({
        {0.5, [this]() { ShowLine(10); }},
        {6.5, [this]() { ShowLine(11); }},
    }));
    mowgli.node->runAction(act::sequence({
        act::wait(3.6),
        act::moveTo(2, {345, 108}),
        act::call([this]() { MowgliHitsComb(); }),
        act::wait(7.4),
        act::call([this]() { MowgliThrowsStick(); }),
    }));
    // The stick on the ground goes when Mowgli picks it up.
    stick->runAction(act::sequence({act::wait(0.5), act::hide()}));

    fallingComb->clearTracks();
    fallingComb->setAnimation(0, "Idle_1", false);
    fallingComb->addAnimation(0, "Idle_2", false);
    fallingComb->addAnimation(0, "Idle_3", true);
    fallingComb->runAction(act::moments({
        {9, [this]() { CombFalls(); }},
        {3, [this]() { CombBreaks(); }},
        {3, [this]() { BhaluEatsHoney(); }},
    }));
}

void MowgliHelpsBhalu::MowgliHitsComb() {
    mowgli.node->clearTracks();
    mowgli.node->setAnimation(0, "Stick_Hit", true);
    auto hit = [this]() { PlayEffect("Hitting.mp3"); };
    soundTimer->runAction(act::moments({
        {1, hit},
        {1.4, hit},
        {1.8, hit},
        {2, hit},
    }));
}

void MowgliHelpsBhalu::MowgliThrowsStick() {
    PlayEffect("throwing.mp3");
    mowgli.node->setAnimation(0, "Stick_Throw", false);
    mowgli.node->addAnimation(0, "Idle", false);
}

void MowgliHelpsBhalu::CombFalls() {
    fallingComb->clearTracks();
    fallingComb->addAnimation(0, "Idle_4", true);
    soundTimer->runAction(act::sequence(
        {act::wait(2), act::call([this]() { PlayEffect("body-fall-in-grass.mp3"); })}));
}

void MowgliHelpsBhalu::CombBreaks() {
    fallingComb->clearTracks();
    fallingComb->setAnimation(0, "Break_1", false);
    fallingComb->addAnimation(0, "Break_2", true);
}

}  // namespace episodes
