// The reading controls on the headless player: a seek shows the frame a straight run shows at
// the scene time sought, byte for byte, and goes on with the straight run's trace; the sounds of
// that moment start again at their positions; taps before a seek are replayed; seeks are refused
// during a fade, on a leaving screen and outside the story scenes; a seek past the hand-off
// stops at it; the line commands go to the starts of lines; a pause holds the scene for exactly
// its length; the bar takes only its own touches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sound/SoundCheck.h"
#include "tests/support/bytes_support.h"
#include "tests/support/files_support.h"
#include "tests/support/headless_run_support.h"

namespace {

using headless::Event;
using headless::Playback;

long frameOf(double t) {
    return std::lround(t * 60);
}

// The screenshots' scratch folder.
const testsupport::ScratchFolder& shots() {
    static const testsupport::ScratchFolder folder("reading-shots");
    return folder;
}

std::string tempFile(const std::string& name) {
    return (shots().path() / name).string();
}

bool isAudio(const Event& e) {
    return e.name.rfind("music.", 0) == 0 || e.name.rfind("effect.", 0) == 0;
}

// "<frame offset> <event> <fields>" of the events in frames (from, to], frames counted from
// `from`; audio calls apart.
std::vector<std::string> window(const Playback& p, long from, long to, bool audio) {
    std::vector<std::string> out;
    for (const Event& e : p.events) {
        const long f = frameOf(e.t);
        if (f <= from || f > to || isAudio(e) != audio) continue;
        out.push_back(std::to_string(f - from) + " " + e.name + " " + e.fields);
    }
    return out;
}

// What plays at the end of frame `frame` of a straight run, by its trace.
struct Playing {
    std::string music;
    long musicFrame = 0;
    std::multiset<std::string> loops;
};

Playing playingAt(const Playback& p, long frame) {
    Playing now;
    std::map<std::string, std::string> loops;  // id -> file
    for (const Event& e : p.events) {
        if (frameOf(e.t) > frame) break;
        if (e.name == "music.play") {
            now.music = e.quoted(0);
            now.musicFrame = frameOf(e.t);
        } else if (e.name == "music.stop") {
            now.music.clear();
        } else if (e.name == "effect.play" && e.field(e.field(0).back() == '"' ? 1 : 2) == "1") {
            loops[e.fields.substr(e.fields.rfind(' ') + 1)] = e.quoted(0);
        } else if (e.name == "effect.stop") {
            loops.erase(e.fields);
        } else if (e.name == "effect.stopall") {
            loops.clear();
        }
    }
    for (const auto& [id, file] : loops) now.loops.insert(file);
    return now;
}

// Seconds a voice track lasts, read from the asset pack.
double trackSeconds(const std::string& file) {
    platform::SoundLength length;
    std::string error;
    if (!platform::measureMp3(
            testsupport::readBytes(std::string(FERNDRIFT_BINARY_DIR) + "/assets/" + file), length,
            error)) {
        return 1e9;
    }
    return length.seconds();
}

// --- a seek shows and goes on with the straight run ---

struct SeekRow {
    const char* what;
    const char* scene;
    double at;      // trace time of the seek
    double target;  // scene time sought
};

// Over every story scene, forwards and back: moments inside a fade of a character, mid-line,
// mid-scroll and just before the hand-off.
const SeekRow kSeekRows[] = {
    {"episode 1 mid-line, forwards", "MowgliWithFather", 3, 5.5},
    {"episode 1 at a scroll, back", "MowgliWithFather", 40, 12.783},
    {"episode 1 inside the fight pair's fade", "MowgliWithFather", 60, 57.8},
    {"episode 1 inside the night's fade", "MowgliWithFather", 20, 76},
    {"episode 1 just before the hand-off", "MowgliWithFather", 10, 127.6},
    {"episode 2 by day, back", "MowgliMeetWolfFamily", 50, 30.5},
    {"episode 2 at night", "MowgliMeetWolfFamily", 20, 150},
    {"episode 2 just before the hand-off", "MowgliMeetWolfFamily", 100, 281.9},
    {"episode 3 mid-scene", "MowgliHelpsBhalu", 90, 75},
    {"episode 3 just before the hand-off", "MowgliHelpsBhalu", 5, 150.8},
    {"temple mid-scene", "TempleView", 60, 40},
    {"temple just before the hand-off", "TempleView", 2, 78.9},
    {"episode 4 mid-scene", "MowgliMeetKaa", 30, 70},
    {"episode 4 just before the hand-off", "MowgliMeetKaa", 100, 140.4},
    {"episode 5 mid-scene", "MowgliTrapToKillSherkhan", 120, 100},
    {"episode 5 just before the hand-off", "MowgliTrapToKillSherkhan", 3, 138.3},
    {"the last scene mid-scene", "AllAnimalsHappy", 20, 12},
    {"the last scene just before the hand-off", "AllAnimalsHappy", 2, 24},
};

constexpr double kCompared = 5;  // seconds of trace compared after each seek

TEST(ReadingSeekSlow, TheFrameAndTraceAfterASeekAreTheStraightRunsAtThatSceneTime) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    // One straight run per scene with a shot at each target; one run per seek.
    std::map<std::string, std::string> straightArgs;
    std::map<std::string, double> straightUntil;
    for (size_t i = 0; i < std::size(kSeekRows); ++i) {
        const SeekRow& r = kSeekRows[i];
        std::ostringstream shot;
        shot << " --shot " << r.target << ":" << tempFile("straight_" + std::to_string(i) + ".png");
        straightArgs[r.scene] += shot.str();
        straightUntil[r.scene] = std::max(straightUntil[r.scene], r.target + kCompared + 1);
    }
    std::map<std::string, std::future<Playback>> straight;
    for (auto& [scene, args] : straightArgs) {
        std::ostringstream a;
        a << "--start " << scene << " --until " << straightUntil[scene] << args;
        straight[scene] =
            std::async(std::launch::async, [a = a.str()] { return headless::run(a); });
    }
    std::vector<std::future<Playback>> seeks;
    for (size_t i = 0; i < std::size(kSeekRows); ++i) {
        const SeekRow& r = kSeekRows[i];
        std::ostringstream a;
        a << "--start " << r.scene << " --until " << r.at + kCompared + 1 << " --seek " << r.at
          << ":" << r.target << " --shot " << r.at << ":"
          << tempFile("seek_" + std::to_string(i) + ".png");
        seeks.push_back(std::async(std::launch::async, [a = a.str()] { return headless::run(a); }));
    }
    std::map<std::string, Playback> straightRuns;
    for (auto& [scene, run] : straight) straightRuns[scene] = run.get();

