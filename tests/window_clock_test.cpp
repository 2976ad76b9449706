// The window's frame clock on made-up frame times (no real time is measured).
#include <gtest/gtest.h>

#include "engine/FrameClock.h"

namespace {

using engine::FrameClock;

// Each row feeds one clock a run of frame times, and `steps[i]` is the number of steps expected
// from `frames[i]`, so the two lists must be equally long.
struct ClockCase {
    const char* name;
    double speed;
    std::vector<double> frames;  // real seconds between frames
    std::vector<int> steps;      // steps run at each
};

class FrameClockCases : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameClockCases, StepsPerFrame) {
    const ClockCase& c = GetParam();
    FrameClock clock(c.speed);
    std::vector<int> got;
    // One clock takes the whole run, so time left over from a frame counts towards the next: two
    // frames of k / 2 give 0, then 1.
    for (double f : c.frames) got.push_back(clock.advance(f));
    EXPECT_EQ(got, c.steps) << c.name;
}

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr double k = 1.0 / 60;
// A 2 s stall yields 4 steps, not 120, and the next k yields just 1, so the excess is dropped
// rather than carried over.
INSTANTIATE_TEST_SUITE_P(
    Window, FrameClockCases,
    ::testing::Values(ClockCase{"vsync", 1, {k, k, k, k}, {1, 1, 1, 1}},
                      ClockCase{"slightly_short_frames", 1, {0.0166, 0.0166, 0.0166}, {1, 1, 1}},
                      ClockCase{"fast_display", 1, {k / 2, k / 2, k / 2, k / 2}, {0, 1, 0, 1}},
                      ClockCase{"one_late_frame_catches_up", 1, {3 * k, k}, {3, 1}},
                      ClockCase{"long_stall_is_capped_then_restarts", 1, {2.0, k, k}, {4, 1, 1}},
                      ClockCase{"double_speed", 2, {k, k}, {2, 2}},
                      ClockCase{"half_speed", 0.5, {k, k, k, k}, {0, 1, 0, 1}},
                      ClockCase{"no_time_or_backwards", 1, {0, -1, k}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameClock, RestartForgetsGatheredTime) {
    FrameClock clock;
    EXPECT_EQ(clock.advance(k * 0.9), 0);
    clock.restart();
    EXPECT_EQ(clock.advance(k * 0.5), 0);
    // Only 0.5k + 0.6k = 1.1k has gathered since the restart, which makes one step. Had the 0.9k
    // survived, the 0.5k before would already have made one.
    EXPECT_EQ(clock.advance(k * 0.6), 1);
}

}  // namespace
