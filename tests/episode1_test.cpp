// Episode 1 (MowgliWithFather) played headless from its set-up to its hand-off, on the standard
// and the wide profile, and left early through the level button and the back key.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Narration.h"
#include "engine/Sprite.h"
#include "episodes/episode1/MowgliWithFather.h"
#include "tests/support/engine_support.h"
#include "tests/support/headless_run_support.h"
#include "tests/support/scene_player_support.h"

namespace {

using headless::Event;
using headless::Playback;

constexpr double kTolerance = headless::kFrame + 0.001;
const char* const kScene = "MowgliWithFather";
constexpr double kHandOff = 127.7;

// --- the whole episode, run once per profile and shared by the rows ---

class WholeEpisode : public ::testing::TestWithParam<const char*> {
  protected:
    static void SetUpTestSuite() {
        for (const char* frame : {"1024x768", "2280x1080"}) {
            runs[frame] = headless::run(std::string("--frame-size ") + frame + " --start " +
                                        kScene + " --until-scene LevelScreen");
        }
    }
    static void TearDownTestSuite() { runs.clear(); }
    const Playback& trace() const { return runs.at(GetParam()); }
    double start() const { return trace().enter(kScene); }

    static std::map<std::string, Playback> runs;
};
std::map<std::string, Playback> WholeEpisode::runs;

using headless::LineRow;
const LineRow kLines[] = {
    {1, 1.2, 137, "0.085"},    {2, 13.8, 84, "0.085"},  {3, 22.3, 75, "0.085"},
    {4, 29.8, 94, "0.085"},    {5, 39.2, 52, "0.085"},  {6, 44.3, 74, "0.085"},
    {7, 51.4, 84, "0.085"},    {8, 59.4, 109, "0.085"}, {9, 68.5, 50, "0.085"},
    {10, 74.5, 89, "0.085"},   {11, 83.5, 57, "0.085"}, {12, 89.7, 115, "0.085"},
    {13, 101.0, 129, "0.085"},
};

TEST_P(WholeEpisode, PlaysToItsHandOff) {
    ASSERT_EQ(trace().status, 0);
    ASSERT_FALSE(std::isnan(start()));
    auto replace = trace().first("scene.replace");
    ASSERT_TRUE(replace.has_value());
    EXPECT_EQ(replace->fields, "LevelScreen 1");
    EXPECT_NEAR(replace->t - start(), kHandOff, kTolerance);
    EXPECT_EQ(trace().all("scene.replace").size(), 1u);
}

TEST_P(WholeEpisode, EveryNarrationLineAtItsTime) {
    headless::expectLines(trace(), kScene, kLines, kTolerance);
}

// The story's source times each line where it plays.
TEST(Episode1Narration, SourceAgreesWithTheTimeline) {
    headless::expectSource(kScene, kLines);
}

// A moment of the timeline: the first event `name` with fields starting `prefix` from a frame
// before `t` on comes at `t`.
headless::MomentRow at(double t, const char* name, const char* prefix) {
    return {prefix, t - kTolerance, name, prefix, t};
}
const headless::MomentRow kMoments[] = {
    at(0, "music.play", "\"Episode1.mp3\" 0"),
    at(0, "effect.play", "\"BgSound.wav\" 1"),
    at(0, "effect.play", "\"Fire.mp3\" 1"),
    at(0, "anim.set", "MowgliWithFather.mowgli \"Walk\" 0"),
    at(13.8, "anim.set", "MowgliWithFather.mowgli \"Idle\" 0"),
    at(13.8, "anim.set", "MowgliWithFather.father \"Idle\" 0"),
    at(22.2, "anim.clear", "MowgliWithFather.sherkhan"),
    at(22.2, "anim.set", "MowgliWithFather.sherkhan \"Idle\" 0"),
    at(22.2, "anim.add", "MowgliWithFather.sherkhan \"Roar_1\" 0"),
    at(22.2, "anim.add", "MowgliWithFather.sherkhan \"Idle\" 1"),
    at(23.2, "effect.play", "\"lion_roar.mp3\" 0"),
    at(29.8, "anim.set", "MowgliWithFather.fightPair \"Roar_1\" 0"),
    at(29.8, "anim.add", "MowgliWithFather.fightPair \"Fight_1\" 0"),
    at(29.8, "effect.play", "\"FireAttack.mp3\" 1"),
    at(29.8, "effect.play", "\"lion_roar.mp3\" 1"),
    at(30.2, "anim.set", "MowgliWithFather.mowgli \"Walk\" 0"),
    at(32.4, "anim.set", "MowgliWithFather.mowgli \"Idle\" 0"),
    at(39.2, "effect.play", "\"body-fall-in-grass.mp3\" 0"),
    at(74.7, "anim.set", "MowgliWithFather.mowgli \"Walk\" 0"),
    at(76.7, "anim.set", "MowgliWithFather.mowgli \"Idle\" 0"),
    at(83.5, "anim.set", "MowgliWithFather.mowgli \"Sad_EB\" 0"),
    at(83.5, "anim.add", "MowgliWithFather.mowgli \"Find\" 0"),
    at(83.5, "anim.add", "MowgliWithFather.mowgli \"Sad_EB\" 1"),
    at(109.7, "anim.set", "MowgliWithFather.bagheera \"Idle\" 0"),
    at(109.7, "anim.set", "MowgliWithFather.mowgli \"Sad_Walk\" 1"),
    at(112.7, "anim.set", "MowgliWithFather.mowgli \"Sitting\" 1"),
    at(112.7, "slot.hide", "MowgliWithFather.mowgli \"leg l\""),
    at(112.7, "anim.set", "MowgliWithFather.bagheera \"Walk\" 0"),
    at(kHandOff, "effect.stopall", ""),
};

TEST_P(WholeEpisode, SoundsAndAnimationsAtTheirTimes) {
    headless::expectMoments(trace(), kScene, kMoments, kTolerance);
}

// The slots the timeline stops by id, and when each is stopped: the fire at the tiger's coming
// and at the fight, everything in the slots when the father has fallen and when the panther sits.
struct SlotRow {
    const char* play;  // the effect.play that filled the slot
    std::vector<double> stops;
};
const SlotRow kSlots[] = {
    {"\"Fire.mp3\" 1", {13.8, 29.8, 44.4, 109.7}},
    {"\"FireAttack.mp3\" 1", {39.2, 44.4, 109.7}},
    {"\"lion_roar.mp3\" 1", {44.4, 109.7}},
    {"\"body-fall-in-grass.mp3\" 0", {44.4, 109.7}},
    // The ambient loop and the one-off roar are in no slot: never stopped by id.
    {"\"BgSound.wav\" 1", {}},
    {"\"lion_roar.mp3\" 0", {}},
};

TEST_P(WholeEpisode, EffectSlotsStopOnlyTheirEffects) {
    for (const SlotRow& slot : kSlots) {
        SCOPED_TRACE(slot.play);
        auto play = trace().first("effect.play", slot.play);
        ASSERT_TRUE(play.has_value());
        const std::string id = play->field(2);
        std::vector<double> stops;
        for (const Event& e : trace().all("effect.stop")) {
            if (e.fields == id) stops.push_back(e.t - start());
        }
        ASSERT_EQ(stops.size(), slot.stops.size());
        for (size_t i = 0; i < stops.size(); ++i) EXPECT_NEAR(stops[i], slot.stops[i], kTolerance);
    }
    // Slots never filled hold 0, which names no effect.
    for (const Event& e : trace().all("effect.stop")) EXPECT_NE(e.fields, "0") << e.t;
}

// A blink cycle is stopped before its character gets another animation: afterwards its timer
// sets nothing on that character.
struct BlinkEndRow {
    const char* node;
    double stoppedAt;
    double until;  // the character's next blink cycle, if any
};
const BlinkEndRow kBlinkEnds[] = {
    {"MowgliWithFather.sherkhan", 22.2, 1e9},
    {"MowgliWithFather.mowgli", 83.5, 1e9},
};

TEST_P(WholeEpisode, BlinkCyclesEndBeforeOtherAnimations) {
    for (const BlinkEndRow& row : kBlinkEnds) {
        for (const Event& e : trace().all("anim.set", row.node)) {
            const double t = e.t - start();
            const std::string name = e.field(1);
            const bool blink = name == "\"Walk\"" || name == "\"Walk_EB\"" || name == "\"Idle\"" ||
                               name == "\"Idle_EB\"";
            if (t > row.stoppedAt + kTolerance && t < row.until && blink) {
                ADD_FAILURE() << row.node << " blinks " << name << " at " << t;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, WholeEpisode, ::testing::Values("1024x768", "2280x1080"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] == '1' ? "Standard" : "Wide");
                         });

TEST(Episode1ContinueMode, HandsOnToEpisode2WhenItExists) {
    if (headless::run("--start MowgliMeetWolfFamily --until 0").status != 0) {
        GTEST_SKIP() << "MowgliMeetWolfFamily is not in this build yet";
    }
    const Playback trace = headless::run(std::string("--continue-mode --start ") + kScene +
                                         " --until-scene MowgliMeetWolfFamily");
    ASSERT_EQ(trace.status, 0);
    auto replace = trace.first("scene.replace");
    ASSERT_TRUE(replace.has_value());
    EXPECT_EQ(replace->fields, "MowgliMeetWolfFamily 1");
    EXPECT_NEAR(replace->t - trace.enter(kScene), kHandOff, kTolerance);
}

// --- leaving in the middle of the episode ---

struct LeaveRow {
    const char* what;
    std::string input;
    double at;            // trace time of the press or key
    double replaceAfter;  // the button pulses first; the back key replaces at once
};
const LeaveRow kLeaves[] = {
    {"LevelButton", "--tap 50:" + headless::standardPixel(60 - 130, 708), 50, 0.6},
    {"BackKey", "--back 50", 50, 0},
};

class LeaveEarly : public ::testing::TestWithParam<LeaveRow> {};

TEST_P(LeaveEarly, StopsAtOnceAndNothingOfTheSceneFollows) {
    const LeaveRow& row = GetParam();
    if (row.input.rfind("--tap", 0) == 0 && !headless::haveAssetPack()) {
        GTEST_SKIP() << "taps need the asset pack";
    }
    // A back key on the episode select screen, after the fade, shows that input works again.
    const double later = row.at + row.replaceAfter + 1.5;
    const Playback trace =
        headless::run(std::string("--start ") + kScene + " " + row.input + " --back " +
                      std::to_string(later) + " --until " + std::to_string(later + 1));
    ASSERT_EQ(trace.status, 0);

    auto music = trace.first("music.stop", "", row.at - kTolerance);
    ASSERT_TRUE(music.has_value());
    EXPECT_NEAR(music->t, row.at, kTolerance);
    auto effects = trace.first("effect.stopall", "", row.at - kTolerance);
    ASSERT_TRUE(effects.has_value());
    EXPECT_NEAR(effects->t, row.at, kTolerance);

    auto replace = trace.first("scene.replace");
    ASSERT_TRUE(replace.has_value());
    EXPECT_EQ(replace->fields, "LevelScreen 1");
    EXPECT_NEAR(replace->t, row.at + row.replaceAfter, kTolerance);
    EXPECT_NEAR(trace.enter("LevelScreen"), replace->t, 1e-9);
    auto exit = trace.first("scene.exit", kScene);
    ASSERT_TRUE(exit.has_value());
    EXPECT_NEAR(exit->t, replace->t + 1, kTolerance);

    for (const Event& e : trace.events) {
        if (e.t < row.at + kTolerance) continue;
        // From the press on the scene makes no sound but the tap.
        if (e.name == "effect.play") {
            EXPECT_EQ(e.field(0), "\"TapSound.mp3\"") << e.t;
        }
        if (e.name == "music.play") {
            EXPECT_EQ(e.field(0), "\"BackgroundSound.mp3\"") << e.t;
        }
        // Once released, nothing of it acts.
        if (e.t > exit->t + 1e-9) {
            EXPECT_EQ(e.fields.find("MowgliWithFather."), std::string::npos)
                << e.t << " " << e.name;
            EXPECT_NE(e.name, "text.show") << e.t;
        }
    }
    // Input works again on the episode select screen.
    auto back = trace.first("scene.replace", "MainScreen", later - kTolerance);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->t, later, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(Rows, LeaveEarly, ::testing::ValuesIn(kLeaves),
                         [](const ::testing::TestParamInfo<LeaveRow>& info) {
                             return std::string(info.param.what);
                         });

// --- the set and the cast through the scene, in process ---

// What the scene shows at one moment. Pans are in panels (1300 standard, 1680 wide); NaN or -1
// where the value is moving at that moment and not checked.
struct StageRow {
    double at;
    float world;       // worldLayer x
    float characters;  // characterLayer x
    float gap;         // worldLayer x - characterLayer x
    bool boy, caveBoy;
    float boyZ, boyScaleX;
    int night;  // night overlay opacity
    bool fight;
    int fightOpacity;
    bool tiger, father, panther;
};
constexpr float kMoving = NAN;
const StageRow kStage[] = {
    {0, 0, 0, 0, true, false, 3, 0.4f, 255, false, 255, true, true, false},
    {20, 1, 0, 1, true, false, 3, 0.4f, 255, false, 255, true, true, false},
    {31, 1, 0, 1, true, false, 1, 0.4f, 255, true, 255, false, false, false},
    {40, 1, 0, 1, false, true, 1, 0.4f, 255, true, 255, false, false, false},
    {59, 1, 0, 1, false, true, 1, 0.4f, 255, true, 0, false, false, false},
    {75.5, 1, 0, 1, true, false, 1, -0.4f, -1, true, 0, false, false, false},
    {80, 1, 0, 1, true, false, 3, 0.4f, 0, true, 0, false, false, false},
    {89, 1, 0, 1, true, false, 3, 0.4f, 0, true, 0, false, false, false},
    {92, kMoving, kMoving, 1, true, false, 3, 0.4f, 0, true, 0, false, false, false},
    {97, kMoving, kMoving, 1, true, false, 3, 0.4f, 0, true, 0, false, false, true},
    {111, 1, 0, 1, true, false, 3, 0.4f, 0, true, 0, false, false, true},
    {114, kMoving, 0, kMoving, true, false, 4, -0.4f, 0, true, 0, false, false, true},
    {128, 0, 0, 0, true, false, 4, -0.4f, 0, true, 0, false, false, true},
};

class Episode1Stage : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        app::resetGlobals();
        wide = GetParam();
        (wide ? app::isIphoneXS : app::isIphone5) = true;
        app::i5Width = wide ? 220 : 130;
    }
    void TearDown() override { app::resetGlobals(); }
    bool wide = false;
};

TEST_P(Episode1Stage, SetAndCastFollowTheTimeline) {
    testsupport::EngineHarness h;
    h.registerScreen<episodes::MowgliWithFather>(kScene);
    engine::Scene* scene = h.start(kScene);
    ASSERT_NE(scene, nullptr);
    auto* s = dynamic_cast<episodes::MowgliWithFather*>(scene->getChildren().at(0).get());
    ASSERT_NE(s, nullptr);
    const float pan = wide ? 1680 : 1300;

    // The night covers the set but not the cast, which stands in front of it.
    EXPECT_EQ(s->nightOverlay->getParent(), s);
    EXPECT_EQ(s->nightOverlay->getGlobalZOrder(), 2);
    for (engine::Node* walker :
         std::vector<engine::Node*>{s->mowgli.node, s->father.node, s->fightPair}) {
        EXPECT_EQ(walker->getParent(), s->characterLayer) << walker->getName();
        EXPECT_EQ(walker->getGlobalZOrder(), 3) << walker->getName();
    }
    for (engine::Node* visitor : std::vector<engine::Node*>{s->sherkhan.node, s->bagheera.node}) {
        EXPECT_EQ(visitor->getParent(), s) << visitor->getName();
        EXPECT_EQ(visitor->getGlobalZOrder(), 3) << visitor->getName();
    }
    EXPECT_FLOAT_EQ(s->mowgli.node->getPositionX(), app::i5Width + 1040);
    EXPECT_FLOAT_EQ(s->bagheera.node->getPositionX(), -100 - app::i5Width);
    EXPECT_FLOAT_EQ(s->getScaleX(), wide ? 0.7f : 0.8f);

    // Panels side by side to the left, panel 1 mirrored; the set pictures cover the squeeze.
    int pictures = 0;
    for (const auto& child : s->panels.worldLayer->getChildren()) {
        auto* piece = dynamic_cast<engine::Sprite*>(child.get());
        if (!piece) continue;
        const std::string& file = piece->getPictureFile();
        if (file == "MWF_Cave.png" || file == "MWF_Cave_Upper.png") {
            EXPECT_FLOAT_EQ(piece->getPositionX(), 370 - pan) << file;
        }
        if (file != "MWF_Bg.png" && file != "MWF_Bg_Tree.png" && file != "MWF_Road.png" &&
            file != "MWF_Grass.png") {
            continue;
        }
        ++pictures;
        const float x = piece->getPositionX();
        const int panel = static_cast<int>(std::lround((512 - x) / pan));
        EXPECT_FLOAT_EQ(x, 512 - panel * pan) << file;
        EXPECT_EQ(piece->isFlippedX(), panel == 1) << file << " panel " << panel;
        EXPECT_FLOAT_EQ(piece->getScaleX(), wide ? 1.3f : 1.0f) << file;
    }
    EXPECT_EQ(pictures, 12);

    for (const StageRow& row : kStage) {
        h.run(row.at - h.now());
        SCOPED_TRACE("at " + std::to_string(row.at));
        const float world = s->panels.worldLayer->getPositionX();
        const float characters = s->characterLayer->getPositionX();
        if (!std::isnan(row.world)) {
            EXPECT_NEAR(world, row.world * pan, 0.5f);
        }
        if (!std::isnan(row.characters)) {
            EXPECT_NEAR(characters, row.characters * pan, 0.5f);
        }
        if (!std::isnan(row.gap)) {
            EXPECT_NEAR(world - characters, row.gap * pan, 0.5f);
        }
        EXPECT_EQ(s->mowgli.node->isVisible(), row.boy);
        EXPECT_EQ(s->caveMowgli.node->isVisible(), row.caveBoy);
        EXPECT_EQ(s->mowgli.node->getGlobalZOrder(), row.boyZ);
        EXPECT_FLOAT_EQ(s->mowgli.node->getScaleX(), row.boyScaleX);
        EXPECT_FLOAT_EQ(s->mowgli.node->getScaleY(), 0.4f);
        if (row.night >= 0) {
            EXPECT_EQ(s->nightOverlay->getOpacity(), row.night);
        }
        EXPECT_EQ(s->fightPair->isVisible(), row.fight);
        EXPECT_EQ(s->fightPair->getOpacity(), row.fightOpacity);
        EXPECT_EQ(s->sherkhan.node->isVisible(), row.tiger);
        EXPECT_EQ(s->father.node->isVisible(), row.father);
        EXPECT_EQ(s->bagheera.node->isVisible(), row.panther);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, Episode1Stage, ::testing::Bool(), inprocess::profileName);

}  // namespace
