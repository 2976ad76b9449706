// Episode 5 (MowgliTrapToKillSherkhan, then AllAnimalsHappy), played by the headless player on
// both profiles: the narration lines with their lengths and paces, the lines that run into each
// other, voice tracks, sounds, the looping roar stopped by its id and both hand-offs against their
// scene times; the sun's moods and the sun and cloud taps; the set, the flames, the jump and the
// drawing order over the falling tiger in process; and the level button just before each
// hand-off.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Narration.h"
#include "engine/Director.h"
#include "episodes/episode5/AllAnimalsHappy.h"
#include "episodes/episode5/MowgliTrapToKillSherkhan.h"
#include "tests/support/headless_run_support.h"
#include "tests/support/scene_player_support.h"

namespace {

constexpr const char* kTrap = "MowgliTrapToKillSherkhan";
constexpr const char* kHappy = "AllAnimalsHappy";
constexpr double kTrapHandOff = 138.5;
constexpr double kHappyHandOff = 24.2;
// One headless frame, plus the rounding of the trace's three decimals.
constexpr double kTolerance = headless::kFrame + 0.0011;

using headless::Event;
using headless::Playback;

using headless::kProfiles;
using headless::profileName;
using headless::wholeScene;

using headless::LineRow;
using headless::MomentRow;

// The scene's hand-off: one replace, to the screen continue mode chooses, at its time.
void expectHandOff(const Playback& trace, const std::string& scene, bool continueMode,
                   double handOff) {
    headless::expectHandOff(trace, scene, continueMode, handOff, kTolerance);
}

// ---------------------------------------------------------------------------------------------
// The trap.

// Lengths in characters: the ellipsis of line 10 counts one.
const LineRow kTrapLines[] = {
    {1, 1, 91, "0.095"},      {2, 11.1, 53, "0.09"},   {3, 16.4, 78, "0.09"},
    {4, 24.2, 46, "0.09"},    {5, 30.0, 47, "0.09"},   {6, 34.7, 28, "0.095"},
    {7, 39.2, 63, "0.09"},    {8, 46.2, 63, "0.09"},   {9, 53.0, 45, "0.11"},
    {10, 58.0, 19, "0.11"},   {11, 60.8, 24, "0.08"},  {12, 63.1, 33, "0.06"},
    {13, 65.7, 60, "0.085"},  {14, 71.6, 32, "0.13"},  {15, 77.6, 76, "0.09"},
    {16, 85.4, 66, "0.09"},   {17, 92.4, 58, "0.09"},  {18, 98.9, 49, "0.095"},
    {19, 104.9, 111, "0.09"}, {20, 115.4, 24, "0.09"}, {21, 117.8, 53, "0.09"},
    {22, 123.1, 107, "0.09"}, {23, 133.8, 46, "0.09"},
};

class Episode5TrapSlow : public headless::WholeSceneTest {
  protected:
    Episode5TrapSlow() : WholeSceneTest(kTrap) {}
};

TEST_P(Episode5TrapSlow, EveryLineAtItsTimeWithItsLengthAndPace) {
    headless::expectLines(trace(), kTrap, kTrapLines, kTolerance);
}

TEST(Episode5TrapNarration, SourceAgreesWithTheTimeline) {
    headless::expectSource(kTrap, kTrapLines);
    const app::SceneNarration* n = app::narrationFor(kTrap);
    ASSERT_NE(n, nullptr);
    for (const app::NarrationLine& l : n->lines) {
        const char* narrator = l.number >= 9 && l.number <= 13 ? "Sherkhan"
                               : l.number == 14                ? "Mowgli"
                                                               : "";
        EXPECT_EQ(l.narrator, narrator) << "line " << l.number;
    }
}

// A line's end check clears the narration area only when no newer line has taken the label by
// then: lines 9, 11 and 20 run into their successors, and the climb empties line 14 at 75.6 s,
// 0.03 s before its last letter is due, so neither that letter nor its end check finds anything.
TEST_P(Episode5TrapSlow, LinesClearOnlyWhenNothingFollowsThemYet) {
    std::vector<double> clears;
    for (const Event& e : trace().all("text.clear")) clears.push_back(sceneTime(e));
    std::vector<double> expected;
    for (size_t i = 0; i < std::size(kTrapLines); ++i) {
        const LineRow& row = kTrapLines[i];
        const double end = row.t + (row.length - 1) * std::stod(row.pace) + 0.5;
        const double next = i + 1 < std::size(kTrapLines) ? kTrapLines[i + 1].t : kTrapHandOff;
        if (row.number == 14) {
            EXPECT_LT(75.6, row.t + (row.length - 1) * 0.13);
            continue;
        }
        if (end < next) expected.push_back(end);
    }
    EXPECT_EQ(expected.size(), std::size(kTrapLines) - 4);
    ASSERT_EQ(clears.size(), expected.size());
    for (size_t i = 0; i < clears.size(); ++i) EXPECT_NEAR(clears[i], expected[i], kTolerance);
}

const headless::TrackRow kTrapTracks[] = {
    {"Episode5_Part1.mp3", 0},
    {"Episode5_Part2.mp3", 71.6},
};

TEST_P(Episode5TrapSlow, VoiceTracksTheFirstAtSetUpBeforeLineOne) {
    headless::expectTracks(trace(), kTrap, kTrapTracks, kTolerance);
    const auto first = trace().first("music.play");
    ASSERT_TRUE(first.has_value());
    EXPECT_NEAR(sceneTime(*first), 0, 1e-9);
    // The first voice track is asked for in the set-up, ahead of the first line.
    size_t voice = 0, line = 0;
    for (size_t i = 0; i < trace().events.size(); ++i) {
        const Event& e = trace().events[i];
        if (!voice && e.name == "music.play") voice = i + 1;
        if (!line && e.name == "text.show") line = i + 1;
    }
    EXPECT_LT(voice, line);
}

const MomentRow kTrapMoments[] = {
    {"ambience", 0, "effect.play", "\"BgSound.wav\" 1", 0},
    {"Mowgli digs", 0, "anim.set", "MowgliTrapToKillSherkhan.mowgli \"Ep_5_Flam_Idle\" 0", 9.1},
    {"the pit is there", 0, "effect.play", "\"NEW_put.mp3\" 0", 11.8},
    {"sparks", 0, "anim.set", "MowgliTrapToKillSherkhan.mowgli \"Ep_5_Stone_Pick\" 0", 25.3},
    {"first rub", 0, "effect.play", "\"StoneRub.mp3\" 0", 27.3},
    {"second rub", 28, "effect.play", "\"StoneRub.mp3\" 0", 29.3},
    {"third rub", 30, "effect.play", "\"StoneRub.mp3\" 0", 31.1},
    {"the fire loop", 0, "effect.play", "\"Fire.mp3\" 1", 32.1},
    {"torch picked up", 0, "anim.set", "MowgliTrapToKillSherkhan.mowgli \"Ep_5_Flambeau_Pick\" 0",
     34.7},
    {"torch held", 0, "anim.set", "MowgliTrapToKillSherkhan.mowgli \"Ep_5_Flambeau_Idle\" 1", 37.9},
    {"tiger roars", 0, "effect.play", "\"lion_roar.mp3\" 0", 51.2},
    {"tiger's second threat", 0, "anim.set", "MowgliTrapToKillSherkhan.sherkhan \"Talk_2\" 1",
     58.0},
    {"tiger prowls", 60, "anim.set", "MowgliTrapToKillSherkhan.sherkhan \"Walk\" 0", 77.1},
    {"Mowgli on the trunk", 0, "anim.set",
     "MowgliTrapToKillSherkhan.mowgli \"Ep_5_Walk_flambeau_To_ontree\" 0", 80.6},
    {"Mowgli on the branch", 80, "anim.set",
     "MowgliTrapToKillSherkhan.mowgli \"Ep_5_Flambeau_Idle\" 1", 86.6},
    {"tiger rests", 78, "anim.set", "MowgliTrapToKillSherkhan.sherkhan \"Idle\" 1", 88.1},
    {"tiger leaps on the trunk", 0, "anim.set", "MowgliTrapToKillSherkhan.sherkhan \"Run\" 0",
     98.9},
    {"roaring loop", 0, "effect.play", "\"lion_roar.mp3\" 1", 99.9},
    {"torch dropped", 0, "anim.set", "MowgliTrapToKillSherkhan.mowgli \"Ep_5_Flambeau_Throw\" 0",
     109.6},
    {"the jump", 0, "anim.set", "MowgliTrapToKillSherkhan.mowgliJump \"Ep_5_Idle_To_Jump\" 0",
     116.2},
    {"the tiger jumps", 0, "anim.set", "MowgliTrapToKillSherkhan.sherkhan \"Jump_on_Mowgli\" 0",
     116.7},
    {"the branch breaks", 0, "effect.play", "\"broken.mp3\" 0", 117.7},
    {"the tiger falls", 117, "anim.set", "MowgliTrapToKillSherkhan.sherkhan \"Run\" 1", 118.4},
    {"hand-off stops the voice", 100, "music.stop", "", kTrapHandOff},
    {"hand-off stops the effects", 100, "effect.stopall", "", kTrapHandOff},
};

TEST_P(Episode5TrapSlow, MomentsAtTheirTimes) {
    headless::expectMoments(trace(), kTrap, kTrapMoments, kTolerance);
}

// The roaring loop is stopped by its own id after 6.5 s; the fire loop runs until the hand-off.
TEST_P(Episode5TrapSlow, RoaringLoopStopsByItsId) {
    const auto roar = trace().first("effect.play", "\"lion_roar.mp3\" 1 ");
    ASSERT_TRUE(roar.has_value());
    const std::string id = roar->field(2);
    const auto stops = trace().all("effect.stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].fields, id);
    EXPECT_NEAR(sceneTime(stops[0]), 106.4, kTolerance);
}

// The jump's queue: the pose change, five flips, the climb up and two ends.
TEST_P(Episode5TrapSlow, JumpQueuesItsWholeEscape) {
    std::vector<std::string> queued;
    for (const Event& e : trace().all("anim.add", "MowgliTrapToKillSherkhan.mowgliJump "))
        queued.push_back(e.quoted(1));
    const std::vector<std::string> expected = {"Ep_5_Jump_Branches",
                                               "Ep_5_Jump_Branches_Flip",
                                               "Ep_5_Jump_Branches_Flip",
                                               "Ep_5_Jump_Branches_Flip",
                                               "Ep_5_Jump_Branches_Flip",
                                               "Ep_5_Jump_Branches_Flip",
                                               "Ep_5_Jump_Branches_Going_Up",
                                               "Ep_5_End",
                                               "Ep_5_End"};
    EXPECT_EQ(queued, expected);
}

// Continue mode does not matter: the first scene of episode 5 always goes on to the second.
TEST_P(Episode5TrapSlow, HandsOnToTheHomecoming) {
    expectHandOff(trace(), kTrap, GetParam().continueMode, kTrapHandOff);
}

INSTANTIATE_TEST_SUITE_P(Profiles, Episode5TrapSlow, ::testing::ValuesIn(kProfiles), profileName);

// ---------------------------------------------------------------------------------------------
// The scenes in process, with the real asset folder (what is missing draws nothing).

using inprocess::ScenePlayer;

using TrapPlayer = ScenePlayer<episodes::MowgliTrapToKillSherkhan>;

class Episode5TrapStage : public ::testing::TestWithParam<bool> {};

// On the wide profile only the road level of panel 1, its backdrop tree and the vine move 380
// further left; the trees, the dead tree, its branch and the flames keep their places.
TEST_P(Episode5TrapStage, SetOnBothProfiles) {
    const bool wide = GetParam();
    TrapPlayer player(kTrap, wide);
    auto& s = *player.scene;
    const float step = wide ? 1680 : 1300;
    const float stretch = wide ? 1.3f : 1.0f;
    EXPECT_FLOAT_EQ(s.getScaleX(), wide ? 0.7f : 0.8f);
    EXPECT_FLOAT_EQ(s.background->getScaleX(), stretch);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(s.bgTrees[i]->getScaleX(), stretch);
        EXPECT_FLOAT_EQ(s.roads[i]->getScaleX(), stretch);
        EXPECT_FLOAT_EQ(s.grass[i]->getScaleX(), stretch);
    }
    const struct {
        const char* what;
        engine::Node* node;
        float x, y;
    } places[] = {
        {"backdrop tree 1", s.bgTrees[1], 512 - step, 384},
        {"road 1", s.roads[1], 512 - step, 106},
        {"grass 1", s.grass[1], 612 - step, 231},
        {"grass 0", s.grass[0], 612, 231},
        {"first mushroom of panel 1", s.mushrooms[8], 145 - step, 211},
        {"vine", s.hangingBranch, 809 - step, 580},
        {"round tree of panel 1", s.roundTrees[1][0], 401 - 1300, 199},
        {"dead tree", s.bigDryTree, 764 - 1300, 456},
        {"rotten branch", s.dryBranch, 594 - 1300, 531},
        {"left flame", s.fires[0], 286 - 1300, 373},
        {"right flame", s.fires[1], 945 - 1300, 373},
        {"hidden pebble", s.pickStones[1], 100000, 100000},
        {"tiger", s.sherkhan.node, (wide ? 220 : 130) + 1300.0f, 67},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.what);
        EXPECT_FLOAT_EQ(p.node->getPositionX(), p.x);
        EXPECT_FLOAT_EQ(p.node->getPositionY(), p.y);
    }
    EXPECT_TRUE(s.bgTrees[1]->isFlippedX());
    EXPECT_TRUE(s.roads[1]->isFlippedX() && s.grass[1]->isFlippedX());
    EXPECT_TRUE(s.fires[1]->isFlippedX() && !s.fires[0]->isFlippedX());
    EXPECT_FLOAT_EQ(s.mushrooms[8]->getScaleX(), 1);
    EXPECT_EQ(s.mushrooms[9]->getPictureFile(), "MTS_Mushroom.png");
    EXPECT_FALSE(s.hole->isVisible());
    EXPECT_FALSE(s.mowgliJump->isVisible());
}

