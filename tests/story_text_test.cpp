// The narration letter effect: highlight pace, scrolls at line changes, the end check, and the
// overlap of a new line with the steps of the previous one.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/story_support.h"

namespace {

using namespace testing_frame;

constexpr engine::Color3B kNormal{250, 225, 149};
constexpr engine::Color3B kOrange{255, 114, 0};

// Frames (of 1/60 s, after the call) until an action step due `t` seconds after it runs.
long framesUntil(double t) {
    return static_cast<long>(std::ceil(t * 60 - 1e-6));
}

class TextEffectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app::isIphone5 = true;
        app::i5Width = 130;
        scene = startFixture(h, "MowgliWithFather");
        ASSERT_NE(scene, nullptr);
        h.step();
    }
    engine::Label& label() { return *scene->narrationLabel; }
    // Index of the last letter on the label's first line, found from the laid-out positions.
    int lastOnFirstLine() {
        int last = -1;
        float firstY = 0;
        for (int i = 0; i < label().getStringLength(); ++i) {
            engine::Sprite* l = label().getLetter(i);
            if (!l) continue;
            if (last < 0) firstY = l->getPositionY();
            if (std::fabs(l->getPositionY() - firstY) > 1) break;
            last = i;
        }
        return last;
    }
    // Steps frame by frame and returns the frame (counted from now) of the first trace line
    // with `event`, or -1 within `limit` frames.
    long framesToEvent(const std::string& event, long limit) {
        const size_t before = h.count(event);
        for (long f = 1; f <= limit; ++f) {
            h.step();
            if (h.count(event) > before) return f;
        }
        return -1;
    }

    Harness h;
    FrameFixture* scene = nullptr;
};

TEST_F(TextEffectTest, EmptyTextShowsThePanelAndNeverClears) {
    scene->TextShow("");
    EXPECT_EQ(h.events("text.show").back().substr(h.events("text.show").back().find("text.show")),
              "text.show 0 0.085 \"\"");
    h.run(3);
    EXPECT_TRUE(scene->textPanel->isVisible());
    EXPECT_EQ(h.count("text.clear"), 0u);
}

TEST_F(TextEffectTest, OneLineIsClearedAfterTheLastLetterAndTheEndGap) {
    const std::string text = "The night was dark.";  // 19 characters, one line
    scene->narratorPortrait->setVisible(true);
    scene->TextShow(text);
    EXPECT_TRUE(scene->textPanel->isVisible());
    EXPECT_EQ(label().getLineCount(), 1);
    const long expected = framesUntil(18 * 0.085 + 0.5);
    EXPECT_EQ(framesToEvent("text.clear", expected + 10), expected);
    EXPECT_EQ(h.count("text.scroll"), 0u);
    EXPECT_FALSE(scene->textPanel->isVisible());
    EXPECT_FALSE(scene->narratorPortrait->isVisible());
    EXPECT_EQ(label().getString(), "");
}

TEST_F(TextEffectTest, TrailingSpaceLeavesTheLineShown) {
    scene->TextShow("The night was dark. ");
    h.run(5);
    EXPECT_EQ(h.count("text.clear"), 0u);
    EXPECT_TRUE(scene->textPanel->isVisible());
    EXPECT_EQ(label().getString(), "The night was dark. ");
}

