/*
 * Builds a three-panel night set with its cast, then plays the story as timed action sequences
 * spread over the nodes. There is no central clock: sequences on different nodes run side by side
 * and meet only because their durations add up, so a changed duration must be matched in the
 * others. The step to the next beat hangs on a sequence of sherkhan.node, then of mowgli.node and
 * panels.worldLayer; stopping the actions of such a node would end the story there. The effects
 * array carries sound ids from the moment that starts a loop to the one that stops it.
 */
#include "episodes/episode1/MowgliWithFather.h"

#include "app/Effects.h"
#include "app/Globals.h"
#include "engine/Director.h"
#include "story/JungleDressing.h"

namespace episodes {

using namespace engine;

namespace {

const char* const kScene = "MowgliWithFather";

// Panel 1 shows its pictures mirrored, so the strip does not repeat itself.
const std::vector<int> kFlipped{1};
// The road, grass and night picture share global z 2 and the cast stands at 3. The boy leaves this
// scheme twice: at 1 to pass behind the front of the set, and at 4 to sit over the panther.
constexpr float kSetZ = 2;
constexpr float kCastZ = 3;

}  // namespace

// The plain frame: an empty portrait, the label centred.
MowgliWithFather::MowgliWithFather() : story::StoryScene({.className = kScene}) {}

std::shared_ptr<Scene> MowgliWithFather::createScene() {
    return makeScreen<MowgliWithFather>(kScene);
}

bool MowgliWithFather::init() {
    if (!story::StoryScene::init()) return false;

    addLevelButton();
    panels = story::makePanelStrip(*this, kPanelCount);
    std::vector<Node*> backgrounds;
    buildSet(backgrounds);
    buildTrees();
    buildCave();
    buildGround(backgrounds);
    buildCast();

    addNarrationArea();
    narrationLabel->runAction(act::sequence({act::wait(1.2), LineAt(1)}));
    // The spoken narration and music of the whole episode; the timeline is timed against it.
    PlayVoice("Episode1.mp3");
    // Must exist before SherkhanRoars, 22.2 s in, the first call-back to use it.
    sequenceCarrier = app::addTimer(this);
    FatherSonWalk();
    finishSetup(backgrounds);
    return true;
}

void MowgliWithFather::buildSet(std::vector<Node*>& backgrounds) {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    for (int i = 0; i < kPanelCount; ++i) {
        for (const char* picture : {"MWF_Bg.png", "MWF_Bg_Tree.png"}) {
            // In each panel the plain backdrop is added before the tree picture, which then lies
            // over it.
            for (Sprite* piece : panels.addPieces(picture, {i}, w / 2, h / 2, kFlipped)) {
                backgrounds.push_back(piece);
            }
        }
    }
}

void MowgliWithFather::buildTrees() {
    story::addSwayingTrees(panels, "MWF_Round_Tree.png", story::kForestRoundTrees);
    story::addSwayingTrees(panels, "MWF_Branch_Tree.png", story::kForestBranchTrees);
}

void MowgliWithFather::buildCave() {
    // The cave front is added after the boy inside, so it covers his lower part.
    panels.addPieces("MWF_Cave.png", {1}, 370, 350);
    // This second boy is a child of the world layer, so he pans with the cave, while the walking
    // boy is on characterLayer. Both need the same 0.4 scale, or the swap in MowgliHidesInCave
    // would show.
    caveMowgli = app::addCharacter(panels.worldLayer, *this,
                                   {.member = "caveMowgli",
                                    .skeleton = "Mowgli_Child",
                                    .at = {panels.x(1, 376), 128},
                                    .scale = 0.4f,
                                    .blink = {"Idle", "Idle_EB", 1.5f}});
    caveMowgli.node->setVisible(false);
    panels.addPieces("MWF_Cave_Upper.png", {1}, 370, 350);
}

void MowgliWithFather::buildGround(std::vector<Node*>& backgrounds) {
    const float w = visibleSize.width;
    for (int i = 0; i < kPanelCount; ++i) {
        for (Sprite* piece : panels.addPieces("MWF_Road.png", {i}, w / 2, 106, kFlipped, kSetZ)) {
            backgrounds.push_back(piece);
        }
        for (Sprite* piece : panels.addPieces("MWF_Grass.png", {i}, w / 2, 231, kFlipped, kSetZ)) {
            backgrounds.push_back(piece);
        }
    }
    story::addMushrooms(panels, "MWF_Mushroom.png", story::kForestMushrooms, 0, kSetZ);
}

void MowgliWithFather::buildCast() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // Added after panels.worldLayer with the set's global z, it darkens the set but not the cast.
    auto night = Sprite::create("MWF_NightImage.png");
    night->setPosition(w / 2, h / 2);
    night->setGlobalZOrder(kSetZ);
    // The picture is set up before the move: add takes it over, and only the plain pointer is left
    // for NightTurnsToDay.
    nightOverlay = add(std::move(night));

