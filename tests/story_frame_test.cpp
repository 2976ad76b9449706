// The story scene frame: level button, back key, input gate, leave guard, hand-off table and the
// lines shown from the narration file.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/Narration.h"
#include "engine/Action.h"
#include "story/HandOff.h"
#include "tests/support/story_support.h"

namespace {

using namespace testing_frame;
using engine::act::call;
using engine::act::sequence;
using engine::act::wait;

struct Profile {
    const char* name;
    bool wide;
    float inset;
    float layerScale;
};

// Design point of the level button's centre after the screen fit (the layer scales about x 512).
engine::Vec2 levelButtonOnScreen(const Profile& p) {
    const float layerX = 60 - p.inset;
    return {512 + (layerX - 512) * p.layerScale, 768 - 60};
}

void setProfile(const Profile& p) {
    app::isIphone5 = !p.wide;
    app::isIphoneXS = p.wide;
    app::i5Width = p.inset;
}

const Profile kStandard{"standard", false, 130, 0.8f};
const Profile kWide{"wide", true, 220, 0.7f};

class LevelButtonTest : public ::testing::TestWithParam<Profile> {};

TEST_P(LevelButtonTest, PressStopsSoundPulsesAndReplacesAfterThePulse) {
    Harness h;
    setProfile(GetParam());
    FrameFixture* scene = startFixture(h, "MowgliMeetWolfFamily");
    ASSERT_NE(scene, nullptr);
    h.run(0.5);
    const size_t mark = h.lines.size();
    const double pressed = h.now + 1.0 / 60;
    h.tap(levelButtonOnScreen(GetParam()));

    std::vector<std::string> after = h.since(mark);
    std::vector<std::string> order;
    for (const std::string& l : after) {
        std::string e = Harness::eventOf(l);
        if (e == "music.stop" || e == "effect.stopall" || e == "effect.play" || e == "input") {
            order.push_back(e + (e == "input" ? " " + Harness::fieldsOf(l) : ""));
        }
    }
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], "music.stop");
    EXPECT_EQ(order[1], "effect.stopall");
    EXPECT_EQ(order[2], "effect.play");
    EXPECT_EQ(order[3], "input off");
    EXPECT_EQ(Harness::fieldsOf(h.events("effect.play").back()).rfind("\"TapSound.mp3\" 0 ", 0),
              0u);

    h.run(2.5);
    auto replaces = h.events("scene.replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(Harness::fieldsOf(replaces[0]), "LevelScreen 1");
    // The pulse (0.3 s + 0.3 s) comes before the replace.
    EXPECT_NEAR(Harness::timeOf(replaces[0]) - pressed, 0.6, 1.5 / 60);
    // Input comes back when the 1 s fade ends, not when the 1 s hold runs out inside it.
    auto inputs = h.events("input");
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(Harness::fieldsOf(inputs.back()), "on");
    EXPECT_NEAR(Harness::timeOf(inputs.back()) - pressed, 1.6, 1.5 / 60);
    EXPECT_EQ(h.count("scene.refused"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LevelButtonTest, ::testing::Values(kStandard, kWide),
                         [](const auto& info) { return std::string(info.param.name); });

// While the dispatcher is off neither the level button nor the back key does anything.
TEST(StoryFrameTest, LevelButtonAndBackKeyDoNothingWhileInputIsOff) {
    struct Gate {
        const char* name;
        std::function<void(FrameFixture*)> close;
    };
    const Gate gates[] = {
        {"DisableTouch", [](FrameFixture* s) { s->DisableTouch(); }},
        {"HoldTouchOff", [](FrameFixture* s) { s->HoldTouchOff(5); }},
    };
    for (const Gate& gate : gates) {
        SCOPED_TRACE(gate.name);
        Harness h;
        setProfile(kStandard);
        FrameFixture* scene = startFixture(h, "MowgliWithFather");
        ASSERT_NE(scene, nullptr);
        h.step();
        gate.close(scene);
        h.run(0.2);
        const size_t mark = h.lines.size();
        h.tap(levelButtonOnScreen(kStandard));
        h.backKey();
        h.run(2);
        for (const std::string& l : h.since(mark)) {
            const std::string e = Harness::eventOf(l);
            EXPECT_TRUE(e == "touch" || e == "key") << l;
        }
        EXPECT_EQ(scene->levelButton->getNumberOfRunningActions(), 0u);
    }
}

TEST(StoryFrameTest, BackKeyLeavesAtOnceWithoutTapSound) {
    Harness h;
    setProfile(kStandard);
    ASSERT_NE(startFixture(h, "TempleView"), nullptr);
    h.run(0.5);
    const size_t mark = h.lines.size();
    h.backKey();
    std::vector<std::string> events;
    for (const std::string& l : h.since(mark)) {
        const std::string e = Harness::eventOf(l);
        if (e != "key" && e != "input" && e != "scene.enter") events.push_back(e);
        if (e == "scene.replace") break;  // then the incoming screen's set-up
    }
    const std::vector<std::string> expected = {"music.stop", "effect.stopall", "scene.replace"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Harness::fieldsOf(h.events("scene.replace").at(0)), "LevelScreen 1");
}

TEST(StoryFrameTest, TapOutsideTheButtonIsConsumedAndDoesNothing) {
    Harness h;
    setProfile(kStandard);
    ASSERT_NE(startFixture(h, "MowgliMeetKaa"), nullptr);
    h.run(0.2);
    const size_t mark = h.lines.size();
    h.tap({512, 400});
    h.run(1);
    for (const std::string& l : h.since(mark)) EXPECT_EQ(Harness::eventOf(l), "touch") << l;
}

// The leave guard: a press or a back key 0.3 s before the timeline's hand-off, with the timeline
// carried by a node the leave does not stop, gives one replace, to the episode select screen,
// and no sound or input switch from the timeline after it.
TEST(StoryFrameTest, LeavingBeforeTheHandOffGivesOneReplaceAndNoFurtherAudio) {
    for (bool withButton : {true, false}) {
        SCOPED_TRACE(withButton ? "level button" : "back key");
        Harness h;
        setProfile(kStandard);
        app::isContinueModeOn = true;
        FrameFixture* scene = startFixture(h, "MowgliMeetWolfFamily");
        ASSERT_NE(scene, nullptr);
        h.run(0.5);
        // Leave at about t0; the timeline plays a voice track and effects at t0 + 0.1, switches
        // input, then hands off at t0 + 0.3.
        scene->carrier->runAction(sequence({
            wait(0.1 + 2.0 / 60),
            call([scene] {
                engine::Director::get()->audio().playBackgroundMusic("Episode2_Part2.mp3", false);
                engine::Director::get()->audio().playEffect("Clap.mp3", true);
                engine::Director::get()->audio().stopAllEffects();
                scene->EnableTouch();
                scene->DisableTouch();
            }),
            wait(0.2),
            call([scene] { scene->HandOff(); }),
        }));
        const size_t mark = h.lines.size();
        if (withButton) {
            h.tap(levelButtonOnScreen(kStandard));
        } else {
            h.backKey();
        }
        h.run(3);
        auto replaces = h.events("scene.replace");
        ASSERT_EQ(replaces.size(), 1u);
        EXPECT_EQ(Harness::fieldsOf(replaces[0]), "LevelScreen 1");
        int audioAfterLeave = 0, inputOff = 0;
        std::string lastMusic;
        for (const std::string& l : h.since(mark)) {
            const std::string e = Harness::eventOf(l);
            if (e == "music.play") lastMusic = Harness::fieldsOf(l);
            // The incoming screen's set-up starts the menu music: that is not the leaving
            // scene's doing.
            if (l.find("BackgroundSound.mp3") != std::string::npos || e == "music.volume") continue;
            if (e == "music.play" || e == "music.stop" || e == "effect.stopall" ||
                (e == "effect.play" && l.find("TapSound") == std::string::npos)) {
                ++audioAfterLeave;
            }
            if (l.find("input off") != std::string::npos) ++inputOff;
        }
        // The leave's own music stop and stop-all, and the menu's own music stop.
        EXPECT_EQ(audioAfterLeave, 3);
        // No late voice track replaces the menu music.
        EXPECT_EQ(lastMusic, "\"BackgroundSound.mp3\" 1");
        EXPECT_LE(inputOff, 1);
        EXPECT_EQ(Harness::fieldsOf(h.events("input").back()), "on");
    }
}

// What a hand-off made after trace line `mark` did, up to its replace: the music stop, the stop of
// all effects, and the replace's "<Class> <fade>".
std::vector<std::string> handOffSteps(const Harness& h, size_t mark) {
    std::vector<std::string> steps;
    for (const std::string& l : h.since(mark)) {
        const std::string e = Harness::eventOf(l);
        if (e == "music.stop" || e == "effect.stopall") steps.push_back(e);
        if (e == "scene.replace") {
            steps.push_back(Harness::fieldsOf(l));
            break;
        }
    }
    return steps;
}

// Every row of the hand-off table, with continue mode on and off, read at the hand-off. (The
// rows themselves are the road the episode tests and the whole-story run follow.)
TEST(StoryFrameTest, HandOffFollowsTheTableBothWays) {
    for (const std::string& cls : story::storyScenes()) {
        const story::HandOffRow* row = story::handOffRow(cls);
        ASSERT_NE(row, nullptr);
        for (bool continueMode : {false, true}) {
            SCOPED_TRACE(cls + (continueMode ? " continue" : " no continue"));
            Harness h;
            setProfile(kStandard);
            FrameFixture* scene = startFixture(h, cls);
            ASSERT_NE(scene, nullptr);
            // Switched while the episode plays: what counts is the value at the hand-off.
            app::isContinueModeOn = !continueMode;
            h.run(0.2);
            app::isContinueModeOn = continueMode;
            scene->runAction(engine::act::repeatForever(wait(1)));
            scene->carrier->runAction(wait(10));
            const size_t mark = h.lines.size();
            scene->HandOff();
            const std::vector<std::string> events = handOffSteps(h, mark);
            const std::string target =
                std::string(continueMode ? row->withContinue : row->withoutContinue) + " 1";
            std::vector<std::string> expected;
            if (row->stopsEverything) expected.push_back("music.stop");
            expected.push_back("effect.stopall");
            expected.push_back(target);
            EXPECT_EQ(events, expected);
            // The first scenes of episodes 3 and 5 stop the layer; the others let it run into
            // the fade. Other nodes keep running in both cases.
            EXPECT_EQ(scene->getNumberOfRunningActions(), row->stopsEverything ? 0u : 1u);
            EXPECT_EQ(scene->carrier->getNumberOfRunningActions(), 1u);
            // A second hand-off of a leaving scene does nothing.
            scene->HandOff();
            EXPECT_EQ(h.count("scene.replace"), 1u);
        }
    }
    EXPECT_EQ(story::handOffRow("LevelScreen"), nullptr);
    EXPECT_FALSE(story::isStoryScene("LevelScreen"));
}

// A frame of a class outside the table (a test's own screen) goes to the episode select screen
// either way and stops only the effects.
TEST(StoryFrameTest, HandOffOfAClassOutsideTheTableGoesToTheEpisodeSelect) {
    for (bool continueMode : {false, true}) {
        Harness h;
        setProfile(kStandard);
        FrameFixture* scene = startFixture(h, "MowgliWithFather", {.className = "Elsewhere"});
        ASSERT_NE(scene, nullptr);
        app::isContinueModeOn = continueMode;
        EXPECT_EQ(scene->nextScreen(), "LevelScreen");
        const size_t mark = h.lines.size();
        scene->HandOff();
        EXPECT_EQ(handOffSteps(h, mark),
                  (std::vector<std::string>{"effect.stopall", "LevelScreen 1"}));
    }
}

// The per-frame layout: centred with W - 150, or beside the portrait with W - 250.
TEST(StoryFrameTest, PerFrameUpdatePlacesTheNarrationLabel) {
    Harness h;
    setProfile(kStandard);
    FrameFixture* scene = startFixture(h, "MowgliHelpsBhalu");
    ASSERT_NE(scene, nullptr);
    // Set up beside the portrait with W - 280 ...
    EXPECT_FLOAT_EQ(scene->narrationLabel->getDimensions().width, 1024 - 280);
    EXPECT_FLOAT_EQ(scene->narrationLabel->getPositionX(), 512 - 80);
    scene->narrationCentered = true;
    h.step();
    EXPECT_FLOAT_EQ(scene->narrationLabel->getDimensions().width, 1024 - 150);
    EXPECT_FLOAT_EQ(scene->narrationLabel->getPositionX(), 512);
    scene->narrationCentered = false;
    h.step();
    // ... and then follows the update's W - 250.
    EXPECT_FLOAT_EQ(scene->narrationLabel->getDimensions().width, 1024 - 250);
    EXPECT_FLOAT_EQ(scene->narrationLabel->getPositionX(), 512 - 80);
    EXPECT_FLOAT_EQ(scene->narrationLabel->getPositionY(), -120);
}

TEST(StoryFrameTest, CommonNodesAreSetUpAsTheFrameGivesThem) {
    Harness h;
    setProfile(kWide);
    FrameFixture* scene = startFixture(h, "MowgliWithFather");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->levelButton->getPosition(), engine::Vec2(60 - 220, 768 - 60));
    EXPECT_EQ(scene->levelButton->getLocalZOrder(), 50);
    EXPECT_FLOAT_EQ(scene->levelButton->getGlobalZOrder(), 10);
    EXPECT_FALSE(scene->textPanel->isVisible());
    EXPECT_FLOAT_EQ(scene->textPanel->getScaleX(), 0.83f);
    EXPECT_FALSE(scene->narratorPortrait->isVisible());
    EXPECT_EQ(scene->narratorPortrait->getPosition(), engine::Vec2(916, 85));
    EXPECT_EQ(scene->narratorPortrait->getPictureFile(), "");
    EXPECT_EQ(scene->narrationLabel->getPosition(), engine::Vec2(512, -120));
    EXPECT_FLOAT_EQ(scene->narrationLabel->getDimensions().width, 1024 - 150);
    EXPECT_FLOAT_EQ(scene->narrationLabel->getLinePitch(), 72);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 0.7f);
    EXPECT_FLOAT_EQ(scene->pace(), 0.085f);
}

