// The settings popup and the parental gate over the two menus. In process, with the real menus
// and popups on a director of test doubles: every road through the popups as rows of one table
// (taps, back keys, the gate's answers, the rating prompt, and the popups going while input is
// off). Then the player's own wiring, played headless with a fixed seed.
#include "app/Popups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Rating.h"
#include "engine/Scene.h"
#include "tests/support/headless_run_support.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "menus/PermissionPopup.h"
#include "menus/SettingPopup.h"
#include "tests/support/story_support.h"
#include "tests/support/engine_support.h"

namespace {

using engine::Vec2;
using menus::PermissionPopup;
using menus::SettingPopup;

constexpr double kFrame = testsupport::EngineHarness::kFrame;

// Where the controls stand, in design units (no screen profile is set in process: no squeeze).
const Vec2 kSettingsButton{964, 708};
const Vec2 kEntry1{189, 542};
const Vec2 kClose{848, 666};
const Vec2 kContinue{512, 580};
const Vec2 kRate{512, 220};
// On the popup's picture but on no control; episode entry 1 lies below it.
const Vec2 kOutside{189, 542};
const Vec2 kGateClose{845, 722};
const Vec2 kKeys[10] = {{511, 110}, {396, 368}, {511, 368}, {628, 368}, {396, 282},
                        {511, 282}, {628, 282}, {396, 196}, {511, 196}, {628, 196}};

// Keys typed one after the other are this far apart: more than a key's 0.6 s pulse, so that a
// digit shown twice is typed twice.
constexpr double kKeyGap = 0.7;

// A rating service that counts its prompts and answers them when a test says so.
class FakeRating : public engine::RatingService {
  public:
    void init() override {}
    void setListener(engine::RatingListener* l) override { listener = l; }
    void removeListener(engine::RatingListener* l) override {
        if (listener == l) listener = nullptr;
    }
    void showForced() override { ++shows; }
    // The four notifications, as a platform may send them late.
    void notifyAll() {
        if (listener) listener->onPromptShown();
        if (listener) listener->onUserRated();
        if (listener) listener->onRemindLater();
        if (listener) listener->onUserDeclined();
    }
    engine::RatingListener* listener = nullptr;
    int shows = 0;
};

// The episode 1 stand-in: its timeline is one hand-off, 2 s after its set-up.
class ShortEpisode : public testing_frame::FrameFixture {
  public:
    ShortEpisode() : FrameFixture(testing_frame::configFor("MowgliWithFather")) {}
    bool init() override {
        if (!FrameFixture::init()) return false;
        carrier->runAction(engine::act::sequence(
            {engine::act::wait(2), engine::act::call([this]() { HandOff(); })}));
        return true;
    }
};

// The menus with their real popups, the rating double, and the clock.
class World {
  public:
    World(const std::string& firstScreen, uint32_t seed) {
        app::resetGlobals();
        previousSetting_ = app::registerPopup("SettingPopup", &SettingPopup::create);
        previousGate_ = app::registerPopup("PermissionPopup", &PermissionPopup::create);
        for (const auto& [name, w, hgt] : kPictures) h.files.addPicture(name, w, hgt);
        h.files.add("SourceSansPro-Bold.otf", "font");
        h.files.add("ERASBD.TTF", "font");
        h.director().setRatingService(&rating);
        h.director().random().seed(seed);
        h.registerScreen<menus::MainScreen>("MainScreen");
        h.registerScreen<menus::LevelScreen>("LevelScreen");
        engine::SceneRegistry& registry = h.director().registry();
        registry.add("MowgliWithFather",
                     [] { return engine::makeScreen<ShortEpisode>("MowgliWithFather"); });
        registry.add("MowgliMeetWolfFamily", [] {
            return engine::makeScreen<testing_frame::StubScreen>("MowgliMeetWolfFamily");
        });
        h.start(firstScreen);
    }
    ~World() {
        app::registerPopup("SettingPopup", previousSetting_);
        app::registerPopup("PermissionPopup", previousGate_);
    }

