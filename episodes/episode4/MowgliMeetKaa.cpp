#include "episodes/episode4/MowgliMeetKaa.h"

#include <vector>

#include "app/Cast.h"
#include "app/Effects.h"
#include "app/Globals.h"
#include "engine/Director.h"
#include "story/JungleDressing.h"
#include "story/PictureNames.h"
#include "story/PortraitFrame.h"

namespace episodes {

using namespace engine;

namespace {

const char* const kScene = "MowgliMeetKaa";

static_assert(std::size(story::kForestRoundTrees) == MowgliMeetKaa::kRoundTreesPerPanel);
static_assert(std::size(story::kForestBranchTrees) == MowgliMeetKaa::kBranchTreesPerPanel);
static_assert(std::size(story::kForestMushrooms) == MowgliMeetKaa::kMushroomsPerPanel);
// The odd panels show their pictures mirrored, so the strip does not repeat itself.
const std::vector<int> kFlipped{1, 3};
// The local z of the road level (road, grass, mushrooms, rocks, pebbles).
constexpr int kRoadZ = 3;

}  // namespace

MowgliMeetKaa::MowgliMeetKaa() : story::StoryScene(story::portraitFrame(kScene)) {}

std::shared_ptr<Scene> MowgliMeetKaa::createScene() {
    return makeScreen<MowgliMeetKaa>(kScene);
}

bool MowgliMeetKaa::init() {
    if (!story::StoryScene::init()) return false;

    addLevelButton();

    background = story::addSky(this, visibleSize);

    roadStrip = story::makePanelStrip(*this, kPanelCount);
    treeStrip = roadStrip.atPanelWidth(visibleSize.width);
    companionLayer = add(Layer::create());

    buildForest();
    buildStones();
    buildCast();

    addNarrationArea();
    StartOpening();
    soundTimer = app::addTimer(this);
    MowgliWalk();

    finishSetup(story::forestBackgrounds(background, bgTrees, grass, roads));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void MowgliMeetKaa::buildForest() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const auto backdrops = treeStrip.addToEveryPanel("MWF_Bg_Tree.png", w / 2, h / 2, kFlipped);
    for (int i = 0; i < roadStrip.panelCount; ++i) bgTrees[i] = backdrops[i];

    // All trees of one panel sway together; each panel starts 0.2 s after the one before.
    const auto rounds =
        story::addSwayingTrees(treeStrip, "MWF_Round_Tree.png", story::kForestRoundTrees);
    const auto branches =
        story::addSwayingTrees(treeStrip, "MWF_Branch_Tree.png", story::kForestBranchTrees);
    for (int i = 0; i < roadStrip.panelCount; ++i) {
        for (int j = 0; j < kRoundTreesPerPanel; ++j) {
            roundTrees[i][j] = rounds[i * kRoundTreesPerPanel + j];
        }
        for (int j = 0; j < kBranchTreesPerPanel; ++j) {
            branchTrees[i][j] = branches[i * kBranchTreesPerPanel + j];
        }
    }
    for (int i = 0; i < roadStrip.panelCount; ++i) {
        roads[i] = roadStrip.addPieces("MWF_Road.png", {i}, w / 2, 106, kFlipped)[0];
        roads[i]->setLocalZOrder(kRoadZ);
        grass[i] = roadStrip.addPieces("MWF_Grass.png", {i}, w / 2, 231, kFlipped)[0];
        grass[i]->setLocalZOrder(kRoadZ);
    }
    const auto pieces =
        story::addMushrooms(roadStrip, "MWF_Mushroom.png", story::kForestMushrooms, kRoadZ);
    for (int i = 0; i < roadStrip.panelCount; ++i) {
        for (int j = 0; j < kMushroomsPerPanel; ++j) {
            mushrooms[i][j] = pieces[i * kMushroomsPerPanel + j];
        }
    }
}

void MowgliMeetKaa::buildStones() {
    const float u = panelWidth();
    const float s = panelStep();
    // The rocks of panels 1 and 2 stand with the trees; the pebbles lie on the road of panel 2.
    const Vec2 rocks[4] = {
        {827 - 2 * u, 211}, {412 - 2 * u, 232}, {190 - 2 * u, 236}, {237 - u, 241}};
    const Vec2 pebbles[3] = {{594 - 2 * s, 175}, {519 - 2 * s, 175}, {240 - 2 * s, 177}};
    for (int k = 0; k < 4; ++k) {
        stones[k] = roadStrip.worldLayer->add(
            Sprite::create(story::numberedPicture("MMK_Stone%d.png", k + 1)), kRoadZ);
    }
    for (int k = 0; k < 4; ++k) stones[k]->setPosition(rocks[k]);
    for (int k = 0; k < 3; ++k) {
        pickStones[k] = roadStrip.worldLayer->add(
            Sprite::create(story::numberedPicture("MMK_Pick_Stone%d.png", k + 1)), kRoadZ);
    }
    for (int k = 0; k < 3; ++k) pickStones[k]->setPosition(pebbles[k]);
    // Where the thrown pebble lands: unseen until the throw.
    pickStones[2]->setVisible(false);
}

void MowgliMeetKaa::buildCast() {
    const float u = panelWidth();
    const float inset = app::i5Width;
    // Kaa lies in panel 1 and comes into view when the forest has scrolled one panel width.
    kaa = app::addCharacter(roadStrip.worldLayer, *this,
                            {.member = "kaa",
                             .skeleton = "Snek",
                             .at = {487 - u, 268},
                             .mirrored = true,
                             .blink = {"Idle", "Idle_EB", 1.9f}});
    bagheera = app::addCharacter(companionLayer, *this,
                                 {.member = "bagheera",
                                  .skeleton = "Bhageera",
                                  .at = {inset + 1400, 110},
                                  .mirrored = true,
                                  .blink = {"Walk", "Walk_EB", 1.4f}});
    mowgli = app::addCharacter(this, *this,
                               {.member = "mowgli",
                                .skeleton = "Mowgli",
                                .at = {inset + 1024, 95},
                                .scale = 0.4f,
                                .mirrored = true,
                                .blink = {"Walk", "Walk_EB", 1.0f}});
    // Baloo walks in place beyond the right edge until his beat.
    bhalu = app::addCharacter(companionLayer, *this,
                              {.member = "bhalu",
                               .skeleton = "Bhaloo",
                               .at = {inset + 1300, 134},
                               .scale = 0.5f,
                               .mirrored = true,
                               .blink = {"Walk", "Walk_EB", 1.0f}});
}

void MowgliMeetKaa::StartOpening() {
    narrationLabel->runAction(act::moments({
        {1, [this]() { FriendsRest(); }},
        {11, [this]() { MowgliStrollsOff(); }},
    }));
}

void MowgliMeetKaa::KaaMoves() {
    kaa.node->clearTracks();
    kaa.node->setAnimation(0, "Random", false);
    kaa.node->addAnimation(0, "Idle", true, 0);
    PlayEffect("SnakeHiss.mp3");
}

// ---------------------------------------------------------------------------------------------
// The opening (1 s and 12 s).

void MowgliMeetKaa::FriendsRest() {
    ShowLine(1);
    PlayVoice("Episode4_Part1.mp3");
}

void MowgliMeetKaa::MowgliStrollsOff() {
    ShowLine(2);
}

// ---------------------------------------------------------------------------------------------
// Beat 1 (0 s): the walk to Kaa and her tale.

void MowgliMeetKaa::MowgliWalk() {
    narrationLabel->runAction(act::moments({
        {20, [this]() { MowgliFindsKaa(); }},
        {6.9, [this]() { KaaStirs(); }},
        {10, [this]() { KaaKnowsTheJungle(); }},
        {4.5, [this]() { KaaCastsHerSpell(); }},
        {8.5, [this]() { KaaShowsThePast(); }},
        {8, [this]() { KaaTellsOfTheFather(); }},
        {6.7, [this]() { KaaTellsOfTheRevenge(); }},
        {13, [this]() { KaaFallsSilent(); }},
    }));
    // He stops a while, then walks on to stand before Kaa at 26 s.
    mowgli.node->runAction(act::sequence({
        act::moveTo(7, {932, 95}),
        app::EyeBlinkAt(mowgli, "Idle", "Idle_EB", 1.4f),
        act::wait(7),
        app::EyeBlinkAt(mowgli, "Walk", "Walk_EB", 1.0f),
        act::moveTo(12, {782, 95}),
        app::EyeBlinkAt(mowgli, "Idle", "Idle_EB", 1.4f),
    }));
    bagheera.node->runAction(act::sequence({
        act::moveTo(7, {1219, 104}),
        app::EyeBlinkAt(bagheera, "Idle", "Idle_EB", 1.7f),
    }));
    // One panel width in all: panel 1 with Kaa fills the screen at 26 s.
    roadStrip.worldLayer->runAction(act::sequence({
        act::moveBy(7, {325, 0}),
        act::wait(7),
        act::moveBy(12, {975, 0}),
    }));
    companionLayer->runAction(act::sequence({
        act::wait(14),
        act::moveBy(12, {975, 0}),
    }));
}

void MowgliMeetKaa::MowgliFindsKaa() {
    ShowLine(3);
}

void MowgliMeetKaa::KaaStirs() {
    // Her blink cycle stays off until 77.6 s: it would wipe her moves.
    kaa.blink->stopAllActions();
    KaaMoves();
    ShowLine(4);
}

void MowgliMeetKaa::KaaKnowsTheJungle() {
    ShowLine(5);
}

void MowgliMeetKaa::KaaCastsHerSpell() {
    ShowLine(6);
    KaaMoves();
}

void MowgliMeetKaa::KaaShowsThePast() {
    ShowLine(7);
}

void MowgliMeetKaa::KaaTellsOfTheFather() {
    ShowPortrait("Narrator_Kaa.png");
    kaa.blink->stopAllActions();
    kaa.node->clearTracks();
    kaa.node->setAnimation(0, "Talk", true);
    ShowLine(8);
}

// Line 8's own end check comes after this line has started, so it no longer matches the last
// index and the portrait stays up through this line.
void MowgliMeetKaa::KaaTellsOfTheRevenge() {
    ShowLine(9);
}

void MowgliMeetKaa::KaaFallsSilent() {
    kaa.blink->stopAllActions();
    kaa.node->clearTracks();
    app::EyeBlink(kaa, "Idle", "Idle_EB", 1.9f);
    ClearNarration();
    BagheeraBhaluCome();
}

// ---------------------------------------------------------------------------------------------
// Beat 2 (77.6 s): the companions come.

void MowgliMeetKaa::BagheeraBhaluCome() {
    bagheera.node->runAction(act::sequence({
        act::moveTo(5, {1069, 104}),
        app::EyeBlinkAt(bagheera, "Idle", "Idle_EB", 1.7f),
    }));
    bhalu.node->runAction(act::sequence({
        act::wait(1),
        act::call([this]() { CompanionsArrive(); }),
        act::moveTo(5, {988, 66}),
        act::call([this]() { CompanionsSettle(); }),
        act::wait(7.1),
        act::call([this]() { MowgliLeftThatPlace(); }),
    }));
}

void MowgliMeetKaa::CompanionsArrive() {
    HidePortrait();
    PlayVoice("Episode4_Part2.mp3");
    ShowLine(10);
}

void MowgliMeetKaa::CompanionsSettle() {
    // The second start of Kaa's cycle replaces the one of 77.6 s.
    app::EyeBlink(kaa, "Idle", "Idle_EB", 1.9f);
    app::EyeBlink(bhalu, "Idle", "Idle_EB", 1.7f);
}

// ---------------------------------------------------------------------------------------------
// Beat 3 (90.7 s): Mowgli walks on; the stone; the plan; the hand-off at 140.6 s.

void MowgliMeetKaa::MowgliLeftThatPlace() {
    narrationLabel->runAction(act::moments({
        {2.1, [this]() { MowgliThinksOfFire(); }},
        {3.4, [this]() { FireHurtTheTiger(); }},
        {9.3, [this]() { FireIsAWeapon(); }},
        {4.1, [this]() { MowgliCannotMakeFire(); }},
        {8, [this]() { MowgliIsCross(); }},
        {7, [this]() { SparksFly(); }},
        {4, [this]() { MowgliMakesHisPlan(); }},
        {12, [this]() { HandOff(); }},
    }));
    app::EyeBlink(mowgli, "Walk", "Walk_EB", 1.0f);
    mowgli.node->runAction(act::sequence({
        act::moveTo(20, {696, 95}),
        app::EyeBlinkAt(mowgli, "Idle", "Idle_EB", 1.4f),
        act::wait(5.1),
        act::call([this]() { MowgliThrowsTheStone(); }),
        // The throw is over: back to the idle cycle.
        act::wait(4.2),
        app::EyeBlinkAt(mowgli, "Idle", "Idle_EB", 1.4f),
    }));
    // Bagheera and Baloo leave at the right; the panel with the rocks comes into view.
    roadStrip.worldLayer->runAction(act::moveBy(20, {1300, 0}));
    companionLayer->runAction(act::moveBy(20, {1300, 0}));
}

void MowgliMeetKaa::MowgliThinksOfFire() {
    ShowLine(11);
}

void MowgliMeetKaa::FireHurtTheTiger() {
    ShowLine(12);
}

void MowgliMeetKaa::FireIsAWeapon() {
    ShowLine(13);
}

void MowgliMeetKaa::MowgliCannotMakeFire() {
    ShowLine(14);
}

void MowgliMeetKaa::MowgliIsCross() {
    ShowLine(15);
}

void MowgliMeetKaa::SparksFly() {
    ShowLine(16);
}

void MowgliMeetKaa::MowgliMakesHisPlan() {
    ShowLine(17);
}

// Mowgli picks up the pebble at his feet (gone at 0.6 s) and throws it; it is heard at 2 s and
// lands by the rocks at 4.1 s. Pebble 2 stays where it lies.
void MowgliMeetKaa::MowgliThrowsTheStone() {
    mowgli.blink->stopAllActions();
    mowgli.node->setAnimation(0, "Stone_Pick", false);
    mowgli.node->addAnimation(0, "Stone_Throw", false, 0);
    soundTimer->runAction(act::sequence({
        act::wait(2),
        act::call([this]() { PlayEffect("StoneThrow.mp3"); }),
    }));
    pickStones[0]->runAction(act::sequence({act::wait(0.6), act::hide()}));
    pickStones[2]->runAction(act::sequence({act::wait(4.1), act::show()}));
}

}  // namespace episodes
