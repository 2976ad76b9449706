// Pictures and drawing: the picture cache and its reports, lazy decoding, and the frame's
// triangles (transform, flip, opacity, draw order, the fade's overlay).
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/engine_support.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

// Draws small scenes through a renderer that keeps what the director hands it, then checks the
// vertices, draw commands and fade levels. The fixture registers two good pictures and a broken
// one, runs an empty stage and attaches the renderer; a test adds sprites, calls drawFrame and
// reads what was captured. Reading and decoding are checked through the harness's counters
// instead.
class CapturingRenderer : public Renderer {
  public:
    // Each frame replaces the vertices and commands of the one before, so a test sees only the
    // last frame drawn; the fade levels pile up, and back() gives the newest.
    void drawFrame(const RenderQueue& queue, float fade) override {
        vertices = queue.vertices();
        commands = queue.commands();
        fades.push_back(fade);
    }
    std::vector<Vertex> vertices;
    std::vector<DrawCommand> commands;
    std::vector<float> fades;
};

class RenderTest : public ::testing::Test {
  protected:
    RenderTest() {
        h.files.addPicture("a.png", 100, 50);
        h.files.addPicture("b.png", 10, 10);
        h.files.add("broken.png", "garbage");
        auto s = Scene::create("Stage");
        // Taken before the move below, which leaves s empty.
        scene = s.get();
        h.director().runWithScene(std::move(s));
        h.director().setRenderer(&renderer);
    }
    EngineHarness h;
    Scene* scene = nullptr;
    CapturingRenderer renderer;
};

TEST_F(RenderTest, PicturesAreReadOnceAndDecodedOnlyWhenDrawn) {
    auto one = Sprite::create("a.png");
    auto two = Sprite::create("a.png");
    EXPECT_EQ(one->getTexture(), two->getTexture());
    EXPECT_EQ(one->getContentSize(), (Size{100, 50}));
    EXPECT_EQ(h.files.readCount("a.png"), 1);
    EXPECT_EQ(h.images.decodes, 0);
    // Asking for the pixels triggers the decode; the size above was known without it.
    ASSERT_NE(one->getTexture()->pixels(), nullptr);
    EXPECT_EQ(h.images.decodes, 1);
}

TEST_F(RenderTest, MissingAndBadPicturesDrawNothingAndAreReportedOnce) {
    auto gone = scene->add(Sprite::create("gone.png"));
    // Each bad name is used twice, so a second report would show up in the exact lists below.
    scene->add(Sprite::create("gone.png"));
    auto broken = scene->add(Sprite::create("broken.png"));
    scene->add(Sprite::create("broken.png"));
    EXPECT_EQ(gone->getTexture(), nullptr);
    EXPECT_EQ(broken->getTexture(), nullptr);
    EXPECT_EQ(gone->getContentSize(), (Size{0, 0}));
    h.director().drawFrame();
    EXPECT_TRUE(renderer.vertices.empty());
    EXPECT_EQ(h.events("asset.missing"), (std::vector<std::string>{"asset.missing \"gone.png\""}));
    EXPECT_EQ(h.events("asset.bad"),
              (std::vector<std::string>{"asset.bad \"broken.png\" \"not a picture\""}));
}

TEST_F(RenderTest, QuadFollowsAnchorScaleFlipAndOpacity) {
    auto layer = scene->add(std::make_shared<Layer>());
    layer->init();
    // Opacity passes down from the layer: 128 * 128 / 255 is about 64, the alpha expected below.
    // The colour is not scaled by it, so red stays 10.
    layer->setOpacity(128);
    auto sprite = layer->add(Sprite::create("a.png"));
    sprite->setPosition(200, 100);
    sprite->setScale(-2, 1);  // mirrored by a negative scale
    sprite->setFlippedX(true);
    sprite->setOpacity(128);
    sprite->setColor({10, 20, 30});
    h.director().drawFrame();
    ASSERT_EQ(renderer.vertices.size(), 4u);
    const Vertex& bl = renderer.vertices[0];
    const Vertex& br = renderer.vertices[1];
    // Local (0, 0) lands at 200 - (-2) * 50 = 300; local (100, 0) at 100.
    EXPECT_FLOAT_EQ(bl.x, 300);
    // The sprite is anchored at its middle: 100 - 50 / 2 = 75.
    EXPECT_FLOAT_EQ(bl.y, 75);
    EXPECT_FLOAT_EQ(br.x, 100);
    // Flipped: the left corner takes the right edge of the picture.
    EXPECT_FLOAT_EQ(bl.u, 1);
    EXPECT_FLOAT_EQ(br.u, 0);
    EXPECT_EQ(bl.a, 64);  // 128 of 128
    EXPECT_EQ(bl.r, 10);
}

TEST_F(RenderTest, DrawOrderIsGlobalZThenTreeOrder) {
    auto a = scene->add(Sprite::create("a.png"), 5);
    auto b = scene->add(Sprite::create("b.png"), 1);
    auto c = scene->add(Sprite::create("b.png"), 9);
    a->setPosition(1000, 0);
    // Global z outranks local z: c has the highest local z, 9, yet is drawn first.
    c->setGlobalZOrder(-1);
    h.director().drawFrame();
    ASSERT_EQ(renderer.vertices.size(), 12u);
    // c first (lowest global z), then b (local z 1), then a.
    EXPECT_EQ(renderer.commands.size(), 2u);  // c and b share a picture: one command
    // With four vertices a quad, index 8 starts the third one. Only a stands far to the right, its
    // left edge at 1000 - 50 = 950.
    EXPECT_GT(renderer.vertices[8].x, 900);
    b->setVisible(false);
    h.director().drawFrame();
    EXPECT_EQ(renderer.vertices.size(), 8u);
}

TEST_F(RenderTest, FadeDrawsOutgoingThenIncomingWithTheBlackOverlay) {
    scene->add(Sprite::create("a.png"));
    h.director().registry().add("Next", [] {
        auto s = Scene::create("Next");
        s->addChild(Sprite::create("b.png"));
        s->addChild(Sprite::create("b.png"));
        return s;
    });
    // The overlay darkens in the first half of the second and clears in the other, so 0.25 and
    // 0.75 both give 0.5. The vertex count tells the screens apart: one sprite makes 4, two make
    // 8.
    h.director().replaceScene("Next", 1.0f);
    h.run(0.25);
    h.director().drawFrame();
    EXPECT_EQ(renderer.vertices.size(), 4u);  // the outgoing screen
    EXPECT_NEAR(renderer.fades.back(), 0.5f, 1e-4);
    h.run(0.5);
    h.director().drawFrame();
    EXPECT_EQ(renderer.vertices.size(), 8u);  // the incoming screen
    EXPECT_NEAR(renderer.fades.back(), 0.5f, 1e-4);
    h.run(0.25);
    h.director().drawFrame();
    EXPECT_EQ(renderer.fades.back(), 0.0f);
}

TEST(RenderWithout, NoRendererBuildsNothingAndDecodesNothing) {
    EngineHarness h;
    h.files.addPicture("a.png", 4, 4);
    auto s = Scene::create("Stage");
    s->addChild(Sprite::create("a.png"));
    // No setRenderer call comes before drawFrame, which is why this test stays off the fixture.
    h.director().runWithScene(s);
    h.director().drawFrame();
    EXPECT_EQ(h.images.decodes, 0);
}

}  // namespace
