// The set and cast of episode 2: the long jungle strip of seven panels on strip.worldLayer, the sky
// with the sun, the moon and four drifting clouds, the wolves, the cubs, Bagheera and Sherkhan, and
// the narration frame. The beats live in the act files beside this one.
#include "episodes/episode2/MowgliMeetWolfFamily.h"

#include <vector>

#include "app/Cast.h"
#include "app/Effects.h"
#include "app/Globals.h"
#include "engine/Director.h"
#include "story/JungleDressing.h"
#include "story/PortraitFrame.h"

namespace episodes {

namespace act = engine::act;
using engine::Vec2;

namespace {

using story::addSetPiece;

constexpr const char* kClassName = "MowgliMeetWolfFamily";

// A tree of the set that sways by `degrees` after `delay` (no sway for 0 degrees).
engine::Sprite* addTree(engine::Node* parent, const std::string& picture, Vec2 position,
                        float scale, Vec2 anchor, float degrees, float delay) {
    engine::Sprite* tree = addSetPiece(parent, picture, position, scale, anchor);
    if (degrees != 0) story::Sway(tree, degrees, delay);
    return tree;
}

const Vec2 kCentre{0.5f, 0.5f};
const Vec2 kFoot{0.5f, 0.1f};         // the forest trees stand on their foot
const Vec2 kBottomRight{1.0f, 0.0f};  // roads and grass hang from their right end
const Vec2 kBottomLeft{0.0f, 0.0f};

// The five round trees and four branch trees every forest panel (0 and 3..6) repeats, in that
// panel's own coordinates; panel 0 has only the first three branch trees.
struct TreeSpot {
    Vec2 position;
    float scale;
    float sway;
};
const TreeSpot kForestRoundTrees[5] = {{{401, 199}, 0.7f, -1},
                                       {{890, 183}, 0.7f, -1},
                                       {{200, 185}, 1.0f, 1},
                                       {{678, 241}, 0.8f, 1},
                                       {{1070, 233}, 1.0f, 1}};

}  // namespace

MowgliMeetWolfFamily::MowgliMeetWolfFamily()
    : story::StoryScene(story::portraitFrame(kClassName)) {}

std::shared_ptr<engine::Scene> MowgliMeetWolfFamily::createScene() {
    return engine::makeScreen<MowgliMeetWolfFamily>(kClassName);
}

bool MowgliMeetWolfFamily::init() {
    if (!story::StoryScene::init()) return false;

    if (app::isIphoneXS) {
        sideShift = 130;
        roadShift = 250;
    }

    addLevelButton();
    addBackgrounds();
    addSunAndMoon();
    addClouds();
    addTrees();
    addRoadsAndGrass();
    addCaveRiverAndNight();

    companionLayer = add(engine::Layer::create());

    addCast();

    addNarrationArea();
    StartOpeningLines();
    PlayVoice("Episode2_Part1.mp3");
    soundTimer = app::addTimer(this);

    BagheeraMowgliWalk();

    ScheduleSunMoods(2.3f);
    // The pictures the wide profile stretches: every background, mountain, road and grass piece,
    // the five forest backdrops and the night tint.
    std::vector<engine::Node*> stretched;
    for (auto* n : backgrounds) stretched.push_back(n);
    for (auto* n : mountains) stretched.push_back(n);
    for (auto* n : roads) stretched.push_back(n);
    for (auto* n : grass) stretched.push_back(n);
    for (auto* n : bgTrees) stretched.push_back(n);
    stretched.push_back(nightImage);
    finishSetup(stretched);
    return true;
}

void MowgliMeetWolfFamily::addBackgrounds() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    strip = story::makePanelStrip(*this, kPanelCount);
    auto pieces = strip.addToEveryPanel("MWF_Bg.png", W / 2, H / 2);
    for (int i = 0; i < 7; ++i) backgrounds[i] = pieces[i];
}

void MowgliMeetWolfFamily::addSunAndMoon() {
    const float S = strip.step;
    // The sun is left at global z 0 so that the mountains (z 1) hide it when it sets; the moon
    // at z 3 shines over the night tint.
    sun = app::addSkeleton(strip.worldLayer, *this, "sun", "Sun", {S + 525, 581}, 1, 1, 0);
    sun->setAnimation(0, "Idle", true);
    moon = app::addSkeleton(strip.worldLayer, *this, "moon", "Moon", {S + 525, 900}, 1, 1, 3);
    moon->setAnimation(0, "Idle", true);
}

