// The title screen and the episode select screen, played headless from launch: the title's
// sequence, the guards of the buttons and entries, and the roads between the screens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Popups.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "tests/support/headless_run_support.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "tests/support/engine_support.h"

namespace {

using headless::Event;
using headless::Playback;
using headless::standardPixel;

// Trace times have three decimals; a call-back may land one frame after its exact time.
constexpr double kTolerance = headless::kFrame + 0.001;

// Whether a screen class exists in this build (an unknown --start class is a usage error).
bool screenExists(const std::string& screen) {
    return headless::run("--start " + screen + " --until 0").status == 0;
}

// --- the title sequence, from launch ---

class TitleSequence : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { trace = new Playback(headless::run("--until 20")); }
    static void TearDownTestSuite() {
        delete trace;
        trace = nullptr;
    }
    static Playback* trace;
};
Playback* TitleSequence::trace = nullptr;

struct TitleMoment {
    const char* what;
    const char* event;
    const char* fields;  // prefix of the event's fields
    double at;           // seconds after the title screen's set-up
};

// The walks end in a fresh blink cycle at their destination; the tiger's arrival (2 + 5 s)
// starts the roar and the title, whose fall plays the bounce 0.8 s later.
const TitleMoment kTitleMoments[] = {
    {"menu music", "music.play", "\"BackgroundSound.mp3\" 1", 0},
    {"menu music volume", "music.volume", "0.3", 0},
    {"boy walks in", "anim.set", "MainScreen.mowgli \"Walk\" 0", 0},
    {"panther walks in", "anim.set", "MainScreen.bagheera \"Walk\" 0", 0},
    {"tiger walks in", "anim.set", "MainScreen.sherkhan \"Walk\" 0", 0},
    {"panther arrives", "anim.set", "MainScreen.bagheera \"Idle\" 0", 5},
    {"boy arrives", "anim.set", "MainScreen.mowgli \"Idle\" 0", 6},
    {"tiger arrives and roars", "anim.set", "MainScreen.sherkhan \"Roar_1\" 0", 7},
    {"second roar queued", "anim.add", "MainScreen.sherkhan \"Roar_2\" 0", 7},
    {"then idle, looping", "anim.add", "MainScreen.sherkhan \"Idle\" 1", 7},
    {"effects stopped for the roar", "effect.stopall", "", 7},
    {"roar loop", "effect.play", "\"lion_roar.mp3\" 1", 7},
    {"title bounces", "effect.play", "\"BounceEffect.mp3\" 0", 7.8},
};

TEST_F(TitleSequence, MomentsAtTheirTimes) {
    const double t0 = trace->enter("MainScreen");
    ASSERT_FALSE(std::isnan(t0)) << "the title screen was never set up";
    for (const TitleMoment& m : kTitleMoments) {
        SCOPED_TRACE(m.what);
        auto e = trace->first(m.event, m.fields, t0 + m.at - kTolerance);
        ASSERT_TRUE(e.has_value()) << m.event << " " << m.fields;
        EXPECT_NEAR(e->t - t0, m.at, kTolerance);
    }
}

TEST_F(TitleSequence, RoarLoopStopsByItsId4Point5SecondsLater) {
    const double t0 = trace->enter("MainScreen");
    auto roar = trace->first("effect.play", "\"lion_roar.mp3\" 1");
    ASSERT_TRUE(roar.has_value());
    const std::string id = roar->field(2);
    auto stop = trace->first("effect.stop", id, roar->t);
    ASSERT_TRUE(stop.has_value()) << "roar effect " << id << " never stopped";
    EXPECT_EQ(stop->fields, id);
    EXPECT_NEAR(stop->t - t0, 7 + 4.5, kTolerance);
}

TEST_F(TitleSequence, TigerBlinkCycleEndsBeforeTheRoar) {
    auto roar = trace->first("anim.set", "MainScreen.sherkhan \"Roar_1\"");
    ASSERT_TRUE(roar.has_value());
    for (const Event& e : trace->all("anim.set", "MainScreen.sherkhan")) {
        if (e.t > roar->t + 1e-9) ADD_FAILURE() << "blink after the roar: " << e.fields;
    }
    EXPECT_TRUE(trace->all("anim.clear", "MainScreen.sherkhan").empty() ||
                trace->all("anim.clear", "MainScreen.sherkhan").back().t <= roar->t + 1e-9);
}

