// Start-up: the log lines, the screen profile table, the globals it settles, the first screen,
// the screen fit, and background and foreground.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "app/Log.h"
#include "app/StoryApplication.h"
#include "tests/support/story_support.h"

namespace {

using namespace testing_frame;

// The log lines of the trace, as "<tag>|<msg>" without the quotes.
std::vector<std::string> logLines(const Harness& h) {
    // For the fields "main" "hello", mid is 5, the closing quote of the tag. The tag is the 4
    // characters from 1, and the message starts at mid + 3 = 8 with 14 - 5 - 4 = 5 characters; the
    // 4 stands for the three separator characters and the final quote.
    std::vector<std::string> out;
    for (const std::string& l : h.events("log")) {
        std::string f = Harness::fieldsOf(l);
        // "\"tag\" \"msg\""
        size_t mid = f.find("\" \"");
        out.push_back(f.substr(1, mid - 1) + "|" + f.substr(mid + 3, f.size() - mid - 4));
    }
    return out;
}

// One frame size and what start-up must make of it. An unlisted size has no class line but still
// gets a settle line, and wide decides both profile flags, which are opposites.
struct ProfileCase {
    float width, height;
    const char* classLine;  // "" when the size is not listed
    const char* settleLine;
    bool wide;
    float inset;
};

class StartUpProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(StartUpProfileTest, LogsTheSizeClassifiesAndSettlesTheProfile) {
    const ProfileCase& c = GetParam();
    Harness h(false);
    registerStubs(h.director->registry());
    // The frame size and the first screen are both set before launchFinished, which classifies the
    // size and opens the screen.
    h.director->setFrameSize(c.width, c.height);
    app::StoryApplication& application = app::StoryApplication::start();
    application.setFirstScreen("LevelScreen");
    EXPECT_TRUE(application.launchFinished());

    // The whole log is compared, so an extra line, a lost one or a changed order fails. For
    // 1024x768 the settle line follows straight after the two size lines.
    std::vector<std::string> expected = {
        "main|native start: creating StoryApplication",
        "ferndrift|" + app::formatFloat("Size width - %f", c.width),
        "ferndrift|" + app::formatFloat("Size height - %f", c.height),
    };
    if (*c.classLine) expected.push_back(std::string("ferndrift|") + c.classLine);
    expected.push_back(std::string("ferndrift|") + c.settleLine);
    EXPECT_EQ(logLines(h), expected);