// The pit, the pebble, the flames fading in while they flicker, the jump, and the fall drawn
// behind the flames and the road.
TEST_P(Episode5TrapStage, TimelineOnTheStage) {
    TrapPlayer player(kTrap, GetParam());
    auto& s = *player.scene;
    EXPECT_EQ(s.fires[0]->getOpacity(), 0);
    const std::string firstFrame = s.fires[0]->getPictureFile();
    player.runTo(0.2);
    EXPECT_NE(s.fires[0]->getPictureFile(), firstFrame) << "the flames flicker unseen";
    EXPECT_EQ(s.fires[0]->getOpacity(), 0);
    player.runTo(11.75);
    EXPECT_FALSE(s.hole->isVisible());
    player.runTo(11.85);
    EXPECT_TRUE(s.hole->isVisible());
    player.runTo(25.85);
    EXPECT_TRUE(s.pickStones[0]->isVisible());
    player.runTo(25.95);
    EXPECT_FALSE(s.pickStones[0]->isVisible());
    player.runTo(111);
    EXPECT_EQ(s.fires[1]->getOpacity(), 0);
    player.runTo(116.15);
    EXPECT_TRUE(s.mowgli->isVisible());
    EXPECT_TRUE(s.hangingBranch->isVisible());
    player.runTo(116.25);
    EXPECT_FALSE(s.mowgli->isVisible());
    EXPECT_FALSE(s.hangingBranch->isVisible());
    EXPECT_TRUE(s.mowgliJump->isVisible());
    EXPECT_FLOAT_EQ(s.fires[0]->getGlobalZOrder(), 0);
    player.runTo(117.7);
    EXPECT_NEAR(s.fires[0]->getOpacity(), 75, 1);
    player.runTo(117.75);
    for (engine::Node* n :
         {static_cast<engine::Node*>(s.fires[0]), static_cast<engine::Node*>(s.fires[1]),
          static_cast<engine::Node*>(s.roads[1]), static_cast<engine::Node*>(s.grass[1]),
          static_cast<engine::Node*>(s.mowgli)})
        EXPECT_FLOAT_EQ(n->getGlobalZOrder(), 1);
    for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(s.mushrooms[k]->getGlobalZOrder(), k < 8 ? 0 : 1);
    EXPECT_FLOAT_EQ(s.roads[0]->getGlobalZOrder(), 0);
    player.runTo(120.75);
    EXPECT_EQ(s.fires[0]->getOpacity(), 255);
    // The tiger has fallen 300 below the broken branch.
    player.runTo(125.5);
    EXPECT_NEAR(s.sherkhan.node->getPositionX(), -180, 0.01);
    EXPECT_NEAR(s.sherkhan.node->getPositionY(), 575 - 180 - 300, 0.01);
    EXPECT_NEAR(s.sherkhan.node->getRotation(), 0, 0.01);
}

