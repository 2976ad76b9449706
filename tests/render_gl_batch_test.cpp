// The GL renderer on hand-made batches: blend modes for straight and premultiplied pictures,
// exact fit, row order of the read-back, the 16-bit split, texture uploads, the fade overlay.
#include <gtest/gtest.h>

#include "tests/support/render_gl_support.h"

using engine::BlendMode;
using rendertest::addRect;
using rendertest::near;
using rendertest::pixel;

namespace {

struct BlendCase {
    const char* name;
    BlendMode mode;
    std::array<int, 3> want;  // over the (100, 150, 200) ground, (200, 100, 50) at alpha 128
};

void PrintTo(const BlendCase& c, std::ostream* os) {
    *os << c.name;
}

int mix(double v) {
    return static_cast<int>(v + 0.5);
}

class BlendModes : public ::testing::TestWithParam<BlendCase> {};

TEST_P(BlendModes, StraightAndPremultipliedPicturesGiveTheSameResult) {
    const BlendCase& c = GetParam();
    auto gl = rendertest::makeGl(16, 16, 16, 16);
    REQUIRE_GL(gl);
    auto ground = rendertest::texture(1, 1, 1, {100, 150, 200, 255});
    auto straight = rendertest::texture(2, 2, 2, {200, 100, 50, 128});
    // The same colour multiplied by its alpha: 200 * 128 / 255 = 100.4, stored as 100, then 50 and
    // 25. The tolerance of 3 below takes up such lost fractions.
    auto pma = rendertest::texture(3, 2, 2, {100, 50, 25, 128}, true);
    for (engine::Texture* t : {straight.get(), pma.get()}) {
        engine::RenderQueue q;
        addRect(q, ground.get(), BlendMode::Normal, 0, 0, 16, 16);
        addRect(q, t, c.mode, 0, 0, 16, 16);
        gl.renderer->drawFrame(q, 0);
        engine::Image img;
        ASSERT_TRUE(gl.renderer->readPixels(img));
        EXPECT_TRUE(near(pixel(img, 8, 8), c.want, 3))
            << c.name << " premultiplied " << t->premultiplied;
    }
}

const double a = 128 / 255.0;
// Alpha is 128 / 255 = 0.502. For red, normal gives 49.8 + 100.4 = 150, additive 100 + 100.4 =
// 200, multiply 49.8 + 78.4 * 0.502 = 89 and screen 100.4 + 100 * (1 - 0.394) = 161. No channel
// passes 255, so mix() needs no clamp.
INSTANTIATE_TEST_SUITE_P(
    Renderer, BlendModes,
    ::testing::Values(BlendCase{"normal",
                                BlendMode::Normal,
                                {mix(100 * (1 - a) + 200 * a), mix(150 * (1 - a) + 100 * a),
                                 mix(200 * (1 - a) + 50 * a)}},
                      BlendCase{"additive",
                                BlendMode::Additive,
                                {mix(100 + 200 * a), mix(150 + 100 * a), mix(200 + 50 * a)}},
                      BlendCase{"multiply",
                                BlendMode::Multiply,
                                {mix(100 * (1 - a) + 100 * 200 / 255.0 * a),
                                 mix(150 * (1 - a) + 150 * 100 / 255.0 * a),
                                 mix(200 * (1 - a) + 200 * 50 / 255.0 * a)}},
                      BlendCase{"screen",
                                BlendMode::Screen,
                                {mix(200 * a + 100 * (1 - 200 * a / 255)),
                                 mix(100 * a + 150 * (1 - 100 * a / 255)),
                                 mix(50 * a + 200 * (1 - 50 * a / 255))}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Renderer, DesignAreaStretchesOverTheFrameAndRowsReadTopDown) {
    // 1024 x 768 design units over a 200 x 100 frame: x and y scale independently.
    auto gl = rendertest::makeGl(200, 100, 1024, 768);
    REQUIRE_GL(gl);
    auto white = rendertest::texture(1, 1, 1, {255, 255, 255, 255});
    engine::RenderQueue q;
    // The top-left quarter of the design area (y up: 384..768).
    addRect(q, white.get(), BlendMode::Normal, 0, 384, 512, 768, {255, 0, 0, 255});
    gl.renderer->drawFrame(q, 0);
    engine::Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    ASSERT_EQ(img.width, 200);
    ASSERT_EQ(img.height, 100);
    // Design x = 512 falls on column 512 * 200 / 1024 = 100, and design y = 384 on row 50 from the
    // top, so (99, 49) is the last red pixel and its neighbours to the right and below stay black.
    // Red in row 0 shows that the read-back starts with the top row, although GL itself counts
    // rows from the bottom.
    EXPECT_TRUE(near(pixel(img, 0, 0), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(img, 99, 49), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(img, 100, 49), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(img, 99, 50), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(img, 199, 99), {0, 0, 0}));
    EXPECT_EQ(pixel(img, 150, 80)[3], 255);  // cleared to opaque black
}

TEST(Renderer, TexturesAreUploadedOnceAndAgainWhenTheirVersionChanges) {
    auto gl = rendertest::makeGl(8, 8, 8, 8);
    REQUIRE_GL(gl);
    auto t = rendertest::texture(7, 1, 1, {0, 255, 0, 255});
    engine::RenderQueue q;
    addRect(q, t.get(), BlendMode::Normal, 0, 0, 4, 8);
    addRect(q, t.get(), BlendMode::Additive, 4, 0, 8, 8);
    for (int i = 0; i < 3; ++i) gl.renderer->drawFrame(q, 0);
    // Two commands in three frames use the texture six times, yet it is uploaded once.
    EXPECT_EQ(gl.renderer->textures().uploads(), 1u);
    // A generated texture (a glyph atlas) changes its pixels and bumps its version.
    t->image.rgba = {0, 0, 255, 255};
    // The texture keeps its id and its address, so the second upload has to come from the new
    // version number.
    ++t->version;
    gl.renderer->drawFrame(q, 0);
    EXPECT_EQ(gl.renderer->textures().uploads(), 2u);
    engine::Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    EXPECT_TRUE(near(pixel(img, 1, 1), {0, 0, 255}));
}

TEST(Renderer, BatchesBeyondSixteenBitIndicesAreSplitAndAllDrawn) {
    auto gl = rendertest::makeGl(32, 32, 32, 32);
    REQUIRE_GL(gl);
    auto white = rendertest::texture(1, 1, 1, {255, 255, 255, 255});
    engine::RenderQueue q;
    // 20,000 quads (80,000 vertices) of one texture: one command, more than one draw call.
    // Each column gets its own colour; the last quads, far beyond 65,535 vertices, paint x>=16.
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        // The last four quads begin at vertex 4 * 19996 = 79984, so the right half turns blue only
        // if the part after the split is drawn with its own vertices.
        const bool last = i >= n - 4;
        const uint8_t g = static_cast<uint8_t>(i % 200);
        if (last) {
            addRect(q, white.get(), BlendMode::Normal, 16, 0, 32, 32, {0, 0, 255, 255});
        } else {
            addRect(q, white.get(), BlendMode::Normal, 0, 0, 32, 32, {g, 10, 0, 255});
        }
    }
    ASSERT_EQ(q.vertices().size(), static_cast<size_t>(4 * n));
    gl.renderer->drawFrame(q, 0);
    // 16-bit indices reach 65,536 vertices, so 80,000 cannot go into one draw. The test asks for
    // at least two and leaves the exact cut to the renderer.
    EXPECT_GE(gl.renderer->lastDrawCalls(), 2);
    engine::Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    EXPECT_TRUE(near(pixel(img, 20, 10), {0, 0, 255}));
    // The last quad over the whole frame is i = 19995, and 19995 % 200 = 195. Each quad is opaque
    // and hides the one before, so another red value would mean that quads are missing or out of
    // order.
    EXPECT_TRUE(near(pixel(img, 4, 10), {(n - 5) % 200, 10, 0}));
}

TEST(Renderer, AfterASplitAMeshStillReachesItsFarVertices) {
    auto gl = rendertest::makeGl(16, 16, 16, 16);
    REQUIRE_GL(gl);
    auto white = rendertest::texture(1, 1, 1, {255, 255, 255, 255});
    engine::RenderQueue q;
    // 17,000 quads fill the first part and force a split.
    for (int i = 0; i < 17000; ++i) {
        // 17,000 * 4 = 68,000 vertices, already past 65,536 before the mesh begins.
        addRect(q, white.get(), BlendMode::Normal, 0, 0, 16, 16, {200, 0, 0, 255});
    }
    // Then one mesh of 65,536 vertices whose two triangles use its first and last vertices.
    std::vector<engine::Vertex> v(65536, engine::Vertex{0, 0, 0, 0, 0, 0, 0, 0});
    v[0] = {0, 0, 0, 0, 255, 255, 0, 255};
    v[1] = {16, 0, 1, 0, 255, 255, 0, 255};
    v[65534] = {16, 16, 1, 1, 255, 255, 0, 255};
    v[65535] = {0, 16, 0, 1, 255, 255, 0, 255};
    // 65535 is the largest value a uint16_t holds, so the mesh has no room for an offset: adding
    // the position of its first vertex in the queue to these indices would wrap.
    const uint16_t idx[6] = {0, 1, 65534, 0, 65534, 65535};
    q.addTriangles(white.get(), BlendMode::Additive, false, v.data(), v.size(), idx, 6);
    gl.renderer->drawFrame(q, 0);
    engine::Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    // Additive yellow over (200, 0, 0) gives 455, clamped to 255, in red, 255 in green and 0 in
    // blue. If the mesh were lost, the pixel would stay (200, 0, 0).
    EXPECT_TRUE(near(pixel(img, 8, 8), {255, 255, 0}));
    EXPECT_TRUE(near(pixel(img, 1, 14), {255, 255, 0}));
}

TEST(Renderer, FadeOverlayDarkensTheFrame) {
    auto gl = rendertest::makeGl(8, 8, 8, 8);
    REQUIRE_GL(gl);
    auto white = rendertest::texture(1, 1, 1, {255, 255, 255, 255});
    engine::RenderQueue q;
    addRect(q, white.get(), BlendMode::Normal, 0, 0, 8, 8);
    for (float fade : {0.0f, 0.5f, 1.0f}) {
        gl.renderer->drawFrame(q, fade);
        engine::Image img;
        ASSERT_TRUE(gl.renderer->readPixels(img));
        // The fade is the share of black laid over the drawn frame, so the white picture goes to
        // 255, 128 and 0. The same queue serves all three frames.
        const int v = static_cast<int>(255 * (1 - fade) + 0.5f);
        EXPECT_TRUE(near(pixel(img, 4, 4), {v, v, v})) << "fade " << fade;
    }
}

TEST(Renderer, BilinearSamplingClampedAtTheEdges) {
    auto gl = rendertest::makeGl(64, 4, 64, 4);
    REQUIRE_GL(gl);
    auto t = rendertest::texture(1, 2, 1, {0, 0, 0, 255});
    // Overwrites the plain fill with a black and a white pixel side by side. This happens before
    // the first draw, so the version need not change.
    t->image.rgba = {0, 0, 0, 255, 255, 255, 255, 255};
    engine::RenderQueue q;
    addRect(q, t.get(), BlendMode::Normal, 0, 0, 64, 4);
    gl.renderer->drawFrame(q, 0);
    engine::Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    // Each of the two picture pixels spans 32 columns, with centres at 16 and 48. Column 0 is
    // sampled left of the first centre, where wrapping would mix in almost half of the white
    // pixel.
    EXPECT_TRUE(near(pixel(img, 0, 1), {0, 0, 0}));         // clamped, no wrap to white
    EXPECT_TRUE(near(pixel(img, 63, 1), {255, 255, 255}));  // clamped, no wrap to black
    // Just past the middle both picture pixels weigh about half, some 131 of 255; nearest sampling
    // would give 255.
    const int mid = pixel(img, 32, 1)[0];
    EXPECT_GT(mid, 100);  // filtered, not nearest
    EXPECT_LT(mid, 155);
}

TEST(Renderer, MirroredTrianglesAreNotCulledAndPlainFillsNeedNoTexture) {
    auto gl = rendertest::makeGl(8, 8, 8, 8);
    REQUIRE_GL(gl);
    engine::RenderQueue q;
    // Clockwise winding, as a negative scale leaves it; no texture: a colour fill.
    const engine::Vertex v[4] = {{0, 0, 0, 0, 0, 200, 0, 255},
                                 {0, 8, 0, 0, 0, 200, 0, 255},
                                 {8, 8, 0, 0, 0, 200, 0, 255},
                                 {8, 0, 0, 0, 0, 200, 0, 255}};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    q.addTriangles(nullptr, BlendMode::Normal, false, v, 4, idx, 6);
    gl.renderer->drawFrame(q, 0);
    engine::Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    EXPECT_TRUE(near(pixel(img, 4, 4), {0, 200, 0}));
}

TEST(Renderer, APictureWithNoPixelsDrawsNothing) {
    auto gl = rendertest::makeGl(8, 8, 8, 8);
    REQUIRE_GL(gl);
    engine::Texture broken;
    broken.id = 9;
    broken.name = "broken.png";
    broken.failed = true;
    engine::RenderQueue q;
    addRect(q, &broken, BlendMode::Normal, 0, 0, 8, 8);
    gl.renderer->drawFrame(q, 0);
    gl.renderer->drawFrame(q, 0);
    engine::Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    // Unlike a null texture, which is drawn as a colour fill, a failed one must leave the cleared
    // black. White here would mean that the quad was filled with its vertex colour.
    EXPECT_TRUE(near(pixel(img, 4, 4), {0, 0, 0}));
    EXPECT_EQ(gl.renderer->textures().uploads(), 0u);
}

}  // namespace

namespace {

// Opaque pictures at full alpha are drawn without blending: the same pixels, and only in the
// normal mode and at full vertex alpha.
TEST(Renderer, OpaquePicturesReplaceExactlyAndOtherModesStillBlend) {
    auto gl = rendertest::makeGl(16, 16, 16, 16);
    REQUIRE_GL(gl);
    auto ground = rendertest::texture(1, 1, 1, {100, 150, 200, 255});
    auto opaque = rendertest::texture(2, 2, 2, {50, 60, 70, 255});
    // Four strips, each 4 pixels wide, lie over the ground and are read at columns 2, 6, 10 and
    // 14.
    engine::RenderQueue q;
    addRect(q, ground.get(), BlendMode::Normal, 0, 0, 16, 16);
    addRect(q, opaque.get(), BlendMode::Normal, 0, 0, 4, 16);                       // replaces
    addRect(q, opaque.get(), BlendMode::Additive, 4, 0, 8, 16);                     // adds
    addRect(q, opaque.get(), BlendMode::Normal, 8, 0, 12, 16, {255, 255, 255, 0});  // invisible
    addRect(q, opaque.get(), BlendMode::Multiply, 12, 0, 16, 16);                   // multiplies
    gl.renderer->drawFrame(q, 0);
    engine::Image img;
    ASSERT_TRUE(gl.renderer->readPixels(img));
    EXPECT_TRUE(near(pixel(img, 2, 8), {50, 60, 70}, 0));
    EXPECT_EQ(pixel(img, 2, 8)[3], 255);
    // In blue, 200 + 70 = 270 is clamped to 255.
    EXPECT_TRUE(near(pixel(img, 6, 8), {150, 210, 255}));
    // The picture is opaque but its vertex alpha is 0. Judging by the texture alone would paint
    // (50, 60, 70) here.
    EXPECT_TRUE(near(pixel(img, 10, 8), {100, 150, 200}, 0));
    // Whole-number division cuts the expected values to 19, 35 and 54; the default tolerance takes
    // up the fraction, as 200 * 70 / 255 is 54.9.
    EXPECT_TRUE(near(pixel(img, 14, 8), {100 * 50 / 255, 150 * 60 / 255, 200 * 70 / 255}));
}

}  // namespace