    characterLayer = add(Layer::create());

    // He starts 62 units to the right of his father, and both walk left with a positive x scale.
    mowgli = app::addCharacter(characterLayer, *this,
                               {.member = "mowgli",
                                .skeleton = "Mowgli_Child",
                                .at = {app::i5Width + 1040, 131},
                                .scale = 0.4f,
                                .z = kCastZ,
                                .blink = {"Walk", "Walk_EB", 1.1f}});
    father = app::addCharacter(characterLayer, *this,
                               {.member = "father",
                                .skeleton = "Mowgli_Father",
                                .at = {app::i5Width + 978, 75},
                                .scale = 0.5f,
                                .z = kCastZ,
                                .blink = {"Walk", "Walk_EB", 1.1f}});
    sherkhan = app::addCharacter(this, *this,
                                 {.member = "sherkhan",
                                  .skeleton = "sharkhan",
                                  .at = {-500, 86},
                                  .z = kCastZ,
                                  .blink = {"Walk", "Walk_EB", 1.6f}});
    fightPair =
        app::addSkeleton(characterLayer, *this, "fightPair", "Fight", {3, 87}, 0.5f, 0.5f, kCastZ);
    fightPair->setAnimation(0, "Idle", true);
    fightPair->setVisible(false);
    bagheera = app::addCharacter(this, *this,
                                 {.member = "bagheera",
                                  .skeleton = "Bhageera",
                                  .at = {-100 - app::i5Width, 90},
                                  .z = kCastZ,
                                  .blink = {"Walk", "Walk_EB", 1.4f}});
    bagheera.node->setVisible(false);
}

// The pans cancel out: beat 1 and BagheeraHears each add one, BagheeraCome and
// MowgliClimbsOnBagheera each take one back. characterLayer gets only the middle two, so it is
// back in place when the boy climbs and his coordinates match the panther's again.
Vec2 MowgliWithFather::panelPan() const {
    return {1300 + panels.panelExtra, 0};
}

// Slots still at 0 are skipped. Ids stay in the array after the stop, so a later call passes them
// to stopEffect again.
void MowgliWithFather::StopEffectSlots() {
    Audio& audio = Director::get()->audio();
    for (int id : effects) {
        if (id != 0) audio.stopEffect(id);
    }
}

// ---------------------------------------------------------------------------------------------
// Beat 1 (0 s): the walk.

void MowgliWithFather::FatherSonWalk() {
    // The walk and the wait end at 29.7 s, just before the fight; the way round to the cave adds
    // 0.5 + 2 + 0.2 s, so he disappears at 32.4 s, with the fight already on.
    mowgli.node->runAction(act::sequence({
        act::moveTo(13.8, {585, 131}),
        act::call([this]() { MowgliStandsStill(); }),
        act::wait(15.9),
        act::call([]() {}),
        act::moveTo(0.5, {585, 200}),
        act::call([this]() { MowgliRunsToCave(); }),
        act::moveTo(2, {380, 200}),
        act::moveTo(0.2, {380, 130}),
        act::call([this]() { MowgliHidesInCave(); }),
    }));
    father.node->runAction(act::sequence({
        act::moveTo(13.8, {504, 75}),
        act::call([this]() { FatherStandsStill(); }),
    }));
    // The 13.8 s wait equals the walk of the other two and the pan, so the tiger moves once they
    // stand. The fight starts at 13.8 + 8.4 + 7.6 = 29.8 s.
    sherkhan.node->runAction(act::sequence({
        act::wait(13.8),
        act::call([this]() { SherkhanAppears(); }),
        act::moveTo(8.4, {0, 86}),
        act::call([this]() { SherkhanRoars(); }),
        act::wait(7.6),
        act::call([this]() { FightWithSherkhan(); }),
    }));
    panels.worldLayer->runAction(act::moveBy(13.8, panelPan()));
    effects[0] = Director::get()->audio().playEffect("Fire.mp3", true);
}

void MowgliWithFather::MowgliStandsStill() {
    app::EyeBlink(mowgli, "Idle", "Idle_EB", 1.5f);
}