// Every line of every scene, shown by number, comes with its text and pace from the scene's
// narration file, whatever pace the line before had; a number past the end shows nothing.
TEST(StoryFrameTest, ShowLineTakesTextAndPaceFromTheNarrationFile) {
    for (const std::string& cls : story::storyScenes()) {
        SCOPED_TRACE(cls);
        Harness h;
        setProfile(kStandard);
        FrameFixture* scene = startFixture(h, cls);
        ASSERT_NE(scene, nullptr);
        const app::SceneNarration* narration = app::narrationFor(cls);
        ASSERT_NE(narration, nullptr);
        // Backwards, so that each line follows one of another pace somewhere.
        for (int n = static_cast<int>(narration->lines.size()); n >= 1; --n) {
            const app::NarrationLine& line = narration->lines[n - 1];
            scene->ShowLine(n);
            const std::string fields = Harness::fieldsOf(h.events("text.show").back());
            const std::string tail =
                engine::Trace::num(line.pace) + " " + engine::Trace::quote(line.text);
            ASSERT_GE(fields.size(), tail.size());
            EXPECT_EQ(fields.substr(fields.size() - tail.size()), tail) << "line " << n;
            EXPECT_FLOAT_EQ(scene->pace(), line.pace);
        }
        scene->ShowLine(static_cast<int>(narration->lines.size()) + 1);
        EXPECT_EQ(Harness::fieldsOf(h.events("text.show").back()),
                  "0 " + engine::Trace::num(narration->lines[0].pace) + " \"\"");
    }
}

}  // namespace
