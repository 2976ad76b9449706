// The narration label shows only the line being read: the lines waiting below it, whose letter
// tops reach up into the text panel with the narration font, are clipped away. Checked on the
// frames the headless player writes (the window draws the same way) on both screen profiles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/io/PngDecoder.h"
#include "story/StoryScene.h"
#include "tests/support/headless_run_support.h"

namespace {

struct Shot {
    const char* frame;  // --frame-size
    int width, height;
};

void PrintTo(const Shot& s, std::ostream* os) {
    *os << s.frame;
}

// A letter pixel: close to the narration's normal or highlight colour.
bool letterColour(const uint8_t* p) {
    for (const engine::Color3B c : {story::kTextNormal, story::kTextHighlight}) {
        if (std::abs(p[0] - c.r) < 24 && std::abs(p[1] - c.g) < 24 && std::abs(p[2] - c.b) < 24)
            return true;
    }
    return false;
}

// Letter pixels of the frame between design heights y0 and y1 (y up), over the panel's width.
int lettersBetween(const engine::Image& img, float y0, float y1) {
    int n = 0;
    const float k = img.height / 768.0f;
    const int rowFrom = static_cast<int>((768 - y1) * k), rowTo = static_cast<int>((768 - y0) * k);
    for (int row = std::max(0, rowFrom); row < std::min(img.height, rowTo); ++row) {
        for (int x = img.width / 10; x < img.width * 9 / 10; ++x) {
            if (letterColour(&img.rgba[(static_cast<size_t>(row) * img.width + x) * 4])) ++n;
        }
    }
    return n;
}

class NarrationClip : public ::testing::TestWithParam<Shot> {};

// Episode 1 at 8 s reads the first line of three: the second one waits just below the panel's
// strip (its top 5 units under the first line's box, the panel reaching 3 below the screen).
TEST_P(NarrationClip, OnlyTheLineBeingReadShows) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack in build/assets";
    const Shot& shot = GetParam();
    const std::string file = ::testing::TempDir() + "ferndrift_clip_" + std::to_string(getpid()) +
                             "_" + shot.frame + ".png";
    std::remove(file.c_str());
    const auto run = headless::run(std::string("--frame-size ") + shot.frame +
                                   " --start MowgliWithFather --until 8.2 --shot 8:" + file);
    ASSERT_EQ(run.status, 0);
    // A line of more than one row is on show.
    const auto shown = run.first("text.show", "137 ");
    ASSERT_TRUE(shown.has_value());
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(file.c_str());
    engine::Image img;
    std::string error;
    ASSERT_TRUE(platform::PngDecoder().decode(bytes, img, error)) << error;
    ASSERT_EQ(img.width, shot.width);
    ASSERT_EQ(img.height, shot.height);
    // The line being read fills the strip from 13 to 80 units up; below 10 nothing of the next.
    EXPECT_GT(lettersBetween(img, 30, 80), 500);
    EXPECT_EQ(lettersBetween(img, 0, 10), 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, NarrationClip,
                         ::testing::Values(Shot{"1024x768", 1024, 768},
                                           Shot{"2280x1080", 2280, 1080}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.frame).substr(0, 4);
                         });

}  // namespace
