// Captions export: the narration record made from a run's trace and label, the WebVTT text, and
// the captions of every scene against the player's own trace.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "app/Narration.h"
#include "commands/export/Captions.h"
#include "commands/export/Timeline.h"
#include "commands/export/TraceReader.h"
#include "engine/Trace.h"
#include "tests/support/export_support.h"
#include "tests/support/headless_run_support.h"

namespace {

using commands::NarrationRecorder;
using commands::TraceEvent;

TraceEvent ev(double t, const std::string& name, const std::string& fields = "") {
    return {t, name, fields};
}

TEST(ExportTrace, SplitsFieldsAndUnescapesQuotedOnes) {
    TraceEvent e;
    ASSERT_TRUE(commands::parseTraceLine("1.217 text.show 3 0.085 \"a \\\"b\\\" c\\\\\"", e));
    EXPECT_DOUBLE_EQ(e.time, 1.217);
    EXPECT_EQ(e.name, "text.show");
    const auto f = commands::splitTraceFields(e.fields);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], "3");
    EXPECT_EQ(f[1], "0.085");
    EXPECT_EQ(f[2], "a \"b\" c\\");
    EXPECT_TRUE(commands::parseTraceLine("2.000 text.clear", e));
    EXPECT_EQ(e.fields, "");
    EXPECT_FALSE(commands::parseTraceLine("text.clear", e));
    EXPECT_FALSE(commands::parseTraceLine("x1 text.clear", e));
}

// A line ends at the first frame the label no longer holds it: cleared by the end check or by
// the timeline itself, replaced by the next line, or with the scene.
TEST(ExportRecorder, LineEndsWhenItsTextLeavesTheLabel) {
    const std::string& one = app::narrationLine("MowgliWithFather", 1);
    const std::string& two = app::narrationLine("MowgliWithFather", 2);
    NarrationRecorder r;
    // The set-up's events come before scene.enter.
    r.onEvent(ev(0, "music.play", "\"Episode1.mp3\" 0"));
    r.onEvent(ev(0, "scene.enter", "MowgliWithFather"));
    r.onFrame(0.5, "");
    r.onEvent(ev(1.2, "text.show", "137 0.085 " + engine::Trace::quote(one)));
    r.onFrame(1.2, one);
    r.onFrame(5, one);
    r.onFrame(13.267, "");  // cleared
    r.onEvent(ev(13.8, "text.show", "84 0.085 " + engine::Trace::quote(two)));
    r.onFrame(13.8, two);
    r.onEvent(ev(20, "scene.replace", "LevelScreen 1"));
    r.onEvent(ev(20, "scene.enter", "LevelScreen"));
    r.onFrame(20.5, "");
    r.finish(21);

    ASSERT_EQ(r.scenes().size(), 1u);
    const commands::PlayedScene& s = r.scenes()[0];
    EXPECT_EQ(s.className, "MowgliWithFather");
    EXPECT_DOUBLE_EQ(s.leave, 20);
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0].text, one);
    EXPECT_DOUBLE_EQ(s.lines[0].start, 1.2);
    EXPECT_DOUBLE_EQ(s.lines[0].end, 13.267);
    EXPECT_EQ(s.lines[0].length, 137);
    EXPECT_FLOAT_EQ(s.lines[0].pace, 0.085f);
    EXPECT_EQ(s.lines[0].track, "Episode1.mp3");
    EXPECT_DOUBLE_EQ(s.lines[0].trackStart, 0);
    EXPECT_DOUBLE_EQ(s.lines[1].end, 20);  // still shown when the scene was replaced
    EXPECT_EQ(s.lineAt(5), &s.lines[0]);
    EXPECT_EQ(s.lineAt(13.5), nullptr);
}