void MowgliWithFather::MowgliRunsToCave() {
    // Behind the set's front row while he goes round to the cave.
    mowgli.node->setGlobalZOrder(1);
    app::EyeBlink(mowgli, "Walk", "Walk_EB", 1.1f);
}

// Beat 2 has put its own sequence on this node 2.6 s before this call. That one moves nothing for
// its first 44.7 s, so the two do not pull at his position, and he later comes out where he went
// in.
void MowgliWithFather::MowgliHidesInCave() {
    mowgli.node->setVisible(false);
    caveMowgli.node->setVisible(true);
    app::EyeBlink(mowgli, "Idle", "Idle_EB", 1.5f);
}

void MowgliWithFather::FatherStandsStill() {
    app::EyeBlink(father, "Idle", "Idle_EB", 1.3f);
}

void MowgliWithFather::SherkhanAppears() {
    StopEffectSlots();
    ShowLine(2);
}

void MowgliWithFather::SherkhanRoars() {
    narrationLabel->runAction(act::sequence({act::wait(0.1), LineAt(3)}));
    // The blink cycle would wipe the roar at its next turn.
    sherkhan.blink->stopAllActions();
    // Only the blink timer was stopped; the node's own sequence must run on, because its last step
    // calls FightWithSherkhan.
    sherkhan.node->clearTracks();
    sherkhan.node->setAnimation(0, "Idle", false);
    sherkhan.node->addAnimation(0, "Roar_1", false);
    sherkhan.node->addAnimation(0, "Idle", true);
    sequenceCarrier->runAction(
        act::sequence({act::wait(1), act::call([this]() { PlayEffect("lion_roar.mp3"); })}));
}

// ---------------------------------------------------------------------------------------------
// Beat 2 (29.8 s): the fight and the morning after.

void MowgliWithFather::FightWithSherkhan() {
    // Each number in act::moments counts from the moment before it, so the lines come 0, 9.4,
    // 14.5, 21.6 and 29.6 s into the fight.
    narrationLabel->runAction(act::sequence({
        LineAt(4),
        act::moments({
            {9.4, [this]() { ShowLine(5); }},
            {5.1, [this]() { ShowLine(6); }},
            {7.1, [this]() { ShowLine(7); }},
            {8, [this]() { ShowLine(8); }},
        }),
    }));

    sherkhan.node->setVisible(false);
    father.node->setVisible(false);
    fightPair->setVisible(true);
    fightPair->clearTracks();
    fightPair->setAnimation(0, "Roar_1", false);
    for (const char* name : {"Roar_1", "Roar_1", "Roar_2", "Roar_2", "Fight_1"}) {
        fightPair->addAnimation(0, name, false, 0);
    }

    Audio& audio = Director::get()->audio();
    audio.stopEffect(effects[0]);
    effects[1] = audio.playEffect("FireAttack.mp3", true);
    effects[2] = audio.playEffect("lion_roar.mp3", true);
    sequenceCarrier->runAction(act::moments({
        {9.4, [this]() { FatherFalls(); }},
        {5.2, [this]() { StopEffectSlots(); }},
    }));

    // The boy is hidden in the cave meanwhile; his node carries the night and the morning. The
    // fades run on their own nodes and do not hold this sequence up.
    mowgli.node->runAction(act::sequence({
        act::moments({
            {27.5, [this]() { FightPairFades(); }},
            {11.2, [this]() { ShowLine(9); }},
            {6, [this]() { NightTurnsToDay(); }},
            {0, [this]() { MowgliComesOut(); }},
        }),
        act::moveTo(0.2, {380, 200}),
        act::call([this]() { MowgliTurnsRight(); }),
        act::moveTo(2, {585, 200}),
        act::call([this]() { MowgliTurnsBack(); }),
        act::moveTo(0.5, {585, 131}),
        act::wait(6.3),
        act::call([this]() { MowgliCallsFather(); }),
        act::wait(6.2),
        act::call([this]() { BagheeraHears(); }),
    }));
}

void MowgliWithFather::FatherFalls() {
    Audio& audio = Director::get()->audio();
    audio.stopEffect(effects[1]);
    effects[3] = audio.playEffect("body-fall-in-grass.mp3");
}

void MowgliWithFather::FightPairFades() {
    fightPair->runAction(act::fadeTo(1, 0));
}

void MowgliWithFather::NightTurnsToDay() {
    // The fade takes 5 s but MowgliComesOut follows at once, so he steps out while it is still
    // getting light.
    nightOverlay->runAction(act::fadeTo(5, 0));
}