    for (size_t i = 0; i < std::size(kSeekRows); ++i) {
        const SeekRow& r = kSeekRows[i];
        SCOPED_TRACE(r.what);
        const Playback seek = seeks[i].get();
        const Playback& base = straightRuns[r.scene];
        ASSERT_EQ(seek.status, 0);
        const std::string straightShot = tempFile("straight_" + std::to_string(i) + ".png");
        const std::string seekShot = tempFile("seek_" + std::to_string(i) + ".png");
        const std::string expected = testsupport::readFile(straightShot);
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(expected == testsupport::readFile(seekShot)) << "the frames differ";

        const long at = frameOf(r.at), target = frameOf(r.target);
        const auto sought = seek.first("seek", r.scene);
        ASSERT_TRUE(sought.has_value());
        EXPECT_EQ(frameOf(std::stod(sought->field(2))), target);
        const long span = frameOf(kCompared);
        EXPECT_EQ(window(seek, at, at + span, false), window(base, target, target + span, false));

        // The sounds of the moment start again, at their positions: the straight run's voice
        // track (unless it has ended) and its looping effects.
        const Playing playing = playingAt(base, target);
        std::vector<Event> restart;
        const auto seekLine = std::find_if(seek.events.begin(), seek.events.end(),
                                           [](const Event& e) { return e.name == "seek"; });
        for (auto e = seekLine + 1; e != seek.events.end() && frameOf(e->t) == at && isAudio(*e);
             ++e) {
            restart.push_back(*e);
        }
        ASSERT_GE(restart.size(), 2u);
        EXPECT_EQ(restart[0].name, "music.stop");
        EXPECT_EQ(restart[1].name, "effect.stopall");
        std::string music;
        double musicAt = 0;
        std::multiset<std::string> loops;
        for (size_t k = 2; k < restart.size(); ++k) {
            if (restart[k].name == "music.play") music = restart[k].quoted(0);
            if (restart[k].name == "music.seek") musicAt = std::stod(restart[k].field(1));
            if (restart[k].name == "effect.play") loops.insert(restart[k].quoted(0));
        }
        const double position = static_cast<double>(target - playing.musicFrame) / 60;
        const bool ended = !playing.music.empty() && position >= trackSeconds(playing.music);
        EXPECT_EQ(music, ended ? "" : playing.music);
        if (!music.empty()) {
            EXPECT_NEAR(musicAt, position, 1e-9);
        }
        EXPECT_EQ(loops, playing.loops);
        // After the restart the audio calls are the straight run's, ids apart (they go on from
        // where they were).
        auto names = [](const std::vector<std::string>& lines) {
            std::vector<std::string> out;
            for (const std::string& l : lines) {
                std::istringstream in(l);
                std::string frame, name, file;
                in >> frame >> name >> file;
                out.push_back(frame + " " + name + (name == "effect.play" ? " " + file : ""));
            }
            return out;
        };
        EXPECT_EQ(names(window(seek, at, at + span, true)),
                  names(window(base, target, target + span, true)));
    }
}

