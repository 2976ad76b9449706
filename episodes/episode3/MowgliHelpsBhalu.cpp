// The set and cast of episode 3's first scene: the jungle strip of seven panels with its broad
// trees, honeycombs, monkeys and bees, Mowgli, Bagheera and Baloo, and the narration frame. The
// beats live in the act files beside this one.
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

// One constant serves both the portrait frame lookup in the constructor and the name given to
// makeScreen, so the two can't drift apart.
const char* const kScene = "MowgliHelpsBhalu";

// The two broad trees of a panel: place and local z (the second stands in front of the road).
struct BroadTree {
    // x is the place before the panel shift: buildTrees subtracts one or more panel widths U from
    // it, while y is used as it stands.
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
// x is shifted left by U for the first row and by 2U for the second, so one table yields both rows
// with the same sizes and tilts.
struct HoneyComb {
    float x, y, scale, rotation;
};
constexpr HoneyComb kHoneyCombs[] = {
    {812, 647, 0.65f, 0}, {771, 625, 0.8f, 0},  {709, 589, 1.1f, 0}, {-4, 613, 0.5f, 0},
    {65, 635, 0.65f, 10}, {359, 620, 0.8f, 10}, {278, 654, 0.5f, 0}, {205, 624, 0.65f, 0},
    {170, 621, 0.8f, 0},  {110, 596, 1.1f, 10}};
// One row of three bees; buildCast lays the row down twice, one U and two U to the left.
constexpr Place kBees[] = {{723, 516}, {370, 541}, {119, 527}};
// Monkey k sits at (x + panels * U, y) in the trees of panels 3 and 4.
struct MonkeySeat {
    // buildMonkeys subtracts panels * U from x, because the strip extends to the left. With a
    // visible width of 1024, U is 1300 and seat 0 lands at 380 - 3900 = -3520.
    float x;
    int panels;
    float y;
};
// The order is also the order in which Mowgli is handed along, since MonkeyCatchMowgli passes from
// index i to i + 1. With U = 1300 the seats run steadily leftwards: seat 2 is at -3871, seat 3 at
// -4050. There must be a row for each of the kMonkeyCount monkeys, or buildMonkeys would read past
// the end.
constexpr MonkeySeat kMonkeySeats[] = {{380, 3, 473}, {213, 3, 491}, {29, 3, 458},  {1150, 4, 448},
                                       {969, 4, 472}, {818, 4, 490}, {653, 4, 472}, {380, 4, 473},
                                       {213, 4, 491}, {29, 4, 458}};
// The index is the one in kMonkeySeats, so reordering the seats also changes which of them get the
// "Monkey_Black" skeleton.
bool isDarkMonkey(int k) {
    return k == 2 || k == 4 || k == 7 || k == 9;
}
// Panels 1, 3 and 5 show their pictures mirrored, so the strip does not repeat itself.
const std::vector<int> kFlipped{1, 3, 5};
// The local z of the set's front row (road, grass, mushrooms, honeycombs) and of the monkeys.
constexpr int kFrontZ = 3;

// Gives "monkeys[3]" for ("monkeys", 3). For the two-dimensional bees, buildCast appends the
// second index itself, as in "bees[1][2]".
std::string memberName(const char* array, int index) {
    return std::string(array) + "[" + std::to_string(index) + "]";
}

}  // namespace

MowgliHelpsBhalu::MowgliHelpsBhalu() : story::StoryScene(story::portraitFrame(kScene)) {}

std::shared_ptr<Scene> MowgliHelpsBhalu::createScene() {
    return makeScreen<MowgliHelpsBhalu>(kScene);
}

