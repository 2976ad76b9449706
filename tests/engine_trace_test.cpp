// The trace line format, the random source's fixed mapping, and the audio front's ids and reports.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Trace.h"
#include "tests/support/engine_support.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

// Checks the exact text of trace lines, the mapping from generator output to a drawn range, and
// what the audio front reports and passes on. The format tests mostly drive a bare Trace and
// collect its lines through an observer. The audio tests go through the harness, which keeps both
// the trace and the backend's calls, so a request can be compared with what reached the backend.
TEST(TraceFormat, TimeWithThreeDecimalsAndOptionalFields) {
    Trace trace;
    std::vector<std::string> lines;
    trace.setObserver([&](const std::string& l) { lines.push_back(l); });
    // Times are rounded, not cut: 12.3456 gives 12.346, and 61 / 60 = 1.01666 gives 1.017 below.
    trace.setTime(12.3456);
    trace.event("scene.exit");
    trace.setTime(1.0 / 60 * 61);
    trace.event("key", "6");
    EXPECT_EQ(lines, (std::vector<std::string>{"12.346 scene.exit", "1.017 key 6"}));
}

// The run is over at app.end: what its teardown does is not traced.
TEST(TraceFormat, NothingAfterAppEnd) {
    Trace trace;
    std::vector<std::string> lines;
    trace.setObserver([&](const std::string& l) { lines.push_back(l); });
    trace.event("key", "6");
    trace.event("app.end");
    // app.end itself is still written; this later event must leave no line.
    trace.event("anim.clear", "MainScreen.mowgli");
    EXPECT_EQ(lines, (std::vector<std::string>{"0.000 key 6", "0.000 app.end"}));
    EXPECT_TRUE(trace.ended());
    EXPECT_FALSE(trace.enabled());
}

// Writes that fail (a full disk) are noticed, at the latest when the trace is flushed.
TEST(TraceFormat, AFailedWriteIsNoticed) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    Trace trace;
    trace.setOutput(full);
    // The short line may sit in the stdio buffer without an error. The flush pushes it to the
    // device, so writeFailed is asked only after that.
    trace.event("key", "6");
    EXPECT_FALSE(trace.flush());
    EXPECT_TRUE(trace.writeFailed());
    std::fclose(full);
}

TEST(TraceFormat, StringsAreQuotedWithEscapes) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Tap.mp3", "\"Tap.mp3\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"two\nlines\t", "\"two\\nlines\\t\""},
        {std::string("nul\0", 4), "\"nul\\0\""},
        {"\x01\x7f", "\"\\x01\\x7f\""},
        {"it\u2019s", "\"it\u2019s\""},
        {"bad\xff", "\"bad\\ufffd\""},
    };
    for (const auto& c : cases) EXPECT_EQ(Trace::quote(c.in), c.out);
}

// The digits a float gains when widened to double must not show: 0.085f prints as 0.085.
TEST(TraceFormat, NumbersInShortestForm) {
    EXPECT_EQ(Trace::num(1.0f), "1");
    EXPECT_EQ(Trace::num(0.085f), "0.085");
    EXPECT_EQ(Trace::num(0.3f), "0.3");
    EXPECT_EQ(Trace::num(-2.5f), "-2.5");
    EXPECT_EQ(Trace::num(0.1), "0.1");
    EXPECT_EQ(Trace::num(46.4f), "46.4");
    EXPECT_EQ(Trace::num(4294967295u), "4294967295");
}

TEST(RandomSource, FixedMappingFromTheDefaultSeed) {
    // The generator's first outputs from seed 5489 are 3499211612 and 581869302.
    struct Case {
        int lo, hi, value;
    };
    // A draw is lo plus the output modulo the count of values. The whole range gives -2147483648 +
    // 3499211612 = 1351727964. From -1 to INT_MAX there are 2147483649 values, which fit only once
    // into 2^32, so the first output is skipped and the next gives 581869302 - 1.
    const Case cases[] = {
        {0, 9, 2},                       // 3499211612 % 10
        {INT_MIN, INT_MAX, 1351727964},  // the whole range takes the output as it is
        {-1, INT_MAX, 581869301},        // 3499211612 is past the last multiple: the next output
        {7, 7, 7},
    };
    for (const auto& c : cases) {
        // A fresh generator for each case, so that it starts again from the first output.
        Random r;
        EXPECT_EQ(r.draw(c.lo, c.hi), c.value) << c.lo << ".." << c.hi;
    }
}

TEST(RandomSource, DrawsAreTraced) {
    EngineHarness h;
    h.director().random().seed(5489);
    h.director().random().draw(0, 9);
    EXPECT_EQ(h.lines, (std::vector<std::string>{"0.000 random 0 9 2"}));
}

TEST(AudioFront, EffectIdsStartAtOneAndMissingFilesKeepTheirPlace) {
    EngineHarness h;
    h.files.add("Tap.mp3", "x");
    Audio& audio = h.director().audio();
    EXPECT_EQ(audio.playEffect("Tap.mp3"), 1);
    // A missing file still takes an id, so later ids do not depend on which files exist. It is
    // reported once, though played twice.
    EXPECT_EQ(audio.playEffect("Gone.mp3", true), 2);
    EXPECT_EQ(audio.playEffect("Gone.mp3"), 3);
    audio.stopEffect(0);  // an unfilled slot: stops nothing
    // Id 2 never reached the backend as a play, yet its stop is traced and passed on, unlike that
    // of id 0.
    audio.stopEffect(2);
    audio.stopAllEffects();
    const std::vector<std::string> expected = {"effect.play \"Tap.mp3\" 0 1",
                                               "asset.missing \"Gone.mp3\"",
                                               "effect.play \"Gone.mp3\" 1 2",
                                               "effect.play \"Gone.mp3\" 0 3",
                                               "effect.stop 2",
                                               "effect.stopall"};
    EXPECT_EQ(h.untimed(), expected);
    // The missing file is not handed to the backend.
    EXPECT_EQ(h.audio.calls,
              (std::vector<std::string>{"effect 1 Tap.mp3 0", "effect.stop 2", "effect.stopall"}));
}

TEST(AudioFront, OneMusicChannelAndTheVolumeStaysAsLastSet) {
    EngineHarness h;
    h.files.add("Bg.mp3", "x");
    h.files.add("Voice.mp3", "x");
    Audio& audio = h.director().audio();
    audio.playBackgroundMusic("Bg.mp3", true);
    // Set while the first track plays and read back after two more tracks and a stop, none of
    // which may reset it.
    audio.setBackgroundMusicVolume(0.3f);
    audio.playBackgroundMusic("Voice.mp3", false);
    audio.playBackgroundMusic("Gone.mp3", false);
    audio.stopBackgroundMusic();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
    const std::vector<std::string> expected = {
        "music.play \"Bg.mp3\" 1",    "music.volume 0.3",          "music.play \"Voice.mp3\" 0",
        "asset.missing \"Gone.mp3\"", "music.play \"Gone.mp3\" 0", "music.stop"};
    EXPECT_EQ(h.untimed(), expected);
    // A missing track still ends the one playing.
    EXPECT_EQ(h.audio.calls.at(3), "music.stop");
}

}  // namespace
