#include "episodes/episode5/MowgliTrapToKillSherkhan.h"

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

const char* const kScene = "MowgliTrapToKillSherkhan";

static_assert(std::size(story::kForestRoundTrees) == MowgliTrapToKillSherkhan::kRoundTreesPerPanel);
static_assert(std::size(story::kForestBranchTrees) ==
              MowgliTrapToKillSherkhan::kBranchTreesPerPanel);
// Panel 0 mixes the two forests' pictures; panel 1 is all dead forest.
const char* const kRoundTreePictures[MowgliTrapToKillSherkhan::kRoundTreesPerPanel] = {
    "MWF_Round_Tree.png", "MWF_Round_Tree.png", "MTS_Round_Tree.png", "MTS_Round_Tree.png",
    "MWF_Round_Tree.png"};
const char* const kBranchTreePictures[MowgliTrapToKillSherkhan::kBranchTreesPerPanel] = {
    "MWF_Branch_Tree.png", "MWF_Branch_Tree.png", "MTS_Branch_Tree.png"};
struct Place {
    float x, y;
};
constexpr Place kMushroomSpots[8] = {{145, 211}, {194, 212}, {385, 214}, {498, 210},
                                     {602, 213}, {748, 211}, {882, 212}, {982, 213}};
constexpr Place kFireSpots[2] = {{186, 373}, {845, 373}};
// The local z of the road level.
constexpr int kRoadZ = 3;

bool isDeadForestMushroom(int k) {
    return k == 3 || k == 5 || k == 9 || k == 11 || k == 13;
}

float mushroomScale(int k) {
    if (k == 0 || k == 3 || k == 5) return 0.9f;
    if (k == 2 || k == 6) return 0.8f;
    return 1.0f;
}

}  // namespace

MowgliTrapToKillSherkhan::MowgliTrapToKillSherkhan()
    : story::StoryScene(story::portraitFrame(kScene)) {}

std::shared_ptr<Scene> MowgliTrapToKillSherkhan::createScene() {
    return makeScreen<MowgliTrapToKillSherkhan>(kScene);
}

bool MowgliTrapToKillSherkhan::init() {
    if (!app::Screen::init()) return false;
    // The ambient loop keeps no id: only stopping all effects ends it.
    Director::get()->audio().playEffect("BgSound.wav", true);
    panelCount = kPanelCount;
    if (app::isIphoneXS) panelExtra = 380;

    addLevelButton();

    auto sky = Sprite::create("MWF_Bg.png");
    sky->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    background = add(std::move(sky));

    roadStrip = story::makePanelStrip(this, panelCount, panelExtra, visibleSize.width);
    worldLayer = roadStrip.worldLayer;
    treeStrip = roadStrip;
    treeStrip.panelExtra = 0;
    treeStrip.step = story::panelStep(visibleSize.width, 0);
    BuildTrees();
    BuildDeadTreeAndFlames();
    BuildGround();

    auto characters = std::make_shared<Layer>();
    characters->init();
    characterLayer = add(std::move(characters));
    BuildCast();

    addNarrationArea();
    narrationLabel->runAction(act::sequence({act::wait(1), LineAt(1)}));
    PlayVoice("Episode5_Part1.mp3");
    soundTimer = app::addTimer(this);
    MowgliWalk();

    std::vector<Node*> stretched{background};
    for (int i = 0; i < panelCount; ++i) {
        stretched.push_back(bgTrees[i]);
        stretched.push_back(grass[i]);
        stretched.push_back(roads[i]);
    }
    finishSetup(stretched);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void MowgliTrapToKillSherkhan::BuildTrees() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const auto backdrops = roadStrip.addToEveryPanel("MWF_Bg_Tree.png", w / 2, h / 2, {1});
    for (int i = 0; i < panelCount; ++i) bgTrees[i] = backdrops[i];

    // Each tree of a panel starts its sway 0.2 s after the one before, in both panels alike.
    for (int i = 0; i < panelCount; ++i) {
        for (int j = 0; j < kRoundTreesPerPanel; ++j) {
            const char* picture = i == 0 ? kRoundTreePictures[j] : "MTS_Round_Tree.png";
            roundTrees[i][j] =
                story::addSwayingTree(treeStrip, picture, i, story::kForestRoundTrees[j], 0.2f * j);
        }
        for (int j = 0; j < kBranchTreesPerPanel; ++j) {
            const char* picture = i == 0 ? kBranchTreePictures[j] : "MTS_Branch_Tree.png";
            branchTrees[i][j] = story::addSwayingTree(treeStrip, picture, i,
                                                      story::kForestBranchTrees[j], 0.2f * j);
        }
    }
}

