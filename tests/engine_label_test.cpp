// Labels: UTF-8 lengths, letters per character, layout with the font's metrics, and what a new
// text or new dimensions keep.
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Utf8.h"
#include "tests/support/engine_support.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

class LabelTest : public ::testing::Test {
  protected:
    LabelTest() {
        h.files.add("Font.ttf", "font");
        auto s = Scene::create("Stage");
        scene = s.get();
        h.director().runWithScene(std::move(s));
    }
    // The fake font: 20 per letter, 12 per space, line height 67.
    Label* make(const std::string& text, Size dims = {0, 0}) {
        auto label = scene->add(Label::create(text, "Font.ttf", 55, dims, TextHAlign::Left));
        label->setLineSpacing(5);
        return label;
    }
    EngineHarness h;
    Scene* scene = nullptr;
};

TEST(Utf8, LengthsCountCodePoints) {
    struct Case {
        const char* text;
        size_t length;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"it\u2019s", 4},   // right single quotation mark: one character
        {"wait\u2026", 5},  // ellipsis: one character
        {"caf\u00e9", 4},
        {"\U0001F600!", 2},  // four-byte sequence
        {"a\xff"
         "b",
         3},              // a stray byte is one replacement character
        {"\xe2\x80", 2},  // a cut sequence: one replacement per byte
        {"\xc0\xaf", 2},  // an overlong form is not a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUtf8(c.text).size(), c.length) << c.text;
    }
    EXPECT_EQ(encodeUtf8(decodeUtf8("it\u2019s \U0001F600")), "it\u2019s \U0001F600");
}

TEST_F(LabelTest, OneLetterPerCharacterAndNoneForSpacesAndLineBreaks) {
    h.fonts.metrics.missing = {U'#'};
    Label* label = make("ab c\nd#\u2019");
    EXPECT_EQ(label->getStringLength(), 8);
    const bool present[] = {true, true, false, true, false, true, false, true};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(label->getLetter(i) != nullptr, present[i]) << i;
    EXPECT_EQ(label->getLetter(-1), nullptr);
    EXPECT_EQ(label->getLetter(8), nullptr);
    EXPECT_EQ(label->getLineCount(), 2);
}

TEST_F(LabelTest, WordWrapKeepsEachLineOnOneYAndLinesOnePitchApart) {
    // Box 140 wide: "aaaa bbbb" is 20*4 + 12 + 20*4 = 172, so "bbbb" wraps; "bbbb cc" (132) fits.
    Label* label = make("aaaa bbbb cc", {140, 400});
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_FLOAT_EQ(label->getLinePitch(), 72);
    const float first = label->getLetter(0)->getPositionY();
    for (int i : {1, 2, 3}) EXPECT_EQ(label->getLetter(i)->getPositionY(), first);
    for (int i : {5, 6, 7, 8, 10, 11})
        EXPECT_FLOAT_EQ(label->getLetter(i)->getPositionY(), first - 72) << i;
    // Top alignment: the first line's cell starts at the top of the 400 high box.
    EXPECT_FLOAT_EQ(first, 400 - 67 / 2.0f);
    // Left aligned: the second line starts at x 0 again (glyph centre = bearing 2 + 16 / 2).
    EXPECT_FLOAT_EQ(label->getLetter(5)->getPositionX(), 10);
}

// A label drawn over a picture (the narration over its panel) draws its letters there too.
TEST_F(LabelTest, LettersDrawAtTheLabelsGlobalZOrder) {
    Label* label = make("");
    label->setGlobalZOrder(5);
    label->setString("ab c");
    for (int i : {0, 1, 3}) {
        ASSERT_NE(label->getLetter(i), nullptr) << i;
        EXPECT_FLOAT_EQ(label->getLetter(i)->getGlobalZOrder(), 5) << i;
    }
}

TEST_F(LabelTest, LinesBelowTheBoxAreLaidOutNotClipped) {
    Label* label = make("aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa aaaaa", {110, 100});
    EXPECT_EQ(label->getLineCount(), 7);
    EXPECT_NE(label->getLetter(40), nullptr);
    EXPECT_LT(label->getLetter(40)->getPositionY(), 0);
}

TEST_F(LabelTest, CentredLinesShareTheBox) {
    auto label = scene->add(Label::create("ab", "Font.ttf", 55, {200, 100}, TextHAlign::Center));
    // Two letters are 40 wide: they start at (200 - 40) / 2 = 80.
    EXPECT_FLOAT_EQ(label->getLetter(0)->getPositionX(), 80 + 10);
    EXPECT_FLOAT_EQ(label->getLetter(1)->getPositionX(), 100 + 10);
}

