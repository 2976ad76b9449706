// Episode 2 (MowgliMeetWolfFamily), checked through the headless player's trace: the narration
// lines, voice tracks, sounds, night and day and the hand-off at their times; the taps on the sun,
// the clouds and the moon with their guards; and the same timeline under every seed.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Narration.h"
#include "engine/Director.h"
#include "episodes/episode2/MowgliMeetWolfFamily.h"
#include "tests/support/headless_run_support.h"
#include "tests/support/scene_player_support.h"

namespace {

constexpr const char* kScene = "MowgliMeetWolfFamily";
// One frame of the headless player, plus the rounding of the trace's three decimals.
constexpr double kFrame = 1.0 / 60 + 0.0015;

using headless::Event;
using TraceRun = headless::Playback;

// The scene played headless from its set-up on, with `args`.
TraceRun play(const std::string& args) {
    return headless::run(std::string("--start ") + kScene + " " + args);
}

// Seconds since the end of the scene's set-up (its t = 0).
double sceneTime(const TraceRun& run, const Event& e) {
    return e.t - run.enter(kScene);
}

// The whole scene to its hand-off to the episode select screen. A --start screen is set up at
// trace time 0, so the bound of 282.2 s only matters while no episode select screen is there to
// take over.
std::string wholeScene() {
    return "--until-scene LevelScreen --until 282.2";
}

// The taps hit the skeletons' posed boxes, which come from the asset pack.
using headless::haveAssetPack;

// The baseline run, played once for all the timeline tests of this process.
const TraceRun& baseline() {
    static const TraceRun run = play(wholeScene());
    return run;
}

// --- the timeline ---

using headless::LineRow;
const LineRow kLines[] = {
    {1, 1.0, 102, "0.085"},   {2, 10.5, 92, "0.085"},   {3, 19.5, 35, "0.085"},
    {4, 23.0, 48, "0.085"},   {5, 27.1, 99, "0.065"},   {6, 34.5, 100, "0.085"},
    {7, 44.5, 27, "0.12"},    {8, 47.75, 41, "0.12"},   {9, 52.7, 23, "0.12"},
    {10, 56.5, 98, "0.085"},  {11, 66.5, 166, "0.1"},   {12, 88.3, 135, "0.085"},
    {13, 109.8, 85, "0.085"}, {14, 119.5, 67, "0.085"}, {15, 161.0, 47, "0.085"},
    {16, 167.5, 108, "0.09"}, {17, 179.5, 40, "0.09"},  {18, 184.8, 72, "0.08"},
    {19, 191.1, 59, "0.08"},  {20, 196.8, 88, "0.095"}, {21, 205.6, 39, "0.09"},
    {22, 211.4, 83, "0.085"}, {23, 219.5, 72, "0.085"}, {24, 227.7, 61, "0.085"},
    {25, 233.4, 31, "0.085"}, {26, 237.9, 58, "0.085"}, {27, 244.2, 26, "0.1"},
    {28, 246.8, 65, "0.1"},   {29, 253.3, 38, "0.095"}, {30, 257.1, 122, "0.09"},
    {31, 269.3, 109, "0.09"},
};

TEST(Episode2Timeline, ThirtyOneLinesAtTheirTimesLengthsAndPaces) {
    const TraceRun& run = baseline();
    ASSERT_FALSE(std::isnan(run.enter(kScene))) << "the scene was never entered";
    headless::expectLines(run, kScene, kLines, kFrame);
}

// The narration source agrees with the timeline: the voice generator reads the same times.
TEST(Episode2Timeline, NarrationSourceMatchesTheTimeline) {
    headless::expectSource(kScene, kLines);
}

using headless::TrackRow;
// Part 4 of the voice is heard before part 3.
const TrackRow kTracks[] = {
    {"Episode2_Part1.mp3", 0.0},   {"Episode2_Part2.mp3", 88.3},  {"Episode2_Part4.mp3", 109.8},
    {"Episode2_Part3.mp3", 119.5}, {"Episode2_Part5.mp3", 161.0}, {"Episode2_Part6.mp3", 167.0},
};

TEST(Episode2Timeline, VoiceTracksInTheirOrder) {
    headless::expectTracks(baseline(), kScene, kTracks, kFrame);
}

// Sounds, night and day, hidden slots and the hand-off: the first event of that name and field
// prefix at or after `from` falls at t.
using headless::MomentRow;
const MomentRow kMoments[] = {
    {"ambient loop", 0, "effect.play", "\"BgSound.wav\" 1", 0.0},
    {"clap", 0, "effect.play", "\"NEW_clap-single.mp3\" 1", 97.0},
    {"nightfall: the sun sets happy", 98, "anim.set", "MowgliMeetWolfFamily.sun \"Happy\" 1", 98.5},
    {"howl", 0, "effect.play", "\"Wolf roar.mp3\" 1", 119.5},
    {"Raksha loses tail and legs", 0, "slot.hide", "MowgliMeetWolfFamily.raksha \"Tail\"", 216.4},
    {"Raksha leg 4", 0, "slot.hide", "MowgliMeetWolfFamily.raksha \"leg 4\"", 216.4},
    {"Akela's own blink twin", 112, "anim.set", "MowgliMeetWolfFamily.akela \"Idle_Eb\"", 114.2},
    {"tiger roar", 0, "effect.play", "\"lion_roar.mp3\" 1", 228.4},
    {"splash sound", 0, "effect.play", "\"WaterJump.mp3\" 0", 234.1},
    {"river splashes", 0, "anim.set", "MowgliMeetWolfFamily.water \"Idle_2\" 1", 234.4},
    {"hand-off stops the effects", 280, "effect.stopall", "", 282.1},
    {"hand-off", 0, "scene.replace", "LevelScreen 1", 282.1},
};

TEST(Episode2Timeline, SoundsNightAndHandOffAtTheirTimes) {
    headless::expectMoments(baseline(), kScene, kMoments, kFrame);
}

// Each looping effect is stopped by its own id at its time.
TEST(Episode2Timeline, LoopingEffectsStopByTheirIds) {
    const TraceRun& run = baseline();
    const struct {
        const char* file;
        double stop;
    } rows[] = {{"NEW_clap-single.mp3", 98.5}, {"Wolf roar.mp3", 132.5}, {"lion_roar.mp3", 233.4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const auto plays = run.all("effect.play", std::string("\"") + row.file + "\" 1 ");
        ASSERT_EQ(plays.size(), 1u);
        const std::string id = plays[0].fields.substr(plays[0].fields.rfind(' ') + 1);
        const auto stops = run.all("effect.stop", id);
        ASSERT_FALSE(stops.empty());
        EXPECT_EQ(stops[0].fields, id);
        EXPECT_NEAR(sceneTime(run, stops[0]), row.stop, kFrame);
    }
}

// The sun's moods: one draw every 2.3 s by day, none from nightfall until the morning call-back
// brings them back 2.3 s after 153.5 s.
TEST(Episode2Timeline, SunMoodsRestFromNightfallToMorning) {
    const TraceRun& run = baseline();
    std::vector<double> draws;
    for (const Event& e : run.all("random", "1 3 ")) draws.push_back(sceneTime(run, e));
    ASSERT_FALSE(draws.empty());
    std::vector<double> expected;
    for (int k = 1; 2.3 * k < 98.5; ++k) expected.push_back(2.3 * k);
    for (double t = 153.5 + 2.3; t < 282.1; t += 2.3) expected.push_back(t);
    ASSERT_EQ(draws.size(), expected.size());
    for (size_t i = 0; i < draws.size(); ++i) EXPECT_NEAR(draws[i], expected[i], kFrame) << i;
}

TEST(Episode2Timeline, ContinueModeHandsOnToEpisodeThree) {
    const TraceRun& base = baseline();
    ASSERT_FALSE(std::isnan(base.enter(kScene)));
    std::ostringstream until;
    until << "--continue-mode --until " << base.enter(kScene) + 282.5;
    const TraceRun run = play(until.str());
    bool handedOn = false;
    for (const auto& e : run.events) {
        if (e.name != "scene.replace" && e.name != "scene.refused") continue;
        EXPECT_EQ(e.fields.rfind("MowgliHelpsBhalu", 0), 0u) << e.name << " " << e.fields;
        EXPECT_NEAR(sceneTime(run, e), 282.1, kFrame);
        handedOn = true;
    }
    EXPECT_TRUE(handedOn);
}

// The wide profile: longer panel steps, the same timeline.
TEST(Episode2Timeline, WideProfileKeepsTheTimeline) {
    const TraceRun run = play("--frame-size 2280x1080 " + wholeScene());
    const auto shows = run.all("text.show");
    ASSERT_EQ(shows.size(), std::size(kLines));
    for (size_t i = 0; i < shows.size(); ++i)
        EXPECT_NEAR(sceneTime(run, shows[i]), kLines[i].t, kFrame) << kLines[i].number;
    ASSERT_FALSE(run.all("scene.replace", "LevelScreen").empty());
    EXPECT_NEAR(sceneTime(run, run.all("scene.replace", "LevelScreen")[0]), 282.1, kFrame);
}

// Any seed plays the same timeline to the same hand-off; only the sun's moods differ. One run
// per seed, four at a time ("Slow": the sanitizer build leaves these twenty runs out).
TEST(Episode2Timeline, EverySeedReachesTheHandOffOnTimeSlow) {
    const TraceRun& base = baseline();
    const auto baseShows = base.all("text.show");
    ASSERT_EQ(baseShows.size(), std::size(kLines));
    std::vector<std::future<TraceRun>> runs;
    std::vector<std::string> moods;
    for (int seed = 1; seed <= 20; ++seed) {
        runs.push_back(std::async(std::launch::async, [seed] {
            return play("--seed " + std::to_string(seed) + " " + wholeScene());
        }));
        if (runs.size() < 4 && seed < 20) continue;
        for (auto& f : runs) {
            const TraceRun run = f.get();
            const auto shows = run.all("text.show");
            ASSERT_EQ(shows.size(), baseShows.size());
            for (size_t i = 0; i < shows.size(); ++i)
                EXPECT_NEAR(sceneTime(run, shows[i]), sceneTime(base, baseShows[i]), 1e-6)
                    << "seed " << moods.size() + 1 << " line " << i + 1;
            const auto replace = run.all("scene.replace", "LevelScreen");
            ASSERT_EQ(replace.size(), 1u);
            EXPECT_NEAR(sceneTime(run, replace[0]), 282.1, kFrame);
            std::string m;
            for (const Event& e : run.all("random", "1 3 ")) m += e.fields.back();
            moods.push_back(m);
        }
        runs.clear();
    }
    ASSERT_EQ(moods.size(), 20u);
    bool differ = false;
    for (const auto& m : moods) differ = differ || m != moods[0];
    EXPECT_TRUE(differ) << "every seed gave the same sun moods";
}

// --- taps ---

// Where the tap targets are, in scene layer coordinates (their boxes are centred on them). The sun
// and the moon stand in panel 1, which the first pan brings on screen.
using headless::cloudAt;
using headless::Spot;
using headless::Tap;

Spot sunAt(double y) {
    return {525, y};
}
Spot moonAt(double y) {
    return {525, y};
}
struct TapRow {
    const char* what;
    std::vector<Tap> taps;
    // Reactions expected: "Tap_2" on the sun, "Tap" on each cloud, "Tap" on the moon.
    int sun, cloud0, cloud1, cloud2, cloud3, moon;
};

std::vector<TapRow> tapRows() {
    return {
        {"sun by day", {{30, sunAt(581)}}, 1, 0, 0, 0, 0, 0},
        {"sun twice within 2.4 s", {{30, sunAt(581)}, {32, sunAt(581)}}, 1, 0, 0, 0, 0, 0},
        {"sun again after its guard", {{30, sunAt(581)}, {32.6, sunAt(581)}}, 2, 0, 0, 0, 0, 0},
        {"sun at night", {{110, sunAt(320)}}, 0, 0, 0, 0, 0, 0},
        {"cloud 0", {{12, cloudAt(0, 12)}}, 0, 1, 0, 0, 0, 0},
        {"cloud 1", {{24, cloudAt(1, 24)}}, 0, 0, 1, 0, 0, 0},
        {"cloud 2", {{3, cloudAt(2, 3)}}, 0, 0, 0, 1, 0, 0},
        {"cloud 3", {{3, cloudAt(3, 3)}}, 0, 0, 0, 0, 1, 0},
        {"cloud twice within 1.2 s", {{3, cloudAt(2, 3)}, {4, cloudAt(2, 4)}}, 0, 0, 0, 1, 0, 0},
        {"cloud again after its guard",
         {{3, cloudAt(2, 3)}, {4.3, cloudAt(2, 4.3)}},
         0,
         0,
         0,
         2,
         0,
         0},
        {"moon risen at night", {{110, moonAt(680)}}, 0, 0, 0, 0, 0, 1},
        {"moon twice within 3 s", {{110, moonAt(680)}, {112.5, moonAt(680)}}, 0, 0, 0, 0, 0, 1},
        {"moon again after its guard",
         {{110, moonAt(680)}, {113.2, moonAt(680)}},
         0,
         0,
         0,
         0,
         0,
         2},
        {"moon while rising", {{105.5, moonAt(900 - 220 * 4.0 / 5)}}, 0, 0, 0, 0, 0, 0},
        {"moon while setting", {{146.5, moonAt(680 + 220 * 1.0 / 5)}}, 0, 0, 0, 0, 0, 0},
    };
}

int reactions(const TraceRun& run, double from, const std::string& node, const std::string& anim) {
    return headless::reactions(run, kScene, from, node, anim);
}

// The arguments of play() for `taps` and a run until `until`, in scene times.
std::string tapArgs(const TraceRun& base, const std::vector<Tap>& taps, double until) {
    std::ostringstream args;
    args << headless::tapArgs(taps, base.enter(kScene)) << "--until " << base.enter(kScene) + until;
    return args.str();
}

// Every line shown in `run` falls at the same time as in the run without taps.
void expectLinesUnchanged(const TraceRun& run, const TraceRun& base) {
    const auto shows = run.all("text.show");
    const auto baseShows = base.all("text.show");
    ASSERT_LE(shows.size(), baseShows.size());
    for (size_t i = 0; i < shows.size(); ++i)
        EXPECT_NEAR(sceneTime(run, shows[i]), sceneTime(base, baseShows[i]), 1e-6) << i + 1;
}

TEST(Episode2Taps, EachTargetReactsOnlyWhenItsGuardAllows) {
    if (!haveAssetPack()) GTEST_SKIP() << "no asset pack in build/assets";
    const TraceRun& base = baseline();
    ASSERT_FALSE(std::isnan(base.enter(kScene)));
    const auto rows = tapRows();
    std::vector<std::string> args;
    for (const TapRow& row : rows) {
        args.push_back(std::string("--start ") + kScene + " " +
                       tapArgs(base, row.taps, row.taps.back().t + 3));
    }
    const std::vector<TraceRun> runs = headless::runAll(args);
    for (size_t i = 0; i < rows.size(); ++i) {
        const TapRow& row = rows[i];
        SCOPED_TRACE(row.what);
        const TraceRun& run = runs[i];
        ASSERT_EQ(run.all("touch").size(), row.taps.size());
        const double from = row.taps.front().t;
        EXPECT_EQ(reactions(run, from, "sun", "Tap_2"), row.sun);
        EXPECT_EQ(reactions(run, from, "clouds[0]", "Tap"), row.cloud0);
        EXPECT_EQ(reactions(run, from, "clouds[1]", "Tap"), row.cloud1);
        EXPECT_EQ(reactions(run, from, "clouds[2]", "Tap"), row.cloud2);
        EXPECT_EQ(reactions(run, from, "clouds[3]", "Tap"), row.cloud3);
        EXPECT_EQ(reactions(run, from, "moon", "Tap"), row.moon);
        expectLinesUnchanged(run, base);
    }
}

// A tap on nothing leaves the trace as it was, apart from the touch itself.
TEST(Episode2Taps, ATapOnNothingChangesNothing) {
    if (!haveAssetPack()) GTEST_SKIP() << "no asset pack in build/assets";
    const TraceRun& base = baseline();
    const TraceRun run = play(tapArgs(base, {{50, {700, 400}}}, 60));
    ASSERT_FALSE(run.events.empty());
    const double end = run.events.back().t;
    std::vector<std::string> tapped, plain;
    for (const auto& e : run.events)
        if (e.name != "touch")
            tapped.push_back(std::to_string(e.t) + " " + e.name + " " + e.fields);
    for (const auto& e : base.events)
        if (e.t <= end) plain.push_back(std::to_string(e.t) + " " + e.name + " " + e.fields);
    EXPECT_EQ(tapped, plain);
}

// A sun tap restarts the mood rhythm at 2.4 s and does not stop the mood already running: a
// blink twin it still has to queue comes after "Tap_2".
TEST(Episode2Taps, SunTapShiftsTheMoodsAndKeepsAPendingBlink) {
    if (!haveAssetPack()) GTEST_SKIP() << "no asset pack in build/assets";
    const TraceRun& base = baseline();
    // A mood with a blink twin (draw 1 or 3) by day, tapped 0.5 s after it began.
    double moodAt = -1;
    for (const Event& e : base.all("random", "1 3 ")) {
        const double t = sceneTime(base, e);
        if (t > 20 && t < 90 && e.fields.back() != '2') {
            moodAt = t;
            break;
        }
    }
    ASSERT_GT(moodAt, 0);
    const double tapAt = moodAt + 0.5;
    const TraceRun run = play(tapArgs(base, {{tapAt, sunAt(581)}}, tapAt + 6));
    ASSERT_EQ(reactions(run, tapAt, "sun", "Tap_2"), 1);
    const auto adds = run.all("anim.add", "MowgliMeetWolfFamily.sun ");
    bool queuedAfterTap = false;
    for (const Event& e : adds) {
        const double t = sceneTime(run, e);
        if (t > tapAt && t < moodAt + 1.4 + kFrame) queuedAfterTap = true;
    }
    EXPECT_TRUE(queuedAfterTap);
    std::vector<double> draws;
    for (const Event& e : run.all("random", "1 3 "))
        if (sceneTime(run, e) > tapAt) draws.push_back(sceneTime(run, e));
    ASSERT_GE(draws.size(), 2u);
    EXPECT_NEAR(draws[0], tapAt + 2.4, kFrame);
    EXPECT_NEAR(draws[1], tapAt + 4.8, kFrame);
}

// Mended fault: a sun tap at 146 s, after the night lock lifts and before the morning call-back,
// must not stop the sun's rise. The rise's last step (153.5 s) brings the 2.3 s moods back.
TEST(Episode2Taps, SunTapAtDawnKeepsTheSunRising) {
    if (!haveAssetPack()) GTEST_SKIP() << "no asset pack in build/assets";
    const TraceRun& base = baseline();
    const TraceRun run = play(tapArgs(base, {{146, sunAt(320)}}, 162));
    ASSERT_EQ(reactions(run, 146, "sun", "Tap_2"), 1);
    std::vector<double> draws;
    for (const Event& e : run.all("random", "1 3 ")) draws.push_back(sceneTime(run, e));
    const std::vector<double> expected = {148.4, 150.8, 153.2, 155.8, 158.1, 160.4};
    std::vector<double> after;
    for (double t : draws)
        if (t > 146) after.push_back(t);
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], expected[i], kFrame) << i;
    expectLinesUnchanged(run, base);
}