void MowgliTrapToKillSherkhan::BuildDeadTreeAndFlames() {
    const float u = panelWidth();
    auto tree = Sprite::create("MTS_Big_Dry_Tree.png");
    tree->setPosition(764 - u, 456);
    bigDryTree = worldLayer->add(std::move(tree));
    auto branch = Sprite::create("MTS_Big_Dry_Tree_Branch.png");
    branch->setPosition(594 - u, 531);
    // It breaks at the trunk: the branch turns about its right end.
    branch->setAnchorPoint({1, 0.1f});
    dryBranch = worldLayer->add(std::move(branch));

    // The flames animate from the start, unseen until the torch falls and they fade in.
    const std::vector<std::string> frames{"MTS_Fire1.png", "MTS_Fire2.png", "MTS_Fire3.png",
                                          "MTS_Fire4.png"};
    for (int k = 0; k < 2; ++k) {
        auto fire = Sprite::create("MTS_Fire1.png");
        fire->setPosition(kFireSpots[k].x + 100 - u, kFireSpots[k].y);
        fire->setOpacity(0);
        fire->setFlippedX(k == 1);
        fires[k] = worldLayer->add(std::move(fire));
        fires[k]->runAction(act::repeatForever(act::animate(frames, 0.15)));
    }
}

void MowgliTrapToKillSherkhan::BuildGround() {
    const float w = visibleSize.width;
    const float s = panelStep();
    const char* const grassPictures[kPanelCount] = {"MWF_Grass.png", "MTS_Grass.png"};
    for (int i = 0; i < panelCount; ++i) {
        const std::vector<int> flipped = i == 1 ? std::vector<int>{1} : std::vector<int>{};
        roads[i] = roadStrip.addPieces("MTS_Road.png", {i}, w / 2, 106, flipped)[0];
        roads[i]->setLocalZOrder(kRoadZ);
        grass[i] = roadStrip.addPieces(grassPictures[i], {i}, w / 2 + 100, 231, flipped)[0];
        grass[i]->setLocalZOrder(kRoadZ);
    }
    for (int k = 0; k < kMushroomCount; ++k) {
        const Place& spot = kMushroomSpots[k % 8];
        const char* picture = isDeadForestMushroom(k) ? "MTS_Mushroom.png" : "MWF_Mushroom.png";
        Sprite* mushroom = roadStrip.addPieces(picture, {k / 8}, spot.x, spot.y)[0];
        mushroom->setLocalZOrder(kRoadZ);
        mushroom->setScale(mushroomScale(k));
        mushrooms[k] = mushroom;
    }

    stone = worldLayer->add(Sprite::create("MMK_Stone1.png"), kRoadZ);
    stone->setPosition(408, 211);
    for (int k = 0; k < 2; ++k) {
        pickStones[k] = worldLayer->add(
            Sprite::create(story::numberedPicture("MMK_Pick_Stone%d.png", k + 1)), kRoadZ);
    }
    pickStones[0]->setPosition(575, 175);
    // Far outside the set: never seen.
    pickStones[1]->setPosition(100000, 100000);

    auto pit = Sprite::create("MTS_Hole.png");
    pit->setPosition(530, 140);
    pit->setVisible(false);
    hole = worldLayer->add(std::move(pit), kRoadZ);

    auto vine = Sprite::create("MTS_Hanging_Branch.png");
    vine->setPosition(809 - s, 580);
    vine->setScale(0.5f);
    vine->setGlobalZOrder(2);
    hangingBranch = worldLayer->add(std::move(vine));
}

