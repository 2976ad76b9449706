// Episode 2, last act (t = 211.4 to 282.1 s): Sherkhan stalks the boy and leaps, falls into the
// river, and Bagheera leads Mowgli away into the jungle while the forest scrolls past; then the
// scene hands over to the next screen.
#include "app/Effects.h"
#include "engine/Director.h"
#include "episodes/episode2/MowgliMeetWolfFamily.h"

namespace episodes {

namespace act = engine::act;

// t = 211.4: the set and the companions scroll left, then back right, while the tiger creeps up
// and leaps (lines 22-24).
void MowgliMeetWolfFamily::SherkhanCome() {
    ShowLine(22);
    narrationLabel->runAction(act::moments({
        {8.1, [this]() { ShowLine(23); }},
        {8.2, [this]() { ShowLine(24); }},
    }));
    caveFront->runAction(
        act::sequence({act::wait(7), act::call([this] { CompanionsTakeTheirPlaces(); })}));
    // The two layers pan together, so the set and the companions stay in step.
    for (engine::Node* layer : {static_cast<engine::Node*>(strip.worldLayer),
                                static_cast<engine::Node*>(companionLayer)}) {
        layer->runAction(act::sequence(
            {act::moveBy(7, {strip.panelExtra - 1300, 0}), act::moveBy(10, {1950, 0})}));
    }
    sherkhan.node->runAction(act::sequence(
        {act::wait(7), act::show(), act::moveTo(6, {1070, 104}),
         act::spawn({act::rotateTo(4, 5), act::moveTo(4, {1047, 178})}), act::rotateTo(0, 0),
         act::call([this] {  // t = 228.4: he stops and stands
             sherkhan.blink->stopAllActions();
             sherkhan.node->clearTracks();
             sherkhan.node->setAnimation(0, "Idle", true);
         }),
         act::call([this] { SherkhanRoars(); }), act::wait(5),
         act::call([this] { SherkhanLeaps(); })}));
}

// t = 218.4, while the set is off to the left: the boy, Akela and Bagheera take their places by
// the river, out of sight until the pan back brings them in.
void MowgliMeetWolfFamily::CompanionsTakeTheirPlaces() {
    mowgli.node->setPosition(-400 - strip.panelExtra, 252);
    akela.node->setPosition(2 * strip.step + 950, 200);
    akela.node->setGlobalZOrder(4);
    bagheera.node->setPosition(-200 - strip.panelExtra, 221);
    bagheera.node->setRotation(0);
    bagheera.node->setScale(1);  // facing right
    bagheera.node->setGlobalZOrder(3);
}

// t = 228.4: the tiger roars (the roar loops until he leaps).
void MowgliMeetWolfFamily::SherkhanRoars() {
    loopEffectId =
        static_cast<unsigned>(engine::Director::get()->audio().playEffect("lion_roar.mp3", true));
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Roar_1", false);
    sherkhan.node->addAnimation(0, "Roar_2", false, 0);
}

// t = 233.4: the roar stops; Raksha and the cave rim are hidden for the leap.
void MowgliMeetWolfFamily::SherkhanLeaps() {
    engine::Director::get()->audio().stopEffect(static_cast<int>(loopEffectId));
    raksha.node->setVisible(false);
    caveFront->setVisible(false);
    SherkhanJump();
}

// t = 233.4: the tiger falls short into the river (lines 25, 26); the set pans to the river and
// Akela speaks (lines 27-29).
void MowgliMeetWolfFamily::SherkhanJump() {
    ShowLine(25);
    narrationLabel->runAction(act::sequence({act::wait(4.5), LineAt(26)}));
    sherkhan.node->setAnimation(0, "Jump_In_River", false);
    soundTimer->runAction(act::sequence({act::wait(0.7), act::call([this] {  // t = 234.1
                                             PlayEffect("WaterJump.mp3");
                                         })}));
    mowgli.node->runAction(act::sequence({act::wait(0.2), act::call([this] { FamilyDucks(); }),
                                          act::wait(2), act::scaleTo(0, -0.4f, 0.4f),
                                          act::call([this] {  // t = 235.6: all face the river
                                              akela.node->setScale(-0.5f, 0.5f);
                                              bagheera.node->setScale(-1, 1);
                                          })}));
    // The river of panel 2 comes into view.
    strip.worldLayer->runAction(act::moveBy(1, {650, 0}));
    companionLayer->runAction(act::moveBy(1, {650, 0}));
    water->runAction(act::sequence({act::wait(1), act::call([this] { WaterSplashes(); })}));
    sherkhan.node->runAction(
        act::sequence({act::moveBy(1, {650, 0}), act::wait(4.1),
                       act::moveTo(0, {100000, 100000}),  // out of sight from t = 238.5
                       act::wait(5.7), act::call([this] { AkelaSpeaks(); }), act::wait(12.9),
                       act::call([this] { AkelaFinishes(); })}));
}

// t = 233.6: Mowgli and Akela duck as the tiger flies over.
void MowgliMeetWolfFamily::FamilyDucks() {
    akela.blink->stopAllActions();
    mowgli.blink->stopAllActions();
    mowgli.node->clearTracks();
    mowgli.node->setAnimation(0, "Down", false);
    mowgli.node->addAnimation(0, "Idle", true, 0);
    akela.node->clearTracks();
    akela.node->setAnimation(0, "Down", false);
    akela.node->addAnimation(0, "Idle", true, 0);
}

// t = 234.4: the tiger hits the water.
void MowgliMeetWolfFamily::WaterSplashes() {
    water->setAnimation(0, "Idle_2", true);
    splashes[0]->setVisible(true);
    leaves[0]->setVisible(true);
    splashes[1]->setVisible(true);
    leaves[1]->setVisible(true);
}

// t = 244.2: Akela says the danger will come back and the boy must leave (lines 27-29).
void MowgliMeetWolfFamily::AkelaSpeaks() {
    ShowPortrait("Narrator_Akela.png");
    ShowLine(27);
    narrationLabel->runAction(act::moments({
        {2.6,
         [this] {
             ShowPortraitAgain();
             ShowLine(28);
         }},
        {6.5,
         [this] {
             ShowPortraitAgain();
             ShowLine(29);
         }},
    }));
}

// t = 257.1.
void MowgliMeetWolfFamily::AkelaFinishes() {
    HidePortrait();
    BagheeraMowgliGotoJungle();
}

// t = 257.1: Bagheera leads Mowgli off to the left while the forest panels scroll past; the scene
// hands over at t = 282.1, long before the walks end.
void MowgliMeetWolfFamily::BagheeraMowgliGotoJungle() {
    const float e = strip.panelExtra;
    ShowLine(30);
    narrationLabel->runAction(act::sequence({act::wait(12.2), LineAt(31)}));
    bagheera.node->setGlobalZOrder(1);
    bagheera.node->setScale(-1, 1);
    mowgli.node->runAction(
        act::sequence({act::call([this] {
                           mowgli.node->setScale(-0.4f, 0.4f);
                           app::EyeBlink(mowgli, "Walk", "Walk_EB", 1.0f);
                       }),
                       act::moveTo(3, {-420 - e, 259}), act::moveTo(2, {-440 - e, 252}),
                       act::moveTo(2, {-460 - e, 223}), act::moveTo(2, {-480 - e, 150}),
                       act::moveTo(2, {-500 - e, 120}), act::moveTo(2, {-520 - e, 100}),
                       act::moveTo(50, {-1600 - e, 100}), act::wait(1),
                       app::EyeBlinkAt(mowgli, "Idle", "Idle_EB", 1.4f)}));
    bagheera.node->runAction(act::sequence(
        {app::EyeBlinkAt(bagheera, "Walk", "Walk_EB", 1.4f), act::moveTo(2, {-220 - e, 276}),
         act::spawn({act::moveTo(2, {-240 - e, 270}), act::rotateTo(2, -7)}),
         act::spawn({act::moveTo(2, {-260 - e, 230}), act::rotateTo(2, 0)}),
         act::moveTo(2, {-280 - e, 230}), act::moveTo(2, {-300 - e, 180}),
         act::moveTo(2, {-320 - e, 130}), act::moveTo(56, {-1600 - e, 130}), act::scaleTo(0, 0),
         app::EyeBlinkAt(bagheera, "Idle", "Idle_EB", 1.7f)}));
    strip.worldLayer->runAction(act::moveBy(64, {5200, 0}));
    strip.worldLayer->runAction(act::sequence({act::wait(25), act::call([this] { HandOff(); })}));
}

}  // namespace episodes
