// The command line: every option parsed as written, and malformed input refused with a reason.
#include <gtest/gtest.h>

#include "player/CommandLine.h"

namespace {

// Feeds written-out argument lists to player::parseOptions and checks either the Options it fills
// in or the refusal and message it gives back. The tests that parse go through parse, which puts a
// program name in front, so their lists hold just what follows it. Options and the error string
// are made afresh for each parse, so nothing carries over from one command line to the next. The
// usage and version texts are checked as plain strings.
bool parse(std::vector<const char*> args, player::Options& o, std::string& error) {
    // args is a copy, so the insert leaves the caller's list alone. With the name in slot 0 an
    // empty list still gives a count of 1. No null pointer follows the last entry, as one would in
    // main's argv, so the count is the parser's one bound.
    args.insert(args.begin(), "ferndrift");
    return player::parseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(CliOptionsTest, ParsesEveryOption) {
    player::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--headless",      "--assets",    "/tmp/a",       "--frame-size",
                       "2280x1080",       "--start",     "TempleView",   "--continue-mode",
                       "--seed",          "42",          "--until",      "12.5",
                       "--until-scene",   "LevelScreen", "--trace",      "-",
                       "--tap",           "1.5:100,200", "--tap",        "0.25:3.5,4",
                       "--back",          "7",           "--background", "3:10",
                       "--rating-answer", "decline",     "--full-redraw"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.assetsDir, "/tmp/a");
    EXPECT_EQ(o.frameWidth, 2280);
    EXPECT_EQ(o.frameHeight, 1080);
    EXPECT_EQ(o.start, "TempleView");
    EXPECT_TRUE(o.continueMode);
    EXPECT_EQ(o.seed, 42u);
    // The assert comes first because reading an empty optional on the next line would be undefined
    // behaviour.
    ASSERT_TRUE(o.until.has_value());
    EXPECT_DOUBLE_EQ(*o.until, 12.5);
    EXPECT_EQ(o.untilScene, "LevelScreen");
    ASSERT_TRUE(o.trace.has_value());
    EXPECT_EQ(*o.trace, "-");
    // --tap may be repeated: both entries are kept, in the order typed. The size is asserted
    // because the lines below index the vector.
    ASSERT_EQ(o.taps.size(), 2u);
    // "1.5:100,200" splits at the colon into the time 1.5 and at the comma into x = 100 and y =
    // 200.
    EXPECT_DOUBLE_EQ(o.taps[0].time, 1.5);
    EXPECT_EQ(o.taps[0].x, 100);
    EXPECT_EQ(o.taps[0].y, 200);
    // 3.5 has an exact binary form, so a plain equality holds here even for a float.
    EXPECT_EQ(o.taps[1].x, 3.5f);
    ASSERT_EQ(o.backs.size(), 1u);
    EXPECT_DOUBLE_EQ(o.backs[0], 7);
    ASSERT_EQ(o.backgrounds.size(), 1u);
    // In "3:10" the number after the colon is a length, 10, and not an end time.
    EXPECT_DOUBLE_EQ(o.backgrounds[0].duration, 10);
    EXPECT_EQ(o.ratingAnswer, engine::RatingAnswer::Decline);
    EXPECT_TRUE(o.fullRedraw);
}

TEST(CliOptionsTest, ParsesTheReadingControlsInTheOrderGiven) {
    player::Options o;
    std::string error;
    ASSERT_TRUE(
        parse({"--headless", "--pause", "3:2.5", "--seek", "10:47.25", "--line", "12:prev",
               "--line", "13:next", "--line", "14:replay", "--reading-speed", "0.75", "--bar"},
              o, error))
        << error;
    using Kind = player::ReadingEvent::Kind;
    // --pause, --seek and --line share one list, which keeps the order of the command line. The
    // speed and the bar have fields of their own, so seven options leave five entries.
    ASSERT_EQ(o.reading.size(), 5u);
    EXPECT_EQ(o.reading[0].kind, Kind::Pause);
    EXPECT_DOUBLE_EQ(o.reading[0].time, 3);
    EXPECT_DOUBLE_EQ(o.reading[0].duration, 2.5);
    EXPECT_EQ(o.reading[1].kind, Kind::Seek);
    EXPECT_DOUBLE_EQ(o.reading[1].time, 10);
    // For --seek the part before the colon is when it happens (10) and the part after it is the
    // scene time asked for (47.25).
    EXPECT_DOUBLE_EQ(o.reading[1].sceneTime, 47.25);
    EXPECT_EQ(o.reading[2].kind, Kind::PreviousLine);
    EXPECT_EQ(o.reading[3].kind, Kind::NextLine);
    EXPECT_EQ(o.reading[4].kind, Kind::ReplayLine);
    EXPECT_DOUBLE_EQ(o.reading[4].time, 14);
    ASSERT_TRUE(o.readingSpeed.has_value());
    EXPECT_DOUBLE_EQ(*o.readingSpeed, 0.75);
    EXPECT_TRUE(o.bar);
}

TEST(CliOptionsTest, DefaultsWithNoArguments) {
    player::Options o;
    std::string error;
    // An empty list is a valid command line, so whatever the checks below find was put there
    // without any option being given.
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.frameWidth, 1024);
    EXPECT_EQ(o.frameHeight, 768);
    EXPECT_EQ(o.seed, 5489u);
    EXPECT_FALSE(o.until.has_value());
    EXPECT_FALSE(o.trace.has_value());
    // Leaving out --rating-answer means Later, which is a different value from the Decline of the
    // first test.
    EXPECT_EQ(o.ratingAnswer, engine::RatingAnswer::Later);
    EXPECT_TRUE(o.reading.empty());
    EXPECT_FALSE(o.readingSpeed.has_value());
    EXPECT_FALSE(o.bar);
    EXPECT_FALSE(o.fullRedraw);
}