void MowgliTrapToKillSherkhan::BuildCast() {
    const float inset = app::i5Width;
    sherkhan = app::addCharacter(characterLayer, *this,
                                 {.member = "sherkhan",
                                  .skeleton = "sharkhan",
                                  .at = {inset + 1300, 67},
                                  .mirrored = true,
                                  .blink = {"Walk", "Walk_EB", 1.6f}});
    // Mowgli has no blink cycle in this scene: his torch animations run uninterrupted.
    mowgli = app::addSkeleton(characterLayer, *this, "mowgli", "Mowgli", {inset + 1024, 94}, -0.4f,
                              0.4f);
    mowgli->setAnimation(0, "Ep_5_Walk_flam", true);
    mowgliJump =
        app::addSkeleton(this, *this, "mowgliJump", "Mowgli_Jump", {490, 497}, 0.3f, 0.3f, 2);
    mowgliJump->setAnimation(0, "Ep_5_Idle_Jumppose", true);
    mowgliJump->setVisible(false);
}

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

// ---------------------------------------------------------------------------------------------
// Beat 3 (46.2 s): the tiger.

void MowgliTrapToKillSherkhan::SherkhanCome() {
    ShowLine(8);
    sherkhan.node->runAction(act::sequence({
        act::moveTo(5, {1100, 84}),
        act::call([this]() { SherkhanRoars(); }),
        act::wait(20.4),
        act::call([this]() { MowgliAnswers(); }),
        act::wait(4),
        act::call([this]() { MowgliStartsToClimb(); }),
        act::wait(1.5),
        act::call([this]() { SherkhanProwls(); }),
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
    narrationLabel->runAction(act::sequence({
        act::wait(1.8),
        act::call([this]() { SherkhanHasWaited(); }),
        act::wait(5),
        act::call([this]() { SherkhanSaysHeIsAlone(); }),
        act::wait(2.8),
        act::call([this]() { SherkhanMocks(); }),
        act::wait(2.3),
        act::call([this]() { SherkhanSaysNobodyComes(); }),
        act::wait(2.6),
        act::call([this]() { SherkhanThreatens(); }),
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

// ---------------------------------------------------------------------------------------------
// Beat 4 (75.6 s): the climb.

void MowgliTrapToKillSherkhan::MowgliClimbOnTree() {
    narrationLabel->runAction(act::sequence({
        act::wait(2),
        act::call([this]() { MowgliLeadsTheTiger(); }),
        act::wait(7.8),
        act::call([this]() { MowgliClimbsTheTrunk(); }),
        act::wait(7),
        act::call([this]() { MowgliDaresTheTiger(); }),
        act::wait(6.5),
        act::call([this]() { SherkhanGrowls(); }),
        act::wait(6),
        act::call([this]() { MowgliThrowFlambeau(); }),
        act::wait(11.3),
        act::call([this]() { MowgliJump(); }),
        act::wait(0.5),
        act::call([this]() { SherkhanJumpToKill(); }),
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
    worldLayer->runAction(act::sequence({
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
    narrationLabel->runAction(act::sequence({
        act::wait(10.5),
        act::call([this]() { TigerSprings(); }),
        act::wait(2.4),
        act::call([this]() { MowgliGrabsTheVine(); }),
        act::wait(5.3),
        act::call([this]() { BranchBreaksUnderTheTiger(); }),
        act::wait(10.7),
        act::call([this]() { MowgliGetsAway(); }),
        act::wait(4.7),
        act::call([this]() { HandOff(); }),
    }));
    mowgli->runAction(act::sequence({
        act::wait(4.7),
        act::call([this]() { MowgliDropsTheTorch(); }),
        act::wait(1.5),
        act::call([this]() { PitCatchesFire(); }),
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