void MowgliMeetWolfFamily::addClouds() {
    const float inset = app::i5Width;
    const Vec2 start[4] = {
        {inset + 1200, 649}, {inset + 1700, 726}, {inset + 300, 560}, {inset + 700, 710}};
    // Clouds 2 and 3 start on screen; after their first crossing they come back from where
    // clouds 0 and 1 start, at their own heights.
    const Vec2 loopStart[4] = {start[0], start[1], {inset + 1200, 560}, {inset + 1700, 710}};
    for (int c = 0; c < 4; ++c) {
        cloudTimers[c] = app::addTimer(this);
        clouds[c] =
            app::addSkeleton(this, *this, "clouds[" + std::to_string(c) + "]", "Cloud", start[c]);
        clouds[c]->setAnimation(0, "Idle", true);
        const float y = start[c].y;
        auto crossing = act::repeatForever(
            act::sequence({act::moveTo(60, {-500, y}), act::moveTo(0, loopStart[c])}));
        if (c < 2) {
            clouds[c]->runAction(crossing);
        } else {
            clouds[c]->runAction(act::sequence(
                {act::moveTo(30, {-500, y}), act::moveTo(0, loopStart[c]), crossing}));
        }
    }
}

void MowgliMeetWolfFamily::addTrees() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    const float S = strip.step;
    engine::Node* w = strip.worldLayer;

    auto mountainPieces = strip.addToEveryPanel("MMW_Mountain.png", W / 2, 345, {0, 3, 5}, 1);
    for (int j = 0; j < 7; ++j) mountains[j] = mountainPieces[j];

    // Panel 1, round the cave: the far hillside.
    addSetPiece(w, "MMW_Xmas_Tree.png", {S + 233, 539}, 1);
    addSetPiece(w, "MMW_Xmas_Tree.png", {S + 574, 466}, 0.7f);
    addSetPiece(w, "MMW_Xmas_Tree.png", {S + 932, 489}, 0.9f);
    const TreeSpot hillRound[5] = {{{S + 322, 450}, 0.3f, -2},
                                   {{S + 605, 450}, 0.2f, 2},
                                   {{S + 728, 480}, 0.2f, 2},
                                   {{S + 929, 465}, 0.25f, 2},
                                   {{S + 933, 343}, 0.5f, -2}};
    for (int k = 0; k < 5; ++k)
        addTree(w, "MWF_Round_Tree.png", hillRound[k].position, hillRound[k].scale, kCentre,
                hillRound[k].sway, k * 0.2f);
    addTree(w, "MWF_Branch_Tree.png", {S + 467, 460}, 0.3f, kCentre, 1, 0);
    addTree(w, "MWF_Branch_Tree.png", {S + 759, 449}, 0.5f, kCentre, -1, 0.2f);

    // Panel 0, the first screen: the forest.
    bgTrees[0] = addSetPiece(w, "MWF_Bg_Tree.png", {W / 2, H / 2});
    for (int m = 0; m < 5; ++m)
        addTree(w, "MWF_Round_Tree.png", kForestRoundTrees[m].position, kForestRoundTrees[m].scale,
                kFoot, kForestRoundTrees[m].sway, m * 0.2f);
    const TreeSpot firstBranches[3] = {
        {{-128 - sideShift, 175}, 1.0f, 1}, {{478, 155}, 0.85f, -1}, {{857, 204}, 0.7f, 1}};
    for (int n = 0; n < 3; ++n)
        addTree(w, "MWF_Branch_Tree.png", firstBranches[n].position, firstBranches[n].scale, kFoot,
                firstBranches[n].sway, n * 0.2f);

    // Panel 2, by the river.
    addSetPiece(w, "MWF_Branch_Tree.png", {2 * S + 1357, 446}, 0.8f);
    addSetPiece(w, "MMW_Xmas_Tree.png", {2 * S + 916, 446}, 1);
    addSetPiece(w, "MMW_Xmas_Tree.png", {2 * S + 574, 503}, 0.5f);
    addSetPiece(w, "MMW_Xmas_Tree.png", {2 * S + 242, 520}, 0.7f);
    const TreeSpot riverRound[5] = {{{2 * S + 162, 458}, 0.25f, -2},
                                    {{2 * S + 320, 426}, 0.25f, 2},
                                    {{2 * S + 414, 463}, 0.2f, 2},
                                    {{2 * S + 663, 451}, 0.25f, 2},
                                    {{2 * S + 928, 420}, 0.25f, -2}};
    for (int k = 0; k < 5; ++k)
        addTree(w, "MWF_Round_Tree.png", riverRound[k].position, riverRound[k].scale, kCentre,
                riverRound[k].sway, k * 0.2f);
    // Four further small branch trees once belonged here, but their places were the panel step
    // times 278, 2239, 2374 and 2792: hundreds of thousands of units off the strip, where nobody
    // ever sees them. They are left out rather than guessed into panel 2.

    // Panels 3 to 6: plain forest, seen while the set scrolls at the end.
    const TreeSpot forestBranches[4] = {{{68 - sideShift, 165}, 1.0f, 1},
                                        {{478, 155}, 0.85f, -1},
                                        {{857, 204}, 0.7f, 1},
                                        {{1152 + sideShift, 204}, 1.0f, 1}};
    for (int p = 3; p <= 6; ++p) {
        const float dx = p * S;
        const float delay = (p - 3) * 0.2f;
        engine::Sprite* backdrop = addSetPiece(w, "MWF_Bg_Tree.png", {W / 2 + dx, H / 2});
        backdrop->setFlippedX(p == 4 || p == 6);
        bgTrees[p - 2] = backdrop;
        for (const TreeSpot& t : kForestRoundTrees)
            addTree(w, "MWF_Round_Tree.png", {t.position.x + dx, t.position.y}, t.scale, kFoot,
                    t.sway, delay);
        for (const TreeSpot& t : forestBranches)
            addTree(w, "MWF_Branch_Tree.png", {t.position.x + dx, t.position.y}, t.scale, kFoot,
                    t.sway, delay);
    }
}