// Line 10 ends at about 60.5 s, before line 11 at 60.8 s: the portrait is gone for a moment and
// the next threat shows it again. Line 14 is emptied by the climb: its late last letter and its
// end check find an empty label and change nothing.
TEST_P(Episode5TrapStage, PortraitGapsAndTheCutAnswer) {
    TrapPlayer player(kTrap, GetParam());
    auto& s = *player.scene;
    player.runTo(59);
    EXPECT_TRUE(s.narratorPortrait->isVisible());
    EXPECT_EQ(s.narratorPortrait->getPictureFile(), "Narrator_Sherkhan.png");
    player.runTo(60.7);
    EXPECT_FALSE(s.narratorPortrait->isVisible());
    EXPECT_FALSE(s.textPanel->isVisible());
    player.runTo(60.85);
    EXPECT_TRUE(s.narratorPortrait->isVisible());
    EXPECT_TRUE(s.textPanel->isVisible());
    player.runTo(71.7);
    EXPECT_EQ(s.narratorPortrait->getPictureFile(), "Narrator_Mowgli.png");
    EXPECT_FALSE(s.narrationCentered);
    player.runTo(75.55);
    EXPECT_EQ(s.narrationLabel->getStringLength(), 32);
    player.runTo(75.65);
    EXPECT_EQ(s.narrationLabel->getStringLength(), 0);
    EXPECT_FALSE(s.textPanel->isVisible());
    EXPECT_FALSE(s.narratorPortrait->isVisible());
    EXPECT_TRUE(s.narrationCentered);
    player.runTo(77.5);
    EXPECT_EQ(s.narrationLabel->getString(), "");
    EXPECT_FALSE(s.textPanel->isVisible());
    player.runTo(77.65);
    EXPECT_EQ(s.narrationLabel->getString(), app::narrationLine(kTrap, 15));
    EXPECT_TRUE(s.textPanel->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Profiles, Episode5TrapStage, ::testing::Bool(), inprocess::profileName);

// ---------------------------------------------------------------------------------------------
// The homecoming.

const LineRow kHappyLines[] = {
    {1, 0, 72, "0.08"},
    {2, 6.4, 105, "0.08"},
    {3, 15.9, 88, "0.08"},
};

class Episode5HappySlow : public headless::WholeSceneTest {
  protected:
    Episode5HappySlow() : WholeSceneTest(kHappy) {}
};

TEST_P(Episode5HappySlow, EveryLineAtItsTimeWithItsLengthAndPace) {
    headless::expectLines(trace(), kHappy, kHappyLines, kTolerance);
}

TEST(Episode5HappyNarration, SourceAgreesWithTheTimeline) {
    headless::expectSource(kHappy, kHappyLines);
}

const MomentRow kHappyMoments[] = {
    {"ambience", 0, "effect.play", "\"BgSound.wav\" 1", 0},
    {"voice", 0, "music.play", "\"Episode5_Part3.mp3\" 0", 0},
    {"Bagheera arrives", 0, "anim.set", "AllAnimalsHappy.bagheera \"Idle\" 0", 13},
    {"Mowgli arrives", 0, "anim.set", "AllAnimalsHappy.mowgli \"Idle\" 0", 13},
    {"Baloo arrives", 0, "anim.set", "AllAnimalsHappy.bhalu \"Idle\" 0", 13},
    {"Akela's own blink twin", 0, "anim.set", "AllAnimalsHappy.akela \"Idle_Eb\" 0", 1.7},
    {"hand-off stops the effects", 0, "effect.stopall", "", kHappyHandOff},
};

TEST_P(Episode5HappySlow, MomentsAtTheirTimes) {
    headless::expectMoments(trace(), kHappy, kHappyMoments, kTolerance);
}

// The hand-off stops only the effects: the voice is not stopped before the replace.
TEST_P(Episode5HappySlow, HandOffLeavesTheVoicePlaying) {
    for (const Event& e : trace().events) {
        if (e.name == "scene.replace") break;
        EXPECT_NE(e.name, "music.stop") << "at " << e.t;
    }
}

// One draw every 2.3 s; each mood shows as its animation on the sun.
TEST_P(Episode5HappySlow, SunMoodsEveryTwoPointThreeSeconds) {
    const auto draws = trace().all("random", "1 3 ");
    ASSERT_EQ(draws.size(), 10u);
    const char* const moods[] = {"", "Happy", "Random", "Idle"};
    for (size_t k = 0; k < draws.size(); ++k) {
        SCOPED_TRACE("draw " + std::to_string(k + 1));
        EXPECT_NEAR(sceneTime(draws[k]), 2.3 * (k + 1), kTolerance);
        const int mood = std::stoi(draws[k].field(2));
        ASSERT_TRUE(mood >= 1 && mood <= 3);
        auto shown = trace().first("anim.set", "AllAnimalsHappy.sun ", draws[k].t);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->quoted(1), moods[mood]);
        EXPECT_LE(shown->t - draws[k].t, kTolerance);
    }
}

