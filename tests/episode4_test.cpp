// Episode 4 (MowgliMeetKaa), played by the headless player on both profiles: the narration lines
// with their lengths and paces, the voice tracks, Kaa's moves and hisses, the stone throw and the
// hand-off against their scene times; the set and the stones in process; and the level button
// pressed just before the hand-off.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Narration.h"
#include "engine/Director.h"
#include "episodes/episode4/MowgliMeetKaa.h"
#include "tests/support/headless_run_support.h"
#include "tests/support/scene_player_support.h"

namespace {

constexpr const char* kScene = "MowgliMeetKaa";
constexpr double kHandOff = 140.6;
// One headless frame, plus the rounding of the trace's three decimals.
constexpr double kTolerance = headless::kFrame + 0.0011;

using headless::Event;
using headless::Playback;

class Episode4Slow : public headless::WholeSceneTest {
  protected:
    Episode4Slow() : WholeSceneTest(kScene) {}
};

// --- narration ---

using headless::LineRow;
// Lengths in characters: the apostrophe of line 9 and the ellipsis of line 17 count one.
const LineRow kLines[] = {
    {1, 1, 118, "0.085"},     {2, 12, 70, "0.09"},     {3, 20, 61, "0.095"},
    {4, 26.9, 73, "0.12"},    {5, 36.9, 37, "0.085"},  {6, 41.4, 92, "0.085"},
    {7, 49.9, 70, "0.085"},   {8, 57.9, 55, "0.12"},   {9, 64.6, 108, "0.11"},
    {10, 78.6, 131, "0.1"},   {11, 92.8, 34, "0.085"}, {12, 96.2, 93, "0.085"},
    {13, 105.5, 41, "0.085"}, {14, 109.6, 65, "0.11"}, {15, 117.6, 63, "0.09"},
    {16, 124.6, 43, "0.08"},  {17, 128.6, 97, "0.11"},
};

TEST_P(Episode4Slow, EveryLineAtItsTimeWithItsLengthAndPace) {
    headless::expectLines(trace(), kScene, kLines, kTolerance);
}

// The voice generator reads the same times and paces from the narration source.
TEST(Episode4Narration, SourceAgreesWithTheTimeline) {
    headless::expectSource(kScene, kLines);
    const app::SceneNarration* n = app::narrationFor(kScene);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->lines.size(), std::size(kLines));
    for (size_t i = 0; i < n->lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(kLines[i].number));
        EXPECT_EQ(n->lines[i].narrator,
                  kLines[i].number == 8 || kLines[i].number == 9 ? "Kaa" : "");
        EXPECT_EQ(n->lines[i].track,
                  kLines[i].number < 10 ? "Episode4_Part1.mp3" : "Episode4_Part2.mp3");
    }
}

// Each voice track starts with its first line (1 and 10), in the trace and the source.
const headless::TrackRow kTracks[] = {
    {"Episode4_Part1.mp3", 1},
    {"Episode4_Part2.mp3", 78.6},
};

TEST_P(Episode4Slow, VoiceTracksStartWithTheirLines) {
    headless::expectTracks(trace(), kScene, kTracks, kTolerance);
}

// Line 8's end check (64.9 s) comes after line 9 has started, so it clears nothing: the Kaa
// portrait stays through line 9, whose own end check empties the area at 76.87 s.
TEST_P(Episode4Slow, LineEightRunsOnIntoLineNine) {
    std::vector<double> clears;
    for (const Event& e : trace().all("text.clear")) {
        const double t = sceneTime(e);
        if (t > 57.9 && t < 78.6) clears.push_back(t);
    }
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_NEAR(clears[0], 64.6 + 107 * 0.11 + 0.5, kTolerance);
}

// --- the moments of the timeline ---

