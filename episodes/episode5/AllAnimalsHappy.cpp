/*
 * Builds the closing scene, then leaves it to timed actions. init lays the set first and then
 * starts three clocks that run side by side: the narration moments on the label, the 13 s walk
 * with its scroll, and the repeating sun mood. Touches enter through onSceneTap and change only
 * the sun, the clouds and their guards, so they do not hold up the hand-off. Each guard is a
 * running wait on some other node, counted by getNumberOfRunningActions, so there is no flag to
 * reset.
 */
#include "episodes/episode5/AllAnimalsHappy.h"

#include <vector>

#include "app/Cast.h"
#include "app/Effects.h"
#include "app/Globals.h"
#include "engine/Director.h"
#include "story/JungleDressing.h"

namespace episodes {

using namespace engine;

namespace {

using story::addSetPiece;

const char* const kScene = "AllAnimalsHappy";
// The key of the repeating sun timer, not an animation: every scheduling has to use this same key,
// or a second timer would run beside the first.
const char* const kSunMoods = "SunRandomAnim";
// Doubles as the length of the sun's tap guard, so after a tap the next mood and the end of the
// guard fall together.
constexpr float kSunMoodInterval = 2.3f;

// Anchor of the panel 0 trees: they turn about a point a tenth of the way up, so the foot stays
// nearly still while the crown swings.
const Vec2 kFoot{0.5f, 0.1f};

// A swaying tree of the set: place, size, first angle of its sway and the sway's delay.
struct Tree {
    Vec2 position;
    float scale, sway, delay;
};

}  // namespace

// The narrator's portrait, but the label keeps the centred layout throughout: no per-frame update.
AllAnimalsHappy::AllAnimalsHappy()
    : story::StoryScene({.className = kScene,
                         .portraitPicture = "Narrator_Raksha.png",
                         .portraitPosition = {904, 127}}) {}

std::shared_ptr<Scene> AllAnimalsHappy::createScene() {
    return makeScreen<AllAnimalsHappy>(kScene);
}

// The builders read sideShift and strip, the walk needs the cast and the mood timer needs the sun,
// so these steps cannot change places freely. If the base scene fails, nothing is built.
bool AllAnimalsHappy::init() {
    if (!story::StoryScene::init()) return false;
    if (app::isIphoneXS) sideShift = 130;

    addLevelButton();
    strip = story::makePanelStrip(*this, kPanelCount);
    addBackgroundsAndSun();
    addClouds();
    addSet();
    addCast();

    addNarrationArea();
    StartNarration();
    PlayVoice("Episode5_Part3.mp3");
    MowgliBagheeraBhaluCome();
    ScheduleSunMoods();

    finishSetup({backgrounds[0], mountains[0], roads[0], grass[0], backgrounds[1], mountains[1],
                 roads[1], grass[1], bgTree});
    return true;
}

// ---------------------------------------------------------------------------------------------
// Set-up.

void AllAnimalsHappy::addBackgroundsAndSun() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const auto skies = strip.addToEveryPanel("MWF_Bg.png", w / 2, h / 2);
    for (int i = 0; i < strip.panelCount; ++i) backgrounds[i] = skies[i];
    // The sun stands over the clearing of panel 1, off screen until the scroll brings it in.
    sun = app::addSkeleton(strip.worldLayer, *this, "sun", "Sun", {525 - panelStep(), 581});
    sun->setAnimation(0, "Idle", true);
}