TEST_P(Episode5HappySlow, HandsBackToEpisodeOneOrTheEpisodeSelectScreen) {
    expectHandOff(trace(), kHappy, GetParam().continueMode, kHappyHandOff);
}

INSTANTIATE_TEST_SUITE_P(Profiles, Episode5HappySlow, ::testing::ValuesIn(kProfiles), profileName);

using HappyPlayer = ScenePlayer<episodes::AllAnimalsHappy>;

TEST(Episode5HappyStage, SetOnBothProfiles) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "standard");
        HappyPlayer player(kHappy, wide);
        auto& s = *player.scene;
        const float step = wide ? 1680 : 1300;
        EXPECT_FLOAT_EQ(s.strip.panelExtra, wide ? 380 : 0);
        EXPECT_FLOAT_EQ(s.sideShift, wide ? 130 : 0);
        EXPECT_FLOAT_EQ(s.getScaleX(), wide ? 0.7f : 0.8f);
        for (engine::Node* n :
             {static_cast<engine::Node*>(s.backgrounds[0]),
              static_cast<engine::Node*>(s.backgrounds[1]),
              static_cast<engine::Node*>(s.mountains[1]), static_cast<engine::Node*>(s.roads[1]),
              static_cast<engine::Node*>(s.grass[0]), static_cast<engine::Node*>(s.bgTree)})
            EXPECT_FLOAT_EQ(n->getScaleX(), wide ? 1.3f : 1.0f);
        EXPECT_FLOAT_EQ(s.sun->getPositionX(), 525 - step);
        EXPECT_FLOAT_EQ(s.kaa.node->getPositionX(), 262 - 1300);
        EXPECT_FLOAT_EQ(s.akela.node->getPositionX(), 341 - step);
        EXPECT_FLOAT_EQ(s.roads[1]->getPositionX(), 715 - 2 * step);
        EXPECT_FLOAT_EQ(s.clouds[2]->getPositionX(), (wide ? 220 : 130) + 300);
        EXPECT_FLOAT_EQ(s.bagheera.node->getPositionX(), (wide ? 220 : 130) + 1024);
        EXPECT_FLOAT_EQ(s.mowgli.node->getPositionX(), 1024);
        // The clearing is on screen when the three stand idle.
        player.runTo(13.05);
        EXPECT_NEAR(player.onLayer(s.sun).x, 525, 0.01);
        EXPECT_NEAR(player.onLayer(s.bagheera.node).x, 890, 0.01);
        EXPECT_NEAR(s.bagheera.node->getRotation(), 5, 0.01);
        EXPECT_NEAR(player.onLayer(s.mowgli.node).y, 120, 0.01);
        // Clouds 2 and 3 cross the sky in 30 s, clouds 0 and 1 in 60 s.
        player.runTo(20);
        const float inset = wide ? 220 : 130;
        EXPECT_NEAR(s.clouds[2]->getPositionX(), inset + 300 - (inset + 800) * 20 / 30, 0.01);
        EXPECT_NEAR(s.clouds[3]->getPositionX(), inset + 700 - (inset + 1200) * 20 / 30, 0.01);
        EXPECT_NEAR(s.clouds[0]->getPositionX(), inset + 1200 - (inset + 1700) * 20 / 60, 0.01);
        EXPECT_NEAR(s.clouds[1]->getPositionY(), 726, 0.01);
    }
}

