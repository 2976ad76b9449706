// The scene graph drawn by the GL renderer: where anchor, rotation, negative scale and flip put
// the pixels, global z-order over scene order, opacity, and the fade between two screens.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/engine_support.h"
#include "tests/support/render_gl_support.h"

using rendertest::near;
using rendertest::pixel;

namespace {

constexpr std::array<int, 3> kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlack{0, 0, 0};

class SceneDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        h.files.add("half.png", "HALF 100 50");
        h.files.add("white.png", "IMG 100 100");
        scene = engine::Scene::create("Fixture");
        h.director().runWithScene(scene);
        h.step();
        gl = rendertest::makeGl(1024, 768, 1024, 768);
    }
    // Design point (x, y up) of the drawn frame.
    std::array<int, 4> at(float x, float y) {
        return pixel(frame, static_cast<int>(x), static_cast<int>(768 - y));
    }
    void draw() {
        h.director().setRenderer(gl.renderer.get());
        h.director().drawFrame();
        h.director().setRenderer(nullptr);
        ASSERT_TRUE(gl.renderer->readPixels(frame));
    }
    engine::Sprite* add(const std::string& file, float x, float y) {
        auto s = engine::Sprite::create(file);
        s->setPosition(x, y);
        return scene->add(std::move(s));
    }

    testsupport::EngineHarness h;
    std::shared_ptr<engine::Scene> scene;
    rendertest::Gl gl;
    engine::Image frame;
};

TEST_F(SceneDrawing, AnchorPlacesThePictureAroundThePosition) {
    REQUIRE_GL(gl);
    add("half.png", 200, 300)->setAnchorPoint({0, 0});  // x 200..300, y 300..350
    add("half.png", 700, 300)->setAnchorPoint({1, 1});  // x 600..700, y 250..300
    draw();
    EXPECT_TRUE(near(at(205, 305), kRed));
    EXPECT_TRUE(near(at(295, 345), kBlue));
    EXPECT_TRUE(near(at(195, 305), kBlack));
    EXPECT_TRUE(near(at(205, 355), kBlack));
    EXPECT_TRUE(near(at(605, 255), kRed));
    EXPECT_TRUE(near(at(695, 295), kBlue));
    EXPECT_TRUE(near(at(705, 295), kBlack));
    EXPECT_TRUE(near(at(695, 305), kBlack));
}

TEST_F(SceneDrawing, RotationIsClockwiseAboutTheAnchor) {
    REQUIRE_GL(gl);
    // 100 x 50 about its centre, 90 degrees clockwise: 50 wide, 100 tall, the left (red) half up.
    add("half.png", 512, 384)->setRotation(90);
    draw();
    EXPECT_TRUE(near(at(512, 384 + 40), kRed));
    EXPECT_TRUE(near(at(512, 384 - 40), kBlue));
    EXPECT_TRUE(near(at(512 + 20, 384 + 40), kRed));
    EXPECT_TRUE(near(at(512 + 30, 384 + 40), kBlack));
    EXPECT_TRUE(near(at(512 - 60, 384), kBlack));
}

struct MirrorCase {
    const char* name;
    float scaleX;
    bool flip;
    bool redOnLeft;
};

class Mirroring : public SceneDrawing, public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(Mirroring, NegativeScaleAndFlipMirrorThePicture) {
    REQUIRE_GL(gl);
    const MirrorCase& c = GetParam();
    engine::Sprite* s = add("half.png", 512, 384);
    s->setScaleX(c.scaleX);
    s->setFlippedX(c.flip);
    draw();
    const float w = std::abs(c.scaleX) * 50;  // half the drawn width
    EXPECT_TRUE(near(at(512 - w + 3, 384), c.redOnLeft ? kRed : kBlue)) << c.name;
    EXPECT_TRUE(near(at(512 + w - 3, 384), c.redOnLeft ? kBlue : kRed)) << c.name;
    EXPECT_TRUE(near(at(512 + w + 3, 384), kBlack)) << c.name;
}