TEST(ExportRecorder, OverlappingLineEndsThePreviousAndSetUpLinesCount) {
    NarrationRecorder r;
    r.onEvent(ev(3, "text.show", "5 0.08 \"first\""));  // in the set-up, before scene.enter
    r.onEvent(ev(3, "music.play", "\"Episode5_Part3.mp3\" 0"));
    r.onEvent(ev(3, "scene.enter", "AllAnimalsHappy"));
    r.onFrame(3.5, "first");
    r.onEvent(ev(4, "text.show", "6 0.08 \"second\""));
    r.onFrame(4, "second");
    r.finish(9);
    ASSERT_EQ(r.scenes().size(), 1u);
    const auto& lines = r.scenes()[0].lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].start, 3);
    EXPECT_DOUBLE_EQ(lines[0].end, 4);
    EXPECT_DOUBLE_EQ(lines[0].trackStart, 3);
    EXPECT_EQ(lines[1].number, 2);
    EXPECT_DOUBLE_EQ(lines[1].end, 9);
}

TEST(ExportRecorder, ScreensWithoutNarrationAreNotRecorded) {
    NarrationRecorder r;
    r.onEvent(ev(0, "scene.enter", "LevelScreen"));
    r.onEvent(ev(1, "text.show", "1 0.08 \"x\""));
    r.finish(2);
    EXPECT_TRUE(r.scenes().empty());
}

TEST(ExportCaptions, VttTimes) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "00:00:00.000"},         {1.2, "00:00:01.200"},   {83.1, "00:01:23.100"},
        {3599.9996, "01:00:00.000"}, {-0.01, "00:00:00.000"}, {61.0004, "00:01:01.000"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(commands::vttTime(t), text) << t;
}

TEST(ExportCaptions, CuesOnTheSceneClockWithVoicesAndEscapes) {
    commands::PlayedScene s;
    s.className = "MowgliHelpsBhalu";
    s.enter = 10;
    commands::ReadLine a;
    a.number = 1;
    a.start = 11.5;
    a.end = 20;
    a.text = "Bagheera & <Mowgli>";
    commands::ReadLine b = a;
    b.number = 2;
    b.start = 20.5;
    b.end = 22;
    b.narrator = "Bhalu";
    b.text = "Honey!";
    s.lines = {a, b};
    EXPECT_EQ(commands::formatWebVtt(s),
              "WEBVTT\n\nNOTE MowgliHelpsBhalu\n\n"
              "1\n00:00:01.500 --> 00:00:10.000\nBagheera &amp; &lt;Mowgli&gt;\n\n"
              "2\n00:00:10.500 --> 00:00:12.000\n<v Bhalu>Honey!\n");
}

struct Cue {
    double start, end;
};

std::vector<Cue> readCues(const std::string& vtt) {
    static const std::regex time(
        R"((\d\d):(\d\d):(\d\d)\.(\d\d\d) --> (\d\d):(\d\d):(\d\d)\.(\d\d\d))");
    std::vector<Cue> cues;
    for (std::sregex_iterator it(vtt.begin(), vtt.end(), time), end; it != end; ++it) {
        auto at = [&](int i) {
            return std::stoi((*it)[i]) * 3600 + std::stoi((*it)[i + 1]) * 60 +
                   std::stoi((*it)[i + 2]) + std::stoi((*it)[i + 3]) / 1000.0;
        };
        cues.push_back({at(1), at(5)});
    }
    return cues;
}