TEST(CliOptionsTest, RefusesMalformedCommandLines) {
    // Several entries sit just past a limit. 4294967296 is 2^32, one more than a 32-bit unsigned
    // seed can hold, and 1e400 is too large for a double. "nan" and "inf" are read as numbers by
    // the standard conversions, so a check for a minus sign or for leftover text would let them
    // through. "5s", "12abc" and "1024x768x2" begin well and must fail on their tails. Speeds 0.4
    // and 2.5 are proper numbers refused for their size.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"stray"},
        {"--until"},
        {"--until", "-1"},
        {"--until", "abc"},
        {"--until", "nan"},
        {"--until", "inf"},
        {"--until", "1e400"},
        {"--until", "5s"},
        {"--frame-size", "1024"},
        {"--frame-size", "0x768"},
        {"--frame-size", "1024x"},
        {"--frame-size", "-1024x768"},
        {"--frame-size", "99999x768"},
        {"--frame-size", "1024x768x2"},
        {"--seed", "-3"},
        {"--seed", "4294967296"},
        {"--seed", "12abc"},
        {"--tap", "1:2"},
        {"--tap", "1,2,3"},
        {"--tap", "x:1,2"},
        {"--tap", "-1:1,2"},
        {"--tap", "1:1,"},
        {"--back", ""},
        {"--back", "-0.5"},
        {"--background", "3"},
        {"--background", "3:-1"},
        {"--start", ""},
        {"--trace", ""},
        {"--assets", ""},
        {"--rating-answer", "maybe"},
        {"--pause", "3"},
        {"--pause", "3:-1"},
        {"--seek", "3"},
        {"--seek", "-1:5"},
        {"--seek", "3:5000"},
        {"--line", "3:back"},
        {"--line", "3"},
        {"--reading-speed", "0.4"},
        {"--reading-speed", "2.5"},
        {"--reading-speed", "fast"},
        {"--headless", "--until"},
        // A single-valued option given twice, and the two shells at once.
        {"--until", "3", "--until", "4"},
        {"--trace", "a", "--trace", "b"},
        {"--start", "TempleView", "--start", "MowgliMeetKaa"},
        {"--headless", "--window"},
    };
    for (const auto& args : bad) {
        std::string joined;
        for (const char* a : args) joined += std::string(a) + " ";
        player::Options o;
        // A new string per round: a message left by an earlier command line would otherwise
        // satisfy the check that this one gave a reason.
        std::string error;
        // EXPECT rather than ASSERT lets the loop go on after a failure, so one run shows all the
        // command lines wrongly accepted, labelled by joined.
        EXPECT_FALSE(parse(args, o, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

TEST(CliOptionsTest, UsageNamesEveryOption) {
    const std::string usage = player::usageText();
    // The list is kept by hand: a new option is checked here once its name is added.
    for (const char* opt : {"--headless", "--assets", "--frame-size", "--start", "--continue-mode",
                            "--seed", "--until", "--until-scene", "--trace", "--tap", "--back",
                            "--background", "--rating-answer", "--pause", "--seek", "--line",
                            "--reading-speed", "--bar", "--full-redraw"}) {
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
    }
}

TEST(CliOptionsTest, VersionAndHelpNeedNoOtherOption) {
    player::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--version"}, o, error)) << error;
    EXPECT_TRUE(o.version);
    EXPECT_FALSE(o.help);
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // "begins with".
    EXPECT_EQ(player::versionText().rfind("ferndrift ", 0), 0u);
    EXPECT_EQ(player::versionText().back(), '\n');
}

}  // namespace
