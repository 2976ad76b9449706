// The reading speed on the window's clock (a made-up clock: no real time passes), the voice kept
// in step (its tempo copies say at t / speed what the track says at t), and where the reading
// bar sits on both screen profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/Director.h"
#include "engine/FrameClock.h"
#include "engine/Scene.h"
#include "platform/sdl/TimeStretch.h"
#include "player/PlayerSetup.h"
#include "story/ReadingControls.h"
#include "story/StoryScene.h"
#include "tests/support/recording_audio_support.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Episode 1 in process with the real asset pack, the reading controls and a recording backend.
class ReadingStage : public ::testing::Test {
  protected:
    ReadingStage() : services(std::filesystem::path(FERNDRIFT_BINARY_DIR) / "assets") {}
    void SetUp() override {
        player::Options options;
        options.frameWidth = wide_ ? 2280 : 1024;
        options.frameHeight = wide_ ? 1080 : 768;
        player::preparePlayer(director, services, options);
        director.audio().setBackend(&audio);
        director.setDesignResolutionExactFit(1024, 768);
        app::resetGlobals();
        (wide_ ? app::isIphoneXS : app::isIphone5) = true;
        app::i5Width = wide_ ? 220 : 130;
        director.trace().setObserver([this](const std::string& line) {
            if (line.find(" text.show ") != std::string::npos) {
                lineFrames.push_back(controls.timeline().frame());
                lineWall.push_back(wall);
            }
        });
    }
    void TearDown() override { app::resetGlobals(); }
    void enter(const char* scene) { director.runWithScene(director.registry().create(scene)); }
    // One frame of the window's loop on a made-up clock: `seconds` of wall time pass.
    void frame(engine::ReadingClock& clock, double seconds) {
        wall += seconds;
        const int steps = clock.advance(seconds);
        for (int i = 0; i < steps; ++i) {
            now += kFrame;
            controls.step(kFrame, now);
        }
    }

    bool wide_ = false;
    engine::Director director;
    player::PlayerServices services;
    testsupport::RecordingAudio audio;
    story::ReadingControls controls{director};
    double wall = 0, now = 0;
    std::vector<long> lineFrames;
    std::vector<double> lineWall;
};

TEST_F(ReadingStage, AtThreeQuartersEpisode1sLinesStartAtFourThirdsOfTheirTimesVoiceInStep) {
    enter("MowgliWithFather");
    controls.setReadingSpeed(0.75);
    engine::ReadingClock clock(1, controls);
    while (lineFrames.size() < 4 && wall < 100) frame(clock, kFrame);
    ASSERT_EQ(lineFrames.size(), 4u);
    for (size_t i = 0; i < lineFrames.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_NEAR(lineWall[i], lineFrames[i] * kFrame * 4 / 3, kFrame + 1e-9);
    }
    // The voice track began with the scene: its copy starts at 0 at the new tempo.
    EXPECT_NE(std::find(audio.calls.begin(), audio.calls.end(), "tempo 0.75 0"), audio.calls.end());

    // Faster twice: 1.25 from here, the voice going on from the scene clock's place in it.
    const long switched = controls.timeline().frame();
    controls.command(engine::ReadingCommand::Faster);
    controls.command(engine::ReadingCommand::Faster);
    EXPECT_EQ(controls.readingSpeed(), 1.25);
    std::ostringstream tempo;
    tempo << "tempo 1.25 " << switched * kFrame;
    EXPECT_EQ(audio.calls.back(), tempo.str());
    const double wallAtSwitch = wall;
    while (lineFrames.size() < 6 && wall < 200) frame(clock, kFrame);
    ASSERT_EQ(lineFrames.size(), 6u);
    for (size_t i = 4; i < 6; ++i) {
        EXPECT_NEAR(lineWall[i] - wallAtSwitch, (lineFrames[i] - switched) * kFrame / 1.25,
                    kFrame + 1e-9);
    }
}

// --- the bar's place ---