    // Runs frames until the trace clock reaches t (seconds since the first screen).
    void runTo(double t) {
        while (h.now() < t - 1e-9 && !h.director().hasEnded()) step();
    }
    void step() {
        const bool hadGate = gate() != nullptr;
        h.step();
        if (hadGate && !gate()) gateGone.push_back(h.now());
    }
    // A touch at a design point: began in the next frame, ended in the one after.
    void tap(Vec2 design) {
        const Vec2 pixel{design.x, 768 - design.y};
        h.director().queueTouchBegan(pixel);
        step();
        h.director().queueTouchEnded(pixel);
        step();
    }
    void back() {
        h.director().queueKeyReleased(engine::kKeyBack);
        step();
    }

    // The running screen layer.
    app::Screen* screen() const {
        engine::Scene* scene = const_cast<World*>(this)->h.director().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<app::Screen*>(scene->getChildren().front().get());
    }
    SettingPopup* popup() const {
        app::Screen* s = screen();
        if (!s) return nullptr;
        for (const auto& child : s->getChildren()) {
            if (auto* p = dynamic_cast<SettingPopup*>(child.get())) return p;
        }
        return nullptr;
    }
    PermissionPopup* gate() const {
        SettingPopup* p = popup();
        if (!p) return nullptr;
        for (const auto& child : p->getChildren()) {
            if (auto* g = dynamic_cast<PermissionPopup*>(child.get())) return g;
        }
        return nullptr;
    }
    // The digits of the gate opened last, from the trace's draws.
    std::vector<int> digits() const {
        std::vector<int> out;
        for (const std::string& e : h.events("random")) out.push_back(std::stoi(e.substr(11)));
        if (out.size() > 4) out.erase(out.begin(), out.end() - 4);
        return out;
    }
    // Tap sounds played since `since` seconds after the pop-in.
    int tapSoundsSince(double since) const {
        int n = 0;
        for (const std::string& line : h.lines) {
            if (line.find("effect.play \"TapSound.mp3\"") != std::string::npos &&
                std::stod(line) >= origin + since - 1e-9)
                ++n;
        }
        return n;
    }
    double timeOf(const std::string& event) const {
        for (const std::string& line : h.lines) {
            if (testsupport::EngineHarness::withoutTime(line) == event) return std::stod(line);
        }
        return NAN;
    }
    bool inputOn() { return h.director().dispatcher().isEnabled(); }

    FakeRating rating;  // outlives the director: popups unregister from it when they go
    testsupport::EngineHarness h;
    double origin = 0;                         // when the popup's pop-in has ended
    std::vector<double> gateGone;              // times a gate went from the running screen's popup
    std::shared_ptr<engine::Node> otherPopup;  // a stand-in LS_setting may point at