// --- taps ---

using headless::cloudAt;
using headless::Spot;
using headless::Tap;

Spot sunSpot() {
    return {525, 581};
}
struct TapRow {
    const char* what;
    std::vector<Tap> taps;
    int sun;
    int clouds[4];
    int levelReplaces;
};

std::vector<TapRow> tapRows() {
    const Spot levelButton{60 - 130, 768 - 60};
    return {
        {"sun in the clearing", {{15, sunSpot()}}, 1, {0, 0, 0, 0}, 0},
        {"sun twice within 2.3 s", {{15, sunSpot()}, {16.5, sunSpot()}}, 1, {0, 0, 0, 0}, 0},
        {"sun again after its guard", {{15, sunSpot()}, {17.4, sunSpot()}}, 2, {0, 0, 0, 0}, 0},
        {"sun's place before the clearing scrolls in", {{2, sunSpot()}}, 0, {0, 0, 0, 0}, 0},
        {"cloud 0", {{10, cloudAt(0, 10)}}, 0, {1, 0, 0, 0}, 0},
        {"cloud 1", {{23, cloudAt(1, 23)}}, 0, {0, 1, 0, 0}, 0},
        {"cloud 2", {{3, cloudAt(2, 3)}}, 0, {0, 0, 1, 0}, 0},
        {"cloud 3", {{3, cloudAt(3, 3)}}, 0, {0, 0, 0, 1}, 0},
        {"cloud twice within 1.2 s", {{3, cloudAt(2, 3)}, {4, cloudAt(2, 4)}}, 0, {0, 0, 1, 0}, 0},
        {"cloud again after its guard",
         {{3, cloudAt(2, 3)}, {4.3, cloudAt(2, 4.3)}},
         0,
         {0, 0, 2, 0},
         0},
        {"level button under cloud 3", {{20.3, levelButton}}, 0, {0, 0, 0, 1}, 1},
        {"sun during the hand-off fade", {{24.5, sunSpot()}}, 0, {0, 0, 0, 0}, 0},
        {"cloud during the hand-off fade", {{24.5, cloudAt(0, 24.5)}}, 0, {0, 0, 0, 0}, 0},
    };
}