    EXPECT_EQ(app::isIphoneXS, c.wide);
    EXPECT_EQ(app::isIphone5, !c.wide);
    EXPECT_FLOAT_EQ(app::i5Width, c.inset);
    // The visible size is the same for every frame size in the table; only the flags and the inset
    // vary with the profile.
    EXPECT_EQ(h.director->getVisibleSize(), (engine::Size{1024, 768}));
    EXPECT_NEAR(h.director->getAnimationInterval(), 1.0 / 60, 1e-7);
    EXPECT_EQ(h.count("rating.init"), 1u);
    ASSERT_NE(h.director->getRunningScene(), nullptr);
    EXPECT_EQ(h.director->getRunningScene()->getClassName(), "LevelScreen");
    // The application is a global instance, so it is taken down here rather than left for the next
    // test to find.
    app::StoryApplication::shutdown();
}

// Sizes are matched as exact pairs, not by range or shape: 1136x640 is listed, but its portrait
// form 640x1136 is not, and neither is the larger 2560x1440. Unlisted sizes settle on the standard
// profile with inset 130.
const ProfileCase kProfiles[] = {
    {2280, 1080, "Iphone XS..", "XS...1", true, 220},
    {1136, 640, "Iphone 5..", "XS...2", false, 130},
    {2560, 1440, "", "XS...2", false, 130},
    {640, 1136, "", "XS...2", false, 130},
    {1334, 750, "Iphone 5..", "XS...2", false, 130},
    {2208, 1242, "Iphone 5..", "XS...2", false, 130},
    {2436, 1125, "Iphone XS..", "XS...1", true, 220},
    {1520, 720, "Iphone XS..", "XS...1", true, 220},
    {1024, 768, "", "XS...2", false, 130},
    {1080, 2280, "", "XS...2", false, 130},
};

// Names each case by its size, such as 2280x1080, since test names may hold only letters, digits
// and underscores and must be unique. The casts drop fractions, so two sizes that differ only
// after the point would clash.
INSTANTIATE_TEST_SUITE_P(Sizes, StartUpProfileTest, ::testing::ValuesIn(kProfiles),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

TEST(StartUpTest, SizeLinesUsePrintfFloatFormatting) {
    EXPECT_EQ(app::formatFloat("Size width - %f", 2280), "Size width - 2280.000000");
    EXPECT_EQ(app::formatFloat("Size height - %f", 640), "Size height - 640.000000");
}

TEST(StartUpTest, ProfileTableComparesExactly) {
    using app::FrameClass;
    struct Case {
        float w, h;
        FrameClass expected;
    };
    // The near misses show that nothing is rounded: 2279.999 by 1080 is None although 2280 by 1080
    // is Wide. Width and height are not interchangeable either, as 1920x1080 against 1080x1920
    // shows.
    const Case cases[] = {
        {1136, 640, FrameClass::Standard},   {1334, 750, FrameClass::Standard},
        {2208, 1242, FrameClass::Standard},  {2436, 1125, FrameClass::Wide},
        {1792, 828, FrameClass::Wide},       {2688, 1242, FrameClass::Wide},
        {2340, 1080, FrameClass::Wide},      {2261, 1080, FrameClass::Wide},
        {1920, 1080, FrameClass::Wide},      {2280, 1080, FrameClass::Wide},
        {1520, 720, FrameClass::Wide},       {1136.5f, 640, FrameClass::None},
        {2279.999f, 1080, FrameClass::None}, {640, 1136, FrameClass::None},
        {1080, 1920, FrameClass::None},      {0, 0, FrameClass::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::classifyFrame(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
}

TEST(StartUpTest, ContextAttributesAreTheAgreedOnes) {
    app::ContextAttributes a = app::StoryApplication().contextAttributes();
    EXPECT_EQ(a.red + a.green + a.blue + a.alpha, 32);
    EXPECT_EQ(a.depth, 24);
    EXPECT_EQ(a.stencil, 8);
    EXPECT_EQ(a.multisampling, 0);
}

// A name set on the first application does not carry over: the second one is back at the default,
// MainScreen. The first pointer is not used after the second start, which replaces what it points
// to.
TEST(StartUpTest, StartingAgainReplacesTheApplication) {
    Harness h(false);
    app::StoryApplication* first = &app::StoryApplication::start();
    first->setFirstScreen("Something");
    app::StoryApplication* second = &app::StoryApplication::start();
    EXPECT_EQ(app::StoryApplication::instance(), second);
    EXPECT_EQ(second->firstScreen(), "MainScreen");
    app::StoryApplication::shutdown();
    EXPECT_EQ(app::StoryApplication::instance(), nullptr);
}

// Screen fit: the layer squeezes about its centre; on the wide profile the backgrounds stretch.
TEST(ScreenFitTest, SqueezesTheLayerAndStretchesBackgroundsOnWide) {
    struct Case {
        const char* name;
        bool standard, wide;
        float layerScale, backgroundScale;
    };
    // On wide, a background's own 1.3 multiplies with the layer's 0.7, so it ends up at 0.91 of
    // its width on screen.
    const Case cases[] = {
        {"standard", true, false, 0.8f, 1.0f},
        {"wide", false, true, 0.7f, 1.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // No launch runs in this test, so the two flags and the inset are set by hand, and they
        // have to agree with each other as a launch would leave them.
        app::isIphone5 = c.standard;
        app::isIphoneXS = c.wide;
        app::i5Width = c.wide ? 220 : 130;
        FrameFixture* scene = startFixture(h, "MowgliWithFather");
        ASSERT_NE(scene, nullptr);
        auto bg = engine::Sprite::create("Common_Panel.png");
        engine::Sprite* background = scene->add(std::move(bg));
        scene->finishSetup({background});
        EXPECT_FLOAT_EQ(scene->getScaleX(), c.layerScale);
        EXPECT_FLOAT_EQ(scene->getScaleY(), 1.0f);
        EXPECT_FLOAT_EQ(background->getScaleX(), c.backgroundScale);
        // The squeeze is about x 512: the centre stays, the edges move in.
        EXPECT_NEAR(scene->convertToWorldSpace({512, 0}).x, 512, 1e-3);
        // The left edge lands at 512 - 409.6 = 102.4 on standard and at 512 - 358.4 = 153.6 on
        // wide.
        EXPECT_NEAR(scene->convertToWorldSpace({0, 0}).x, 512 - 512 * c.layerScale, 1e-3);
    }
}

TEST(BackgroundTest, BackgroundStopsTheScreensClockWithoutAudioCalls) {
    Harness h;
    app::isIphone5 = true;
    FrameFixture* scene = startFixture(h, "MowgliMeetKaa");
    ASSERT_NE(scene, nullptr);
    app::StoryApplication& application = app::StoryApplication::start();
    bool fired = false;
    // The 0.5 s wait gets 0.25 s before the background, nothing from the 1 s spent there, then 0.2
    // s (0.45 in all, not yet fired) and 0.1 s (0.55, fired). If background time counted, it would
    // fire too early.
    scene->carrier->runAction(engine::act::sequence(
        {engine::act::wait(0.5), engine::act::call([&fired] { fired = true; })}));
    h.run(0.25);
    const size_t mark = h.lines.size();
    application.enteredBackground();
    EXPECT_FALSE(h.director->isAnimating());
    h.run(1);  // frames asked for while in the background do nothing
    EXPECT_FALSE(fired);
    application.enteringForeground();
    EXPECT_TRUE(h.director->isAnimating());
    h.run(0.2);
    EXPECT_FALSE(fired);
    h.run(0.1);
    EXPECT_TRUE(fired);
    std::vector<std::string> events;
    // Takes every event since the mark without a filter, so a music or effect call made on the way
    // out or back would break the comparison.
    for (const std::string& l : h.since(mark)) events.push_back(Harness::eventOf(l));
    const std::vector<std::string> expected = {"app.background", "app.foreground"};
    EXPECT_EQ(events, expected);
    app::StoryApplication::shutdown();
}

}  // namespace