using headless::MomentRow;
const MomentRow kMoments[] = {
    {"ambience", 0, "effect.play", "\"BgSound.wav\" 1", 0},
    {"Kaa stirs", 0, "anim.set", "MowgliMeetKaa.kaa \"Random\" 0", 26.9},
    {"first hiss", 0, "effect.play", "\"SnakeHiss.mp3\" 0", 26.9},
    {"Kaa moves again", 27, "anim.set", "MowgliMeetKaa.kaa \"Random\" 0", 41.4},
    {"second hiss", 27, "effect.play", "\"SnakeHiss.mp3\" 0", 41.4},
    {"Kaa talks", 0, "anim.set", "MowgliMeetKaa.kaa \"Talk\" 1", 57.9},
    {"Kaa's blink again", 58, "anim.set", "MowgliMeetKaa.kaa \"Idle\" 0", 77.6},
    {"Bagheera walks in", 0, "anim.set", "MowgliMeetKaa.bagheera \"Idle\" 0", 7},
    {"Baloo stops", 0, "anim.set", "MowgliMeetKaa.bhalu \"Idle\" 0", 83.6},
    {"Mowgli walks on", 80, "anim.set", "MowgliMeetKaa.mowgli \"Walk\" 0", 90.7},
    {"Mowgli stops", 91, "anim.set", "MowgliMeetKaa.mowgli \"Idle\" 0", 110.7},
    {"Mowgli picks the pebble", 0, "anim.set", "MowgliMeetKaa.mowgli \"Stone_Pick\" 0", 115.8},
    {"then throws it", 0, "anim.add", "MowgliMeetKaa.mowgli \"Stone_Throw\" 0 0", 115.8},
    {"the stone is heard", 0, "effect.play", "\"StoneThrow.mp3\" 0", 117.8},
    {"idle after the throw", 116, "anim.set", "MowgliMeetKaa.mowgli \"Idle\" 0", 120},
    {"hand-off stops the effects", 0, "effect.stopall", "", kHandOff},
};

TEST_P(Episode4Slow, MomentsAtTheirTimes) {
    headless::expectMoments(trace(), kScene, kMoments, kTolerance);
}

// Kaa's own blink cycle is off from 26.9 s until 77.6 s: her moves and her talk are not wiped.
TEST_P(Episode4Slow, KaaBlinksOnlyBeforeAndAfterHerTale) {
    for (const Event& e : trace().all("anim.set", "MowgliMeetKaa.kaa \"Idle_EB\"")) {
        const double t = sceneTime(e);
        EXPECT_FALSE(t > 26.9 + kTolerance && t < 77.6) << "blink at " << t;
    }
}

