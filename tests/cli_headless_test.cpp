// The real player binary, headless: start-up log lines per frame size, exit statuses, the
// trace's format and its repeatability, scripted background spans.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/SceneRegistry.h"
#include "player/CommandLine.h"
#include "player/PlayerSetup.h"
#include "player/Screens.h"
#include "story/HandOff.h"
#include "tests/support/files_support.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string out, err;
};

using testsupport::readFile;

class HeadlessBinaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("ferndrift_cli_") + info->name() + "_" + std::to_string(getpid()));
        fs::create_directories(dir / "assets");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs build/ferndrift with the arguments (shell-quoted by the caller where needed).
    RunResult run(const std::string& args, bool withAssets = true) {
        const std::string binary = std::string(FERNDRIFT_BINARY_DIR) + "/ferndrift";
        const std::string cmd =
            "'" + binary + "' " +
            (withAssets ? "--assets '" + (dir / "assets").string() + "' " : "") + args + " >'" +
            (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        RunResult r;
        int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(dir / "out");
        r.err = readFile(dir / "err");
        return r;
    }

    fs::path dir;
};

std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::stringstream in(s);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The trace's line shape: "<t> <event>[ <fields>]", t with three decimals, never going back.
void expectTraceFormat(const std::string& out) {
    static const std::regex kLine(R"(^(\d+\.\d{3}) [a-z][a-z.]*( .*)?$)");
    double last = 0;
    for (const std::string& l : splitLines(out)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, kLine)) << l;
        const double t = std::stod(m[1]);
        EXPECT_GE(t, last) << l;
        last = t;
    }
}

