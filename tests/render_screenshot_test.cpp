// Screenshots: --shot parsing and its schedule, and a headless screenshot of a fixture frame
// (offscreen GL made only when a screenshot is due), decoded back from the PNG file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "player/ScreenshotPlan.h"
#include "player/ScreenshotTaker.h"
#include "tests/support/engine_support.h"
#include "tests/support/png_support.h"
#include "tests/support/render_gl_support.h"

namespace {

// Checks screenshots from the request text to the picture on disk. The first tests use plain
// values: text parsed into a time and a file, and a plan that hands out file names as time passes.
// The rest step a real engine scene at 60 frames a second and give a taker, which owns its plan,
// the chance to act after each frame. They then look at when the GL context appears, at the
// failures counted and traced, and at pixels read back from the written PNG.
struct ParseCase {
    const char* text;
    bool ok;
    double time;
    const char* file;
};

// googletest finds this by argument lookup and prints the text of a failing case instead of its
// raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.text;
}

class ShotParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ShotParsing, TimeAndFile) {
    const ParseCase& c = GetParam();
    player::Shot shot;
    std::string error;
    EXPECT_EQ(player::parseShot(c.text, shot, error), c.ok) << c.text << ": " << error;
    // Time and file are compared only for accepted text. A refused case must leave a message
    // instead, so its 0 and empty name are fillers.
    if (c.ok) {
        EXPECT_DOUBLE_EQ(shot.time, c.time);
        EXPECT_EQ(shot.file, c.file);
    } else {
        EXPECT_FALSE(error.empty());
    }
}

// The first colon splits the text: "12:dir/c:d.png" is time 12 and file "dir/c:d.png". Zero is a
// valid time, but negative and infinite ones are refused, as is a name that is only the extension.
INSTANTIATE_TEST_SUITE_P(
    Render, ShotParsing,
    ::testing::Values(ParseCase{"5:a.png", true, 5, "a.png"},
                      ParseCase{"0.25:/tmp/x y.png", true, 0.25, "/tmp/x y.png"},
                      ParseCase{"12:dir/c:d.png", true, 12, "dir/c:d.png"},
                      ParseCase{"0:a.png", true, 0, "a.png"}, ParseCase{"a.png", false, 0, ""},
                      ParseCase{":a.png", false, 0, ""}, ParseCase{"x:a.png", false, 0, ""},
                      ParseCase{"-1:a.png", false, 0, ""}, ParseCase{"inf:a.png", false, 0, ""},
                      ParseCase{"3:a.jpg", false, 0, ""}, ParseCase{"3:.png", false, 0, ""},
                      ParseCase{"3:", false, 0, ""}));

TEST(ScreenshotPlan, ShotsFallDueInTimeOrderKeepingTheOrderGivenAtOneTime) {
    player::ScreenshotPlan plan;
    plan.add({2, "late.png"});
    plan.add({1, "first.png"});
    plan.add({1, "second.png"});
    EXPECT_FALSE(plan.due(0.99));
    EXPECT_TRUE(plan.take(0.5).empty());
    // 60 frames of 1/60 s add up to a hair under or over 1: both reach T = 1.
    EXPECT_EQ(plan.take(59 * (1.0 / 60) + 1.0 / 60),
              (std::vector<std::string>{"first.png", "second.png"}));
    EXPECT_FALSE(plan.empty());
    // Taking removes what it returns, so the two shots at 1 do not come back here.
    EXPECT_EQ(plan.take(10), (std::vector<std::string>{"late.png"}));
    EXPECT_TRUE(plan.empty());
}

using testsupport::readPng;

class HeadlessShot : public ::testing::Test {
  protected:
    void SetUp() override {
        h.files.addPicture("panel.png", 200, 100);
        scene = engine::Scene::create("Fixture");
        auto s = engine::Sprite::create("panel.png");
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);  // the bottom-left 200 x 100 design units
        scene->addChild(s);
        h.director().runWithScene(scene);
    }
    // Steps like the headless shell: frame, then the screenshots due at its time.
    void run(player::ScreenshotTaker& taker, int frames) {
        // The step comes first, so the taker sees the time of the frame just finished. From a
        // fresh harness, n frames bring the clock to n/60 s.
        for (int i = 0; i < frames; ++i) {
            h.step();
            taker.afterFrame(h.director(), h.now());
        }
    }

    // Declared before the scene, so destroyed after it.
    testsupport::EngineHarness h;
    std::shared_ptr<engine::Scene> scene;
};

