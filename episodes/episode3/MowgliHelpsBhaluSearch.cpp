// Episode 3, first scene, the search and the kidnapping (t = 74.9 to 151 s): Baloo eats while
// Mowgli goes to the river, Bagheera comes back and asks for him, the two search while the monkeys
// pass Mowgli from tree to tree, and the scene hands over to the temple. Beside it the monkeys clap
// at random.
#include "app/Globals.h"
#include "engine/Director.h"
#include "episodes/episode3/MowgliHelpsBhalu.h"

namespace episodes {

using namespace engine;

// ---------------------------------------------------------------------------------------------
// Beat 3 (74.9 s): Baloo eats; Mowgli goes to the river; Bagheera comes back.

void MowgliHelpsBhalu::BhaluEatsHoney() {
    ShowLine(12);
    // From now on Mowgli and Bagheera are drawn over him.
    bhalu.node->setGlobalZOrder(0);
    bhalu.node->setLocalZOrder(4);
    bhalu.node->clearTracks();
    bhalu.node->setAnimation(0, "Eating", true);

    soundTimer->runAction(act::moments({
        {1, [this]() { EatingSoundStarts(); }},
        {10.5, [this]() { EatingSoundStops(); }},
    }));
    mowgli.node->runAction(act::sequence({
        act::wait(6.1),
        act::call([this]() { MowgliGoesToRiver(); }),
        act::moveTo(5, {-300, 56}),
    }));
    // The jungle scrolls to the river and back, then zooms out a little about its anchor.
    panels.worldLayer->runAction(act::sequence({
        act::wait(10),
        act::moveBy(10, {-1950, 0}),
        act::moveBy(15, {1950, 0}),
        act::wait(9),
        act::scaleTo(3, 0.85f),
    }));
    bhalu.node->runAction(act::sequence({
        act::wait(20),
        act::call([this]() { BalooSitsUp(); }),
    }));
    bagheera.node->runAction(act::sequence({
        act::wait(20),
        act::moveTo(0, {app::i5Width + 1100, 50}),
        act::call([this]() { BagheeraReturns(); }),
        act::moveTo(15, {1154, 50}),
        act::call([]() {}),
        act::wait(2),
        act::call([this]() { BalooAnswers(); }),
        act::wait(6.6),
        act::call([this]() { BalooFinishes(); }),
        act::scaleTo(3, -0.85f, 0.85f),
        act::wait(1),
        act::call([this]() { MonkeyThrowMowgli(); }),
    }));
}

void MowgliHelpsBhalu::EatingSoundStarts() {
    eatingSoundId = Director::get()->audio().playEffect("NEW_eating.mp3", true);
}

void MowgliHelpsBhalu::EatingSoundStops() {
    Director::get()->audio().stopEffect(eatingSoundId);
}

void MowgliHelpsBhalu::MowgliGoesToRiver() {
    ShowLine(13);
    app::EyeBlink(mowgli, "Walk", "Walk_EB", 1);
}

void MowgliHelpsBhalu::BalooSitsUp() {
    app::EyeBlink(bhalu, "Idle", "Idle_EB", 1.7f);
    bhalu.node->setPosition(830 - 2 * panelWidth(), 124);
}

void MowgliHelpsBhalu::BagheeraReturns() {
    // The eating sound has stopped already; stopping it again changes nothing.
    EatingSoundStops();
    app::EyeBlink(bagheera, "Walk", "Walk_EB", 1.4f);
    PlayVoice("Episode3_Part2.mp3");
    ShowLine(14);
    narrationLabel->runAction(act::moments({
        {11, []() {}},
        {2.5, [this]() { HidePortrait(); }},
        {1.5, [this]() { BagheeraAsksForMowgli(); }},
    }));
}

void MowgliHelpsBhalu::BagheeraAsksForMowgli() {
    ShowPortrait("Narrator_Bagheera.png");
    PlayVoice("Episode3_Part3.mp3");
    ShowLine(15);
    bagheera.blink->stopAllActions();
    bagheera.node->clearTracks();
    bagheera.node->setAnimation(0, "Talk", true);
}

void MowgliHelpsBhalu::BalooAnswers() {
    app::EyeBlink(bagheera, "Idle", "Idle_EB", 1.7f);
    ShowPortrait("Narrator_Bhalu.png");
    ShowLine(16);
    bhalu.blink->stopAllActions();
    bhalu.node->clearTracks();
    bhalu.node->setAnimation(0, "Talk_1", false);
    bhalu.node->addAnimation(0, "Talk_2", false);
    bhalu.node->addAnimation(0, "Idle", false);
}

void MowgliHelpsBhalu::BalooFinishes() {
    app::EyeBlink(bhalu, "Idle", "Idle_EB", 1.7f);
    ClearNarration();
}

// ---------------------------------------------------------------------------------------------
// Beat 4 (122.5 s): the search and the kidnapping; the hand-off at 151 s.

void MowgliHelpsBhalu::MonkeyThrowMowgli() {
    const float u = panelWidth();
    PlayVoice("Episode3_Part4.mp3");
    HidePortrait();
    ShowLine(17);

    panels.worldLayer->runAction(act::moveBy(20, {1950, 0}));
    app::EyeBlink(bagheera, "Walk", "Walk_EB", 1.4f);
    app::EyeBlink(bhalu, "Walk", "Walk_EB", 1);
    bagheera.node->runAction(act::sequence({
        act::moveTo(20, {1024, 50}),
        act::moveTo(7, {-500, 50}),
        // He is gone.
        act::scaleTo(0, 0),
        act::call([]() {}),
    }));
    bhalu.node->setScale(-0.4f, 0.4f);
    bhalu.node->runAction(act::sequence({
        act::moveTo(20, {1024 - 4 * u, 124}),
        act::moveTo(7, {-500 - 4 * u, 124}),
        act::call([]() {}),
    }));
    hangingMonkey->runAction(
        act::sequence({act::wait(3.54), act::call([this]() { HangingMonkeyThrows(); })}));
    narrationLabel->runAction(act::moments({
        {6.5, [this]() { ShowLine(18); }},
        {10.8, [this]() { ShowLine(19); }},
        {4, [this]() { PairRunsAfterMonkeys(); }},
    }));
    monkeys[0]->runAction(
        act::sequence({act::wait(6.9), act::call([this]() { MonkeyCatchMowgli(); })}));
    runAction(act::sequence({act::wait(28.5), act::call([this]() { HandOff(); })}));
}

void MowgliHelpsBhalu::HangingMonkeyThrows() {
    hangingMonkey->setAnimation(0, "Hanging_Throw", false);
    hangingMonkey->addAnimation(0, "Hanging", true);
}

void MowgliHelpsBhalu::PairRunsAfterMonkeys() {
    PlayVoice("Episode3_Part5.mp3");
    ShowLine(20);
}

void MowgliHelpsBhalu::MonkeyCatchMowgli() {
    const int i = catchIndex;
    // The chain never goes past the last monkey (the pass from 8 to 9 is the last).
    if (i < 0 || i + 1 >= kMonkeyCount) return;
    skel::SkeletonNode* passer = monkeys[i];
    skel::SkeletonNode* catcher = monkeys[i + 1];
    // The passer may be the node whose call-back runs this pass: its sequence ends here.
    passer->stopAllActions();
    MonkeyPassesMowgliOn(i);
    catcher->stopAllActions();
    MonkeyTakesMowgli(i + 1);
    catcher->runAction(act::sequence({act::wait(1), act::call([this]() {
                                          const int held = catchIndex;
                                          if (held > 7) {
                                              // Monkey 9 throws him on: the chain ends.
                                              MonkeyPassesMowgliOn(held + 1);
                                              return;
                                          }
                                          catchIndex = held + 1;
                                          MonkeyCatchMowgli();
                                      })}));
}

void MowgliHelpsBhalu::MonkeyPassesMowgliOn(int monkey) {
    if (monkey < 0 || monkey >= kMonkeyCount) return;
    monkeys[monkey]->clearTracks();
    monkeys[monkey]->setAnimation(0, "Pass_Mogli", false);
    monkeys[monkey]->addAnimation(0, "Sitting_Idle", true);
}

void MowgliHelpsBhalu::MonkeyTakesMowgli(int monkey) {
    monkeys[monkey]->clearTracks();
    monkeys[monkey]->setAnimation(0, "Catch_Mogli", false);
    monkeys[monkey]->addAnimation(0, "Sitting_Idle", true);
}

// ---------------------------------------------------------------------------------------------
// The random clap (every 1.6 s from 1.6 s on).

void MowgliHelpsBhalu::MonkeyRandomAnim() {
    // The draw comes first, so every call draws once whether or not a monkey claps.
    const int r = Director::get()->random().draw(0, kMonkeyCount - 1);
    if (r == catchIndex) return;
    // The mark of a clap started less than 1.6 s ago. Actions advance before scheduled calls
    // within a frame, so the mark of the previous call has always ended when the next comes.
    if (background->getNumberOfRunningActions() > 0) return;
    monkeys[r]->clearTracks();
    monkeys[r]->setAnimation(0, "Sitting_Clap", false);
    monkeys[r]->addAnimation(0, "Sitting_Idle", true);
    background->runAction(act::wait(1.6));
}

}  // namespace episodes