class ReadingBarPlace : public ReadingStage, public ::testing::WithParamInterface<bool> {
  protected:
    ReadingBarPlace() { wide_ = GetParam(); }
};

TEST_P(ReadingBarPlace, TheBarIsInTheTopSixtyUnitsClearOfTheLevelButton) {
    enter("MowgliMeetWolfFamily");
    const story::ReadingBar& bar = controls.bar();
    const engine::Rect box = bar.box();
    EXPECT_GE(box.minY(), 768 - story::ReadingBar::kZone);
    EXPECT_LE(box.maxY(), 768);
    const auto* scene = dynamic_cast<const story::StoryScene*>(
        director.getRunningScene()->getChildren().front().get());
    ASSERT_NE(scene, nullptr);
    const engine::Node* button = scene->levelButton;
    const engine::Rect local = button->getBoundingBox();
    const engine::Affine world = button->getParent()->getNodeToWorldTransform();
    const float buttonRight = world.apply({local.maxX(), local.maxY()}).x;
    EXPECT_GT(buttonRight, 0);
    EXPECT_LT(buttonRight, box.minX());
    // Every cell but the speed's is a button.
    for (int i = 0; i < story::ReadingBar::kCells; ++i) {
        const engine::Rect cell = bar.cellBox(i);
        const engine::Vec2 centre{cell.minX() + cell.size.width / 2,
                                  cell.minY() + cell.size.height / 2};
        EXPECT_EQ(bar.buttonAt(centre), story::ReadingBar::cellCommand(i));
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, ReadingBarPlace, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "wide" : "standard"; });

// --- the voice's tempo ---

// A 220 Hz tone with clicks at 1 s and 2 s, stereo at 44.1 kHz.
std::vector<int16_t> toneWithClicks(size_t frames) {
    std::vector<int16_t> out(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        double v = 8000 * std::sin(2 * M_PI * 220 * static_cast<double>(f) / 44100);
        for (double click : {1.0, 2.0}) {
            const double d = static_cast<double>(f) / 44100 - click;
            if (d >= 0 && d < 0.005) v = 30000;
        }
        out[f * 2] = out[f * 2 + 1] = static_cast<int16_t>(v);
    }
    return out;
}

// Where the first sample louder than 20000 is at or after `from` seconds, in seconds.
double loudAfter(const std::vector<int16_t>& s, double from) {
    for (size_t f = static_cast<size_t>(from * 44100); f * 2 < s.size(); ++f)
        if (s[f * 2] > 20000) return static_cast<double>(f) / 44100;
    return -1;
}

// Rising zero crossings a second over [from, to) s: the tone's pitch.
double crossingsPerSecond(const std::vector<int16_t>& s, double from, double to) {
    int n = 0;
    for (size_t f = static_cast<size_t>(from * 44100) + 1; f < static_cast<size_t>(to * 44100); ++f)
        n += s[(f - 1) * 2] < 0 && s[f * 2] >= 0 ? 1 : 0;
    return n / (to - from);
}

TEST(TimeStretch, WhatIsHeardAtTIsHeardAtTOverTheSpeedAtItsOwnPitch) {
    const size_t frames = 3 * 44100;
    const std::vector<int16_t> in = toneWithClicks(frames);
    for (double speed : {0.75, 1.25}) {
        SCOPED_TRACE(speed);
        const std::vector<int16_t> out = platform::stretchTempo(in.data(), frames, 2, 44100, speed);
        EXPECT_NEAR(static_cast<double>(out.size() / 2), frames / speed, 2);
        EXPECT_NEAR(loudAfter(out, 0.5), 1 / speed, 0.02);
        EXPECT_NEAR(loudAfter(out, 1 / speed + 0.1), 2 / speed, 0.02);
        EXPECT_NEAR(crossingsPerSecond(out, 0.1, 0.9), 220, 220 * 0.03);
    }
    const std::vector<int16_t> same = platform::stretchTempo(in.data(), frames, 2, 44100, 1);
    EXPECT_EQ(same, in);
}

}  // namespace