void AllAnimalsHappy::addClouds() {
    const float inset = app::i5Width;
    // Entries 0 to 3 are where the clouds start; entries 4 and 5 are where clouds 2 and 3
    // re-enter, found as c + 2. A new cloud would shift these indices, so the table and that
    // offset have to change together.
    cloudSpots = {Vec2{inset + 1200, 649}, Vec2{inset + 1700, 726}, Vec2{inset + 300, 560},
                  Vec2{inset + 700, 710},  Vec2{inset + 1200, 560}, Vec2{inset + 1700, 710}};
    for (int c = 0; c < kCloudCount; ++c) {
        // The guard needs a node of its own: the drift never ends, so the cloud's own count of
        // running actions could not serve.
        cloudTimers[c] = app::addTimer(this);
        skel::SkeletonNode* cloud = app::addSkeleton(
            this, *this, "clouds[" + std::to_string(c) + "]", "Cloud", cloudSpots[c]);
        cloud->setAnimation(0, "Idle", true);
        clouds[c] = cloud;
        const float y = cloudSpots[c].y;
        // Clouds 0 and 1 start where they re-enter, so one loop is enough: 60 s to x -500, then a
        // move of no length back to the start.
        if (c < 2) {
            // From the right edge across the sky, over and over.
            cloud->runAction(act::repeatForever(
                act::sequence({act::moveTo(60, {-500, y}), act::moveTo(0, cloudSpots[c])})));
            continue;
        }
        // Clouds 2 and 3 start on screen; after their first crossing they come back from the
        // right at their own heights.
        const Vec2 reentry{cloudSpots[c + 2].x, y};
        // The first crossing is shorter and gets half the time, which keeps the speed close: with
        // inset 0, cloud 2 covers 800 units in 30 s (about 27 a second), later 1700 in 60 s (about
        // 28).
        cloud->runAction(act::sequence({
            act::moveTo(30, {-500, y}),
            act::moveTo(0, reentry),
            act::call([cloud, reentry, y]() {
                // Runs 30 s after addClouds has returned, so the lambda holds copies, not
                // references. The loop starts here so that the shorter first crossing is not
                // repeated.
                cloud->runAction(act::repeatForever(
                    act::sequence({act::moveTo(60, {-500, y}), act::moveTo(0, reentry)})));
            }),
        }));
    }
}

void AllAnimalsHappy::addSet() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // Panels run to the left: panel 1 lies s below panel 0 in x. With a visible width of 1024, s
    // is 1300 plus panelExtra, just what the scroll adds, so a piece at 341 - s comes to rest at x
    // 341.
    const float s = panelStep();
    Node* world = strip.worldLayer;

    mountains[0] = addSetPiece(world, "MMW_Mountain.png", {w / 2, 345});
    mountains[0]->setFlippedX(true);
    mountains[1] = addSetPiece(world, "MMW_Mountain.png", {w / 2 - s, 345});

    // Panel 1, round the cave: the far hillside.
    addSetPiece(world, "MMW_Xmas_Tree.png", {233 - s, 539}, 1);
    addSetPiece(world, "MMW_Xmas_Tree.png", {574 - s, 466}, 0.7f);
    addSetPiece(world, "MMW_Xmas_Tree.png", {932 - s, 489}, 0.9f);
    const Tree hillRound[5] = {{{322 - s, 450}, 0.3f, -2, 0},
                               {{605 - s, 450}, 0.2f, 2, 0.2f},
                               {{728 - s, 480}, 0.2f, 2, 0.4f},
                               {{929 - s, 465}, 0.25f, 2, 0.6f},
                               {{933 - s, 343}, 0.5f, -2, 0.8f}};
    for (const Tree& t : hillRound) {
        story::Sway(addSetPiece(world, "MWF_Round_Tree.png", t.position, t.scale), t.sway, t.delay);
    }
    const Tree hillBranch[2] = {{{467 - s, 460}, 0.3f, 1, 0}, {{759 - s, 449}, 0.5f, -1, 0.2f}};
    for (const Tree& t : hillBranch) {
        story::Sway(addSetPiece(world, "MWF_Branch_Tree.png", t.position, t.scale), t.sway,
                    t.delay);
    }

    // Panel 0: the forest edge the three come out of.
    bgTree = addSetPiece(world, "MWF_Bg_Tree.png", {w / 2, h / 2});
    const Tree forestRound[5] = {{{401, 199}, 0.7f, -1, 0},
                                 {{890, 183}, 0.7f, -1, 0.2f},
                                 {{200, 185}, 1.0f, 1, 0.4f},
                                 {{678, 241}, 0.8f, 1, 0.6f},
                                 {{1070, 233}, 1.0f, 1, 0.8f}};
    for (const Tree& t : forestRound) {
        story::Sway(addSetPiece(world, "MWF_Round_Tree.png", t.position, t.scale, kFoot), t.sway,
                    t.delay);
    }
    const Tree forestBranch[3] = {{{-128 - sideShift, 175}, 1.0f, 1, 0},
                                  {{478, 155}, 0.85f, -1, 0.2f},
                                  {{857, 204}, 0.7f, 1, 0.4f}};
    for (const Tree& t : forestBranch) {
        story::Sway(addSetPiece(world, "MWF_Branch_Tree.png", t.position, t.scale, kFoot), t.sway,
                    t.delay);
    }

    // Kaa is placed one panel width U to the left, not one step S.
    kaa = app::addCharacter(world, *this,
                            {.member = "kaa",
                             .skeleton = "Snek",
                             .at = {262 - panelWidth(), 476},
                             .scale = 0.7f,
                             .mirrored = true,
                             .z = 1,
                             .blink = {"Idle", "Idle_EB", 1.9f}});

    // Road and grass are each two pieces placed by their outer ends: the right one ends at 1154,
    // the left one starts at 715 - 2 * s. With s = 1300 that is -1885, and after a scroll of 1300
    // it is -585, still off screen.
    roads[0] = addSetPiece(world, "MMW_Road1.png", {1154, 0}, 1, {1, 0});
    roads[1] = addSetPiece(world, "MMW_Road2.png", {715 - 2 * s, 0}, 1, {0, 0});
    grass[0] = addSetPiece(world, "MMW_Grass1.png", {1154, 185}, 1, {1, 0});
    grass[1] = addSetPiece(world, "MMW_Grass2.png", {715 - 2 * s, 185}, 1, {0, 0});
    cave = addSetPiece(world, "MMW_Cave.png", {47 - s, 460});
}

