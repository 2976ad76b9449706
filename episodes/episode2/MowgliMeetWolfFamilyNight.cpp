// Episode 2, second act (t = 98.5 to 211.4 s): night falls and the pack howls, the family goes
// into the cave, morning comes and the cubs return, the cub grows into the older Mowgli, and
// Bagheera brings the news that Sherkhan hunts him.
#include "app/Cast.h"
#include "app/Effects.h"
#include "engine/Director.h"
#include "episodes/episode2/MowgliMeetWolfFamily.h"

namespace episodes {

namespace act = engine::act;

// t = 98.5: the cubs run off the right edge and back, night falls, and the wolves gather and howl.
void MowgliMeetWolfFamily::RoarAnim() {
    const float S = strip.step;
    app::EyeBlink(mowgliChild, "Walk", "Walk_EB", 1.2f);
    app::EyeBlink(tabaquie, "Walk", "Walk_EB", 1.2f);

    mowgliChild.node->runAction(act::sequence(
        {act::scaleTo(0, -0.4f, 0.4f), act::moveTo(1, {649, 154}), act::moveTo(2, {923, 98}),
         act::moveTo(4, {1300, 82}),  // off the right edge at t = 105.5
         act::scaleTo(0, 0.4f), act::wait(7), act::moveTo(4, {923, 98}), act::moveTo(2, {738, 156}),
         act::call([this] {  // t = 118.5
             app::EyeBlink(mowgliChild, "Idle", "Idle_EB", 1.6f);
         }),
         act::wait(4.9), act::call([this] {  // t = 123.4: the boy howls with the pack
             mowgliChild.blink->stopAllActions();
             mowgliChild.node->setAnimation(0, "Roar", true);
         }),
         act::wait(10.8), act::call([this] { ClearNarration(); })}));  // t = 134.2

    tabaquie.node->runAction(act::sequence(
        {act::scaleTo(0, 0.3f), act::moveTo(1, {S + 678, 210}), act::moveTo(2, {S + 888, 186}),
         act::moveTo(4, {S + 1300, 137}), act::scaleTo(0, -0.3f, 0.3f), act::wait(7),
         act::moveTo(4, {S + 888, 186}), act::moveTo(2, {S + 735, 218}),
         act::call([this] {  // t = 118.5
             app::EyeBlink(tabaquie, "Idle", "Idle_EB", 1.7f);
         }),
         act::wait(3), act::call([this] {  // t = 121.5
             tabaquie.blink->stopAllActions();
             tabaquie.node->setAnimation(0, "Roar", true);
         })}));

    Nightfall();

    raksha.node->runAction(act::sequence(
        {act::wait(6), app::EyeBlinkAt(raksha, "Walk", "Walk_EB", 1.4f),
         act::moveTo(5, {S + 226, 205}), app::EyeBlinkAt(raksha, "Idle", "Idle_EB", 1.7f),
         act::wait(10), act::call([this] { PackHowls(); })}));

    akela.node->runAction(act::sequence(
        {act::wait(9), app::EyeBlinkAt(akela, "Walk", "Walk_EB", 1.4f),
         act::moveTo(5, {S + 388, 244}), app::EyeBlinkAt(akela, "Idle", "Idle_Eb", 1.7f),
         act::wait(8), act::call([this] {  // t = 120.5
             akela.blink->stopAllActions();
             akela.node->setAnimation(0, "Roar", true);
         }),
         act::wait(10), act::call([this] { GoIntoCave(); })}));
}

// t = 98.5: the sun sinks behind the mountains, the moon rises over the tint, and the set and the
// cave darken over 8 s. The sun's moods and taps rest until morning.
void MowgliMeetWolfFamily::Nightfall() {
    sunTapLocked = true;
    unschedule("SunRandomAnim");
    sun->stopAllActions();
    sunMood.reset();
    sun->setAnimation(0, "Happy", true);
    sun->runAction(act::moveTo(5, {sun->getPositionX(), 320}));
    moon->runAction(act::sequence({act::wait(3), act::moveTo(5, {moon->getPositionX(), 680})}));
    nightImage->runAction(act::fadeTo(8, 255));
    caveDark->runAction(act::fadeTo(8, 255));
}

// t = 119.5: Raksha starts the howl under the looping howl sound; the third voice track (after
// the fourth) comes with line 14.
void MowgliMeetWolfFamily::PackHowls() {
    raksha.blink->stopAllActions();
    raksha.node->setAnimation(0, "Roar", true);
    loopEffectId =
        static_cast<unsigned>(engine::Director::get()->audio().playEffect("Wolf roar.mp3", true));
    PlayVoice("Episode2_Part3.mp3");
    ShowLine(14);
}

// t = 130.5: the family walks off to the left into the cave; the howl sound ends at 132.5.
void MowgliMeetWolfFamily::GoIntoCave() {
    const float S = strip.step;
    raksha.node->runAction(act::sequence({act::scaleTo(0, -0.47f, 0.47f),
                                          app::EyeBlinkAt(raksha, "Walk", "Walk_EB", 1.4f),
                                          act::moveTo(5, {S - 220, 316}), act::scaleTo(0, 0.47f)}));
    akela.node->runAction(act::sequence(
        {act::wait(1), app::EyeBlinkAt(akela, "Idle", "Idle_Eb", 1.7f), act::wait(2.5),
         act::scaleTo(0, -0.5f, 0.5f), app::EyeBlinkAt(akela, "Walk", "Walk_EB", 1.4f),
         act::moveTo(5, {S - 230, 300}), act::scaleTo(0, 0.5f)}));
    tabaquie.node->runAction(act::sequence(
        {act::wait(2), app::EyeBlinkAt(tabaquie, "Idle", "Idle_EB", 1.7f), act::wait(3),
         act::scaleTo(0, -0.3f, 0.3f), app::EyeBlinkAt(tabaquie, "Walk", "Walk_EB", 1.2f),
         act::moveTo(8, {S - 135, 350}), act::scaleTo(0, 0.3f)}));
    mowgliChild.node->runAction(act::sequence(
        {act::wait(2), act::call([this] {  // t = 132.5
             engine::Director::get()->audio().stopEffect(static_cast<int>(loopEffectId));
             app::EyeBlink(mowgliChild, "Idle", "Idle_EB", 1.6f);
         }),
         act::wait(4), act::scaleTo(0, 0.4f), act::call([this] {  // t = 136.5
             app::EyeBlink(mowgliChild, "Walk", "Walk_EB", 1.2f);
         }),
         act::moveTo(8, {-80, 300}), act::scaleTo(0, -0.4f, 0.4f), act::wait(1),
         act::call([this] { ComeOutFromCave(); })}));
}

// t = 145.5: morning. The moon sets, the sun rises back to its day height and brings its moods
// back at 153.5, the tints lift, and the cubs come out of the cave.
void MowgliMeetWolfFamily::ComeOutFromCave() {
    const float S = strip.step;
    sunTapLocked = false;
    moon->runAction(act::moveTo(5, {moon->getPositionX(), 900}));
    sun->runAction(act::sequence({act::wait(3), act::moveTo(5, {sun->getPositionX(), 581}),
                                  act::call([this] { ScheduleSunMoods(2.3f); })}));
    nightImage->runAction(act::fadeTo(8, 0));
    caveDark->runAction(act::fadeTo(8, 0));
    mowgliChild.node->runAction(
        act::sequence({act::wait(8), act::call([this] {  // t = 153.5
                           app::EyeBlink(mowgliChild, "Walk", "Walk_EB", 1.2f);
                       }),
                       act::moveTo(2.5, {100, 268}), act::moveTo(2.5, {270, 180}),
                       app::EyeBlinkAt(mowgliChild, "Idle", "Idle_EB", 1.6f)}));
    tabaquie.node->runAction(
        act::sequence({act::wait(10.5), act::call([this] {  // t = 156.0
                           app::EyeBlink(tabaquie, "Walk", "Walk_EB", 1.2f);
                       }),
                       act::moveTo(2.5, {S + 114, 271}), act::moveTo(2.5, {S + 245, 205}),
                       act::call([this] {  // t = 161.0
                           app::EyeBlink(tabaquie, "Idle", "Idle_EB", 1.7f);
                           MowgliGrownup();
                       })}));
}

// t = 161.0: years pass: the cub fades into the older Mowgli and Tabaquie grows.
void MowgliMeetWolfFamily::MowgliGrownup() {
    PlayVoice("Episode2_Part5.mp3");
    ShowLine(15);
    tabaquie.node->runAction(act::scaleTo(5, 0.4f));
    mowgliChild.node->runAction(act::fadeTo(5, 0));
    mowgli.node->runAction(
        act::sequence({act::fadeTo(5, 255), act::wait(1), act::call([this] { BagheeraCome(); })}));
}

// t = 167.0: Bagheera comes back with bad news; the parents return to the cave.
void MowgliMeetWolfFamily::BagheeraCome() {
    const float S = strip.step;
    PlayVoice("Episode2_Part6.mp3");
    narrationLabel->runAction(act::moments({
        {0.5, [this]() { ShowLine(16); }},
        {12, [this]() { ShowLine(17); }},
    }));
    // He comes from where he left, still facing left in his walk cycle; Raksha, still walking
    // too, comes back to her place by the cave.
    app::WalkIn(bagheera, 0, {870, 163}, 10, "Idle", "Idle_EB", 1.7f);
    app::WalkIn(raksha, 10, {S + 291, 217}, 5, "Idle", "Idle_EB", 1.7f);
    akela.node->runAction(
        act::sequence({act::wait(12.8), act::moveTo(5, {S + 341, 276}),
                       act::call([this] { BagheeraBringsNews(); }), act::wait(23.6),
                       act::call([this] { FamilySendsCubsAway(); })}));
}

// t = 184.8: Bagheera tells of the tiger (lines 18 and 19), the friends resolve to save Mowgli
// (line 20) and plan a trap (line 21).
void MowgliMeetWolfFamily::BagheeraBringsNews() {
    bagheera.blink->stopAllActions();
    bagheera.node->setAnimation(0, "Talk", true);
    ShowPortrait("Narrator_Bagheera.png");
    app::EyeBlink(akela, "Idle", "Idle_Eb", 1.7f);
    ShowLine(18);
    narrationLabel->runAction(act::sequence({act::wait(6.3), act::call([this] {
                                                 ShowPortrait("Narrator_Bagheera.png");
                                                 ShowLine(19);
                                             })}));
    narrationLabel->runAction(
        act::sequence({act::wait(12), act::call([this] {  // t = 196.8
                           app::EyeBlink(bagheera, "Idle", "Idle_EB", 1.7f);
                           HidePortrait();
                           ShowLine(20);
                       }),
                       act::wait(8.8), act::call([this] {  // t = 205.6
                           ShowLine(21);
                       }),
                       act::wait(4), act::call([this] { ClearNarration(); })}));  // t = 209.6
}

// t = 208.4: Tabaquie runs off into the cave and shrinks out of sight; Raksha follows to the cave
// mouth, where Sherkhan's beat starts, and stands there half hidden.
void MowgliMeetWolfFamily::FamilySendsCubsAway() {
    const float S = strip.step;
    tabaquie.node->runAction(act::sequence(
        {act::scaleTo(0, -0.4f, 0.4f), app::EyeBlinkAt(tabaquie, "Walk", "Walk_EB", 1.2f),
         act::moveTo(5, {S - 150, 350}), act::scaleTo(0, 0)}));  // gone from t = 213.4
    raksha.node->runAction(act::sequence(
        {act::wait(3), act::scaleTo(0, -0.47f, 0.47f), act::call([this] {  // t = 211.4
             SherkhanCome();
             app::EyeBlink(raksha, "Walk", "Walk_EB", 1.4f);
         }),
         act::moveTo(5, {S - 127, 316}), act::call([this] {  // t = 216.4
             // Raksha stands in the cave mouth: no tail or legs, and under the cave's rim.
             for (const char* slot : {"Tail", "leg 1", "leg 2", "leg 3", "leg 4"})
                 app::HideSlot(raksha.node, slot);
             app::EyeBlink(raksha, "Idle", "Idle_EB", 1.7f);
         }),
         act::moveTo(0, {S - 127, 265}), act::scaleTo(0, 0.4f)}));
}

}  // namespace episodes
