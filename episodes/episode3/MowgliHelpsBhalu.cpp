#include "episodes/episode3/MowgliHelpsBhalu.h"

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

const char* const kScene = "MowgliHelpsBhalu";

// The two broad trees of a panel: place and local z (the second stands in front of the road).
struct BroadTree {
    float x, y;
    int z;
};
constexpr BroadTree kBroadTrees[] = {{528, 228, 1}, {-128, 228, 3}};
struct Place {
    float x, y;
};
// Broad-tree branches; the last four are mirrored.
constexpr Place kBranches[] = {{866, 768}, {980, 700}, {274, 768}, {367, 708},
                               {789, 768}, {710, 716}, {184, 768}, {84, 730}};
struct HoneyComb {
    float x, y, scale, rotation;
};
constexpr HoneyComb kHoneyCombs[] = {
    {812, 647, 0.65f, 0}, {771, 625, 0.8f, 0},  {709, 589, 1.1f, 0}, {-4, 613, 0.5f, 0},
    {65, 635, 0.65f, 10}, {359, 620, 0.8f, 10}, {278, 654, 0.5f, 0}, {205, 624, 0.65f, 0},
    {170, 621, 0.8f, 0},  {110, 596, 1.1f, 10}};
constexpr Place kBees[] = {{723, 516}, {370, 541}, {119, 527}};
// Monkey k sits at (x + panels * U, y) in the trees of panels 3 and 4.
struct MonkeySeat {
    float x;
    int panels;
    float y;
};
constexpr MonkeySeat kMonkeySeats[] = {{380, 3, 473}, {213, 3, 491}, {29, 3, 458},  {1150, 4, 448},
                                       {969, 4, 472}, {818, 4, 490}, {653, 4, 472}, {380, 4, 473},
                                       {213, 4, 491}, {29, 4, 458}};
bool isDarkMonkey(int k) {
    return k == 2 || k == 4 || k == 7 || k == 9;
}
// Panels 1, 3 and 5 show their pictures mirrored, so the strip does not repeat itself.
const std::vector<int> kFlipped{1, 3, 5};
// The local z of the set's front row (road, grass, mushrooms, honeycombs) and of the monkeys.
constexpr int kFrontZ = 3;

std::string memberName(const char* array, int index) {
    return std::string(array) + "[" + std::to_string(index) + "]";
}

}  // namespace

MowgliHelpsBhalu::MowgliHelpsBhalu() : story::StoryScene(story::portraitFrame(kScene)) {}

std::shared_ptr<Scene> MowgliHelpsBhalu::createScene() {
    return makeScreen<MowgliHelpsBhalu>(kScene);
}

bool MowgliHelpsBhalu::init() {
    if (!story::StoryScene::init()) return false;
    Audio& audio = Director::get()->audio();
    // The ambient loop keeps no id: only stopping all effects ends it.
    audio.playEffect("BgSound.wav", true);
    panelCount = kPanelCount;
    if (app::isIphoneXS) panelExtra = 380;

    addLevelButton();

    auto sky = Sprite::create("MWF_Bg.png");
    sky->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    background = add(std::move(sky));

    panels = story::makePanelStrip(this, panelCount, panelExtra, visibleSize.width);
    worldLayer = panels.worldLayer;
    worldLayer->setPosition(0, 0);
    // The pivot of the zoom out in beat 3; it does not move the layer.
    worldLayer->setAnchorPoint({-1.5f, 0});

    buildTrees();
    buildHoneyCombs();
    buildGround();
    buildMonkeys();
    buildCast();

    addNarrationArea();
    narrationLabel->runAction(act::sequence({
        act::wait(1.5),
        LineAt(1),
        act::wait(8.5),
        act::call([this]() { OpeningLineEnds(); }),
    }));
    PlayVoice("Episode3_Part1.mp3");
    soundTimer = app::addTimer(this);
    audio.playEffect("bees-1.mp3", true);
    MowgliBagheeraWalk();
    schedule([this](float) { MonkeyRandomAnim(); }, 1.6f, "MonkeyRandomAnim");

    std::vector<Node*> backgrounds{background};
    backgrounds.insert(backgrounds.end(), backdropTrees.begin(), backdropTrees.end());
    backgrounds.insert(backgrounds.end(), grassStrips.begin(), grassStrips.end());
    backgrounds.insert(backgrounds.end(), roads.begin(), roads.end());
    finishSetup(backgrounds);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void MowgliHelpsBhalu::buildTrees() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const float u = panelWidth();
    backdropTrees = panels.addToEveryPanel("MWF_Bg_Tree.png", w / 2, h / 2, kFlipped);

    roundTrees = story::addSwayingTrees(panels, "MWF_Round_Tree.png", story::kForestRoundTrees);
    branchTrees = story::addSwayingTrees(panels, "MWF_Branch_Tree.png", story::kForestBranchTrees);
    // The broad trees stand one panel width U apart whatever the profile.
    for (int i = 0; i < panelCount; ++i) {
        for (int j = 0; j < 2; ++j) {
            auto tree = Sprite::create(story::numberedPicture("MHB_Broad_Tree%d.png", j + 1));
            tree->setPosition(kBroadTrees[j].x - u * (i + 1), kBroadTrees[j].y);
            tree->setAnchorPoint({0.5f, 0.1f});
            broadTrees.push_back(worldLayer->add(std::move(tree), kBroadTrees[j].z));
        }
    }
    auto extra = Sprite::create(story::numberedPicture("MHB_Broad_Tree%d.png", 2));
    extra->setPosition(-128, 228);
    extra->setAnchorPoint({0.5f, 0.1f});
    extraBroadTree = worldLayer->add(std::move(extra), 3);
    story::Sway(extraBroadTree, -0.5f, 0);

    for (int i = 0; i < panelCount; ++i) {
        for (int j = 0; j < 8; ++j) {
            for (Sprite* piece : panels.addPieces("MHB_BroadTree_Branch.png", {i + 1},
                                                  kBranches[j].x, kBranches[j].y)) {
                piece->setAnchorPoint({0.5f, 0.9f});
                piece->setFlippedX(j >= 4);
                broadTreeBranches.push_back(piece);
            }
        }
    }
}