void AllAnimalsHappy::addCast() {
    const float s = panelStep();
    const float inset = app::i5Width;
    // The wolves, tabaquie and the monkey stand on the world layer and scroll in with the
    // clearing. The three walkers are added to the scene itself, so the scroll does not carry
    // them.
    Node* world = strip.worldLayer;
    // Akela's blink twin is spelt "Idle_Eb".
    akela = app::addCharacter(world, *this,
                              {.member = "akela",
                               .skeleton = "Akela",
                               .at = {341 - s, 276},
                               .scale = 0.5f,
                               .z = 1,
                               .blink = {"Idle", "Idle_Eb", 1.7f}});
    raksha = app::addCharacter(world, *this,
                               {.member = "raksha",
                                .skeleton = "Raksha",
                                .at = {291 - s, 217},
                                .scale = 0.47f,
                                .z = 1,
                                .blink = {"Idle", "Idle_EB", 1.7f}});
    tabaquie = app::addCharacter(world, *this,
                                 {.member = "tabaquie",
                                  .skeleton = "tabaquie",
                                  .at = {300 - s, 197},
                                  .scale = 0.4f,
                                  .z = 1,
                                  .blink = {"Idle", "Idle_EB", 1.7f}});
    bagheera = app::addCharacter(this, *this,
                                 {.member = "bagheera",
                                  .skeleton = "Bhageera",
                                  .at = {inset + 1024, 110},
                                  .mirrored = true,
                                  .z = 1,
                                  .blink = {"Walk", "Walk_EB", 1.4f}});
    mowgli = app::addCharacter(this, *this,
                               {.member = "mowgli",
                                .skeleton = "Mowgli",
                                .at = {1024, 95},
                                .scale = 0.4f,
                                .mirrored = true,
                                .z = 1,
                                .blink = {"Walk", "Walk_EB", 1.0f}});
    bhalu = app::addCharacter(this, *this,
                              {.member = "bhalu",
                               .skeleton = "Bhaloo",
                               .at = {inset + 1024, 70},
                               .scale = 0.5f,
                               .mirrored = true,
                               .z = 1,
                               .blink = {"Walk", "Walk_EB", 1.0f}});
    monkey = app::addCharacter(world, *this,
                               {.member = "monkey",
                                .skeleton = "Monkey",
                                .at = {24 - s, 188},
                                .scale = 0.3f,
                                .mirrored = true,
                                .z = 1,
                                .blink = {"Idle", "Idle_EB", 1.4f}});
}

void AllAnimalsHappy::StartNarration() {
    MowgliTellsTheTale();
    narrationLabel->runAction(act::moments({
        {6.4, [this]() { FamilyWelcomesThem(); }},
        {9.5, [this]() { JungleLivesInPeace(); }},
        {8.3, [this]() { HandOff(); }},
    }));
}

void AllAnimalsHappy::ScheduleSunMoods() {
    // Scheduling the same key again replaces the old timer with a fresh phase.
    schedule([this](float) { SunRandomAnim(); }, kSunMoodInterval, kSunMoods);
}

void AllAnimalsHappy::MowgliTellsTheTale() {
    ShowLine(1);
}

void AllAnimalsHappy::FamilyWelcomesThem() {
    ShowLine(2);
}

void AllAnimalsHappy::JungleLivesInPeace() {
    ShowLine(3);
}

// ---------------------------------------------------------------------------------------------
// The walk home.