void MowgliMeetWolfFamily::addRoadsAndGrass() {
    const float S = strip.step;
    engine::Node* w = strip.worldLayer;
    roads[0] = addSetPiece(w, "MMW_Road1.png", {1154, 0}, 1, kBottomRight);
    roads[1] = addSetPiece(w, "MMW_Road2.png", {2 * S + 715, 0}, 1, kBottomLeft);
    roads[2] = addSetPiece(w, "MMW_Road3.png", {2 * S + 265, 0}, 1, kBottomRight);
    // The far roads lie at panels 4 to 7; those at panels 5 and 7 are mirrored.
    for (int q = 0; q < 4; ++q) {
        roads[3 + q] =
            addSetPiece(w, "MMW_Road4.png", {(q + 4) * S + 1154 + roadShift, 0}, 1, kBottomRight);
        roads[3 + q]->setFlippedX(q == 1 || q == 3);
    }
    grass[0] = addSetPiece(w, "MMW_Grass1.png", {1154, 185}, 1, kBottomRight);
    grass[1] = addSetPiece(w, "MMW_Grass2.png", {2 * S + 715, 185}, 1, kBottomLeft);
    grass[2] = addSetPiece(w, "MMW_Grass3.png", {2 * S + 265, 185}, 1, kBottomRight);
    for (int p = 3; p <= 6; ++p) {
        grass[p] =
            addSetPiece(w, "MMW_Grass4.png", {p * S + 1154 + roadShift, 185}, 1, kBottomRight);
        grass[p]->setFlippedX(p == 3 || p == 5);
    }
}