// Episode 2 hands over to episode 3 with continue mode on; during the fade its sun still draws a
// mood from the shared random source, between episode 3's draws. A seek in episode 3 replays
// its draws where they were taken, the fade's input switch-off included: at 129.7 s a monkey on
// screen has just begun the clap the draw before chose.
TEST(ReadingSeekSlow, AfterAFadeTheOutgoingScreensDrawsAreLeftWhereTheyWere) {
    const std::string args = "--start MowgliMeetWolfFamily --continue-mode";
    const std::string straightShot = tempFile("fade_straight.png");
    const std::string seekShot = tempFile("fade_seek.png");
    auto straight = std::async(std::launch::async, [&] {
        return headless::run(args + " --until 418 --shot 411.8:" + straightShot);
    });
    const Playback run =
        headless::run(args + " --until 426 --seek 420:129.7 --shot 420:" + seekShot);
    const Playback base = straight.get();
    const double entry = base.enter("MowgliHelpsBhalu");
    ASSERT_NEAR(entry, 282.1, 1e-6);
    // The outgoing screen did draw during the fade.
    ASSERT_TRUE(base.first("random", "", entry).has_value());
    ASSERT_LT(base.first("random", "", entry)->t, entry + 1);
    EXPECT_TRUE(testsupport::readFile(straightShot) == testsupport::readFile(seekShot));
    EXPECT_EQ(window(run, frameOf(420), frameOf(426), false),
              window(base, frameOf(entry + 129.7), frameOf(entry + 135.7), false));
}

// A seek to a moment of the fade a scene came in with keeps input off until the frame the fade
// ended in, as it was then (the fade's picture itself is gone with the screen it showed).
TEST(ReadingSeek, IntoTheFadeASceneCameInWithInputStaysOffUntilItsEnd) {
    const Playback run =
        headless::run("--start AllAnimalsHappy --continue-mode --until 40 --seek 35:0.5");
    const double entry = run.enter("MowgliWithFather");
    ASSERT_GT(entry, 0);
    const auto seek = run.first("seek", "MowgliWithFather");
    ASSERT_TRUE(seek.has_value());
    const auto on = run.first("input", "on", seek->t);
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(frameOf(on->t), frameOf(35) + 30);
}