void PrintTo(const MirrorCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Render, Mirroring,
                         ::testing::Values(MirrorCase{"plain", 1, false, true},
                                           MirrorCase{"negative", -1, false, false},
                                           MirrorCase{"flipped", 1, true, false},
                                           MirrorCase{"both", -1, true, true},
                                           MirrorCase{"negative_wide", -2, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDrawing, GlobalZOrderBeatsSceneOrder) {
    REQUIRE_GL(gl);
    engine::Sprite* first = add("white.png", 500, 400);
    first->setColor({255, 0, 0});
    engine::Sprite* second = add("white.png", 520, 400);  // later: on top in scene order
    second->setColor({0, 0, 255});
    draw();
    EXPECT_TRUE(near(at(510, 400), kBlue));
    first->setGlobalZOrder(1);
    draw();
    EXPECT_TRUE(near(at(510, 400), kRed));
    // A lower local z-order only reorders siblings: it does not beat the global order.
    first->setLocalZOrder(-5);
    draw();
    EXPECT_TRUE(near(at(510, 400), kRed));
    first->setGlobalZOrder(0);
    second->setLocalZOrder(-10);
    draw();
    EXPECT_TRUE(near(at(510, 400), kRed));
}

TEST_F(SceneDrawing, OpacityBlendsOverWhatIsBelow) {
    REQUIRE_GL(gl);
    add("white.png", 500, 400)->setColor({0, 0, 255});
    engine::Sprite* top = add("white.png", 500, 400);
    top->setColor({255, 0, 0});
    top->setOpacity(64);
    draw();
    const double a = 64 / 255.0;
    EXPECT_TRUE(near(at(500, 400),
                     {static_cast<int>(255 * a + 0.5), 0, static_cast<int>(255 * (1 - a) + 0.5)}));
    top->setVisible(false);
    draw();
    EXPECT_TRUE(near(at(500, 400), kBlue));
}

TEST_F(SceneDrawing, AMissingOrBrokenPictureDrawsNothing) {
    REQUIRE_GL(gl);
    h.files.add("broken.png", "not a picture at all");
    add("missing.png", 500, 400);
    add("broken.png", 500, 400);
    draw();
    draw();
    EXPECT_TRUE(near(at(500, 400), kBlack));
    EXPECT_EQ(h.events("asset.missing").size(), 1u);
    EXPECT_EQ(h.events("asset.bad").size(), 1u);
}

}  // namespace

namespace {

// A clip rectangle on a node cuts its whole subtree, through the node's transform, met with the
// clips above it; what is drawn after it (even of lower global z) is not cut. The scissor box
// scales with the frame: the same design pixels are cut at half the frame size.
TEST_F(SceneDrawing, AClipRectangleCutsTheSubtreeOnly) {
    REQUIRE_GL(gl);
    auto holder = engine::Node::create();
    holder->setPosition(300, 200);
    holder->setScale(2);
    holder->setClipRect({{0, 0}, {50, 40}});  // design x 300..400, y 200..280
    engine::Node* clipped = scene->add(std::move(holder));
    auto big = engine::Sprite::create("white.png");  // design x 250..450, y 140..340
    big->setPosition(25, 20);
    big->setColor({255, 0, 0});
    big->setGlobalZOrder(2);  // drawn after the sprite below, and still cut
    clipped->add(std::move(big));
    auto inner = engine::Sprite::create("white.png");
    inner->setPosition(50, 20);  // design x 300..500: its own clip reaches past the outer one
    inner->setScale(0.5f);
    inner->setColor({0, 0, 255});
    inner->setClipRect({{25, 0}, {100, 100}});  // design x 375..475 before the outer clip
    inner->setGlobalZOrder(3);
    clipped->add(std::move(inner));
    add("white.png", 700, 240)->setGlobalZOrder(1);  // not clipped: design x 650..750
    for (const auto& [frameW, frameH] : {std::pair{1024, 768}, std::pair{512, 384}}) {
        SCOPED_TRACE(frameW);
        if (frameW != 1024) {
            gl = {};
            gl = rendertest::makeGl(frameW, frameH, 1024, 768);
            REQUIRE_GL(gl);
        }
        draw();
        const float k = frameW / 1024.0f;
        const auto design = [&](float x, float y) {
            return pixel(frame, static_cast<int>(x * k), static_cast<int>((768 - y) * k));
        };
        EXPECT_TRUE(near(design(310, 210), kRed));
        EXPECT_TRUE(near(design(340, 270), kRed));
        EXPECT_TRUE(near(design(380, 240), kBlue));  // the inner clip met with the outer
        EXPECT_TRUE(near(design(395, 275), kBlue));
        for (const auto& [x, y] :
             {std::pair{290.0f, 240.0f}, std::pair{410.0f, 240.0f}, std::pair{350.0f, 190.0f},
              std::pair{350.0f, 290.0f}, std::pair{460.0f, 240.0f}}) {
            EXPECT_TRUE(near(design(x, y), kBlack)) << x << ", " << y;
        }
        EXPECT_TRUE(near(design(655, 195), {255, 255, 255}));
        EXPECT_TRUE(near(design(745, 285), {255, 255, 255}));
    }
}

}  // namespace
