// The player binary drawing a story scene with the asset pack: headless, the narration line
// half highlighted in a screenshot of the requested size; in the real window (under xvfb-run),
// the same frame as headless, also across a fade while frames go straight into the window, and
// the voice heard through SDL's disk audio driver. Skipped
// without the asset pack (./test.sh makes it) or, for the window, without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/SceneRegistry.h"
#include "player/Screens.h"
#include "tests/support/files_support.h"
#include "tests/support/png_support.h"

namespace {

namespace fs = std::filesystem;

struct Png : engine::Image {
    bool has(uint8_t r, uint8_t g, uint8_t b) const {
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            if (rgba[i] == r && rgba[i + 1] == g && rgba[i + 2] == b) return true;
        }
        return false;
    }
    size_t colours() const {
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 3 < rgba.size() && seen.size() < 1000; i += 4) {
            seen.insert(static_cast<uint32_t>(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]));
        }
        return seen.size();
    }
};

using testsupport::readPng;

using testsupport::readFile;

class PlayerRun : public ::testing::Test {
  protected:
    void SetUp() override {
        assets = fs::path(FERNDRIFT_BINARY_DIR) / "assets";
        if (!fs::exists(assets / "ANTQUAB.TTF")) {
            GTEST_SKIP() << "no asset pack in " << assets << " (./test.sh makes it)";
        }
        engine::SceneRegistry registry;
        player::registerScreens(registry);
        for (const char* s : {"MowgliWithFather", "MowgliMeetWolfFamily", "MowgliHelpsBhalu"}) {
            if (registry.has(s)) {
                scene = s;
                break;
            }
        }
        if (scene.empty()) GTEST_SKIP() << "no story scene registered yet";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("ferndrift_app_") + info->name() + "_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // The player from the test's scene (or with `args` alone, which may name another).
    int run(const std::string& env, const std::string& args, bool fromScene = true) {
        const std::string start = fromScene ? " --start " + scene : "";
        const std::string cmd = env + " '" + FERNDRIFT_BINARY_DIR + "/ferndrift' --assets '" +
                                assets.string() + "'" + start + " " + args + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // The time at which the scene's first narration line is half highlighted, from its trace:
    // "<t> text.show <length> <pace> ...".
    double halfHighlighted() {
        if (run("", "--headless --until 30 --trace '" + (dir / "first.trace").string() + "'") !=
            0) {
            return -1;
        }
        std::istringstream in(readFile(dir / "first.trace"));
        for (std::string line; std::getline(in, line);) {
            std::istringstream f(line);
            double t = 0, pace = 0;
            int length = 0;
            std::string event;
            if (f >> t >> event && event == "text.show" && f >> length >> pace && length > 8) {
                return t + pace * (length / 2);
            }
        }
        return -1;
    }

    fs::path assets, dir;
    std::string scene;
};

TEST_F(PlayerRun, HeadlessScreenshotOfAHalfHighlightedNarrationLine) {
    const double t = halfHighlighted();
    ASSERT_GT(t, 0) << "no narration line in the first 30 s of " << scene;
    const fs::path shot = dir / "half.png";
    ASSERT_EQ(run("", "--headless --frame-size 1136x640 --until " + std::to_string(t + 1) +
                          " --shot " + std::to_string(t) + ":'" + shot.string() + "'"),
              0)
        << readFile(dir / "err");
    Png png;
    ASSERT_TRUE(readPng(shot, png));
    EXPECT_EQ(png.width, 1136);
    EXPECT_EQ(png.height, 640);
    EXPECT_GT(png.colours(), 100u);
    EXPECT_TRUE(png.has(255, 114, 0)) << "no highlighted letter";
    EXPECT_TRUE(png.has(250, 225, 149)) << "no letter in the normal text colour";
}

TEST_F(PlayerRun, WindowRealShowsWhatHeadlessShowsAndPlaysTheVoice) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no display (./test.sh runs this under xvfb-run)";
    }
    const fs::path audio = dir / "audio.raw", inWindow = dir / "window.png",
                   headless = dir / "headless.png", trace = dir / "window.trace";
    ASSERT_EQ(run("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + audio.string() + "'",
                  "--until 4 --rating-answer later --shot 3:'" + inWindow.string() + "' --trace '" +
                      trace.string() + "'"),
              0)
        << readFile(dir / "err");
    ASSERT_EQ(run("", "--headless --until 4 --shot 3:'" + headless.string() + "'"), 0);
    EXPECT_NE(readFile(trace).find("scene.enter " + scene), std::string::npos);
    Png w;
    ASSERT_TRUE(readPng(inWindow, w));
    EXPECT_EQ(w.width, 1024);
    EXPECT_EQ(w.height, 768);
    EXPECT_GT(w.colours(), 100u);
    // The same drawing code into the same kind of frame: the same bytes.
    EXPECT_TRUE(readFile(inWindow) == readFile(headless))
        << "the window's frame differs from headless";
    // The ambient loop and the first voice track, mixed: 16-bit samples well above silence.
    const std::string pcm = readFile(audio);
    ASSERT_GT(pcm.size(), 44100u);
    size_t loud = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const auto v = static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) |
                                            static_cast<uint8_t>(pcm[i + 1]) << 8);
        loud += std::abs(v) > 500 ? 1 : 0;
    }
    EXPECT_GT(loud, pcm.size() / 20);
}

TEST_F(PlayerRun, WindowRealShotsAreTheFullRedrawsWhileFramesGoStraightIntoTheWindow) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no display (./test.sh runs this under xvfb-run)";
    }
    // The window draws its frames straight into its back buffer, and its shots through the
    // frame target: before, across and after the last scene's hand-off, which fades out and
    // into the episode select screen at 24.2 s, played four times as fast.
    const std::vector<double> times{1, 23.9, 24.1, 24.3, 24.6, 25.5};
    std::string inWindow, headless;
    for (double t : times) {
        const std::string name = std::to_string(static_cast<int>(t * 10));
        inWindow +=
            " --shot " + std::to_string(t) + ":'" + (dir / ("w" + name + ".png")).string() + "'";
        headless +=
            " --shot " + std::to_string(t) + ":'" + (dir / ("h" + name + ".png")).string() + "'";
    }
    const std::string from = "--start AllAnimalsHappy --until 26";
    ASSERT_EQ(run("SDL_AUDIODRIVER=dummy FERNDRIFT_LOOP_STATS=1",
                  from + " --speed 4 --rating-answer later" + inWindow, false),
              0)
        << readFile(dir / "err");
    // The frames went into the window's back buffer, not through the frame target.
    const std::string err = readFile(dir / "err");
    const size_t at = err.find(" direct ");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_GT(std::stol(err.substr(at + 8)), 0) << err;
    ASSERT_EQ(run("", "--headless --full-redraw " + from + headless, false), 0);
    for (double t : times) {
        const std::string name = std::to_string(static_cast<int>(t * 10));
        const std::string w = readFile(dir / ("w" + name + ".png"));
        EXPECT_FALSE(w.empty()) << t;
        EXPECT_TRUE(w == readFile(dir / ("h" + name + ".png"))) << "the window differs at " << t;
    }
}

}  // namespace