void MowgliHelpsBhalu::buildHoneyCombs() {
    const float u = panelWidth();
    for (int r = 0; r < 2; ++r) {
        for (const HoneyComb& comb : kHoneyCombs) {
            auto picture = Sprite::create("MHB_HoneyComb.png");
            picture->setPosition(comb.x - u * (r + 1), comb.y);
            picture->setAnchorPoint({0.5f, 0});
            picture->setScale(comb.scale);
            picture->setRotation(comb.rotation);
            honeyCombPictures.push_back(worldLayer->add(std::move(picture), kFrontZ));
        }
    }
    const Vec2 places[] = {{705 - u, 700}, {123 - u, 696}, {702 - 2 * u, 701}};
    for (int c = 0; c < 3; ++c) {
        skel::SkeletonNode* comb = app::addSkeleton(
            worldLayer, *this, memberName("hangingCombs", c), "skeleton", places[c]);
        comb->setLocalZOrder(kFrontZ);
        comb->setAnimation(0, "Idle_1", true);
        hangingCombs[c] = comb;
    }
    hangingCombs[1]->setScale(0.9f);
    hangingCombs[1]->setRotation(10);
}

void MowgliHelpsBhalu::buildGround() {
    const float w = visibleSize.width;
    for (int k = 0; k < panelCount; ++k) {
        for (Sprite* road : panels.addPieces("MWF_Road.png", {k}, w / 2, 106, kFlipped)) {
            road->setLocalZOrder(kFrontZ);
            roads.push_back(road);
        }
        for (Sprite* grass : panels.addPieces("MWF_Grass.png", {k}, w / 2, 231, kFlipped)) {
            grass->setLocalZOrder(kFrontZ);
            grassStrips.push_back(grass);
        }
    }
    mushrooms = story::addMushrooms(panels, "MWF_Mushroom.png", story::kForestMushrooms, kFrontZ);
    auto branch = Sprite::create("MHB_Stick.png");
    branch->setScale(1, -0.7f);
    branch->setPosition(190 - 2 * panelWidth(), 197);
    stick = worldLayer->add(std::move(branch), 4);
}

void MowgliHelpsBhalu::buildMonkeys() {
    const float u = panelWidth();
    for (int k = 0; k < kMonkeyCount; ++k) {
        const MonkeySeat& seat = kMonkeySeats[k];
        skel::SkeletonNode* monkey =
            app::addSkeleton(worldLayer, *this, memberName("monkeys", k),
                             isDarkMonkey(k) ? "Monkey_Black" : "Monkey",
                             {seat.x - seat.panels * u, seat.y}, 0.3f, 0.3f);
        monkey->setLocalZOrder(kFrontZ);
        monkey->setAnimation(0, "Sitting_Idle", true);
        app::HideSlot(monkey, "leg r");
        monkeys[k] = monkey;
    }
    hangingMonkey = app::addSkeleton(worldLayer, *this, "hangingMonkey", "Monkey",
                                     {830 - 3 * u, 283}, 0.3f, 0.3f);
    hangingMonkey->setLocalZOrder(kFrontZ);
    hangingMonkey->setAnimation(0, "Hanging__1", true);
    dancingMonkey = app::addSkeleton(worldLayer, *this, "dancingMonkey", "Monkey",
                                     {500 - 4 * u, 160}, 0.3f, 0.3f);
    dancingMonkey->setLocalZOrder(kFrontZ);
    dancingMonkey->setAnimation(0, "Dance", true);
    clappingMonkey = app::addSkeleton(worldLayer, *this, "clappingMonkey", "Monkey",
                                      {250 - 3 * u, 160}, 0.3f, 0.3f);
    clappingMonkey->setLocalZOrder(kFrontZ);
    clappingMonkey->setAnimation(0, "Clap", true);
}

