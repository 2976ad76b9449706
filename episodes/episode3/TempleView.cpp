#include "episodes/episode3/TempleView.h"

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

const char* const kScene = "TempleView";

// The portrait frame; a line read clears the narration area 0.2 s after its last letter.
story::FrameConfig frame() {
    story::FrameConfig config = story::portraitFrame(kScene);
    config.endGap = 0.2f;
    return config;
}

// The king's band: place, dark or plain fur, scale, and whether it faces the other way.
struct MonkeySpot {
    float x, y;
    bool dark;
    float scale;
    bool mirrored;
};
constexpr MonkeySpot kMonkeys[] = {
    {848, 286, false, 0.2f, false},  {944, 316, true, 0.3f, false}, {817, 106, true, 0.3f, false},
    {933, 138, false, 0.17f, false}, {653, 227, true, 0.2f, false}, {737, 328, false, 0.2f, false},
    {813, 19, false, 0.2f, false},   {429, 378, true, 0.25f, true}, {324, 349, false, 0.3f, true},
    {18, 209, true, 0.25f, true},    {341, 133, false, 0.2f, true},
};
// Monkey 9 stands in front of the pillar beside it.
constexpr int kFrontMonkey = 9;
// The monkeys that calm down when Bagheera comes: 0 to 6.
constexpr int kCalmedMonkeys = 7;

Sprite* addPicture(Node* parent, const std::string& file, Vec2 at, int localZ = 0) {
    auto picture = Sprite::create(file);
    picture->setPosition(at);
    return parent->add(std::move(picture), localZ);
}

}  // namespace

TempleView::TempleView() : story::StoryScene(frame()) {}

std::shared_ptr<Scene> TempleView::createScene() {
    return makeScreen<TempleView>(kScene);
}