void MowgliWithFather::MowgliComesOut() {
    ShowLine(10);
    mowgli.node->setVisible(true);
    caveMowgli.node->setVisible(false);
}

void MowgliWithFather::MowgliTurnsRight() {
    // The scale carries both size and facing: 0.4 must match buildCast, and the minus on x turns
    // him right for the way from 380 to 585.
    mowgli.node->setScale(-0.4f, 0.4f);
    app::EyeBlink(mowgli, "Walk", "Walk_EB", 1.1f);
}

void MowgliWithFather::MowgliTurnsBack() {
    mowgli.node->setScale(0.4f, 0.4f);
    mowgli.node->setGlobalZOrder(kCastZ);
    app::EyeBlink(mowgli, "Idle", "Idle_EB", 1.5f);
}

void MowgliWithFather::MowgliCallsFather() {
    ShowLine(11);
    // The blink cycle would wipe the sad look at its next turn.
    mowgli.blink->stopAllActions();
    mowgli.node->setAnimation(0, "Sad_EB", false);
    mowgli.node->addAnimation(0, "Find", false);
    mowgli.node->addAnimation(0, "Sad_EB", true);
}

void MowgliWithFather::BagheeraHears() {
    ShowLine(12);
    // Both layers make the same pan in the same 5 s, so the boy slides away with the set. Only the
    // world layer's sequence has the call-back, so BagheeraCome runs once.
    characterLayer->runAction(act::moveBy(5, panelPan()));
    panels.worldLayer->runAction(
        act::sequence({act::moveBy(5, panelPan()), act::call([this]() { BagheeraCome(); })}));
}

// ---------------------------------------------------------------------------------------------
// Beat 3 (94.7 s): the panther comes while the set pans back to the boy.

void MowgliWithFather::BagheeraCome() {
    bagheera.node->setVisible(true);
    narrationLabel->runAction(act::sequence({act::wait(6.3), LineAt(13)}));
    bagheera.node->runAction(act::sequence({
        act::moveTo(15, {263, 90}),
        act::wait(0),
        act::call([this]() { BagheeraSitsDown(); }),
    }));
    // The panther's walk and both pans back last 15 s, so he reaches x 263 just as the boy is back
    // at 585. The two call-backs at the end touch different characters and may run in either
    // order.
    const Vec2 back = panelPan() * -1;
    characterLayer->runAction(act::sequence({act::wait(0), act::moveBy(15, back)}));
    panels.worldLayer->runAction(act::sequence({
        act::wait(0),
        act::moveBy(15, back),
        act::call([this]() { MowgliGoWithBagheera(); }),
    }));
}

void MowgliWithFather::BagheeraSitsDown() {
    app::EyeBlink(bagheera, "Idle", "Idle_EB", 1.6f);
    StopEffectSlots();
}

// ---------------------------------------------------------------------------------------------
// Beat 4 (109.7 s): the boy climbs on the panther and they go; the hand-off 18 s later.

void MowgliWithFather::MowgliGoWithBagheera() {
    // MowgliCallsFather stopped his blink timer and nothing has restarted it, so this animation is
    // not replaced by a blink.
    mowgli.node->setAnimation(0, "Sad_Walk", true);
    // The zero-length move lifts him from {261, 160} to {333, 233} at once, right before the climb
    // changes his pose.
    mowgli.node->runAction(act::sequence({
        act::moveTo(3, {261, 160}),
        act::moveTo(0, {333, 233}),
        act::call([this]() { MowgliClimbsOnBagheera(); }),
        act::moveTo(15, {1600, 253}),
    }));
}

void MowgliWithFather::MowgliClimbsOnBagheera() {
    // The panther stays at 3 and was added after characterLayer, so at equal z he would cover the
    // boy.
    mowgli.node->setGlobalZOrder(4);
    mowgli.node->clearTracks();
    mowgli.node->setAnimation(0, "Sitting", true);
    app::EyeBlink(bagheera, "Walk", "Walk_EB", 1.4f);
    mowgli.node->setScale(-0.4f, 0.4f);
    // Without his near leg the boy sits astride the panther.
    app::HideSlot(mowgli.node, "leg l");
    // This ride, the boy's last move in MowgliGoWithBagheera and the pan all take 15 s; change
    // them together, or rider and panther drift apart or HandOff cuts the ride short.
    bagheera.node->runAction(act::moveTo(15, {1600, 90}));
    panels.worldLayer->runAction(act::sequence({
        act::moveBy(15, panelPan() * -1),
        act::call([this]() { HandOff(); }),
    }));
}

}  // namespace episodes