void AllAnimalsHappy::MowgliBagheeraBhaluCome() {
    // All three take 10 s for the first stretch and 3 s for the rise to their places, the same 13
    // s as the scroll; change one and the others have to follow. The blink change stands last so
    // that the walk cycle goes on until they stop.
    bagheera.node->runAction(act::sequence({
        act::moveTo(10, {930, 110}),
        act::spawn({act::rotateTo(3, 5), act::moveTo(3, {890, 163})}),
        app::EyeBlinkAt(bagheera, "Idle", "Idle_EB", 1.7f),
    }));
    mowgli.node->runAction(act::sequence({
        act::moveTo(10, {880, 95}),
        act::moveTo(3, {840, 120}),
        app::EyeBlinkAt(mowgli, "Idle", "Idle_EB", 1.4f),
    }));
    bhalu.node->runAction(act::sequence({
        act::moveTo(10, {1030, 70}),
        act::moveTo(3, {990, 90}),
        app::EyeBlinkAt(bhalu, "Idle", "Idle_EB", 1.7f),
    }));
    // Panel 1, the clearing with the wolves, Kaa, the monkey and the sun, comes on screen.
    strip.worldLayer->runAction(act::moveBy(13, {strip.panelExtra + 1300, 0}));
}

// ---------------------------------------------------------------------------------------------
// The sun's moods and the taps.

// Each call ends whatever the previous one left running on the sun.
void AllAnimalsHappy::SunRandomAnim() {
    sun->stopAllActions();
    sun->clearTracks();
    const int mood = Director::get()->random().draw(1, 3);
    switch (mood) {
        case 1:
            // The sequence lasts 2.8 s but the next mood normally comes after 2.3 s, so the blink
            // twin queued at 1.4 s gets about 0.9 s. A sun tap puts the next mood off and leaves
            // it longer.
            sun->runAction(act::sequence({
                act::call([this]() { sun->setAnimation(0, "Happy", false); }),
                act::wait(1.4),
                act::call([this]() { sun->addAnimation(0, "Happy_EB", false, 0); }),
                act::wait(1.4),
            }));
            break;
        case 2:
            sun->setAnimation(0, "Random", false);
            sun->runAction(act::sequence({
                act::call([this]() { sun->setAnimation(0, "Random", false); }),
                act::wait(2.4),
            }));
            break;
        default:
            sun->runAction(act::sequence({
                act::call([this]() { sun->setAnimation(0, "Idle", false); }),
                act::wait(1.4),
                act::call([this]() { sun->addAnimation(0, "Idle_EB", false, 0); }),
                act::wait(1.4),
            }));
            break;
    }
}

// Both tests run on every touch, whatever the level button test found.
void AllAnimalsHappy::onSceneTap(Vec2 layerPoint) {
    // The sun sits on the scrolled world layer, so the touch is taken through world space into
    // that layer's coordinates; compared raw, it would be off by the distance scrolled. The clouds
    // hang on the scene and take the point as it is.
    SunTap(strip.worldLayer->convertToNodeSpace(convertToWorldSpace(layerPoint)));
    CloudTaps(layerPoint);
}

// The sun laughs; backgrounds[0] carries the 2.3 s guard. The tap restarts the mood period
// from now but leaves the running mood alone: a blink it still has to queue comes after
// "Tap_2".
void AllAnimalsHappy::SunTap(Vec2 worldPoint) {
    if (!sun->getBoundingBox().containsPoint(worldPoint)) return;
    // Any action on backgrounds[0] counts as the guard, so an endless one there would shut out sun
    // taps for good.
    if (backgrounds[0]->getNumberOfRunningActions() != 0) return;
    ScheduleSunMoods();
    sun->clearTracks();
    // Loops with no end of its own; the mood scheduled just above clears it.
    sun->setAnimation(0, "Tap_2", true);
    backgrounds[0]->runAction(act::wait(kSunMoodInterval));
}

// A tapped cloud plays "Tap" once and drifts on in its last pose; its timer guards it 1.2 s.
void AllAnimalsHappy::CloudTaps(Vec2 layerPoint) {
    // No break after a hit: where clouds overlap, one touch plays each cloud under it whose guard
    // has run out.
    for (int c = 0; c < kCloudCount; ++c) {
        if (!clouds[c]->getBoundingBox().containsPoint(layerPoint)) continue;
        if (cloudTimers[c]->getNumberOfRunningActions() != 0) continue;
        clouds[c]->clearTracks();
        clouds[c]->setAnimation(0, "Tap", false);
        cloudTimers[c]->runAction(act::wait(1.2));
    }
}

}  // namespace episodes