// The whole set is built before the timeline starts, because the narration, the beats and the
// random clap reach their nodes through member pointers that stay null until the builders have
// filled them.
bool MowgliHelpsBhalu::init() {
    if (!story::StoryScene::init()) return false;
    Audio& audio = Director::get()->audio();

    addLevelButton();

    background = story::addSky(this, visibleSize);

    // Must come before the builders: they add their pieces to panels.worldLayer and loop over
    // panels.panelCount.
    panels = story::makePanelStrip(*this, kPanelCount);
    panels.worldLayer->setPosition(0, 0);
    // The pivot of the zoom out in beat 3; it does not move the layer.
    panels.worldLayer->setAnchorPoint({-1.5f, 0});

    buildTrees();
    buildHoneyCombs();
    buildGround();
    buildMonkeys();
    buildCast();

    addNarrationArea();
    // Each delay counts from the moment before it, so the opening line ends 1.5 + 8.5 = 10 s after
    // the start.
    narrationLabel->runAction(act::moments({
        {1.5, [this]() { ShowLine(1); }},
        {8.5, [this]() { OpeningLineEnds(); }},
    }));
    PlayVoice("Episode3_Part1.mp3");
    // Carries the timed start and stop of the eating sound in beat 3, apart from the actions of
    // the characters.
    soundTimer = app::addTimer(this);
    audio.playEffect("bees-1.mp3", true);
    MowgliBagheeraWalk();
    // The interval equals the 1.6 s mark that MonkeyRandomAnim leaves on background. With a
    // shorter interval here, calls would find the mark still running and skip their clap.
    schedule([this](float) { MonkeyRandomAnim(); }, 1.6f, "MonkeyRandomAnim");

    // Collected only now, since the tree, grass and road lists are empty until the builders have
    // run.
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
    for (int i = 0; i < panels.panelCount; ++i) {
        for (int j = 0; j < 2; ++j) {
            auto tree = Sprite::create(story::numberedPicture("MHB_Broad_Tree%d.png", j + 1));
            // The shift is i + 1, so even the first panel's trees stand one U to the left: with U
            // = 1300 the first tree goes to 528 - 1300 = -772.
            tree->setPosition(kBroadTrees[j].x - u * (i + 1), kBroadTrees[j].y);
            tree->setAnchorPoint({0.5f, 0.1f});
            // The layer takes over the sprite and hands back a plain pointer; the list merely
            // refers to it and must not delete it.
            broadTrees.push_back(panels.worldLayer->add(std::move(tree), kBroadTrees[j].z));
        }
    }
    // One more tree of the second kind, at its unshifted place: one U to the right of the first
    // one the loop made.
    auto extra = Sprite::create(story::numberedPicture("MHB_Broad_Tree%d.png", 2));
    extra->setPosition(-128, 228);
    extra->setAnchorPoint({0.5f, 0.1f});
    extraBroadTree = panels.worldLayer->add(std::move(extra), 3);
    story::Sway(extraBroadTree, -0.5f, 0);

    for (int i = 0; i < panels.panelCount; ++i) {
        for (int j = 0; j < 8; ++j) {
            // addPieces returns a list even when asked for a single panel, hence the inner loop.
            for (Sprite* piece : panels.addPieces("MHB_BroadTree_Branch.png", {i + 1},
                                                  kBranches[j].x, kBranches[j].y)) {
                piece->setAnchorPoint({0.5f, 0.9f});
                // Matches the table, whose entries 4 to 7 are the mirrored branches.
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
            honeyCombPictures.push_back(panels.worldLayer->add(std::move(picture), kFrontZ));
        }
    }
    // With U = 1300 these are x = -595, -1177 and -1898: two combs in the first row and one in the
    // second.
    const Vec2 places[] = {{705 - u, 700}, {123 - u, 696}, {702 - 2 * u, 701}};
    for (int c = 0; c < 3; ++c) {
        skel::SkeletonNode* comb = app::addSkeleton(
            panels.worldLayer, *this, memberName("hangingCombs", c), "skeleton", places[c]);
        comb->setLocalZOrder(kFrontZ);
        comb->setAnimation(0, "Idle_1", true);
        hangingCombs[c] = comb;
    }
    // The middle comb alone is made smaller and tilted, so this index is tied to the order of
    // places.
    hangingCombs[1]->setScale(0.9f);
    hangingCombs[1]->setRotation(10);
}

void MowgliHelpsBhalu::buildGround() {
    const float w = visibleSize.width;
    for (int k = 0; k < panels.panelCount; ++k) {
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
    // The negative y scale turns the picture upside down as well as shortening it to 0.7 of its
    // height.
    branch->setScale(1, -0.7f);
    branch->setPosition(190 - 2 * panelWidth(), 197);
    // One step above kFrontZ, so the stick is drawn in front of the road and grass it lies on.
    stick = panels.worldLayer->add(std::move(branch), 4);
}

void MowgliHelpsBhalu::buildMonkeys() {
    const float u = panelWidth();
    for (int k = 0; k < kMonkeyCount; ++k) {
        const MonkeySeat& seat = kMonkeySeats[k];
        skel::SkeletonNode* monkey =
            app::addSkeleton(panels.worldLayer, *this, memberName("monkeys", k),
                             isDarkMonkey(k) ? "Monkey_Black" : "Monkey",
                             {seat.x - seat.panels * u, seat.y}, 0.3f, 0.3f);
        monkey->setLocalZOrder(kFrontZ);
        monkey->setAnimation(0, "Sitting_Idle", true);
        // Done for the seated monkeys alone; the hanging, dancing and clapping ones below keep
        // this slot.
        app::HideSlot(monkey, "leg r");
        monkeys[k] = monkey;
    }
    // Hangs 450 to the right of seat 0, on the side Mowgli comes from: in beat 4 it throws at 3.54
    // s, and monkey 0 passes him on at 6.9 s.
    hangingMonkey = app::addSkeleton(panels.worldLayer, *this, "hangingMonkey", "Monkey",
                                     {830 - 3 * u, 283}, 0.3f, 0.3f);
    hangingMonkey->setLocalZOrder(kFrontZ);
    hangingMonkey->setAnimation(0, "Hanging__1", true);
    dancingMonkey = app::addSkeleton(panels.worldLayer, *this, "dancingMonkey", "Monkey",
                                     {500 - 4 * u, 160}, 0.3f, 0.3f);
    dancingMonkey->setLocalZOrder(kFrontZ);
    dancingMonkey->setAnimation(0, "Dance", true);
    clappingMonkey = app::addSkeleton(panels.worldLayer, *this, "clappingMonkey", "Monkey",
                                      {250 - 3 * u, 160}, 0.3f, 0.3f);
    clappingMonkey->setLocalZOrder(kFrontZ);
    clappingMonkey->setAnimation(0, "Clap", true);
}

void MowgliHelpsBhalu::buildCast() {
    const float u = panelWidth();
    // Bagheera and Mowgli are children of the scene, not of the world layer, so scrolling the
    // jungle leaves them in place. Both start more than 1000 to the right of i5Width.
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
        panels.worldLayer, *this,
        {.member = "bhalu", .skeleton = "Bhaloo", .at = {60 - 2 * u, 134}, .scale = 0.4f, .z = 1});
    // No blink pair is given for Baloo above, so his first animation is set by hand and loops
    // until a beat replaces it.
    bhalu.node->setAnimation(0, "Sit_Idle", true);

    // Shares the 2U shift with Baloo and the stick, which keeps the three together whatever the
    // panel width.
    fallingComb =
        app::addSkeleton(panels.worldLayer, *this, "fallingComb", "skeleton", {215 - 2 * u, 695});
    fallingComb->setLocalZOrder(kFrontZ);
    fallingComb->setAnimation(0, "Idle_1", true);

    for (int l = 0; l < 2; ++l) {
        for (int m = 0; m < 3; ++m) {
            // Row l is shifted by l + 1 panel widths: with U = 1300, bees[1][2] is at 119 - 2600 =
            // -2481.
            skel::SkeletonNode* bee = app::addSkeleton(
                panels.worldLayer, *this, memberName("bees", l) + "[" + std::to_string(m) + "]",
                "Honey_Bee", {kBees[m].x - u * (l + 1), kBees[m].y}, 0.1f, 0.1f);
            bee->setLocalZOrder(kFrontZ);
            // Each bee shows its rest pose for m seconds before it starts flying.
            bee->runAction(act::sequence(
                {act::wait(m), act::call([bee]() { bee->setAnimation(0, "Fly_2", true); })}));
            bees[l][m] = bee;
        }
    }
}

}  // namespace episodes