void MowgliMeetWolfFamily::addCaveRiverAndNight() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    const float S = strip.step;
    engine::Node* w = strip.worldLayer;
    cave = addSetPiece(w, "MMW_Cave.png", {S + 37, 460});
    // The cave's upper rim (z 2) covers whoever stands in the cave mouth; its dark twin is faded
    // in at night.
    caveFront = addSetPiece(w, "MMW_Cave_Upper.png", {S + 37, 460}, 1, kCentre, 2);
    caveDark = addSetPiece(w, "MMW_Cave_upper_Dark.png", {S - 75, 460}, 1, kCentre, 2);
    caveDark->setOpacity(0);

    water = app::addSkeleton(w, *this, "water", "Water", {2 * S + 306, 0}, 1, 1, 1);
    water->setAnimation(0, "Idle_1", true);
    riverBridge = addSetPiece(w, "MMW_River_Bridge.png", {2 * S + 466, 258});
    riverBridge->setScaleY(1.1f);

    splashes[0] = addSetPiece(w, "MMW_Water.png", {2 * S - 3, 150}, 0.4f);
    splashes[1] = addSetPiece(w, "MMW_Water.png", {2 * S + 874, 252}, 0.4f);
    splashes[1]->setRotation(-20);
    leaves[0] = addSetPiece(w, "MMW_Leaves.png", {2 * S + 31, 160}, 0.7f);
    leaves[0]->setRotation(-20);
    leaves[1] = addSetPiece(w, "MMW_Leaves.png", {2 * S + 929, 250}, 0.7f);
    for (auto* n : splashes) n->setVisible(false);
    for (auto* n : leaves) n->setVisible(false);

    // The night tint comes after the trees and before the wolves: it darkens the set, not them.
    nightImage = addSetPiece(w, "MMW_NightImage.png", {W / 2 + S, H / 2});
    nightImage->setOpacity(0);
}

void MowgliMeetWolfFamily::addCast() {
    const float S = strip.step;
    akela = app::addCharacter(strip.worldLayer, *this,
                              {.member = "akela",
                               .skeleton = "Akela",
                               .at = {S + 341, 276},
                               .scale = 0.5f,
                               .z = 1,
                               .blink = {"Idle", "Idle_Eb", 1.7f}});
    raksha = app::addCharacter(strip.worldLayer, *this,
                               {.member = "raksha",
                                .skeleton = "Raksha",
                                .at = {S + 291, 217},
                                .scale = 0.47f,
                                .z = 1,
                                .blink = {"Idle", "Idle_EB", 1.7f}});
    tabaquie = app::addCharacter(strip.worldLayer, *this,
                                 {.member = "tabaquie",
                                  .skeleton = "tabaquie",
                                  .at = {S + 343, 197},
                                  .scale = 0.3f,
                                  .z = 1,
                                  .blink = {"Idle", "Idle_EB", 1.7f}});
    bagheera = app::addCharacter(companionLayer, *this,
                                 {.member = "bagheera",
                                  .skeleton = "Bhageera",
                                  .at = {app::i5Width + 1024, 90},
                                  .mirrored = true,
                                  .z = 1,
                                  .blink = {"Walk", "Walk_EB", 1.4f}});
    // The cub rides astride the panther: one leg hidden behind its back.
    mowgliOnBack = app::addSkeleton(bagheera.node, *this, "mowgliOnBack", "Mowgli_Child", {50, 145},
                                    -0.4f, 0.4f, 1);
    mowgliOnBack->setAnimation(0, "Sitting", true);
    app::HideSlot(mowgliOnBack, "leg l");
    mowgliChild = app::addCharacter(this, *this,
                                    {.member = "mowgliChild",
                                     .skeleton = "Mowgli_Child",
                                     .at = {868, 157},
                                     .scale = 0.4f,
                                     .z = 1,
                                     .blink = {"Idle", "Idle_EB", 1.6f}});
    mowgliChild.node->setVisible(false);
    mowgli = app::addCharacter(companionLayer, *this,
                               {.member = "mowgli",
                                .skeleton = "Mowgli",
                                .at = {270, 170},
                                .scale = 0.4f,
                                .z = 1,
                                .blink = {"Idle", "Idle_EB", 1.4f}});
    mowgli.node->setOpacity(0);
    sherkhan = app::addCharacter(this, *this,
                                 {.member = "sherkhan",
                                  .skeleton = "sharkhan",
                                  .at = {1100, 67},
                                  .mirrored = true,
                                  .z = 3,
                                  .blink = {"Walk", "Walk_EB", 1.6f}});
    sherkhan.node->setVisible(false);
}

void MowgliMeetWolfFamily::StartOpeningLines() {
    narrationLabel->runAction(act::moments({
        {1, [this]() { ShowLine(1); }},
        {9.5, [this]() { ShowLine(2); }},
    }));
}

}  // namespace episodes
