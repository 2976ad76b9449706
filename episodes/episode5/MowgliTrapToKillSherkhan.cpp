// The set and cast of episode 5's first scene: the two forest panels with the dead tree, its
// branch, the flames, the pit and the vine, Mowgli and Sherkhan, and the narration frame. The
// beats live in the act files beside this one.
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

// buildTrees walks these shared tables with the per-panel counts as limits, so the build stops
// here if a table and its count drift apart.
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
// One panel's worth of spots, used again for the next: mushroom k takes spot k % 8 in panel k / 8,
// so k = 11 stands at spot 3 (x 498) of panel 1.
constexpr Place kMushroomSpots[8] = {{145, 211}, {194, 212}, {385, 214}, {498, 210},
                                     {602, 213}, {748, 211}, {882, 212}, {982, 213}};
constexpr Place kFireSpots[2] = {{186, 373}, {845, 373}};
// The local z of the road level.
constexpr int kRoadZ = 3;

// k counts on through both panels: 3 and 5 are in panel 0, while 9, 11 and 13 are spots 1, 3 and 5
// of panel 1.
bool isDeadForestMushroom(int k) {
    return k == 3 || k == 5 || k == 9 || k == 11 || k == 13;
}

// Tests the running index, not the spot, so only panel 0 has smaller mushrooms: k = 3 gets 0.9,
// while k = 11, on the same spot of panel 1, stays at 1.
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

// The strips come before the builders that place by them, and the cast, the label and soundTimer
// are set up before MowgliWalk starts the action. If the base scene fails, nothing is built.
bool MowgliTrapToKillSherkhan::init() {
    if (!story::StoryScene::init()) return false;

    addLevelButton();

    background = story::addSky(this, visibleSize);

    roadStrip = story::makePanelStrip(*this, kPanelCount);
    treeStrip = roadStrip.atPanelWidth(visibleSize.width);
    buildTrees();
    buildDeadTreeAndFlames();
    buildGround();

    // The cast gets a layer of its own, apart from the world layer that holds the forest, so
    // either can move without the other.
    characterLayer = add(Layer::create());
    buildCast();

    addNarrationArea();
    narrationLabel->runAction(act::sequence({act::wait(1), LineAt(1)}));
    PlayVoice("Episode5_Part1.mp3");
    soundTimer = app::addTimer(this);
    MowgliWalk();

    finishSetup(story::forestBackgrounds(background, bgTrees, grass, roads));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void MowgliTrapToKillSherkhan::buildTrees() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const auto backdrops = roadStrip.addToEveryPanel("MWF_Bg_Tree.png", w / 2, h / 2, {1});
    for (int i = 0; i < roadStrip.panelCount; ++i) bgTrees[i] = backdrops[i];

    // Each tree of a panel starts its sway 0.2 s after the one before, in both panels alike.
    for (int i = 0; i < roadStrip.panelCount; ++i) {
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

void MowgliTrapToKillSherkhan::buildDeadTreeAndFlames() {
    // The dead tree, its branch and the flames go by the panel width u, the vine in buildGround by
    // the step s. With u = 1300 the flames stand at x -1014 and -355, on either side of the tree
    // at -536 and the branch's right end at -706.
    const float u = panelWidth();
    auto tree = Sprite::create("MTS_Big_Dry_Tree.png");
    tree->setPosition(764 - u, 456);
    // The layer takes the sprite over here, so the position is set first and later code goes
    // through the pointer that add returns.
    bigDryTree = roadStrip.worldLayer->add(std::move(tree));
    auto branch = Sprite::create("MTS_Big_Dry_Tree_Branch.png");
    branch->setPosition(594 - u, 531);
    // It breaks at the trunk: the branch turns about its right end.
    branch->setAnchorPoint({1, 0.1f});
    dryBranch = roadStrip.worldLayer->add(std::move(branch));

    // The flames animate from the start, unseen until the torch falls and they fade in.
    const std::vector<std::string> frames{"MTS_Fire1.png", "MTS_Fire2.png", "MTS_Fire3.png",
                                          "MTS_Fire4.png"};
    for (int k = 0; k < 2; ++k) {
        auto fire = Sprite::create("MTS_Fire1.png");
        fire->setPosition(kFireSpots[k].x + 100 - u, kFireSpots[k].y);
        fire->setOpacity(0);
        fire->setFlippedX(k == 1);
        fires[k] = roadStrip.worldLayer->add(std::move(fire));
        // Both flames start together on the same four pictures, 0.6 s a round; only the mirroring
        // of the second one makes them differ in shape.
        fires[k]->runAction(act::repeatForever(act::animate(frames, 0.15)));
    }
}

void MowgliTrapToKillSherkhan::buildGround() {
    const float w = visibleSize.width;
    const float s = panelStep();
    const char* const grassPictures[kPanelCount] = {"MWF_Grass.png", "MTS_Grass.png"};
    for (int i = 0; i < roadStrip.panelCount; ++i) {
        // Only panel 1 is mirrored. Each addPieces call below names a single panel, so [0] takes
        // the one sprite it made.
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

    // The stone, the first pebble and the pit have no panel offset in their x, so they lie in
    // panel 0.
    stone = roadStrip.worldLayer->add(Sprite::create("MMK_Stone1.png"), kRoadZ);
    stone->setPosition(408, 211);
    for (int k = 0; k < 2; ++k) {
        pickStones[k] = roadStrip.worldLayer->add(
            Sprite::create(story::numberedPicture("MMK_Pick_Stone%d.png", k + 1)), kRoadZ);
    }
    pickStones[0]->setPosition(575, 175);
    // Far outside the set: never seen.
    pickStones[1]->setPosition(100000, 100000);

    auto pit = Sprite::create("MTS_Hole.png");
    pit->setPosition(530, 140);
    pit->setVisible(false);
    // Shares the road's z; at a lower one the road would cover the pit when it is shown.
    hole = roadStrip.worldLayer->add(std::move(pit), kRoadZ);

    auto vine = Sprite::create("MTS_Hanging_Branch.png");
    vine->setPosition(809 - s, 580);
    vine->setScale(0.5f);
    vine->setGlobalZOrder(2);
    hangingBranch = roadStrip.worldLayer->add(std::move(vine));
}

void MowgliTrapToKillSherkhan::buildCast() {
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
    // A second skeleton for the jump, already looping its pose but hidden, so that it only has to
    // be made visible. It hangs on the scene, not on characterLayer, so moving that layer leaves
    // it in place.
    mowgliJump =
        app::addSkeleton(this, *this, "mowgliJump", "Mowgli_Jump", {490, 497}, 0.3f, 0.3f, 2);
    mowgliJump->setAnimation(0, "Ep_5_Idle_Jumppose", true);
    mowgliJump->setVisible(false);
}

}  // namespace episodes