void MowgliHelpsBhalu::buildCast() {
    const float u = panelWidth();
    bagheera = app::addCharacter(this, *this,
                                 {.member = "bagheera",
                                  .skeleton = "Bhageera",
                                  .at = {app::i5Width + 1050, 110},
                                  .mirrored = true,
                                  .blink = {"Walk", "Walk_EB", 1.4f}});
    mowgli = app::addCharacter(this, *this,
                               {.member = "mowgli",
                                .skeleton = "Mowgli",
                                .at = {app::i5Width + 1024, 90},
                                .scale = 0.4f,
                                .mirrored = true,
                                .blink = {"Walk", "Walk_EB", 1}});
    // Drawn over Mowgli and Bagheera until he sits down to eat (beat 3).
    bhalu = app::addCharacter(
        worldLayer, *this,
        {.member = "bhalu", .skeleton = "Bhaloo", .at = {60 - 2 * u, 134}, .scale = 0.4f, .z = 1});
    bhalu.node->setAnimation(0, "Sit_Idle", true);

    fallingComb =
        app::addSkeleton(worldLayer, *this, "fallingComb", "skeleton", {215 - 2 * u, 695});
    fallingComb->setLocalZOrder(kFrontZ);
    fallingComb->setAnimation(0, "Idle_1", true);

    for (int l = 0; l < 2; ++l) {
        for (int m = 0; m < 3; ++m) {
            skel::SkeletonNode* bee = app::addSkeleton(
                worldLayer, *this, memberName("bees", l) + "[" + std::to_string(m) + "]",
                "Honey_Bee", {kBees[m].x - u * (l + 1), kBees[m].y}, 0.1f, 0.1f);
            bee->setLocalZOrder(kFrontZ);
            // Each bee shows its rest pose for m seconds before it starts flying.
            bee->runAction(act::sequence(
                {act::wait(m), act::call([bee]() { bee->setAnimation(0, "Fly_2", true); })}));
            bees[l][m] = bee;
        }
    }
}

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
    worldLayer->runAction(act::moveTo(15, {2 * u, 0}));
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
        act::wait(15),
        act::call([this]() { BalooAgrees(); }),
        act::wait(7.5),
        act::call([this]() { BalooComplains(); }),
        act::wait(14),
        act::call([this]() { MowgliPromises(); }),
        act::wait(4.4),
        act::call([this]() { MowgliLooksForStick(); }),
        act::wait(1),
        act::call([this]() { MowgliWalksToStick(); }),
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

    narrationLabel->runAction(
        act::sequence({act::wait(0.5), LineAt(10), act::wait(6.5), LineAt(11)}));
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
    fallingComb->runAction(act::sequence({
        act::wait(9),
        act::call([this]() { CombFalls(); }),
        act::wait(3),
        act::call([this]() { CombBreaks(); }),
        act::wait(3),
        act::call([this]() { BhaluEatsHoney(); }),
    }));
}

void MowgliHelpsBhalu::MowgliHitsComb() {
    mowgli.node->clearTracks();
    mowgli.node->setAnimation(0, "Stick_Hit", true);
    auto hit = [this]() { PlayEffect("Hitting.mp3"); };
    soundTimer->runAction(act::sequence({
        act::wait(1),
        act::call(hit),
        act::wait(1.4),
        act::call(hit),
        act::wait(1.8),
        act::call(hit),
        act::wait(2),
        act::call(hit),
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

// ---------------------------------------------------------------------------------------------
// Beat 3 (74.9 s): Baloo eats; Mowgli goes to the river; Bagheera comes back.

void MowgliHelpsBhalu::BhaluEatsHoney() {
    ShowLine(12);
    // From now on Mowgli and Bagheera are drawn over him.
    bhalu.node->setGlobalZOrder(0);
    bhalu.node->setLocalZOrder(4);
    bhalu.node->clearTracks();
    bhalu.node->setAnimation(0, "Eating", true);

    soundTimer->runAction(act::sequence({
        act::wait(1),
        act::call([this]() { EatingSoundStarts(); }),
        act::wait(10.5),
        act::call([this]() { EatingSoundStops(); }),
    }));
    mowgli.node->runAction(act::sequence({
        act::wait(6.1),
        act::call([this]() { MowgliGoesToRiver(); }),
        act::moveTo(5, {-300, 56}),
    }));
    // The jungle scrolls to the river and back, then zooms out a little about its anchor.
    worldLayer->runAction(act::sequence({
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
    narrationLabel->runAction(act::sequence({
        act::wait(11),
        act::call([]() {}),
        act::wait(2.5),
        act::call([this]() { HidePortrait(); }),
        act::wait(1.5),
        act::call([this]() { BagheeraAsksForMowgli(); }),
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

    worldLayer->runAction(act::moveBy(20, {1950, 0}));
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
    narrationLabel->runAction(act::sequence({
        act::wait(6.5),
        LineAt(18),
        act::wait(10.8),
        LineAt(19),
        act::wait(4),
        act::call([this]() { PairRunsAfterMonkeys(); }),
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
