// Episode 2, first act (t = 0 to 98.5 s): Bagheera carries the cub to the wolves' cave, the cub
// meets Akela and Raksha and is named, the parents leave him with Tabaquie, and the cubs play.
// Times in the comments are seconds since the end of the set-up.
#include "app/Effects.h"
#include "engine/Director.h"
#include "episodes/episode2/MowgliMeetWolfFamily.h"

namespace episodes {

namespace act = engine::act;
using engine::Vec2;

// t = 0: the set scrolls right while Bagheera walks in from beyond the right edge with the cub
// on his back, and the cave of panel 1 comes into view.
void MowgliMeetWolfFamily::BagheeraMowgliWalk() {
    bagheera.node->runAction(
        act::sequence({act::moveTo(16.5, {930, 90}),
                       act::spawn({act::rotateTo(3, 5), act::moveTo(3, {890, 163})}),
                       act::call([this] { BagheeraSitsDown(); })}));
    mowgliChild.node->runAction(
        act::sequence({act::wait(19.5), act::show(), act::call([this] { BagheeraTellsOfTheCub(); }),
                       act::wait(15), act::call([this] { WolvesAdoptTheCub(); }), act::wait(10),
                       act::call([this] { ReachedToWolfFamily(); })}));
    strip.worldLayer->runAction(act::moveBy(19.5, {1300 + strip.panelExtra, 0}));
}

// t = 19.5, just before he starts to talk.
void MowgliMeetWolfFamily::BagheeraSitsDown() {
    app::EyeBlink(bagheera, "Idle", "Idle_EB", 1.7f);
}

// t = 19.5: the cub has climbed down; Bagheera tells the wolves how he found him (lines 3-5).
void MowgliMeetWolfFamily::BagheeraTellsOfTheCub() {
    bagheera.blink->stopAllActions();
    bagheera.node->setAnimation(0, "Talk", true);
    ShowPortrait("Narrator_Bagheera.png");
    mowgliOnBack->setVisible(false);
    ShowLine(3);
    narrationLabel->runAction(act::moments({
        {3.5,
         [this] {
             ShowPortraitAgain();
             ShowLine(4);
         }},
        {4.1,
         [this] {
             ShowPortraitAgain();
             ShowLine(5);
         }},
    }));
}

// t = 34.5: the wolf parents gladly take the cub in (line 6).
void MowgliMeetWolfFamily::WolvesAdoptTheCub() {
    app::EyeBlink(bagheera, "Idle", "Idle_EB", 1.7f);
    HidePortrait();
    ShowLine(6);
}

// t = 44.5: the cub walks over to the wolves, Raksha speaks to him, Bagheera thanks the pack and
// leaves to the right.
void MowgliMeetWolfFamily::ReachedToWolfFamily() {
    app::EyeBlink(mowgliChild, "Walk", "Walk_EB", 1.2f);
    mowgliChild.node->runAction(
        act::sequence({act::moveTo(5, {569, 152}), act::scaleTo(0, -0.4f, 0.4f),
                       app::EyeBlinkAt(mowgliChild, "Idle", "Idle_EB", 1.6f)}));
    RakshaTalks();
    bagheera.node->runAction(act::sequence(
        {act::wait(12), act::call([this] { BagheeraThanksAndLeaves(); }), act::wait(5.3),
         act::scaleTo(0, 1),  // he turns to face right
         app::EyeBlinkAt(bagheera, "Walk", "Walk_EB", 1.4f), act::moveTo(5, {1600, 90}),
         act::wait(2.8), act::rotateTo(0, 5), act::scaleTo(0, -1, 1), act::wait(6.2),
         act::call([this] { MowgliTabaquiFriendship(); })}));
}

// t = 44.5: Raksha finds the little one innocent (line 7).
void MowgliMeetWolfFamily::RakshaTalks() {
    ShowPortrait("Narrator_Raksha.png");
    raksha.blink->stopAllActions();
    raksha.node->setAnimation(0, "Talk_1", true);
    ShowLine(7);
    narrationLabel->runAction(act::moments({
        {3.25, [this] { RakshaSaysHeStays(); }},
        {4.95, [this] { RakshaNamesMowgli(); }},
    }));
}

// t = 47.75: he is to grow up among the wolves (line 8, while line 7's last letters still run).
void MowgliMeetWolfFamily::RakshaSaysHeStays() {
    raksha.node->clearTracks();
    raksha.node->setAnimation(0, "Talk_2", true);
    ShowLine(8);
}

// t = 52.7: she names him Mowgli (line 9).
void MowgliMeetWolfFamily::RakshaNamesMowgli() {
    ShowLine(9);
}

// t = 56.5: Bagheera thanks the wolves and goes, but stays close (lines 10 and 11).
void MowgliMeetWolfFamily::BagheeraThanksAndLeaves() {
    app::EyeBlink(raksha, "Idle", "Idle_EB", 1.7f);
    HidePortrait();
    ShowLine(10);
    narrationLabel->runAction(
        act::sequence({act::wait(10), LineAt(11), act::wait(16.6), act::call([this] {
                           // t = 83.1: line 11 is read; the panel goes.
                           ClearNarration();
                       })}));
}

// t = 75.8: the parents walk off to the left and the cub meets Tabaquie.
void MowgliMeetWolfFamily::MowgliTabaquiFriendship() {
    const float S = strip.step;
    raksha.node->runAction(act::sequence({act::scaleTo(0, -0.47f, 0.47f),
                                          app::EyeBlinkAt(raksha, "Walk", "Walk_EB", 1.4f),
                                          act::moveTo(5, {S - 220, 316}), act::scaleTo(0, 0.47f)}));
    akela.node->runAction(act::sequence({act::wait(4), act::scaleTo(0, -0.5f, 0.5f),
                                         app::EyeBlinkAt(akela, "Walk", "Walk_EB", 1.4f),
                                         act::moveTo(5, {S - 230, 310}), act::scaleTo(0, 0.5f)}));
    mowgliChild.node->runAction(
        act::sequence({act::wait(9), act::scaleTo(0, 0.4f), act::moveTo(0, {488, 180}),
                       act::call([this] { CubsMeet(); }), act::wait(5),
                       act::call([this] { MowgliTabaquiPlay(); })}));
}

// t = 84.8: the two cubs greet each other; the friendship line comes with the second voice
// track 3.5 s later (line 12).
void MowgliMeetWolfFamily::CubsMeet() {
    narrationLabel->runAction(act::sequence({act::wait(3.5), act::call([this] {
                                                 PlayVoice("Episode2_Part2.mp3");
                                                 ShowLine(12);
                                             })}));
    mowgliChild.blink->stopAllActions();
    mowgliChild.node->setScale(0.4f);
    mowgliChild.node->setAnimation(0, "Idle_To_Random_2", false);
    mowgliChild.node->addAnimation(0, "Random_2", false, 0);
    mowgliChild.node->addAnimation(0, "Random_2_To_Idle", false, 0);
    mowgliChild.node->addAnimation(0, "Idle", true, 0);
    tabaquie.blink->stopAllActions();
    tabaquie.node->setAnimation(0, "Random", false);
    tabaquie.node->addAnimation(0, "Idle", true, 0);
}

// t = 89.8: the cubs run to and fro and clap; the pack life line comes with the fourth voice
// track at t = 109.8, in the middle of the night beat (line 13).
void MowgliMeetWolfFamily::MowgliTabaquiPlay() {
    const float S = strip.step;
    narrationLabel->runAction(act::sequence({act::wait(20), act::call([this] {
                                                 PlayVoice("Episode2_Part4.mp3");
                                                 ShowLine(13);
                                             })}));
    tabaquie.node->runAction(
        act::sequence({act::call([this] {
                           tabaquie.node->clearTracks();
                           app::EyeBlink(tabaquie, "Walk", "Walk_EB", 1.2f);
                       }),
                       act::moveTo(1.5, {S + 550, 210}), act::scaleTo(0, -0.3f, 0.3f),
                       act::call([this] { CubsPlay(); })}));
}

// t = 91.3: Tabaquie plays by the cave while Mowgli runs to the left and back.
void MowgliMeetWolfFamily::CubsPlay() {
    // The blink cycle's first step, one frame later, replaces "Random" with "Idle".
    app::EyeBlink(tabaquie, "Idle", "Idle_EB", 1.7f);
    tabaquie.node->setAnimation(0, "Random", true);
    mowgliChild.blink->stopAllActions();
    mowgliChild.node->setAnimation(0, "Random_1", true);
    mowgliChild.node->setScale(0.4f);
    const Vec2 home = mowgliChild.node->getPosition();
    mowgliChild.node->runAction(act::sequence(
        {act::moveTo(2.6, {home.x - 150, home.y}), act::scaleTo(0, -0.4f, 0.4f),
         act::moveTo(2.6, home), act::scaleTo(0, 0.4f), act::call([this] { CubsClap(); }),
         act::wait(2), act::call([this] { CubsRest(); }), act::call([this] { RoarAnim(); })}));
}

// t = 96.5: Tabaquie nods, Mowgli claps; the clap sound runs from 97.0 to 98.5.
void MowgliMeetWolfFamily::CubsClap() {
    tabaquie.node->clearTracks();
    tabaquie.node->setAnimation(0, "Yes", true);
    mowgliChild.node->clearTracks();
    mowgliChild.node->setAnimation(0, "Clap", true);
    soundTimer->runAction(act::moments({
        {0.5,
         [this] {
             loopEffectId = static_cast<unsigned>(
                 engine::Director::get()->audio().playEffect("NEW_clap-single.mp3", true));
         }},
        {1.5,
         [this] { engine::Director::get()->audio().stopEffect(static_cast<int>(loopEffectId)); }},
    }));
}

// t = 98.5: both cubs idle again before they run off into the dusk.
void MowgliMeetWolfFamily::CubsRest() {
    app::EyeBlink(tabaquie, "Idle", "Idle_EB", 1.7f);
    app::EyeBlink(mowgliChild, "Idle", "Idle_EB", 1.6f);
}

}  // namespace episodes