TEST_F(LabelTest, NewTextKeepsLowerLettersWithTheirActionsAndColours) {
    Label* label = make("Hello world");
    Sprite* kept = label->getLetter(1);
    kept->setColor({255, 114, 0});
    int keptSteps = 0, droppedSteps = 0;
    kept->runAction(act::sequence({act::wait(0.5), act::call([&] { ++keptSteps; })}));
    label->getLetter(8)->runAction(
        act::sequence({act::wait(0.5), act::call([&] { ++droppedSteps; })}));
    kept->setPosition(kept->getPositionX(), 999);  // a scroll, undone by the new layout

    label->setString("Hi there");
    EXPECT_EQ(label->getStringLength(), 8);
    EXPECT_EQ(label->getLetter(1), kept);
    EXPECT_EQ(kept->getColor(), (Color3B{255, 114, 0}));
    EXPECT_NE(kept->getPositionY(), 999);
    label->setString("Hi");
    EXPECT_EQ(label->getLetter(1), kept);
    h.step(40);
    EXPECT_EQ(keptSteps, 1);
    EXPECT_EQ(droppedSteps, 0);

    label->setTextColor({250, 225, 149, 255});
    EXPECT_EQ(kept->getColor(), (Color3B{250, 225, 149}));
}

TEST_F(LabelTest, KeptIndexThatBecomesASpaceKeepsItsStepsButIsAbsent) {
    Label* label = make("abc");
    int steps = 0;
    label->getLetter(1)->runAction(act::sequence({act::wait(0.2), act::call([&] { ++steps; })}));
    label->setString("a c");
    EXPECT_EQ(label->getLetter(1), nullptr);
    h.step(15);
    EXPECT_EQ(steps, 1);
    label->setString("");
    EXPECT_EQ(label->getStringLength(), 0);
    EXPECT_TRUE(label->getChildren().empty());
}

TEST_F(LabelTest, SameDimensionsChangeNothingNewWidthRewrapsKeepingState) {
    Label* label = make("aaaa bbbb", {200, 400});
    Sprite* b = label->getLetter(5);
    const float scrolledY = b->getPositionY() + 72;
    b->setPositionY(scrolledY);
    b->setVisible(false);
    b->setColor({1, 2, 3});
    label->setDimensions(200, 400);
    label->setPosition(label->getPosition());
    EXPECT_EQ(b->getPositionY(), scrolledY);

    label->setDimensions(100, 400);
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_EQ(label->getLetter(5), b);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(b->getColor(), (Color3B{1, 2, 3}));
    EXPECT_FLOAT_EQ(b->getPositionY(), label->getLetter(0)->getPositionY() - 72);
}

TEST_F(LabelTest, MissingFontHasNoLettersAndIsReportedOnce) {
    auto a = scene->add(Label::create("it\u2019s", "Gone.ttf", 30));
    auto b = scene->add(Label::create("x", "Gone.ttf", 30));
    EXPECT_EQ(a->getStringLength(), 4);
    EXPECT_EQ(a->getLetter(0), nullptr);
    EXPECT_EQ(b->getLetter(0), nullptr);
    EXPECT_EQ(h.events("asset.missing"), (std::vector<std::string>{"asset.missing \"Gone.ttf\""}));
}

TEST_F(LabelTest, UnloadableFontIsReportedAsBadOnce) {
    h.files.add("Bad.ttf", "bad");
    auto a = scene->add(Label::create("x", "Bad.ttf", 30));
    scene->add(Label::create("y", "Bad.ttf", 30));
    EXPECT_EQ(a->getLetter(0), nullptr);
    EXPECT_EQ(h.events("asset.bad"),
              (std::vector<std::string>{"asset.bad \"Bad.ttf\" \"not a font\""}));
    EXPECT_EQ(h.fonts.loads, 1);
}

TEST_F(LabelTest, GlyphAtlasGrowsAndKeepsEveryLetterInside) {
    // 2,000 different characters of 16 x 40 do not fit the first atlas.
    std::u32string text;
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 2000; ++cp) text.push_back(cp);
    Label* label = make(encodeUtf8(text));
    auto atlas = label->getLetter(0)->getTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_GT(atlas->height, 256);
    EXPECT_EQ(atlas->image.height, atlas->height);
    EXPECT_EQ(label->getLetter(1999)->getTexture(), atlas);
    const engine::Image* pixels = atlas->pixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->rgba.size(), static_cast<size_t>(pixels->width) * pixels->height * 4);
}

}  // namespace