TEST_F(HeadlessShot, WritesTheFrameOfTheRequestedSizeAndTime) {
    const std::string file =
        ::testing::TempDir() + "ferndrift_headless_shot_" + std::to_string(getpid()) + ".png";
    // A file left by an earlier run with the same process id could otherwise pass for this run's
    // screenshot.
    std::remove(file.c_str());
    player::ScreenshotPlan plan;
    plan.add({0.5, file});
    player::ScreenshotTaker taker(std::move(plan), 512, 384, h.director().trace());
    // 29 frames reach about 0.483 s, short of 0.5; the next one reaches it.
    run(taker, 29);
    EXPECT_FALSE(taker.madeContext());  // nothing drawn before the screenshot is due
    run(taker, 1);
    EXPECT_TRUE(taker.madeContext());
    EXPECT_TRUE(taker.done());
    EXPECT_EQ(taker.failures(), 0);
    engine::Image png;
    ASSERT_TRUE(readPng(file, png));
    EXPECT_EQ(png.width, 512);
    EXPECT_EQ(png.height, 384);
    // The picture covers design (0..200, 0..100): frame pixels x < 100, y >= 334 from the top.
    EXPECT_TRUE(rendertest::near(rendertest::pixel(png, 10, 380), {255, 255, 255}));
    // Just inside the picture's top right corner; the next two points lie just right of it and
    // just above it.
    EXPECT_TRUE(rendertest::near(rendertest::pixel(png, 95, 340), {255, 255, 255}));
    EXPECT_TRUE(rendertest::near(rendertest::pixel(png, 105, 380), {0, 0, 0}));
    EXPECT_TRUE(rendertest::near(rendertest::pixel(png, 10, 330), {0, 0, 0}));
    EXPECT_TRUE(rendertest::near(rendertest::pixel(png, 400, 100), {0, 0, 0}));
    // The background is black but opaque, not see-through.
    EXPECT_EQ(rendertest::pixel(png, 400, 100)[3], 255);
    std::remove(file.c_str());
}

TEST_F(HeadlessShot, WithTrackingTheFramesFromTwoSecondsBeforeAreDrawnToo) {
    const std::string file =
        ::testing::TempDir() + "ferndrift_tracked_shot_" + std::to_string(getpid()) + ".png";
    player::ScreenshotPlan plan;
    plan.add({3, file});
    player::ScreenshotTaker taker(std::move(plan), 256, 192, h.director().trace(), true);
    run(taker, 59);
    EXPECT_FALSE(taker.madeContext());
    run(taker, 1);  // trace second 1: 2 s before the screenshot
    EXPECT_TRUE(taker.madeContext());
    // 60 + 120 frames make 180, which is 3 s.
    run(taker, 120);
    EXPECT_TRUE(taker.done());
    EXPECT_EQ(taker.failures(), 0);
    engine::Image png;
    ASSERT_TRUE(readPng(file, png));
    // At a quarter of the design size the picture covers x < 50 and y >= 167.
    EXPECT_TRUE(rendertest::near(rendertest::pixel(png, 10, 180), {255, 255, 255}));
    EXPECT_TRUE(rendertest::near(rendertest::pixel(png, 200, 20), {0, 0, 0}));
    std::remove(file.c_str());
}

TEST_F(HeadlessShot, ARunWithoutScreenshotsMakesNoContext) {
    player::ScreenshotTaker taker(player::ScreenshotPlan{}, 1024, 768, h.director().trace());
    run(taker, 120);
    EXPECT_FALSE(taker.madeContext());
    EXPECT_TRUE(h.events("shot.failed").empty());
}

TEST_F(HeadlessShot, AnUnwritableFileIsReportedOnceAndTheRunGoesOn) {
    player::ScreenshotPlan plan;
    plan.add({0.1, "/nonexistent-dir/x.png"});
    player::ScreenshotTaker taker(std::move(plan), 64, 48, h.director().trace());
    // The shot falls due at about the sixth frame; the frames after it show that a failed shot is
    // not tried again.
    run(taker, 30);
    EXPECT_EQ(taker.failures(), 1);
    EXPECT_EQ(h.events("shot.failed").size(), 1u);
}

}  // namespace
