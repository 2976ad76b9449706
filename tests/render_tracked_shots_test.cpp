// Screenshots made through damage tracking (every frame from 2 s before a shot drawn from the
// last one and what changed) are the screenshots of a full redraw (--full-redraw), byte for
// byte: many moments of the title, the episode select screen, both popups and all seven
// scenes, on both screen profiles, across taps, a trip to the background and the fades of the
// hand-offs. The player runs as a process, once each way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/headless_run_support.h"

namespace {

struct Profile {
    const char* size;
    // Window pixels of the title's settings button and of the popup's rating row (the gate).
    const char* settings;
    const char* rate;
};

constexpr Profile kStandard{"1024x768", "964,60", "512,548"};
constexpr Profile kWide{"2280x1080", "2185,87", "1140,771"};

struct ShotCase {
    const char* name;
    const char* args;  // {S} and {R} stand for the profile's settings and rating taps
    std::vector<double> times;
};

void PrintTo(const ShotCase& c, std::ostream* os) {
    *os << c.name;
}

std::string withTaps(std::string args, const Profile& p) {
    for (auto [key, value] : {std::pair{"{S}", p.settings}, std::pair{"{R}", p.rate}}) {
        for (size_t at = args.find(key); at != std::string::npos; at = args.find(key)) {
            args.replace(at, 3, value);
        }
    }
    return args;
}

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the case both ways at the profile's size; every shot must exist and match.
void expectSameShots(const ShotCase& c, const Profile& p) {
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("ferndrift_tracked_" + std::string(c.name) + "_" + p.size + "_" +
                      std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    double until = 0;
    for (double t : c.times) until = std::max(until, t + 0.1);
    for (const char* mode : {"tracked", "full"}) {
        std::ostringstream args;
        args << "--frame-size " << p.size << " " << withTaps(c.args, p) << " --until " << until;
        for (double t : c.times)
            args << " --shot " << t << ":" << (dir / mode).string() << t << ".png";
        if (std::string(mode) == "full") args << " --full-redraw";
        const headless::Playback run = headless::run(args.str());
        ASSERT_EQ(run.status, 0) << args.str();
        EXPECT_TRUE(run.all("shot.failed").empty()) << args.str();
    }
    for (double t : c.times) {
        std::ostringstream name;
        name << t << ".png";
        const std::string tracked = bytesOf(dir / ("tracked" + name.str()));
        const std::string full = bytesOf(dir / ("full" + name.str()));
        EXPECT_FALSE(full.empty()) << c.name << " at " << name.str();
        EXPECT_TRUE(tracked == full) << c.name << " " << p.size << " differs at " << name.str();
    }
    std::filesystem::remove_all(dir);
}

class TrackedShots : public ::testing::TestWithParam<ShotCase> {};
class TrackedShotsSlow : public ::testing::TestWithParam<ShotCase> {};

TEST_P(TrackedShots, EqualTheFullRedrawOnBothProfiles) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    for (const Profile& p : {kStandard, kWide}) expectSameShots(GetParam(), p);
}

TEST_P(TrackedShotsSlow, EqualTheFullRedrawOnBothProfiles) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    for (const Profile& p : {kStandard, kWide}) expectSameShots(GetParam(), p);
}

// The menus: the title's entrance, the play button's fade to the episode select screen, the
// settings popup and over it the parental gate, the episode select screen.
INSTANTIATE_TEST_SUITE_P(
    Render, TrackedShots,
    ::testing::Values(
        ShotCase{"title", "", {0.5, 2.2, 3.4, 6, 8.5}},
        ShotCase{"title_fade", "--tap 9:512,568", {9.1, 9.7, 10.05, 10.1, 10.4, 10.8, 12}},
        ShotCase{"popups", "--tap 4:{S} --tap 5.2:{R}", {4.2, 4.6, 5.1, 5.4, 6.5}},
        ShotCase{"episode_select", "--start LevelScreen --background 2:4", {1, 1.9, 6.05, 6.5}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each scene from its set-up: early moments, just after a tap at 10 s, just after coming back
// from the background (40 s for 3 s), and the fade of its hand-off.
INSTANTIATE_TEST_SUITE_P(
    Render, TrackedShotsSlow,
    ::testing::Values(ShotCase{"MowgliWithFather",
                               "--start MowgliWithFather --tap 10:900,80 --background 40:3",
                               {1, 10.05, 10.5, 33.3, 43.05, 64, 131, 131.5}},
                      ShotCase{"MowgliMeetWolfFamily",
                               "--start MowgliMeetWolfFamily --tap 10:700,100 --background 40:3",
                               {1, 10.05, 20, 43.05, 47, 100, 200, 285.4, 285.8}},
                      ShotCase{"MowgliHelpsBhalu",
                               "--start MowgliHelpsBhalu --tap 10:300,120 --background 40:3",
                               {1, 10.05, 30, 43.05, 77.7, 112, 154.3, 154.7}},
                      ShotCase{"TempleView",
                               "--start TempleView --tap 10:500,60 --background 40:3",
                               {1, 8.5, 10.05, 43.05, 60, 82.3, 82.7}},
                      ShotCase{"MowgliMeetKaa",
                               "--start MowgliMeetKaa --tap 10:900,80 --background 40:3",
                               {1, 10.05, 33.3, 43.05, 90, 143.8, 144.2}},
                      ShotCase{
                          "MowgliTrapToKillSherkhan",
                          "--start MowgliTrapToKillSherkhan --tap 10:700,100 --background 40:3",
                          {1, 10.05, 20, 43.05, 64, 112, 141.7, 142.1}},
                      ShotCase{"AllAnimalsHappy",
                               "--start AllAnimalsHappy --tap 10:300,120 --background 12:3",
                               {1, 8.5, 10.05, 15.05, 20, 27.4, 27.8}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
