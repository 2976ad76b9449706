// The director: fade transitions and input, refused replaces, leaving screens, the end of the
// application and the design resolution.
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Scene.h"
#include "tests/support/engine_support.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

// Drives a director through screen changes and checks its trace lines, its input switch and the
// screens' own clocks. The fixture registers three working screens and one that fails to build,
// then starts on First. Building a screen counts it in setups and stores its layer in layers; the
// layer's one-second action later writes to log. Tests ask for replaces, directly or from a
// layer's action, step the harness and compare h.lines or h.events with what should have happened.
// Sixty frames make a second here too.
class DirectorTest : public ::testing::Test {
  protected:
    DirectorTest() {
        // Every screen: a layer that switches input on at the end of its set-up and starts a
        // one-second action whose end is logged.
        for (const char* name : {"First", "Second", "Third"}) {
            d().registry().add(name, [this, name] {
                // Counts builds, so a test can tell a refused replace from one that set its screen
                // up.
                ++setups[name];
                auto scene = Scene::create(name);
                auto layer = std::make_shared<Layer>();
                layer->init();
                layer->runAction(act::sequence({act::wait(1.0), act::call([this, name] {
                                                    log.push_back(std::string(name) + " 1s");
                                                })}));
                // Runs during a replace as well, before the fade takes input away. When input is
                // already on this leaves no line in the trace.
                d().dispatcher().setEnabled(true);
                // A plain pointer: the scene owns the layer, so the entry may be used just as long
                // as that screen exists.
                layers[name] = layer.get();
                scene->addChild(layer);
                return scene;
            });
        }
        // A registered name whose builder returns null, as opposed to a name that is not
        // registered.
        d().registry().add("Broken", [] { return std::shared_ptr<Scene>(); });
        h.start("First");
    }
    Director& d() { return h.director(); }
    EngineHarness h;
    std::map<std::string, int> setups;
    std::map<std::string, Layer*> layers;
    std::vector<std::string> log;
};

TEST_F(DirectorTest, FadeTurnsInputOffAndBackOnAtItsEnd) {
    h.step(30);
    Layer* first = layers["First"];
    // The replace is asked for from inside the outgoing screen's own action. 0.2 s is 12 frames,
    // so it comes at frame 30 + 12 = 42.
    first->runAction(
        act::sequence({act::wait(0.2), act::call([&] { d().replaceScene("Second", 1.0f); })}));
    h.step(12);  // the replace happens at frame 42
    EXPECT_TRUE(d().isInTransition());
    EXPECT_FALSE(d().dispatcher().isEnabled());
    h.step(59);
    EXPECT_TRUE(d().isInTransition());
    h.step(1);  // frame 102: one second after the replace
    EXPECT_FALSE(d().isInTransition());
    EXPECT_TRUE(d().dispatcher().isEnabled());
    // Times are frames divided by 60: 42 gives 0.700 and 102 gives 1.700. The new screen enters
    // before input goes off, and the old one exits before it comes back.
    const std::vector<std::string> expected = {
        "0.000 scene.enter First", "0.700 scene.replace Second 1", "0.700 scene.enter Second",
        "0.700 input off",         "1.700 scene.exit First",       "1.700 input on"};
    EXPECT_EQ(h.lines, expected);
    // The outgoing screen ran until the fade's end; the incoming one's time began at its set-up.
    EXPECT_EQ(log, (std::vector<std::string>{"First 1s", "Second 1s"}));
}

TEST_F(DirectorTest, SwitchOnAskedForDuringTheFadeWaitsForItsEnd) {
    Layer* first = layers["First"];
    // A press: input off for 1 s (inside the leave), replace 0.6 s later.
    first->runAction(act::call([&] {
        // Once the screen is leaving, its call-backs need a LeaveScope to change anything. The
        // scope opened here closes when this call-back returns, so the two later ones open their
        // own.
        d().getRunningScene()->beginLeave();
        LeaveScope leave;
        d().dispatcher().setEnabled(false);
        first->runAction(act::sequence({act::wait(1.0), act::call([&] {
                                            LeaveScope own;
                                            d().dispatcher().setEnabled(true);
                                        })}));
        first->runAction(act::sequence({act::wait(0.6), act::call([&] {
                                            LeaveScope own;
                                            d().replaceScene("Second", 1.0f);
                                        })}));
    }));
    // The press is at frame 1, the replace at 37 and the fade's end at 97. Two requests to switch
    // input on come too early, from Second's set-up at 37 and from the 1 s wait at 61. Both must
    // be held back, which leaves a single "input on" at 97 / 60 = 1.617.
    h.run(3);
    EXPECT_EQ(h.events("input"), (std::vector<std::string>{"input off", "input on"}));
    // Input comes back 1.6 s after the press (frame 1), at the end of the fade.
    const auto on = std::find_if(h.lines.begin(), h.lines.end(),
                                 [](const std::string& l) { return l.ends_with("input on"); });
    ASSERT_NE(on, h.lines.end());
    EXPECT_EQ(*on, "1.617 input on");
}