// Every scene: one cue per line; it starts at the line's text.show and ends at the trace's
// text.clear of it when there is one before the next line, else no later than the next line.
TEST(ExportCaptionsSlow, EveryScene) {
    constexpr double kFrame = 1.0 / 60;
    exporttest::ScratchFolder folder("captions");
    for (const std::string& scene : app::narrationScenes()) {
        SCOPED_TRACE(scene);
        const auto vtt = folder.path() / (scene + ".vtt");
        const auto tool = exporttest::runTool("export-captions " + scene + " " + vtt.string());
        ASSERT_EQ(tool.status, 0) << tool.errors;
        const std::string text = exporttest::readFile(vtt);
        EXPECT_EQ(text.rfind("WEBVTT\n", 0), 0u);
        const std::vector<Cue> cues = readCues(text);

        const headless::Playback play = headless::run("--start " + scene);
        ASSERT_EQ(play.status, 0);
        const double enter = play.enter(scene);
        const auto leave = play.first("scene.replace", "", enter);
        ASSERT_TRUE(leave);
        std::vector<double> shows, clears;
        for (const auto& e : play.events) {
            if (e.name == "scene.replace") break;  // the next screen's set-up follows
            if (e.name == "text.show") shows.push_back(e.t - enter);
            if (e.name == "text.clear") clears.push_back(e.t - enter);
        }
        ASSERT_EQ(cues.size(), app::narrationFor(scene)->lines.size());
        ASSERT_EQ(cues.size(), shows.size());
        for (size_t i = 0; i < cues.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i + 1));
            EXPECT_NEAR(cues[i].start, shows[i], kFrame);
            const double next = i + 1 < shows.size() ? shows[i + 1] : leave->t - enter;
            EXPECT_GT(cues[i].end, cues[i].start);
            EXPECT_LE(cues[i].end, next + 0.0005);
            for (double c : clears) {
                if (c > shows[i] && c <= next) {
                    EXPECT_NEAR(cues[i].end, c, 0.0005);
                    break;
                }
            }
        }
    }
}

// Episode 2's line 11 is cleared by its timeline at 83.1 s, not by the letters' end check: the
// cue ends there, not at line 12 (88.3 s).
TEST(ExportCaptionsSlow, TimelineClearingEndsTheCue) {
    exporttest::ScratchFolder folder("captions-ep2");
    const auto vtt = folder.path() / "ep2.vtt";
    ASSERT_EQ(exporttest::runTool("export-captions MowgliMeetWolfFamily " + vtt.string()).status,
              0);
    const auto cues = readCues(exporttest::readFile(vtt));
    ASSERT_GE(cues.size(), 12u);
    EXPECT_NEAR(cues[10].start, 66.5, 0.0005);
    EXPECT_NEAR(cues[10].end, 83.1, 0.0005);
}

// Unknown scene, missing folder, a folder as the target, a malformed command line: exit 2, a
// message, nothing written.
TEST(ExportCaptions, BadInput) {
    exporttest::ScratchFolder folder("captions-bad");
    const std::string out = (folder.path() / "out.vtt").string();
    const std::vector<exporttest::RefusedRun> cases = {
        {"export-captions NoSuchScene " + out, "unknown scene"},
        {"export-captions LevelScreen " + out, "unknown scene"},
        {"export-captions MowgliWithFather " + (folder.path() / "missing" / "x.vtt").string(),
         "does not exist"},
        {"export-captions MowgliWithFather " + folder.path().string(), "is a folder"},
        {"export-captions MowgliWithFather", "expects two arguments"},
        {"export-captions MowgliWithFather " + out + " --every 3", "unknown option"},
    };
    exporttest::expectRefused(folder, cases);
}

// A tool keeps the player's start-up log off standard error unless asked with --verbose, which
// changes nothing else: the same captions either way.
TEST(ExportCaptions, StartUpLogOnlyWithVerbose) {
    exporttest::ScratchFolder folder("captions-verbose");
    const auto quiet = folder.path() / "quiet.vtt";
    const auto verbose = folder.path() / "verbose.vtt";
    const auto plain = exporttest::runTool("export-captions AllAnimalsHappy " + quiet.string());
    ASSERT_EQ(plain.status, 0) << plain.errors;
    EXPECT_EQ(plain.errors, "");
    const auto asked =
        exporttest::runTool("export-captions --verbose AllAnimalsHappy " + verbose.string());
    ASSERT_EQ(asked.status, 0) << asked.errors;
    EXPECT_NE(asked.errors.find("D/main: native start: creating StoryApplication\n"),
              std::string::npos)
        << asked.errors;
    EXPECT_NE(asked.errors.find("D/ferndrift: XS...2\n"), std::string::npos) << asked.errors;
    EXPECT_EQ(exporttest::readFile(quiet), exporttest::readFile(verbose));
}

}  // namespace