// A touch on the level button where a cloud passes: the cloud reacts, and the scene leaves.
TEST(Episode2Taps, LevelButtonAndCloudTogether) {
    if (!haveAssetPack()) GTEST_SKIP() << "no asset pack in build/assets";
    const TraceRun& base = baseline();
    const double t = (830.0 + 70) / (1330.0 / 30);  // cloud 3 over the level button (x -70)
    const TraceRun run = play(tapArgs(base, {{t, {-70, 708}}}, t + 2));
    EXPECT_EQ(reactions(run, t, "clouds[3]", "Tap"), 1);
    const auto replaces = run.all("scene.replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0].fields, "LevelScreen 1");
}

// --- the set, in process: where things stand through the timeline on both profiles ---

using WolfFamilyPlayer = inprocess::ScenePlayer<episodes::MowgliMeetWolfFamily>;

struct PlaceRow {
    const char* what;
    double t;
    engine::Node* (*node)(episodes::MowgliMeetWolfFamily&);
    double standardX, wideX, y;
};

using Scene2 = episodes::MowgliMeetWolfFamily;

// The first branch tree standing on its foot: panel 0's outer tree at the left edge.
engine::Node* firstForestBranchTree(Scene2& s) {
    for (const auto& child : s.strip.worldLayer->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
        if (sprite && sprite->getPictureFile() == "MWF_Branch_Tree.png" &&
            sprite->getAnchorPoint().y < 0.5f)
            return sprite;
    }
    return nullptr;
}
const PlaceRow kPlaces[] = {
    {"cave off to the left", 0, [](Scene2& s) -> engine::Node* { return s.cave; }, -1263, -1643,
     460},
    {"last backdrop", 0, [](Scene2& s) -> engine::Node* { return s.backgrounds[6]; }, -7288, -9568,
     384},
    {"first forest branch tree pushed out", 0, firstForestBranchTree, -128, -258, 175},
    {"cave on screen after the first pan", 19.5, [](Scene2& s) -> engine::Node* { return s.cave; },
     37, 37, 460},
    {"Bagheera sits down", 19.5, [](Scene2& s) -> engine::Node* { return s.bagheera.node; }, 890,
     890, 163},
    {"cub by the wolves", 49.5, [](Scene2& s) -> engine::Node* { return s.mowgliChild.node; }, 569,
     569, 152},
    {"sun set behind the mountains", 110, [](Scene2& s) -> engine::Node* { return s.sun; }, 525,
     525, 320},
    {"moon risen", 110, [](Scene2& s) -> engine::Node* { return s.moon; }, 525, 525, 680},
    {"moon set again", 151, [](Scene2& s) -> engine::Node* { return s.moon; }, 525, 525, 900},
    {"sun back at day height", 154, [](Scene2& s) -> engine::Node* { return s.sun; }, 525, 525,
     581},
    {"Mowgli after the tiger's pans", 228.4,
     [](Scene2& s) -> engine::Node* { return s.mowgli.node; }, 250, 250, 252},
    {"Bagheera after the tiger's pans", 228.4,
     [](Scene2& s) -> engine::Node* { return s.bagheera.node; }, 450, 450, 221},
    {"Akela by the river", 228.4, [](Scene2& s) -> engine::Node* { return s.akela.node; }, 300, 300,
     200},
    {"Mowgli after the pan to the river", 234.4,
     [](Scene2& s) -> engine::Node* { return s.mowgli.node; }, 900, 900, 252},
    {"Bagheera after the pan to the river", 234.4,
     [](Scene2& s) -> engine::Node* { return s.bagheera.node; }, 1100, 1100, 221},
    {"tiger parked out of sight", 238.6, [](Scene2& s) -> engine::Node* { return s.sherkhan.node; },
     100000, 100000, 100000},
};

TEST(Episode2Set, PlacesThroughTheTimelineOnBothProfiles) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide" : "standard");
        WolfFamilyPlayer player(kScene, wide);
        ASSERT_NE(player.scene, nullptr);
        EXPECT_FLOAT_EQ(player.scene->strip.panelExtra, wide ? 380 : 0);
        EXPECT_FLOAT_EQ(player.scene->sideShift, wide ? 130 : 0);
        EXPECT_FLOAT_EQ(player.scene->roadShift, wide ? 250 : 0);
        for (const PlaceRow& row : kPlaces) {
            SCOPED_TRACE(row.what);
            player.runTo(row.t);
            const engine::Vec2 at = player.onLayer(row.node(*player.scene));
            EXPECT_NEAR(at.x, wide ? row.wideX : row.standardX, 0.5);
            EXPECT_NEAR(at.y, row.y, 0.5);
        }
    }
}

// The mended fault, seen on the sun itself: tapped at 146 s, before its rise, it still reaches
// its day height and gets its 2.3 s moods back from the rise's last step.
TEST(Episode2Set, SunTappedAtDawnStillRises) {
    if (!haveAssetPack()) GTEST_SKIP() << "no asset pack in build/assets";
    WolfFamilyPlayer player(kScene, false);
    player.runTo(146);
    player.tap(player.onLayer(player.scene->sun));
    EXPECT_EQ(player.scene->sun->currentAnimation(), "Tap_2");
    player.runTo(153.6);
    EXPECT_NEAR(player.scene->sun->getPositionY(), 581, 0.01);
    EXPECT_TRUE(player.scene->isScheduled("SunRandomAnim"));
}

}  // namespace