std::vector<std::string> logMessages(const std::string& out) {
    std::vector<std::string> msgs;
    static const std::regex kLog(R"re(^\d+\.\d{3} log "[^"]*" "(.*)"$)re");
    for (const std::string& l : splitLines(out)) {
        std::smatch m;
        if (std::regex_match(l, m, kLog)) msgs.push_back(m[1]);
    }
    return msgs;
}

TEST_F(HeadlessBinaryTest, StartUpLogLinesPerFrameSize) {
    struct Case {
        const char* size;
        std::vector<std::string> tail;
    };
    const Case cases[] = {
        {"2280x1080",
         {"Size width - 2280.000000", "Size height - 1080.000000", "Iphone XS..", "XS...1"}},
        {"1136x640",
         {"Size width - 1136.000000", "Size height - 640.000000", "Iphone 5..", "XS...2"}},
        {"2560x1440", {"Size width - 2560.000000", "Size height - 1440.000000", "XS...2"}},
        {"640x1136", {"Size width - 640.000000", "Size height - 1136.000000", "XS...2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        RunResult r =
            run(std::string("--headless --frame-size ") + c.size + " --until 1 --trace -");
        EXPECT_EQ(r.status, 0) << r.err;
        expectTraceFormat(r.out);
        std::vector<std::string> msgs = logMessages(r.out);
        ASSERT_GE(msgs.size(), c.tail.size() + 1);
        // The start hook's line comes first; the start-up lines end the log.
        EXPECT_EQ(std::vector<std::string>(msgs.end() - c.tail.size(), msgs.end()), c.tail);
        EXPECT_EQ(msgs.size(), c.tail.size() + 1);
        // The system log goes to standard error, never into the trace stream.
        EXPECT_NE(r.err.find("XS..."), std::string::npos);
    }
}

TEST_F(HeadlessBinaryTest, BadCommandLinesExitWithUsage) {
    for (const char* args :
         {"--bogus", "--headless --until", "--headless --until -4", "--headless --frame-size 12",
          "--headless --tap 1:2", "--headless --start NoSuchScreen --until 1",
          "--headless --rating-answer sometimes", "--headless extra"}) {
        SCOPED_TRACE(args);
        RunResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage: ferndrift"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(HeadlessBinaryTest, HelpListsTheOptions) {
    RunResult r = run("--help", false);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--until-scene"), std::string::npos);
    EXPECT_NE(r.out.find("--version"), std::string::npos);
    RunResult v = run("--version", false);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, player::versionText());
}

TEST_F(HeadlessBinaryTest, UntilSceneNeverEnteredExitsThree) {
    RunResult r = run("--headless --until 2 --until-scene AllAnimalsHappy --trace -");
    EXPECT_EQ(r.status, 3) << r.err;
    expectTraceFormat(r.out);
    // An unknown class is a usage error, as for --start.
    r = run("--headless --until 2 --until-scene NoSuchScreen --trace -");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("--until-scene: NoSuchScreen"), std::string::npos) << r.err;
}

TEST_F(HeadlessBinaryTest, UnwritableTraceFileIsAUsageError) {
    RunResult r =
        run("--headless --until 1 --trace '" + (dir / "no" / "such" / "t.trace").string() + "'");
    EXPECT_EQ(r.status, 2);
}

TEST_F(HeadlessBinaryTest, SameArgumentsGiveTheSameTraceAndTheFileMatchesStdout) {
    // The title screen's back key ends the run, so it comes after the background span.
    const std::string args =
        "--headless --until 9 --seed 7 --tap 0.5:512,384 --tap 1:10,10 --back 8 "
        "--background 3:4 --frame-size 1136x640";
    RunResult a = run(args + " --trace -");
    RunResult b = run(args + " --trace -");
    RunResult c = run(args + " --trace '" + (dir / "t.trace").string() + "'");
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(readFile(dir / "t.trace"), a.out);
    EXPECT_EQ(c.out, "");
    expectTraceFormat(a.out);
    // Each scripted touch and key is traced; the background span moves the trace clock on.
    EXPECT_NE(a.out.find(" touch "), std::string::npos);
    EXPECT_NE(a.out.find(" key 6"), std::string::npos);
    EXPECT_NE(a.out.find("3.000 app.background"), std::string::npos);
    EXPECT_NE(a.out.find("7.000 app.foreground"), std::string::npos);
}

TEST_F(HeadlessBinaryTest, UntilStopsAtThatTraceTime) {
    RunResult r = run("--headless --until 2 --background 1:30 --trace -");
    EXPECT_EQ(r.status, 0);
    // The 30 s background span is past the limit: the run stops at the background.
    EXPECT_EQ(r.out.find("app.foreground"), std::string::npos);
}

// With no asset files at all the story still plays: each missing file is reported once, and the
// system log holds only the start-up lines.
TEST_F(HeadlessBinaryTest, MissingAssetsAreReportedOnceEachAndNothingCrashes) {
    RunResult r =
        run("--headless --continue-mode --start MowgliWithFather --until 300 --tap "
            "1:46,60 --back 5 --trace -");
    EXPECT_EQ(r.status, 0) << r.err;
    expectTraceFormat(r.out);
    std::map<std::string, int> reports;
    for (const std::string& l : splitLines(r.out)) {
        const size_t at = l.find(" asset.missing ");
        if (at != std::string::npos) ++reports[l.substr(at + 15)];
    }
    EXPECT_FALSE(reports.empty());
    for (const auto& [file, count] : reports) EXPECT_EQ(count, 1) << file;
    EXPECT_EQ(logMessages(r.out).size(), 4u);  // the start hook's, two sizes, the profile
}

// Scripted input lands in the first frame at or after its time (frames every 1/60 s).
TEST_F(HeadlessBinaryTest, ScriptedInputLandsInTheFirstFrameAtOrAfterItsTime) {
    struct Case {
        const char* args;
        const char* expected;
    };
    const Case cases[] = {
        {"--tap 0.5:512,384", "0.500 touch 512 384"},
        {"--tap 0.51:0,0", "0.517 touch 0 768"},
        {"--tap 0:1024,768", "0.017 touch 1024 0"},
        {"--back 1.001", "1.017 key 6"},
        {"--background 0.25:1.5", "0.250 app.background"},
        {"--background 0.25:1.5", "1.750 app.foreground"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = run(std::string("--headless --until 2 --trace - ") + c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = splitLines(r.out);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.expected), lines.end());
    }
}

// With the real story scenes: a back key, or a press of the level button (with the asset pack,
// which gives the button its size), 0.3 s before a scene's hand-off leaves to the episode select
// screen, once; the hand-off that follows is no second replace, and no voice track of the leaving
// scene replaces the menu music.
TEST_F(HeadlessBinaryTest, LeavingJustBeforeAHandOffGivesOneReplaceToTheEpisodeSelect) {
    engine::SceneRegistry registry;
    player::registerScreens(registry);
    static const std::regex kReplace(R"(^(\d+\.\d{3}) scene\.replace (\w+) 1$)");
    const bool pack = fs::exists(fs::path(FERNDRIFT_BINARY_DIR) / "assets" / "Common_LevelBtn.png");
    // The level button's centre on a 1024 x 768 frame (standard profile): layer x 60 - 130,
    // squeezed 0.8 about x 512, at y 768 - 60.
    const std::string button = "46,60";
    int checked = 0;
    for (const std::string& scene : story::storyScenes()) {
        if (!registry.has(scene) || !registry.has("LevelScreen")) continue;
        for (bool tap : {false, true}) {
            if (tap && !pack) continue;
            SCOPED_TRACE(std::string(scene) + (tap ? " level button" : " back key"));
            // Continue mode on: a hand-off would go on to the next episode, so a leave that failed
            // shows.
            const std::string start = std::string("--headless --continue-mode --start ") + scene;
            RunResult plain = run(start + " --until 600 --trace -", !tap);
            double handOff = -1;
            for (const std::string& l : splitLines(plain.out)) {
                std::smatch m;
                if (std::regex_match(l, m, kReplace)) {
                    handOff = std::stod(m[1]);
                    break;
                }
            }
            ASSERT_GT(handOff, 1) << "the scene never hands off";
            char at[32];
            std::snprintf(at, sizeof at, "%.3f", handOff - 0.3);
            const std::string input =
                tap ? std::string(" --tap ") + at + ":" + button : std::string(" --back ") + at;
            RunResult r =
                run(start + input + " --until " + std::to_string(handOff + 3) + " --trace -", !tap);
            std::vector<std::string> replaces;
            std::string lastMusic;
            for (const std::string& l : splitLines(r.out)) {
                std::smatch m;
                if (std::regex_match(l, m, kReplace)) replaces.push_back(m[2]);
                if (l.find(" music.play ") != std::string::npos) lastMusic = l.substr(l.find('"'));
            }
            EXPECT_EQ(replaces, std::vector<std::string>{"LevelScreen"});
            EXPECT_EQ(lastMusic, "\"BackgroundSound.mp3\" 1");
            ++checked;
        }
    }
    if (checked == 0) GTEST_SKIP() << "no story scene registered yet";
}

// Every registered screen can be the first one, and --until-scene stops right after its set-up.
TEST_F(HeadlessBinaryTest, StartsAnyRegisteredScreenAndStopsAfterItsSetUp) {
    engine::SceneRegistry registry;
    player::registerScreens(registry);
    if (registry.names().empty()) GTEST_SKIP() << "no screens registered yet";
    for (const std::string& name : registry.names()) {
        SCOPED_TRACE(name);
        RunResult r = run("--headless --start " + name + " --until-scene " + name + " --trace -");
        EXPECT_EQ(r.status, 0) << r.err;
        expectTraceFormat(r.out);
        std::vector<std::string> lines = splitLines(r.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "0.000 scene.enter " + name);
        EXPECT_EQ(r.out.find("scene.replace"), std::string::npos);
    }
}

// Where the player looks for its pack: --assets, else assets/ beside the executable (the build
// folder), else ../share/ferndrift/assets (an install under any prefix), else assets/ beside it
// again, so that the message about missing files names the usual place.
TEST(PlayerAssets, FolderBesideOrInstalled) {
    namespace fs = std::filesystem;
    testsupport::ScratchFolder root("assets-folder");
    const fs::path build = root.path() / "build", prefix = root.path() / "prefix";
    fs::create_directories(build / "assets");
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "ferndrift" / "assets");
    fs::create_directories(root.path() / "bare" / "bin");
    player::Options none, given;
    given.assetsDir = "/elsewhere/pack";
    struct Case {
        const player::Options& options;
        fs::path exeFolder, expected;
    };
    const std::vector<Case> cases = {
        {none, build, build / "assets"},
        {none, prefix / "bin", prefix / "bin" / ".." / "share" / "ferndrift" / "assets"},
        {none, root.path() / "bare" / "bin", root.path() / "bare" / "bin" / "assets"},
        {given, prefix / "bin", "/elsewhere/pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeFolder.string());
        EXPECT_EQ(fs::weakly_canonical(player::assetsFolderBeside(c.options, c.exeFolder)),
                  fs::weakly_canonical(c.expected));
    }
}

}  // namespace