int reactions(const Playback& trace, double from, const std::string& node,
              const std::string& anim) {
    return headless::reactions(trace, kHappy, from, node, anim);
}

TEST(Episode5HappyTaps, EachTargetReactsAsItsGuardAllows) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "taps need the asset pack";
    const Playback& base = wholeScene(kHappy, kProfiles[0]);
    const auto baseShows = base.all("text.show");
    const auto rows = tapRows();
    std::vector<std::string> args;
    for (const TapRow& row : rows) {
        args.push_back(std::string("--start ") + kHappy + " " + headless::tapArgs(row.taps) +
                       "--until 26");
    }
    const std::vector<Playback> runs = headless::runAll(args);
    for (size_t i = 0; i < rows.size(); ++i) {
        const TapRow& row = rows[i];
        SCOPED_TRACE(row.what);
        const Playback& trace = runs[i];
        ASSERT_EQ(trace.all("touch").size(), row.taps.size());
        const double from = row.taps.front().t;
        EXPECT_EQ(reactions(trace, from, "sun", "Tap_2"), row.sun);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(reactions(trace, from, "clouds[" + std::to_string(c) + "]", "Tap"),
                      row.clouds[c])
                << "cloud " << c;
        EXPECT_EQ(trace.all("scene.replace", "LevelScreen").size(), 1u);
        EXPECT_EQ(trace.all("scene.replace").size(), 1u);
        if (row.levelReplaces) {
            EXPECT_NEAR(trace.all("scene.replace")[0].t, from + 0.6, kTolerance);
        }
        // The story never waits for a tap: the lines shown keep their times.
        const auto shows = trace.all("text.show");
        ASSERT_LE(shows.size(), baseShows.size());
        for (size_t k = 0; k < shows.size(); ++k) EXPECT_NEAR(shows[k].t, baseShows[k].t, 1e-9);
        // A sun tap restarts the 2.3 s rhythm of the moods from the tap.
        if (row.sun > 0) {
            const auto laughs = trace.all("anim.set", "AllAnimalsHappy.sun \"Tap_2\"");
            ASSERT_FALSE(laughs.empty());
            const double tap = laughs.back().t;
            std::vector<double> after;
            for (const Event& e : trace.all("random", "1 3 "))
                if (e.t > tap) after.push_back(e.t);
            ASSERT_GE(after.size(), 2u);
            EXPECT_NEAR(after[0], tap + 2.3, kTolerance);
            EXPECT_NEAR(after[1], tap + 4.6, kTolerance);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The level button 0.3 s before each hand-off: one replace, to the episode select screen, and
// nothing of the scene heard after the press (the trap's own hand-off would stop the voice and
// the effects and replace again).

struct LeaveRow {
    const char* scene;
    double handOff;
};
const LeaveRow kLeaves[] = {{kTrap, kTrapHandOff}, {kHappy, kHappyHandOff}};

TEST(Episode5LeaveSlow, LevelButtonJustBeforeEachHandOff) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "taps need the asset pack";
    for (const LeaveRow& row : kLeaves) {
        SCOPED_TRACE(row.scene);
        headless::expectLevelButtonBeforeHandOff(row.scene, row.handOff, kTolerance);
    }
}

}  // namespace