  private:
    struct Picture {
        const char* name;
        int width, height;
    };
    static constexpr Picture kPictures[] = {
        {"Common_SettingBtn.png", 100, 100},  {"Common_HomeBtn.png", 100, 100},
        {"LS_Unlock_Episode1.png", 334, 280}, {"Setting_BG.png", 1400, 768},
        {"Setting_Popup.png", 720, 580},      {"Close_Btn.png", 90, 90},
        {"Setting_Text1.png", 560, 110},      {"Setting_Text1_1.png", 560, 110},
        {"Setting_Text4.png", 560, 110},      {"Permission_Popup.png", 760, 720},
        {"Answer_Box.png", 270, 80},          {"Number_Box.png", 100, 76},
    };
    app::PopupFactory previousSetting_ = nullptr;
    app::PopupFactory previousGate_ = nullptr;
};

// --- the table ---

enum class Do {
    Tap,            // a touch at `point`
    Back,           // the back key
    Type,           // `keys`, one every kKeyGap seconds
    TypeRight,      // the shown digits
    TypeWrong,      // the shown digits with the last one changed
    Check,          // `check` runs
    RemovePopup,    // the popup is taken away without closing itself
    RemoveGate,     // the gate is taken away without closing itself
    ReleaseScreen,  // a new title screen runs at once: the old screen and its popup are released
};

struct Step {
    double at;  // seconds after the popup's pop-in has ended (negative: before)
    Do what;
    Vec2 point{};
    std::vector<int> keys{};
    std::function<void(World&)> check{};
};

Step tap(double at, Vec2 p) {
    return {at, Do::Tap, p};
}
Step back(double at) {
    return {at, Do::Back};
}
Step type(double at, std::vector<int> keys) {
    return {at, Do::Type, {}, std::move(keys)};
}
Step typeRight(double at) {
    return {at, Do::TypeRight};
}
Step typeWrong(double at) {
    return {at, Do::TypeWrong};
}
Step check(double at, std::function<void(World&)> fn) {
    return {at, Do::Check, {}, {}, std::move(fn)};
}
Step act(double at, Do what) {
    return {at, what};
}

struct Expect {
    bool popupOpen = true;  // a popup over the running screen at the end
    bool gateOpen = false;
    bool continueMode = false;
    int ratingShows = 0;
    std::vector<std::string> replaces{};  // the scene.replace fields, in order
    bool appEnds = false;
};

struct Row {
    const char* name;
    const char* screen;  // the menu the popup opens over
    std::vector<Step> steps;
    Expect expect{};
    uint32_t seed = 5489;
};

// When the settings button is tapped, and when the popup it opens has popped in.
double settingsTapTime(const std::string& screen) {
    return screen == "MainScreen" ? 4.0 : 1.0;
}
double poppedIn(const std::string& screen) {
    // Button pulse 0.6 s, pop-in 0.3 s, and a frame or two of dispatch.
    return settingsTapTime(screen) + 1.0;
}

// A tap on the popup's close button where it is seen now, small while it pops in.
void tapCloseWhereSeen(World& w) {
    SettingPopup* popup = w.popup();
    ASSERT_NE(popup, nullptr);
    w.tap(popup->contentLayer->convertToWorldSpace(popup->closeButton->getPosition()));
}

void expectInputOff(World& w) {
    EXPECT_FALSE(w.inputOn());
}
void expectInputOn(World& w) {
    EXPECT_TRUE(w.inputOn());
}
void expectNoPopup(World& w) {
    EXPECT_EQ(w.popup(), nullptr);
    EXPECT_FALSE(app::settingOpen);
    EXPECT_EQ(app::LS_setting, nullptr);
}
std::function<void(World&)> expectContinuePicture(const char* file) {
    return [file](World& w) {
        ASSERT_NE(w.popup(), nullptr);
        EXPECT_EQ(w.popup()->continueRow->getPictureFile(), file);
    };
}
std::function<void(World&)> expectTapSoundsSince(double since, int n) {
    return [since, n](World& w) { EXPECT_EQ(w.tapSoundsSince(since), n); };
}
// The gate's slots: the labels shown, "" for an empty slot.
std::function<void(World&)> expectSlots(std::vector<std::string> texts) {
    return [texts](World& w) {
        ASSERT_NE(w.gate(), nullptr);
        for (int k = 0; k < 4; ++k) {
            const engine::Label* slot = w.gate()->answerLabels[k];
            EXPECT_EQ(slot->isVisible() ? slot->getString() : "", texts[k]) << "slot " << k + 1;
        }
    };
}
// The gate shows the digits of its draws as words, three of them followed by a comma.
void expectWordsMatchDraws(World& w) {
    ASSERT_NE(w.gate(), nullptr);
    const std::vector<int> digits = w.digits();
    ASSERT_EQ(digits.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const engine::Label* word = w.gate()->digitWords[k];
        EXPECT_EQ(word->getTag(), digits[k]);
        EXPECT_EQ(word->getString(),
                  std::string(app::randomNumText[digits[k]]) + (k < 3 ? "," : ""));
    }
}

// The gate: opened at 0.1 (rate row), there from 0.7; typing from 1.0, the fourth key at 3.1.
// A right answer's gate goes 1.3 s after its fourth key: at 4.4.
const std::vector<Row> kRows = {
    {"ToggleContinueMode",
     "LevelScreen",
     {tap(0.1, kContinue), check(0.2, expectContinuePicture("Setting_Text1_1.png")),
      check(0.2, expectInputOff), check(0.9, expectInputOn)},
     {.continueMode = true}},
    {"SecondToggleWithin0Point7SecondsDoesNothing",
     "LevelScreen",
     {tap(0.1, kContinue), tap(0.5, kContinue), check(0.9, expectTapSoundsSince(0, 1)),
      check(0.9, expectContinuePicture("Setting_Text1_1.png")), tap(1.0, kContinue),
      check(1.1, expectContinuePicture("Setting_Text1.png"))},
     {.continueMode = false}},
    {"ReopenShowsTheCurrentContinueMode",
     "LevelScreen",
     {tap(0.1, kContinue), tap(1.0, kClose), check(2.0, expectNoPopup), tap(2.5, kSettingsButton),
      check(3.5, expectContinuePicture("Setting_Text1_1.png"))},
     {.continueMode = true}},
    {"CloseButtonDuringThePopInDoesNothing",
     "LevelScreen",
     {check(-0.25, tapCloseWhereSeen), check(-0.1, tapCloseWhereSeen),
      check(0.5, expectTapSoundsSince(-0.3, 0)),
      check(0.5, [](World& w) { EXPECT_FALSE(w.popup()->isClosing()); })}},
    {"PopInEndsExactlyOnOneAndTheCloseButtonWorks",
     "LevelScreen",
     {check(0, [](World& w) { EXPECT_EQ(w.popup()->contentLayer->getScale(), 1.0f); }),
      tap(0.1, kClose), check(0.15, [](World&) { EXPECT_FALSE(app::settingOpen); }),
      check(0.15, expectInputOn), check(0.9, [](World& w) { EXPECT_NE(w.popup(), nullptr); }),
      check(1.1, expectNoPopup)},
     {.popupOpen = false}},
    {"TapsOutsideTheControlsAreSwallowed",
     "LevelScreen",
     {tap(0.1, kOutside), check(1.0, expectTapSoundsSince(0, 0))}},
    {"TapsOnTheGateReachNothingBelow",
     "LevelScreen",
     {tap(0.1, kRate), tap(1.0, kContinue), tap(1.2, kOutside),
      check(1.5, expectTapSoundsSince(0.9, 0)), check(1.5, expectSlots({"", "", "", ""}))},
     {.gateOpen = true}},
    {"RateRowOpensTheGate",
     "LevelScreen",
     {tap(0.1, kRate), check(0.2, expectInputOff),
      check(0.6, [](World& w) { EXPECT_EQ(w.gate(), nullptr); }), check(0.8, expectInputOn),
      check(0.8, expectWordsMatchDraws), check(0.8, expectSlots({"", "", "", ""})),
      check(0.8, [](World& w) { EXPECT_TRUE(w.popup()->ratePending); })},
     {.gateOpen = true}},
    {"WrongAnswerShakesAndClearsTheSlots",
     "LevelScreen",
     {tap(0.1, kRate), typeWrong(1.0),
      check(3.25,
            [](World& w) {
                EXPECT_NE(w.gate()->answerBox->getRotation(), 0.0f);
                EXPECT_FALSE(w.inputOn());
            }),
      check(3.8, expectSlots({"", "", "", ""})), check(3.8, expectWordsMatchDraws),
      check(3.8, [](World& w) { EXPECT_EQ(w.gate()->answerBox->getRotation(), 0.0f); })},
     {.gateOpen = true}},
    {"RightAnswerClosesTheGateOnceAndShowsThePromptOnce",
     "LevelScreen",
     {tap(0.1, kRate), typeRight(1.0), check(4.3, [](World& w) { EXPECT_NE(w.gate(), nullptr); }),
      check(4.3, [](World& w) { EXPECT_EQ(w.rating.shows, 0); }),
      check(4.6,
            [](World& w) {
                ASSERT_EQ(w.gateGone.size(), 1u);
                EXPECT_NEAR(w.timeOf("rating.show"), w.gateGone[0], kFrame + 1e-6);
                EXPECT_FALSE(app::isVerify);
                EXPECT_FALSE(w.popup()->ratePending);
            })},
     {.ratingShows = 1}},
    {"FifthKeyWhileTheRightAnswerCloses",
     "LevelScreen",
     {tap(0.1, kRate), typeRight(1.0),
      // A key other than the fourth digit's, half a second after it.
      check(3.5,
            [](World& w) {
                const int other = (w.digits()[3] + 1) % 10;
                w.tap(kKeys[other]);
                EXPECT_EQ(w.tapSoundsSince(3.5), 1);
            }),
      check(5.0, [](World& w) { EXPECT_EQ(w.gateGone.size(), 1u); })},
     {.ratingShows = 1}},
    {"SameDigitKeyTwiceWithinItsPulse",
     "LevelScreen",
     {tap(0.1, kRate), type(1.0, {5}), tap(1.3, kKeys[5]),
      check(1.5, expectSlots({"5", "", "", ""})), check(1.5, expectTapSoundsSince(0.9, 1)),
      type(1.8, {5}), check(1.9, expectSlots({"5", "5", "", ""}))},
     {.gateOpen = true}},
    {"ClosingTheGateShowsNoPromptALaterRightAnswerDoes",
     "LevelScreen",
     {tap(0.1, kRate), tap(0.8, kGateClose),  // at once: the gate has no pop-in
      check(0.85, [](World& w) { EXPECT_TRUE(w.gate()->isClosing()); }),
      check(2.0, [](World& w) { EXPECT_EQ(w.gate(), nullptr); }),
      check(2.0,
            [](World& w) {
                EXPECT_TRUE(w.popup()->ratePending);
                EXPECT_FALSE(app::isVerify);
                EXPECT_EQ(w.rating.shows, 0);
            }),
      tap(2.5, kRate), typeRight(3.5)},
     {.ratingShows = 1}},
    {"DigitsThreeZeroThreeNine",
     "LevelScreen",
     {tap(0.1, kRate),
      check(0.8,
            [](World& w) {
                ASSERT_EQ(w.digits(), (std::vector<int>{3, 0, 3, 9}));
                const char* words[] = {"Three,", "Zero,", "Three,", "Nine"};
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(w.gate()->digitWords[k]->getString(), words[k]);
            }),
      type(1.0, {3, 0, 9, 3}), check(4.0, expectSlots({"", "", "", ""})),
      check(4.0, [](World& w) { EXPECT_EQ(w.rating.shows, 0); }), type(4.2, {3, 0, 3, 9})},
     {.ratingShows = 1},
     800},
    {"BackKeyOverLevelScreenClosesOnlyThePopup",
     "LevelScreen",
     {back(0.5), check(0.55, expectNoPopup),
      check(0.55, [](World& w) { EXPECT_TRUE(w.h.events("scene.replace").empty()); }), back(1.0)},
     {.popupOpen = false, .replaces = {"MainScreen 1"}}},
    {"BackKeyInTheGateGoesToLevelScreenThenMainScreen",
     "LevelScreen",
     {tap(0.1, kRate), back(1.0), check(1.05, expectNoPopup),
      // The screen the gate's key replaced is leaving for the whole fade.
      check(1.05,
            [](World& w) {
                const engine::Scene* outgoing = w.h.director().getOutgoingScene();
                ASSERT_NE(outgoing, nullptr);
                EXPECT_TRUE(outgoing->isLeaving());
            }),
      back(3.0)},
     {.popupOpen = false, .replaces = {"LevelScreen 1", "MainScreen 1"}}},
    {"BackKeyOverMainScreenEndsTheApplication", "MainScreen", {back(0.5)}, {.appEnds = true}},
    {"BackKeyInTheGateOverMainScreenEndsTheApplication",
     "MainScreen",
     {tap(0.1, kRate), back(1.0)},
     {.popupOpen = false, .replaces = {"LevelScreen 1"}, .appEnds = true}},
    {"BackKeyDuringTheCloseGoesToMainScreen",
     "LevelScreen",
     {tap(0.1, kClose), check(0.2, [](World&) { EXPECT_FALSE(app::settingOpen); }), back(0.4),
      check(2.0, expectNoPopup)},
     {.popupOpen = false, .replaces = {"MainScreen 1"}}},
    {"ContinueRowDuringTheCloseDoesNothing",
     "LevelScreen",
     {tap(0.1, kClose), tap(0.5, kContinue), check(0.6, expectTapSoundsSince(0.2, 0)),
      check(0.6, expectContinuePicture("Setting_Text1.png"))},
     {.popupOpen = false}},
    {"RateRowDuringTheCloseDoesNothing",
     "LevelScreen",
     {tap(0.1, kClose), tap(0.6, kRate), check(0.65, expectInputOn),
      check(0.65, [](World& w) { EXPECT_FALSE(w.popup()->ratePending); })},
     {.popupOpen = false}},
    {"WrongFourthKeyDuringTheGateCloseDoesNothing",
     "LevelScreen",
     {tap(0.1, kRate), type(1.0, {1, 2, 4}), tap(3.0, kGateClose), type(3.4, {5}),
      check(3.45, expectTapSoundsSince(3.3, 0)), check(3.45, expectSlots({"1", "2", "4", ""}))},
     {},
     800},
    {"PopupTakenAwayDuringItsToggleHoldSwitchesInputOn",
     "LevelScreen",
     {tap(0.1, kContinue), check(0.2, expectInputOff), act(0.3, Do::RemovePopup),
      check(0.31, expectInputOn), check(0.31, expectNoPopup)},
     {.popupOpen = false, .continueMode = true}},
    {"PopupTakenAwayBeforeItsGateSwitchesInputOn",
     "LevelScreen",
     {tap(0.1, kRate), act(0.3, Do::RemovePopup), check(0.31, expectInputOn),
      check(1.0, expectNoPopup)},
     {.popupOpen = false}},
    {"GateTakenAwayDuringItsWrongAnswerHoldSwitchesInputOn",
     "LevelScreen",
     {tap(0.1, kRate), typeWrong(1.0), check(3.25, expectInputOff), act(3.3, Do::RemoveGate),
      check(3.31, expectInputOn)},
     {}},
    {"PopupReleasedWithItsScreenLeavesNothingPointingAtIt",
     "LevelScreen",
     {check(0.1, [](World&) { EXPECT_NE(app::LS_setting, nullptr); }), act(0.5, Do::ReleaseScreen),
      check(0.51, expectNoPopup), back(1.0)},
     {.popupOpen = false, .appEnds = true}},
    {"PointerToAnotherPopupIsLeftAlone",
     "MainScreen",
     {check(0.05,
            [](World& w) {
                w.otherPopup = engine::Node::create();
                app::LS_setting = w.otherPopup.get();
            }),
      tap(0.1, kClose),
      check(1.2,
            [](World& w) {
                EXPECT_EQ(w.popup(), nullptr);
                EXPECT_EQ(app::LS_setting, w.otherPopup.get());
                app::LS_setting = nullptr;
            })},
     {.popupOpen = false}},
    {"RatingListenerIsThePopupWhileItLives",
     "LevelScreen",
     {check(0,
            [](World& w) {
                EXPECT_EQ(w.rating.listener, static_cast<engine::RatingListener*>(w.popup()));
                w.rating.notifyAll();  // nothing to do on any of them
            }),
      tap(0.1, kClose), check(1.1, [](World& w) { EXPECT_EQ(w.rating.listener, nullptr); }),
      check(1.1, [](World& w) { w.rating.notifyAll(); })},
     {.popupOpen = false}},
    {"NotificationsAfterThePromptReachTheLivePopupOnly",
     "MainScreen",
     {tap(0.1, kRate), typeRight(1.0), check(4.6, [](World& w) { w.rating.notifyAll(); }),
      act(4.7, Do::RemovePopup),
      check(4.8, [](World& w) { EXPECT_EQ(w.rating.listener, nullptr); }),
      check(4.8, [](World& w) { w.rating.notifyAll(); })},
     {.popupOpen = false, .ratingShows = 1}},
    {"ContinueModeTakesEffectAtTheNextEpisodesEnd",
     "LevelScreen",
     {tap(0.1, kContinue), tap(1.0, kClose), tap(2.5, kEntry1)},
     {.popupOpen = false,
      .continueMode = true,
      .replaces = {"MowgliWithFather 1", "MowgliMeetWolfFamily 1"}}},
    {"ContinueModeSwitchedOffAgainReturnsToLevelScreen",
     "LevelScreen",
     {tap(0.1, kContinue), tap(1.0, kContinue), tap(2.0, kClose), tap(3.5, kEntry1)},
     {.popupOpen = false, .replaces = {"MowgliWithFather 1", "LevelScreen 1"}}},
};

class PopupRoads : public ::testing::TestWithParam<Row> {
  protected:
    void TearDown() override { app::resetGlobals(); }
};

// Carries out one step at its time.
void perform(World& w, const Step& s, double origin) {
    w.runTo(origin + s.at);
    switch (s.what) {
        case Do::Tap:
            w.tap(s.point);
            break;
        case Do::Back:
            w.back();
            break;
        case Do::Type:
        case Do::TypeRight:
        case Do::TypeWrong: {
            std::vector<int> keys = s.keys;
            if (s.what != Do::Type) {
                keys = w.digits();
                ASSERT_EQ(keys.size(), 4u) << "no gate was opened";
                if (s.what == Do::TypeWrong) keys[3] = (keys[3] + 1) % 10;
            }
            for (size_t i = 0; i < keys.size(); ++i) {
                w.runTo(origin + s.at + static_cast<double>(i) * kKeyGap);
                w.tap(kKeys[keys[i]]);
            }
            break;
        }
        case Do::Check:
            s.check(w);
            break;
        case Do::RemovePopup:
            ASSERT_NE(w.popup(), nullptr);
            w.popup()->removeFromParent();
            break;
        case Do::RemoveGate:
            ASSERT_NE(w.gate(), nullptr);
            w.gate()->removeFromParent();
            break;
        case Do::ReleaseScreen:
            w.h.director().runWithScene(w.h.director().registry().create("MainScreen"));
            break;
    }
}

TEST_P(PopupRoads, EndAsExpected) {
    const Row& row = GetParam();
    World w(row.screen, row.seed);
    w.runTo(settingsTapTime(row.screen));
    w.tap(kSettingsButton);
    const double origin = poppedIn(row.screen);
    w.origin = origin;
    w.runTo(origin + (row.steps.empty() || row.steps.front().at >= 0 ? 0 : row.steps.front().at));
    ASSERT_NE(w.popup(), nullptr) << "the settings button opened no popup";
    for (const Step& s : row.steps) {
        SCOPED_TRACE("step at +" + std::to_string(s.at));
        perform(w, s, origin);
        if (HasFatalFailure()) return;
    }
    // Long enough for the last close, the last prompt and the last hand-off.
    w.runTo(w.h.now() + 4);

    const Expect& e = row.expect;
    EXPECT_EQ(w.h.director().hasEnded(), e.appEnds);
    // Input never stays off: only a fade cut short by the application's end leaves it off.
    if (!e.appEnds) {
        EXPECT_TRUE(w.inputOn());
    }
    EXPECT_EQ(w.popup() != nullptr, e.popupOpen);
    EXPECT_EQ(w.gate() != nullptr, e.gateOpen);
    EXPECT_EQ(app::isContinueModeOn, e.continueMode);
    EXPECT_EQ(w.rating.shows, e.ratingShows);
    EXPECT_EQ(w.h.events("rating.show").size(), static_cast<size_t>(e.ratingShows));
    EXPECT_FALSE(app::isVerify);
    std::vector<std::string> replaces;
    for (const std::string& r : w.h.events("scene.replace")) replaces.push_back(r.substr(14));
    EXPECT_EQ(replaces, e.replaces);
    // Nothing points at a popup that is gone.
    if (app::LS_setting) {
        EXPECT_EQ(app::LS_setting, w.popup());
    }
    EXPECT_EQ(app::settingOpen, w.popup() != nullptr && !w.popup()->isClosing());
    // The rating service's listener is the open popup, or nobody.
    if (w.popup() || !e.appEnds) {
        EXPECT_EQ(w.rating.listener, static_cast<engine::RatingListener*>(w.popup()));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PopupRoads, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// --- the player's own wiring, headless ---

using headless::Playback;
using headless::standardPixel;

std::string pixel(Vec2 layerPoint) {
    return standardPixel(layerPoint.x, layerPoint.y);
}

// The settings button of the episode select screen and of the title screen on the standard
// profile (inset 130), and the times their popups have popped in.
const std::string kLevelSettingsPixel = standardPixel(1024 - 60 + 130, 708);
constexpr double kLevelPoppedIn = 2.0;

std::vector<int> drawnDigits(const Playback& trace) {
    std::vector<int> out;
    for (const auto& e : trace.all("random", "0 9 ")) out.push_back(std::stoi(e.field(2)));
    return out;
}

TEST(PopupPlayer, RightAnswerOverLevelScreenShowsThePromptOnce) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "taps need the asset pack";
    const std::string open =
        "--start LevelScreen --seed 7 --rating-answer rate --tap 1:" + kLevelSettingsPixel +
        " --tap " + std::to_string(kLevelPoppedIn + 0.1) + ":" + pixel(kRate);
    // The digits are drawn when the gate opens; the same seed draws them again.
    const Playback first = headless::run(open + " --until 3");
    ASSERT_EQ(first.status, 0);
    const std::vector<int> digits = drawnDigits(first);
    ASSERT_EQ(digits.size(), 4u);

    std::string typing;
    const double typeAt = kLevelPoppedIn + 1;
    for (int k = 0; k < 4; ++k) {
        typing += " --tap " + std::to_string(typeAt + k * kKeyGap) + ":" + pixel(kKeys[digits[k]]);
    }
    const Playback run = headless::run(open + typing + " --until 9");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(drawnDigits(run), digits);
    const auto shows = run.all("rating.show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_NEAR(shows[0].t, typeAt + 3 * kKeyGap + 1.3, 2 * kFrame + 0.001);
    EXPECT_FALSE(run.first("scene.replace").has_value());
}

struct PlayerBackRow {
    const char* name;
    std::string args;
    std::vector<std::string> replaces;
    bool ends;
};

const std::vector<PlayerBackRow> kPlayerBackRows = {
    {"PopupOverLevelScreenThenMainScreen",
     "--start LevelScreen --tap 1:" + kLevelSettingsPixel + " --back 2.5 --back 3.5",
     {"MainScreen 1"},
     false},
    {"GateOverLevelScreenThenTheNewLevelScreen",
     "--start LevelScreen --tap 1:" + kLevelSettingsPixel + " --tap 2.1:" + pixel(kRate) +
         " --back 3.5 --back 5.5",
     {"LevelScreen 1", "MainScreen 1"},
     false},
    {"GateOverLevelScreenKeepsTheNewScreensMusic",
     "--start LevelScreen --tap 1:" + kLevelSettingsPixel + " --tap 2.1:" + pixel(kRate) +
         " --back 3.5",
     {"LevelScreen 1"},
     false},
    {"GateOverMainScreen",
     "--tap 4:" + standardPixel(1024 - 60 + 130, 708) + " --tap 5.1:" + pixel(kRate) +
         " --back 6.5",
     {"LevelScreen 1"},
     true},
};

class PopupPlayerBack : public ::testing::TestWithParam<PlayerBackRow> {};

TEST_P(PopupPlayerBack, ReachesTheScreensBelow) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "taps need the asset pack";
    const PlayerBackRow& row = GetParam();
    const Playback run = headless::run(row.args + " --until 8");
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> replaces;
    for (const auto& e : run.all("scene.replace")) replaces.push_back(e.fields);
    EXPECT_EQ(replaces, row.replaces);
    EXPECT_EQ(run.first("app.end").has_value(), row.ends);
    // The screen the run ends on plays its menu music: nothing of a left screen stopped it.
    if (!row.ends) {
        std::string lastMusic;
        for (const auto& e : run.events) {
            if (e.name == "music.play" || e.name == "music.stop") lastMusic = e.name;
        }
        EXPECT_EQ(lastMusic, "music.play");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PopupPlayerBack, ::testing::ValuesIn(kPlayerBackRows),
                         [](const ::testing::TestParamInfo<PlayerBackRow>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
