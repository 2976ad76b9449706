// The scrolling set: panel steps, pieces placed per panel, flips, and the tree sway.
#include <gtest/gtest.h>

#include "story/PanelStrip.h"
#include "tests/support/story_support.h"

namespace {

using namespace testing_frame;

TEST(PanelStripTest, PlacesPiecesPanelByPanel) {
    struct Case {
        const char* name;
        float extra;
        // Negative, so later panels lie further left; in both rows it equals -(1300 + extra) for a
        // width of 1024.
        float step;
        // Expected x of the piece on panels 0, 1 and 2, which is 512 + i * step: in the wide row
        // 512, 512 - 1680 = -1168 and 512 - 3360 = -2848.
        std::vector<float> xs;
    };
    const Case cases[] = {
        {"standard", 0, -1300, {512, -788, -2088}},
        {"wide", 380, -1680, {512, -1168, -2848}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        app::isIphone5 = true;
        FrameFixture* scene = startFixture(h, "MowgliWithFather");
        ASSERT_NE(scene, nullptr);
        story::PanelStrip strip = story::makePanelStrip(scene, 3, c.extra, 1024);
        ASSERT_NE(strip.worldLayer, nullptr);
        EXPECT_EQ(strip.worldLayer->getParent(), scene);
        EXPECT_FLOAT_EQ(strip.step, c.step);
        EXPECT_FLOAT_EQ(story::panelStep(1024, c.extra), c.step);
        auto backgrounds = strip.addToEveryPanel("Common_Panel.png", 512, 384, {1}, 2);
        // Fatal on a mismatch, because the loop below indexes three entries.
        ASSERT_EQ(backgrounds.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(backgrounds[i]->getPositionX(), c.xs[i]);
            EXPECT_FLOAT_EQ(backgrounds[i]->getPositionY(), 384);
            // The list {1} names the panels whose piece is mirrored, so only the middle one is
            // flipped.
            EXPECT_EQ(backgrounds[i]->isFlippedX(), i == 1);
            EXPECT_FLOAT_EQ(backgrounds[i]->getGlobalZOrder(), 2);
            EXPECT_EQ(backgrounds[i]->getParent(), strip.worldLayer);
        }
        // Here the list picks the panels that get a piece, and x counts from that panel's own
        // origin: -1300 + 370 = -930 in the standard row.
        auto cave = strip.addPieces("Common_Panel.png", {1}, 370, 350);
        ASSERT_EQ(cave.size(), 1u);
        EXPECT_FLOAT_EQ(cave[0]->getPositionX(), c.step + 370);
    }
}

TEST(PanelStripTest, SwayRocksAfterItsDelayAndComesBackToRest) {
    Harness h;
    app::isIphone5 = true;
    FrameFixture* scene = startFixture(h, "MowgliWithFather");
    ASSERT_NE(scene, nullptr);
    engine::Sprite* tree = scene->add(engine::Sprite::create("Common_Panel.png"));
    story::Sway(tree, -1, 0.4f);
    // Uses up the 0.4 s delay, during which the rotation must stay exactly 0. The 2 s runs then
    // land on the turning points: -1 at 2.4 s, 1 at 4.4 s and rest at 6.4 s.
    h.run(0.4);
    EXPECT_FLOAT_EQ(tree->getRotation(), 0);
    h.run(2);
    EXPECT_NEAR(tree->getRotation(), -1, 1e-4);
    h.run(2);
    EXPECT_NEAR(tree->getRotation(), 1, 1e-4);
    h.run(2);
    EXPECT_NEAR(tree->getRotation(), 0, 1e-4);
    EXPECT_EQ(tree->getNumberOfRunningActions(), 1u);  // it goes on
}

}  // namespace