TEST_F(TitleSequence, OnlyTheThreeSeenCharactersAreLoaded) {
    for (const Event& e : trace->events) {
        if (e.name.rfind("anim.", 0) == 0 || e.name == "slot.hide") {
            const std::string node = e.field(0);
            EXPECT_TRUE(node == "MainScreen.mowgli" || node == "MainScreen.bagheera" ||
                        node == "MainScreen.sherkhan")
                << node;
        }
    }
}

// --- taps and keys on the two menus ---

enum class Outcome {
    Nothing,   // no tap sound, no replace
    Answers,   // tap sound; a replace 0.6 s later only when the screen asked for exists
    Replaces,  // tap sound, replace 0.6 s later
    Leaves,    // a back key: a replace at once
    Ends,      // the application ends at once
};

struct InputRow {
    const char* what;
    const char* start;  // "" from launch (title screen)
    std::string input;  // "--tap T:X,Y" or "--back T"
    double at;          // trace time of the input
    Outcome outcome;
    const char* target;  // the screen replaced to
};

const std::string kPlay = "512,568";
const std::string kTitleSettings = standardPixel(1024 - 60 + 130, 708);
const std::string kHome = standardPixel(60 - 130, 708);
const std::string kEntry1 = standardPixel(189, 542);
const std::string kEntry3 = standardPixel(871, 542);

const std::vector<InputRow> kInputRows = {
    {"play during its spin", "", "--tap 8.45:" + kPlay, 8.45, Outcome::Nothing, ""},
    {"play after its spin", "", "--tap 9:" + kPlay, 9, Outcome::Replaces, "LevelScreen"},
    {"title settings before 3.5 s", "", "--tap 3.3:" + kTitleSettings, 3.3, Outcome::Nothing, ""},
    {"title settings after 3.5 s", "", "--tap 3.7:" + kTitleSettings, 3.7, Outcome::Answers, ""},
    {"title back key", "", "--back 2", 2, Outcome::Ends, ""},
    {"entry 3 during its pulse", "LevelScreen", "--tap 1.3:" + kEntry3, 1.3, Outcome::Nothing, ""},
    {"entry 3 after its pulse", "LevelScreen", "--tap 1.5:" + kEntry3, 1.5, Outcome::Answers,
     "MowgliHelpsBhalu"},
    {"entry 1", "LevelScreen", "--tap 2:" + kEntry1, 2, Outcome::Replaces, "MowgliWithFather"},
    {"home button", "LevelScreen", "--tap 2:" + kHome, 2, Outcome::Replaces, "MainScreen"},
    {"episode select back key", "LevelScreen", "--back 2", 2, Outcome::Leaves, "MainScreen"},
};

class MenuInput : public ::testing::TestWithParam<InputRow> {};