bool TempleView::init() {
    if (!story::StoryScene::init()) return false;
    if (app::isIphoneXS) sideShift = 130;

    addLevelButton();

    buildTemple();
    buildMonkeys();
    buildCast();

    addNarrationArea();
    narrationLabel->runAction(act::moments({
        {1, [this]() { MonkeysBringMowgli(); }},
        {9.4, [this]() { MowgliIsTrapped(); }},
        {2.2, [this]() { MowgliMeetsTheKing(); }},
        {5, [this]() { KingSpeaks(); }},
        {7, [this]() { MowgliAnswers(); }},
        {4, [this]() { MowgliCannotTell(); }},
        {6.9, [this]() { MowgliGrewUpWithWolves(); }},
        {4.3, [this]() { FriendsMakeAPlan(); }},
        {7.6, [this]() { BhaluCome(); }},
    }));
    StartMonkeyLoops();
    finishSetup({background, floor});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void TempleView::buildTemple() {
    const float w = visibleSize.width;
    background = story::addSky(this, visibleSize);
    // The jungle at the sides, left and right; these trees do not sway.
    roundTrees[0] = addPicture(this, "MWF_Round_Tree.png", {-140, 434});
    branchTrees[0] = addPicture(this, "MWF_Branch_Tree.png", {-9, 383});
    roundTrees[1] = addPicture(this, "MWF_Round_Tree.png", {1154, 463});
    branchTrees[1] = addPicture(this, "MWF_Branch_Tree.png", {1083, 428});
    floor = addPicture(this, "TV_Floor.png", {w / 2, 280});
    temple = addPicture(this, "TV_Temple.png", {494, 616});
    pillars[0] = addPicture(this, "TV_Piller1.png", {263, 568});
    pillars[1] = addPicture(this, "TV_Piller1.png", {696, 568});

    // Bagheera waits outside at the left, behind the front pillars.
    bagheera = app::addCharacter(this, *this,
                                 {.member = "bagheera",
                                  .skeleton = "Bhageera",
                                  .at = {-400 - sideShift, 314},
                                  .blink = {"Walk", "Walk_EB", 1.4f}});

    pillars[2] = addPicture(this, "TV_Piller2.png", {23, 504}, 1);
    pillars[3] = addPicture(this, "TV_Piller2.png", {967, 505});
    templeTrees[0] =
        addPicture(this, story::numberedPicture("TV_Tree%d.png", 1), {sideShift + 870, 464});
    templeTrees[1] =
        addPicture(this, story::numberedPicture("TV_Tree%d.png", 2), {201 - sideShift, 388}, 1);
}

void TempleView::buildMonkeys() {
    for (int k = 0; k < kMonkeyCount; ++k) {
        const MonkeySpot& spot = kMonkeys[k];
        // No blink cycle until Bagheera comes: the monkeys' loops move them.
        monkeys[k] = app::addCharacter(this, *this,
                                       {.member = "monkeys[" + std::to_string(k) + "]",
                                        .skeleton = spot.dark ? "Monkey_Black" : "Monkey",
                                        .at = {spot.x, spot.y},
                                        .scale = spot.scale,
                                        .mirrored = spot.mirrored});
        if (k == kFrontMonkey) monkeys[k].node->setLocalZOrder(1);
        monkeys[k].node->setAnimation(0, "Idle", true);
    }
}

void TempleView::buildCast() {
    monkeyKing = app::addCharacter(this, *this,
                                   {.member = "monkeyKing",
                                    .skeleton = "Monkey_King",
                                    .at = {216, 5},
                                    .scale = 0.54f,
                                    .mirrored = true,
                                    .blink = {"Idle", "Idle_EB", 1.6f}});
    monkeyKing.node->setLocalZOrder(1);
    mowgli = app::addCharacter(this, *this,
                               {.member = "mowgli",
                                .skeleton = "Mowgli",
                                .at = {706, 15},
                                .scale = 0.4f,
                                .mirrored = true,
                                .blink = {"Idle", "Idle_EB", 1.4f}});
    // Baloo waits outside at the right, walking on the spot.
    bhalu = app::addCharacter(this, *this,
                              {.member = "bhalu",
                               .skeleton = "Bhaloo",
                               .at = {sideShift + 1300, 15},
                               .scale = 0.54f,
                               .mirrored = true,
                               .blink = {"Walk", "Walk_EB", 1}});
}

void TempleView::StartMonkeyLoops() {
    // Carried by `background`, not by the scene layer, so the loops run until the scene goes.
    // Monkey k moves first at 0.1 k s and then every 3 + 0.1 k s: the band drifts out of step.
    for (int k = 0; k < kMonkeyCount; ++k) {
        background->runAction(act::repeatForever(act::sequence({
            act::wait(0.1 * k),
            act::call([this, k]() { MonkeyRandAnim(k); }),
            act::wait(3),
        })));
    }
}

// ---------------------------------------------------------------------------------------------
// The restless monkeys.

void TempleView::MonkeyRandAnim(int k) {
    if (k < 0 || k >= kMonkeyCount) return;
    skel::SkeletonNode* monkey = monkeys[k].node;
    // Busy with a move, or waiting to calm down (BagheeraCome): rest for this turn.
    if (monkey->getNumberOfRunningActions() > 0) {
        monkey->setAnimation(0, "Idle", true);
        return;
    }
    monkey->clearTracks();
    // Ends a blink cycle that BagheeraCome may have started for this monkey.
    monkeys[k].blink->stopAllActions();
    const int r = Director::get()->random().draw(0, 4);
    monkey->runAction(act::sequence({
        act::call([monkey, r]() {
            switch (r) {
                case 0:
                    monkey->setAnimation(0, "Idle_To_Dance", false);
                    monkey->addAnimation(0, "Dance", false);
                    monkey->addAnimation(0, "Dance_To_Idle", false);
                    break;
                case 1:
                    monkey->setAnimation(0, "Idle_To_Clap", false);
                    monkey->addAnimation(0, "Clap", false);
                    monkey->addAnimation(0, "Clap_To_Idle", false);
                    break;
                case 2:
                    monkey->setAnimation(0, "Random", false);
                    break;
                case 3:
                    monkey->setAnimation(0, "Talk_1", false);
                    break;
                default:
                    monkey->setAnimation(0, "Talk_2", false);
                    break;
            }
            monkey->addAnimation(0, "Idle", true);
        }),
        // Keeps the monkey busy for the step above.
        act::wait(1.8),
    }));
}

// ---------------------------------------------------------------------------------------------
// The questioning (narration sequence).

void TempleView::MonkeysBringMowgli() {
    PlayVoice("Episode3_Part6.mp3");
    ShowLine(1);
}

void TempleView::MowgliIsTrapped() {
    PlayVoice("Episode3_Part7.mp3");
    ShowLine(2);
}

void TempleView::MowgliMeetsTheKing() {
    ShowLine(3);
}

void TempleView::KingSpeaks() {
    ShowPortrait("Narrator_MonkeyKing.png");
    narrationLabel->runAction(act::sequence({
        LineAt(4),
        act::wait(3.7),
        act::call([this]() { KingWantsToRule(); }),
    }));
    // The blink cycle would wipe the talk at its next turn.
    monkeyKing.blink->stopAllActions();
    monkeyKing.node->clearTracks();
    monkeyKing.node->setAnimation(0, "Talk_2", true);
    monkeyKing.node->addAnimation(0, "Talk_1", false);
}

void TempleView::KingWantsToRule() {
    ShowPortrait("Narrator_MonkeyKing.png");
    ShowLine(5);
}

void TempleView::MowgliAnswers() {
    ShowPortrait("Narrator_Mowgli.png");
    ShowLine(6);
    app::EyeBlink(monkeyKing, "Idle", "Idle_EB", 1.6f);
    mowgli.blink->stopAllActions();
    mowgli.node->clearTracks();
    mowgli.node->setAnimation(0, "Talk_2", true);
    mowgli.node->addAnimation(0, "Talk_1", false);
}

void TempleView::MowgliCannotTell() {
    app::EyeBlink(mowgli, "Idle", "Idle_EB", 1.4f);
    HidePortrait();
    ShowLine(7);
}

void TempleView::MowgliGrewUpWithWolves() {
    ShowLine(8);
}

void TempleView::FriendsMakeAPlan() {
    ShowLine(9);
}

// ---------------------------------------------------------------------------------------------
// The rescue.

void TempleView::BhaluCome() {
    ShowLine(10);
    app::WalkIn(bhalu, 0, {940, 15}, 5, "Idle", "Idle_EB", 1.7f);
    monkeyKing.node->runAction(
        act::sequence({act::wait(9.2), act::call([this]() { BagheeraCome(); })}));
}

void TempleView::BagheeraCome() {
    for (int k = 0; k < kCalmedMonkeys; ++k) {
        // While this wait runs, the monkey's loop rests it in "Idle".
        monkeys[k].node->runAction(act::sequence({
            act::wait(0.1 + 0.3 * k),
            app::EyeBlinkAt(monkeys[k], "Idle", "Idle_EB", 1.4f),
        }));
    }
    bagheera.node->runAction(act::sequence({
        act::moveTo(5, {-58, 314}),
        act::wait(0),
        act::call([this]() { BagheeraWaitsForMowgli(); }),
        act::wait(9),
        act::call([this]() { BagheeraTurnsToGo(); }),
        act::moveTo(5, {-600, 314}),
    }));
    mowgli.node->runAction(act::sequence({
        act::wait(8.5),
        act::call([this]() { MowgliCreepsAway(); }),
        act::moveTo(6, {280, 308}),
        act::call([this]() { MowgliReachesBagheera(); }),
        act::moveTo(5, {-300, 308}),
        act::wait(0),
        act::call([this]() { BhaluGo(); }),
    }));
}

void TempleView::BagheeraWaitsForMowgli() {
    ShowLine(11);
    app::EyeBlink(bagheera, "Idle", "Idle_EB", 1.7f);
}

void TempleView::BagheeraTurnsToGo() {
    bagheera.node->setScale(-1, 1);
    app::EyeBlink(bagheera, "Walk", "Walk_EB", 1.4f);
}

void TempleView::MowgliCreepsAway() {
    app::EyeBlink(mowgli, "Walk", "Walk_EB", 1);
}

void TempleView::MowgliReachesBagheera() {
    ShowLine(12);
}

void TempleView::BhaluGo() {
    app::EyeBlink(bhalu, "Walk", "Walk_EB", 1);
    // Baloo turns to the right and walks out.
    bhalu.node->setScale(0.54f);
    bhalu.node->runAction(act::sequence({
        act::moveTo(3, {sideShift + 1300, 15}),
        act::call([this]() { EndOfEpisode(); }),
    }));
}

void TempleView::EndOfEpisode() {
    // Stops all effects (the ambient loop too) and goes on by continue mode, read now; the
    // voice track runs on until the next screen's music replaces it.
    HandOff();
}

}  // namespace episodes