// --- taps before a seek ---

// Episode 2's tap targets, as its own tests place them (standard profile).
std::string pixel(double x, double y) {
    std::ostringstream out;
    out << std::lround(512 + (x - 512) * 0.8) << "," << std::lround(768 - y);
    return out.str();
}

TEST(ReadingSeek, TapsBeforeASeekAreReplayedAtTheirTimes) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    // The sun by day (its laugh and the new phase of its moods), cloud 2 on its way, and the moon
    // at night; a seek back to 31 s, after the first two, and one to 115 s, after the third.
    const std::string taps = "--start MowgliMeetWolfFamily --tap 30:" + pixel(525, 581) +
                             " --tap 3:" + pixel(430 + (-500 - 430) * 3.0 / 30, 560) +
                             " --tap 110:" + pixel(525, 680);
    const std::string sunShot = tempFile("taps_sun.png"), moonShot = tempFile("taps_moon.png");
    const std::string seekSun = tempFile("taps_seek_sun.png");
    const std::string seekMoon = tempFile("taps_seek_moon.png");
    auto straight = std::async(std::launch::async, [&] {
        return headless::run(taps + " --until 122 --shot 31:" + sunShot +
                             " --shot 115:" + moonShot);
    });
    auto back = std::async(std::launch::async, [&] {
        return headless::run(taps + " --until 46 --seek 40:31 --shot 40:" + seekSun);
    });
    auto later = std::async(std::launch::async, [&] {
        return headless::run(taps + " --until 127 --seek 120:115 --shot 120:" + seekMoon);
    });
    const Playback base = straight.get(), sun = back.get(), moon = later.get();
    const auto laughs = base.all("anim.set", "MowgliMeetWolfFamily.sun \"Tap_2\"");
    ASSERT_EQ(laughs.size(), 1u);
    ASSERT_EQ(base.all("anim.set", "MowgliMeetWolfFamily.clouds[2] \"Tap\"").size(), 1u);
    ASSERT_EQ(base.all("anim.set", "MowgliMeetWolfFamily.moon \"Tap\"").size(), 1u);

    EXPECT_TRUE(testsupport::readFile(sunShot) == testsupport::readFile(seekSun))
        << "the sun's frame differs";
    EXPECT_TRUE(testsupport::readFile(moonShot) == testsupport::readFile(seekMoon))
        << "the moon's frame differs";
    // The moods after the laugh keep its phase and draw the same values.
    EXPECT_EQ(window(sun, frameOf(40), frameOf(45), false),
              window(base, frameOf(31), frameOf(36), false));
    EXPECT_EQ(window(moon, frameOf(120), frameOf(126), false),
              window(base, frameOf(115), frameOf(121), false));
}

// --- refusals and the hand-off ---

TEST(ReadingSeek, IsRefusedDuringAFadeOnALeavingScreenAndOutsideTheStoryScenes) {
    struct Case {
        const char* what;
        std::string args;
        std::string refused;  // "<Class> <to>"
    };
    const std::string level = "--tap 3:" + headless::standardPixel(60 - 130, 768 - 60);
    const Case cases[] = {
        {"on the title screen", "--until 3 --seek 2:10", "MainScreen 10"},
        {"on the episode select screen", "--start LevelScreen --until 3 --seek 2:10",
         "LevelScreen 10"},
        // The level button's press leaves after its 0.6 s pulse.
        {"while leaving", "--start MowgliWithFather --until 5 " + level + " --seek 3.3:1",
         "MowgliWithFather 1"},
        // Episode 1 hands over to episode 2 with continue mode on, through a 1 s fade.
        {"during the fade", "--start MowgliWithFather --continue-mode --until 130 --seek 128.2:5",
         "MowgliMeetWolfFamily 5"},
    };
    std::vector<std::future<Playback>> runs, straight;
    for (const Case& c : cases) {
        runs.push_back(std::async(std::launch::async, [a = c.args] { return headless::run(a); }));
        std::string plain = c.args.substr(0, c.args.find(" --seek"));
        straight.push_back(
            std::async(std::launch::async, [plain] { return headless::run(plain); }));
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Playback run = runs[i].get(), plain = straight[i].get();
        ASSERT_EQ(run.all("seek.refused").size(), 1u);
        EXPECT_EQ(run.all("seek.refused")[0].fields, cases[i].refused);
        EXPECT_TRUE(run.all("seek").empty());
        // Nothing else changes.
        std::vector<std::string> a, b;
        for (const Event& e : run.events)
            if (e.name != "seek.refused") a.push_back(e.name + " " + e.fields);
        for (const Event& e : plain.events) b.push_back(e.name + " " + e.fields);
        EXPECT_EQ(a, b);
    }
}