// The hand-off, with continue mode as the profile's run has it, stops only the effects: the
// voice plays on into the fade.
TEST_P(Episode4Slow, HandOffToTheNextScreenLeavesTheVoicePlaying) {
    headless::expectHandOff(trace(), kScene, GetParam().continueMode, kHandOff, kTolerance);
    const double enter = trace().enter(kScene);
    for (const Event& e : trace().events) {
        if (e.t >= enter) {
            EXPECT_NE(e.name, "music.stop") << "at " << sceneTime(e);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, Episode4Slow, ::testing::ValuesIn(headless::kProfiles),
                         headless::profileName);

// A press of the level button 0.3 s before the hand-off: the button's own leave is the only
// replace, and nothing of the scene is heard after the press (the hand-off does nothing).
TEST(Episode4LeaveSlow, LevelButtonJustBeforeTheHandOff) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "taps need the asset pack";
    headless::expectLevelButtonBeforeHandOff(kScene, kHandOff, kTolerance);
}

// --- the set, in process ---

using KaaPlayer = inprocess::ScenePlayer<episodes::MowgliMeetKaa>;

class Episode4Stage : public ::testing::TestWithParam<bool> {};

TEST_P(Episode4Stage, SetStonesAndScreenFitFollowTheTimeline) {
    const bool wide = GetParam();
    KaaPlayer player(kScene, wide);
    auto& s = *player.scene;
    const float stretch = wide ? 1.3f : 1.0f;
    EXPECT_FLOAT_EQ(s.getScaleX(), wide ? 0.7f : 0.8f);
    EXPECT_FLOAT_EQ(s.background->getScaleX(), stretch);
    for (int i = 0; i < s.roadStrip.panelCount; ++i) {
        EXPECT_FLOAT_EQ(s.bgTrees[i]->getScaleX(), stretch);
        EXPECT_FLOAT_EQ(s.roads[i]->getScaleX(), stretch);
        EXPECT_FLOAT_EQ(s.grass[i]->getScaleX(), stretch);
    }
    EXPECT_EQ(s.roadStrip.panelCount, 4);
    EXPECT_FLOAT_EQ(s.roadStrip.panelExtra, wide ? 380 : 0);
    // Road-level items are one step apart, trees one panel width.
    EXPECT_FLOAT_EQ(s.roads[3]->getPositionX(), 512 - 3 * (wide ? 1680 : 1300));
    EXPECT_FLOAT_EQ(s.mushrooms[2][0]->getPositionX(), 145 - 2 * (wide ? 1680 : 1300));
    EXPECT_FLOAT_EQ(s.roundTrees[2][0]->getPositionX(), 401 - 2 * 1300);
    EXPECT_FLOAT_EQ(s.pickStones[0]->getPositionX(), 594 - 2 * (wide ? 1680 : 1300));
    EXPECT_FLOAT_EQ(s.stones[0]->getPositionX(), 827 - 2 * 1300);
    EXPECT_FLOAT_EQ(s.kaa.node->getPositionX(), 487 - 1300);
    EXPECT_FLOAT_EQ(s.bagheera.node->getPositionX(), (wide ? 220 : 130) + 1400);
    EXPECT_TRUE(s.roads[1]->isFlippedX());
    EXPECT_FALSE(s.roads[2]->isFlippedX());
    EXPECT_FALSE(s.pickStones[2]->isVisible());

    // At 26 s the forest has moved one panel width: Kaa's panel fills the screen.
    player.runTo(26.05);
    EXPECT_NEAR(s.roadStrip.worldLayer->getPositionX(), 1300, 0.01);
    EXPECT_NEAR(s.companionLayer->getPositionX(), 975, 0.01);
    EXPECT_NEAR(player.onLayer(s.mowgli.node).x, 782, 0.01);
    EXPECT_NEAR(player.onLayer(s.kaa.node).x, 487, 0.01);

    // The pebble at his feet is gone at 116.4 s; the thrown one lands at 119.9 s.
    player.runTo(116.35);
    EXPECT_TRUE(s.pickStones[0]->isVisible());
    player.runTo(116.45);
    EXPECT_FALSE(s.pickStones[0]->isVisible());
    player.runTo(119.85);
    EXPECT_FALSE(s.pickStones[2]->isVisible());
    player.runTo(119.95);
    EXPECT_TRUE(s.pickStones[2]->isVisible());
    EXPECT_TRUE(s.pickStones[1]->isVisible());
    // Both layers have scrolled two panel widths; the rocks are on screen.
    player.runTo(126);
    EXPECT_NEAR(s.roadStrip.worldLayer->getPositionX(), 2600, 0.01);
    EXPECT_NEAR(player.onLayer(s.stones[0]).x, 827, 0.01);
    EXPECT_NEAR(player.onLayer(s.mowgli.node).x, 696, 0.01);
}

// The portrait shows Kaa from line 8 through line 9 and the label moves aside for it.
TEST(Episode4Portrait, KaaPortraitThroughHerTale) {
    KaaPlayer player(kScene, false);
    auto& s = *player.scene;
    player.runTo(57.8);
    EXPECT_FALSE(s.narratorPortrait->isVisible());
    EXPECT_TRUE(s.narrationCentered);
    player.runTo(58);
    EXPECT_TRUE(s.narratorPortrait->isVisible());
    EXPECT_EQ(s.narratorPortrait->getPictureFile(), "Narrator_Kaa.png");
    EXPECT_FALSE(s.narrationCentered);
    EXPECT_NEAR(s.narrationLabel->getPositionX(), 512 - 80, 0.01);
    player.runTo(70);
    EXPECT_TRUE(s.narratorPortrait->isVisible());
    player.runTo(78.7);
    EXPECT_FALSE(s.narratorPortrait->isVisible());
    EXPECT_TRUE(s.narrationCentered);
    EXPECT_NEAR(s.narrationLabel->getPositionX(), 512, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Profiles, Episode4Stage, ::testing::Bool(), inprocess::profileName);

}  // namespace