TEST_P(MenuInput, ActsAsTheGuardsAllow) {
    const InputRow& row = GetParam();
    if (row.input.rfind("--tap", 0) == 0 && !headless::haveAssetPack()) {
        GTEST_SKIP() << "taps need the asset pack";
    }
    std::string args = row.input + " --until " + std::to_string(row.at + 3);
    if (*row.start) args = "--start " + std::string(row.start) + " " + args;
    const Playback trace = headless::run(args);
    ASSERT_EQ(trace.status, 0);

    const auto tap = trace.first("effect.play", "\"TapSound.mp3\"");
    const auto replace = trace.first("scene.replace");
    Outcome outcome = row.outcome;
    if (outcome == Outcome::Answers && *row.target && screenExists(row.target)) {
        outcome = Outcome::Replaces;
    }
    switch (outcome) {
        case Outcome::Nothing:
            EXPECT_FALSE(tap.has_value()) << "tap sound at " << tap->t;
            EXPECT_FALSE(replace.has_value());
            break;
        case Outcome::Answers:
            ASSERT_TRUE(tap.has_value());
            EXPECT_NEAR(tap->t, row.at, kTolerance);
            EXPECT_FALSE(replace.has_value());
            // The menu music goes on.
            EXPECT_FALSE(trace.first("music.stop", "", row.at).has_value());
            break;
        case Outcome::Replaces: {
            ASSERT_TRUE(tap.has_value());
            EXPECT_NEAR(tap->t, row.at, kTolerance);
            ASSERT_TRUE(replace.has_value());
            EXPECT_EQ(replace->fields, std::string(row.target) + " 1");
            EXPECT_NEAR(replace->t, row.at + 0.6, kTolerance);
            // The new screen is set up at once; input comes back when the 1 s fade ends.
            EXPECT_NEAR(trace.enter(row.target), replace->t, 1e-9);
            auto on = trace.first("input", "on", replace->t);
            ASSERT_TRUE(on.has_value());
            EXPECT_NEAR(on->t, replace->t + 1, kTolerance);
            break;
        }
        case Outcome::Leaves:
            EXPECT_FALSE(tap.has_value());
            ASSERT_TRUE(replace.has_value());
            EXPECT_EQ(replace->fields, std::string(row.target) + " 1");
            EXPECT_NEAR(replace->t, row.at, kTolerance);
            break;
        case Outcome::Ends: {
            auto end = trace.first("app.end");
            ASSERT_TRUE(end.has_value());
            EXPECT_NEAR(end->t, row.at, kTolerance);
            EXPECT_TRUE(trace.first("music.stop", "", row.at).has_value());
            EXPECT_TRUE(trace.first("effect.stopall", "", row.at).has_value());
            EXPECT_FALSE(replace.has_value());
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuInput, ::testing::ValuesIn(kInputRows),
                         [](const ::testing::TestParamInfo<InputRow>& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// --- the settings buttons, in process, with and without a settings popup class ---

// A stand-in for the settings popup: an empty layer.
std::shared_ptr<engine::Node> makeStandInPopup() {
    auto popup = std::make_shared<engine::Layer>();
    popup->init();
    return popup;
}

struct SettingsRow {
    const char* screen;
    bool popupExists;
    double tapAt;       // scene time of the tap on the settings button
    bool backClosesIt;  // the first back key closes the popup instead of leaving
    const char* back;   // what the back key leads to then: "app.end" or a scene.replace
};
const SettingsRow kSettingsRows[] = {
    {"MainScreen", false, 4, false, "app.end"},
    {"MainScreen", true, 4, false, "app.end"},
    {"LevelScreen", false, 1, false, "scene.replace MainScreen 1"},
    {"LevelScreen", true, 1, true, "scene.replace MainScreen 1"},
};

class SettingsButton : public ::testing::TestWithParam<SettingsRow> {
  protected:
    void SetUp() override {
        app::resetGlobals();
        previous = app::registerPopup("SettingPopup",
                                      GetParam().popupExists ? &makeStandInPopup : nullptr);
    }
    void TearDown() override {
        app::registerPopup("SettingPopup", previous);
        app::resetGlobals();
    }
    app::PopupFactory previous = nullptr;
};

TEST_P(SettingsButton, OpensThePopupOnlyWhenItExists) {
    const SettingsRow& row = GetParam();
    testsupport::EngineHarness h;
    h.files.addPicture("Common_SettingBtn.png", 100, 100);
    h.registerScreen<menus::MainScreen>("MainScreen");
    h.registerScreen<menus::LevelScreen>("LevelScreen");
    engine::Scene* scene = h.start(row.screen);
    ASSERT_NE(scene, nullptr);
    auto* screen = dynamic_cast<app::Screen*>(scene->getChildren().at(0).get());
    ASSERT_NE(screen, nullptr);
    const size_t childrenBefore = screen->getChildren().size();

    // No profile is set here, so no squeeze: the button stands at (964, 708).
    h.run(row.tapAt);
    h.director().queueTouchBegan({964, 60});
    h.step();
    h.director().queueTouchEnded({964, 60});
    h.run(1.5);

    EXPECT_EQ(h.events("effect.play \"TapSound.mp3\"").size(), 1u);
    EXPECT_EQ(app::settingOpen, row.popupExists);
    EXPECT_EQ(screen->getChildren().size(), childrenBefore + (row.popupExists ? 1 : 0));
    if (row.popupExists) {
        EXPECT_EQ(screen->getChildren().back()->getLocalZOrder(), 60);
    }
    if (std::string(row.screen) == "LevelScreen") {
        EXPECT_EQ(app::LS_setting != nullptr, row.popupExists);
    }

    h.director().queueKeyReleased(engine::kKeyBack);
    h.step();
    if (row.backClosesIt) {
        EXPECT_FALSE(app::settingOpen);
        EXPECT_EQ(app::LS_setting, nullptr);
        EXPECT_EQ(screen->getChildren().size(), childrenBefore);
        EXPECT_TRUE(h.events("scene.replace").empty());
        h.director().queueKeyReleased(engine::kKeyBack);
        h.step();
    }
    const std::string back = row.back;
    const size_t space = back.find(' ');
    const auto events = h.events(back.substr(0, space));
    ASSERT_EQ(events.size(), 1u) << back;
    EXPECT_EQ(events.front(), back);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsButton, ::testing::ValuesIn(kSettingsRows),
                         [](const ::testing::TestParamInfo<SettingsRow>& info) {
                             return std::string(info.param.screen) +
                                    (info.param.popupExists ? "WithPopup" : "WithoutPopup");
                         });

}  // namespace
