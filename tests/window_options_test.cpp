// The window's options on the command line: --window, --shot (repeatable), --speed and whether
// --rating-answer was given (in the window it answers without showing the prompt).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "player/CommandLine.h"

namespace {

// Turns one line of text into an argv and hands it to player::parseOptions, so the tests read like
// typed commands and check either the options filled in or a refusal with an error message. The
// words are split at whitespace after a leading program name, so an argument holding a space can't
// be written here. The pointers are taken only once the word list is complete, since growing it
// afterwards could leave them dangling.
bool parse(const std::string& line, player::Options& o, std::string& error) {
    std::istringstream in(line);
    std::vector<std::string> words{"ferndrift"};
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<const char*> argv;
    for (const auto& w : words) argv.push_back(w.c_str());
    return player::parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(WindowOptions, DefaultsWithoutTheWindowOptions) {
    player::Options o;
    std::string error;
    ASSERT_TRUE(parse("", o, error)) << error;
    EXPECT_FALSE(o.window);
    EXPECT_TRUE(o.shots.empty());
    EXPECT_EQ(o.speed, 1.0);
    EXPECT_FALSE(o.ratingAnswerGiven);
}

TEST(WindowOptions, ShotsRepeatAndKeepTheirOrder) {
    player::Options o;
    std::string error;
    ASSERT_TRUE(parse("--window --shot 5:b.png --speed 2.5 --shot 1.5:a.png --rating-answer rate",
                      o, error))
        << error;
    EXPECT_TRUE(o.window);
    ASSERT_EQ(o.shots.size(), 2u);
    // The shot at 5 s stays ahead of the one at 1.5 s: the list keeps command-line order and is
    // not sorted by time.
    EXPECT_EQ(o.shots[0].file, "b.png");
    EXPECT_DOUBLE_EQ(o.shots[1].time, 1.5);
    EXPECT_DOUBLE_EQ(o.speed, 2.5);
    EXPECT_TRUE(o.ratingAnswerGiven);
    EXPECT_EQ(o.ratingAnswer, engine::RatingAnswer::Rate);
}

class BadWindowOptions : public ::testing::TestWithParam<const char*> {};

TEST_P(BadWindowOptions, AreRefused) {
    player::Options o;
    std::string error;
    EXPECT_FALSE(parse(GetParam(), o, error)) << GetParam();
    // A refusal must also say why.
    EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Window, BadWindowOptions,
                         ::testing::Values("--shot", "--shot 5", "--shot x:a.png", "--shot 5:a.bmp",
                                           "--shot -1:a.png", "--speed", "--speed 0", "--speed -2",
                                           "--speed fast", "--speed 1000"));

}  // namespace