TEST_F(DirectorTest, ReplaceIsRefusedDuringAFadeAndByALeavingScreen) {
    ASSERT_TRUE(d().replaceScene("Second", 1.0f));
    EXPECT_FALSE(d().replaceScene("Third", 1.0f));
    // Longer than the 1 s fade, so the refusals that follow come from the leaving state and not
    // from a transition.
    h.run(1.5);
    // A leaving screen's own call-backs may not replace, end the app or play sound...
    Layer* second = layers["Second"];
    d().getRunningScene()->beginLeave();
    // Starts as true so that the false expected below can come just from the refused call, and not
    // from a call-back that did not run.
    bool replaced = true;
    second->runAction(act::call([&] {
        replaced = d().replaceScene("Third", 1.0f);
        d().end();
        d().audio().playEffect("Tap.mp3");
        d().dispatcher().setEnabled(false);
    }));
    h.step(2);
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(d().hasEnded());
    EXPECT_TRUE(d().dispatcher().isEnabled());
    EXPECT_TRUE(h.events("effect.play").empty());
    // ...except inside its leave's own steps.
    second->runAction(act::call([&] {
        LeaveScope leave;
        replaced = d().replaceScene("Third", 1.0f);
    }));
    h.step(2);
    EXPECT_TRUE(replaced);
    // Three requests named Third and one build: the two refused ones did not get as far as setting
    // the screen up.
    EXPECT_EQ(setups["Third"], 1);
    EXPECT_EQ(h.events("scene.refused"),
              (std::vector<std::string>{"scene.refused Third", "scene.refused Third"}));
}

TEST_F(DirectorTest, UnknownOrFailedScreenIsRefusedAndInputIsUntouched) {
    // Input is off beforehand, so a refusal that ran the fade's closing step and switched it on
    // would be noticed.
    d().dispatcher().setEnabled(false);
    EXPECT_FALSE(d().replaceScene("Broken", 1.0f));
    EXPECT_FALSE(d().replaceScene("Nowhere", 1.0f));
    EXPECT_FALSE(d().isInTransition());
    EXPECT_EQ(d().getRunningScene()->getClassName(), "First");
    EXPECT_FALSE(d().dispatcher().isEnabled());
    const std::vector<std::string> expected = {"scene.enter First",       "input off",
                                               "scene.replace Broken 1",  "scene.refused Broken",
                                               "scene.replace Nowhere 1", "scene.refused Nowhere"};
    // A failed request still leaves its scene.replace line, followed by the refusal. First stays
    // the running screen and no input line is added.
    EXPECT_EQ(h.untimed(), expected);
}

TEST_F(DirectorTest, EndIsTracedOnce) {
    d().end();
    d().end();
    EXPECT_TRUE(d().hasEnded());
    EXPECT_EQ(h.events("app.end").size(), 1u);
}

TEST_F(DirectorTest, StoppedAnimationFreezesTheScreensClock) {
    // Half of First's one-second wait passes before the stop. The 120 frames in between must not
    // count, so exactly 30 more are needed after the restart.
    h.step(30);
    d().stopAnimation();
    h.step(120);
    EXPECT_TRUE(log.empty());
    d().startAnimation();
    h.step(29);
    EXPECT_TRUE(log.empty());
    h.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"First 1s"}));
}

TEST(DirectorGeometry, ExactFitMapsWindowPixelsToDesignUnits) {
    EngineHarness h;
    Director& d = h.director();
    d.setDesignResolutionExactFit(1024, 768);
    d.setFrameSize(2280, 1080);
    EXPECT_EQ(d.getVisibleSize(), (Size{1024, 768}));
    // Window y runs down and design y runs up, so the top right pixel (2280, 0) becomes (1024,
    // 768). The axes are scaled apart, by 1024 / 2280 and 768 / 1080.
    const Vec2 p = d.windowToDesign({2280, 0});
    EXPECT_FLOAT_EQ(p.x, 1024);
    EXPECT_FLOAT_EQ(p.y, 768);
    // The centre maps to the centre, which also shows that no border is left on either side.
    const Vec2 q = d.windowToDesign({1140, 540});
    EXPECT_FLOAT_EQ(q.x, 512);
    EXPECT_FLOAT_EQ(q.y, 384);
}

}  // namespace