// Line changes at a space, at a double space and at a space before a line break: the line read
// scrolls away when the highlight reaches its last letter, once, and nothing else scrolls.
TEST_F(TextEffectTest, ScrollsWhenTheHighlightReachesTheLastLetterOfALine) {
    const std::string cases[] = {
        "abcdefghij abcdefghij abcdefghij abcdefghij klmno",
        "abcdefghij abcdefghij abcdefghij  klmnopqrst uvwxyz",
        "abcdefghij abcdefghij \nklmnopqrst",
        "abcdefghij abcdefghij  \nklmnopqrst",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        scene->TextShow(text);
        ASSERT_EQ(label().getLineCount(), 2);
        const int last = lastOnFirstLine();
        ASSERT_GT(last, 0);
        const float secondLineY =
            label().getLetter(static_cast<int>(text.size()) - 1)->getPositionY();
        const size_t scrolls = h.count("text.scroll");
        EXPECT_EQ(framesToEvent("text.scroll", 600), framesUntil(last * 0.085));
        EXPECT_FALSE(label().getLetter(last)->isVisible());
        EXPECT_FLOAT_EQ(label().getLetter(static_cast<int>(text.size()) - 1)->getPositionY(),
                        secondLineY + 72);
        h.run(6);
        EXPECT_EQ(h.count("text.scroll"), scrolls + 1);
        EXPECT_EQ(label().getString(), "");
    }
}

TEST_F(TextEffectTest, A137CharacterLineEndsAt136PacesAndClearsHalfASecondLater) {
    std::string text;
    while (text.size() < 136) text += text.size() % 11 == 10 ? ' ' : 'a';
    text += "z";
    ASSERT_EQ(text.size(), 137u);
    scene->TextShow(text);
    EXPECT_NE(h.lines.back().find("text.show 137 0.085 \""), std::string::npos);
    const int lines = label().getLineCount();
    ASSERT_GT(lines, 1);
    engine::Sprite* lastLetter = label().getLetter(136);
    ASSERT_NE(lastLetter, nullptr);

    const long highlight = framesUntil(136 * 0.085);
    for (long f = 1; f < highlight; ++f) h.step();
    EXPECT_EQ(lastLetter->getColor(), kNormal);
    h.step();
    EXPECT_EQ(lastLetter->getColor(), kOrange);
    EXPECT_EQ(h.count("text.scroll"), static_cast<size_t>(lines - 1));

    const long clear = framesUntil(136 * 0.085 + 0.5);
    EXPECT_EQ(framesToEvent("text.clear", 100) + highlight, clear);
    EXPECT_FALSE(scene->textPanel->isVisible());
}

// A new, longer line started while the previous one runs: the old end check finds a longer
// text and leaves it; only the new line's own last letter clears it.
TEST_F(TextEffectTest, AnOverlappingLongerLineIsNotClearedByTheOldEndCheck) {
    const std::string first(40, 'a');
    std::string second;
    while (second.size() < 79) second += second.size() % 9 == 8 ? ' ' : 'b';
    second += "c";
    scene->TextShow(first);
    h.run(1);
    const size_t clears = h.count("text.clear");
    scene->TextShow(second);
    const long expected = framesUntil(79 * 0.085 + 0.5);
    EXPECT_EQ(framesToEvent("text.clear", expected + 10), expected);
    EXPECT_EQ(h.count("text.clear"), clears + 1);
}

// Steps left over from a longer line run on a shorter one: looked up when they run, they skip
// letters that are gone or have no glyph, and never scroll past the text.
TEST_F(TextEffectTest, StepsOfALongerLineRunSafelyOnAShorterOne) {
    std::string first;
    while (first.size() < 99) first += first.size() % 7 == 6 ? ' ' : 'a';
    first += "b";
    scene->TextShow(first);
    h.run(2);
    scene->TextShow("a  b \n c");
    h.run(12);
    EXPECT_EQ(label().getString(), "");
}

TEST_F(TextEffectTest, LettersLightUpInTurnAtTheScenePace) {
    scene->TextShow("abc def");
    engine::Sprite* a = label().getLetter(0);
    engine::Sprite* d = label().getLetter(4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(label().getLetter(3), nullptr);  // the space has no letter
    h.step();
    EXPECT_EQ(a->getColor(), kOrange);
    EXPECT_EQ(d->getColor(), kNormal);
    for (long f = 1; f < framesUntil(4 * 0.085); ++f) h.step();
    EXPECT_EQ(d->getColor(), kOrange);
    EXPECT_EQ(a->getColor(), kOrange);  // read letters stay orange
}

}  // namespace