TEST(ReadingSeek, PastTheHandOffItStopsAtTheHandOffWhichThenRuns) {
    auto straight = std::async(std::launch::async,
                               [] { return headless::run("--start AllAnimalsHappy --until 30"); });
    const Playback run = headless::run("--start AllAnimalsHappy --until 8 --seek 2:500");
    const Playback base = straight.get();
    const auto handOff = base.first("scene.replace");
    ASSERT_TRUE(handOff.has_value());
    const auto seek = run.first("seek");
    ASSERT_TRUE(seek.has_value());
    EXPECT_EQ(frameOf(std::stod(seek->field(2))), frameOf(handOff->t));
    // The hand-off's own steps follow in the frame of the seek, as they would.
    const auto replace = run.first("scene.replace");
    ASSERT_TRUE(replace.has_value());
    EXPECT_EQ(replace->fields, handOff->fields);
    EXPECT_EQ(frameOf(replace->t), frameOf(2));
    EXPECT_EQ(window(run, frameOf(2), frameOf(7), false),
              window(base, frameOf(handOff->t), frameOf(handOff->t) + frameOf(5), false));
}

// --- lines ---

TEST(ReadingLines, ReplayPreviousAndNextGoToTheStartsOfLines) {
    const Playback base = headless::run("--start MowgliWithFather --until 60");
    std::vector<long> starts;
    for (const Event& e : base.all("text.show")) starts.push_back(frameOf(e.t));
    ASSERT_GE(starts.size(), 5u);
    // Mid-way through the third line.
    const double at = (static_cast<double>(starts[2] + starts[3]) / 2) / 60;
    struct Case {
        const char* line;
        long to;
    };
    const Case cases[] = {{"replay", starts[2]}, {"prev", starts[1]}, {"next", starts[3]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::ostringstream args;
        args << "--start MowgliWithFather --until " << at + 6 << " --line " << at << ":" << c.line;
        const Playback run = headless::run(args.str());
        const auto seek = run.first("seek");
        ASSERT_TRUE(seek.has_value());
        EXPECT_EQ(frameOf(std::stod(seek->field(2))), c.to);
        // The line shows again (or next) at once, as it did then.
        EXPECT_EQ(window(run, frameOf(at), frameOf(at) + 300, false),
                  window(base, c.to, c.to + 300, false));
    }
}

// --- pause ---

TEST(ReadingPause, HoldsTheSceneForExactlyItsLengthMidLine) {
    // Episode 1's first line is read from 1.2 s: pause at 3 s for 2.5 s.
    const std::string straightShot = tempFile("pause_straight.png");
    const std::string beforeShot = tempFile("pause_before.png");
    const std::string pausedShot = tempFile("pause_paused.png");
    const std::string heldShot = tempFile("pause_held.png");
    auto straight = std::async(std::launch::async, [&] {
        return headless::run("--start MowgliWithFather --until 12 --shot 3.5:" + straightShot +
                             " --shot 2.983:" + beforeShot);
    });
    const Playback run = headless::run(
        "--start MowgliWithFather --until 14.5 --pause 3:2.5 --tap 4:512,384 --shot 4:" + heldShot +
        " --shot 6:" + pausedShot);
    const Playback base = straight.get();
    ASSERT_EQ(run.all("pause").size(), 1u);
    ASSERT_EQ(run.all("resume").size(), 1u);
    EXPECT_EQ(frameOf(run.all("pause")[0].t), frameOf(3));
    EXPECT_EQ(frameOf(run.all("resume")[0].t), frameOf(5.5));
    // The tap while paused is dropped.
    EXPECT_TRUE(run.all("touch").empty());
    // The frame at 3 + 2.5 + k/60 is the straight run's at 3 + k/60: the highlight goes on from
    // the letter it stood at, and every event (the voice's too) keeps its place.
    EXPECT_TRUE(testsupport::readFile(straightShot) == testsupport::readFile(pausedShot));
    std::vector<std::string> after, expected;
    for (const Event& e : run.events)
        if (frameOf(e.t) >= frameOf(5.5))
            after.push_back(std::to_string(frameOf(e.t) - frameOf(2.5)) + " " + e.name + " " +
                            e.fields);
    for (const Event& e : base.events)
        if (frameOf(e.t) >= frameOf(3) && frameOf(e.t) <= frameOf(12))
            expected.push_back(std::to_string(frameOf(e.t)) + " " + e.name + " " + e.fields);
    after.erase(
        std::remove_if(after.begin(), after.end(),
                       [](const std::string& l) { return l.find(" resume") != std::string::npos; }),
        after.end());
    EXPECT_EQ(after, expected);
    // While paused every frame is the one before the pause, and nothing happens.
    EXPECT_TRUE(testsupport::readFile(beforeShot) == testsupport::readFile(heldShot));
    for (const Event& e : run.events) {
        if (frameOf(e.t) >= frameOf(3) && frameOf(e.t) < frameOf(5.5)) {
            EXPECT_EQ(e.name, "pause");
        }
    }
}

// --- the bar ---

TEST(ReadingBar, TakesOnlyItsOwnTouchesAndOnlyInTheStoryScenes) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    // Summon (not passed on), pause (the bar's third cell), a tap lower down while it shows
    // (the scene's), resume; then 3 s unused hide it and the top is the scene's again.
    // Summon (not passed on), pause (the bar's third cell), a tap while paused (dropped), resume,
    // a tap lower down while the bar shows (the scene's), the level button (the scene's: the
    // bar keeps clear of it); 3 s unused hide the bar, and a touch at the top summons it again.
    const std::string levelButton = headless::standardPixel(60 - 130, 768 - 60);
    const Playback run = headless::run(
        "--start MowgliWithFather --bar --until 12 --tap 2:600,20 --tap 2.5:448,32 "
        "--tap 3:512,400 --tap 3.5:448,32 --tap 4:512,400 --tap 8:600,20 --tap 8.5:640,20 "
        "--tap 9:" +
        levelButton);
    const auto touches = run.all("touch");
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(frameOf(touches[0].t), frameOf(4));
    EXPECT_EQ(frameOf(touches[1].t), frameOf(9));
    ASSERT_EQ(run.all("pause").size(), 1u);
    EXPECT_EQ(frameOf(run.all("pause")[0].t), frameOf(2.5));
    ASSERT_EQ(run.all("resume").size(), 1u);
    EXPECT_EQ(frameOf(run.all("resume")[0].t), frameOf(3.5));
    EXPECT_TRUE(run.first("scene.replace", "LevelScreen").has_value());
    // The summon at 8 s then a tap in the same place on the shown bar: its speed cell, no
    // command.
    EXPECT_TRUE(run.all("reading.speed").empty());

    // Without --bar, and on the title screen with it, the same touches are the screens'.
    const Playback plain = headless::run("--start MowgliWithFather --until 4 --tap 2:600,20");
    EXPECT_EQ(plain.all("touch").size(), 1u);
    const Playback title = headless::run("--bar --until 4 --tap 2:600,20");
    EXPECT_EQ(title.all("touch").size(), 1u);
}

}  // namespace
