// Drawing only what changed: frame after frame of moving, fading, appearing and vanishing
// pictures, meshes and fills in every blend mode, the tracking renderer's frame is the full
// redraw's byte for byte (a fade too, at every alpha, composed in one pass where the driver's
// bytes allow it); a frame equal to the last draws nothing; what cannot show is not drawn; and a
// window that gets only the changed rectangles shows the same pixels as a whole copy.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/support/render_gl_support.h"

namespace {

using engine::BlendMode;
using engine::Vertex;

// A picture with detail everywhere it shows (bilinear weights matter) and holes of nothing.
std::unique_ptr<engine::Texture> painting(uint32_t id, int w, int h, bool holes,
                                          bool premultiplied = false) {
    auto t = rendertest::texture(id, w, h, {0, 0, 0, 0}, premultiplied);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &t->image.rgba[(static_cast<size_t>(y) * w + x) * 4];
            const bool blob1 = std::hypot(x - w * 0.25, y - h * 0.3) < w * 0.18;
            const bool blob2 = std::hypot(x - w * 0.8, y - h * 0.75) < w * 0.12;
            const bool shows = !holes || blob1 || blob2;
            if (!shows) continue;
            p[0] = static_cast<uint8_t>((x * 37 + y * 11) % 256);
            p[1] = static_cast<uint8_t>((x * 5 + y * 53) % 256);
            p[2] = static_cast<uint8_t>((x ^ y) * 7 % 256);
            p[3] = holes ? static_cast<uint8_t>(40 + (x * y) % 216) : 255;
            if (premultiplied) {
                for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * p[3] / 255);
            }
        }
    }
    // As decoding would.
    t->shape = engine::outlinePicture(t->image, premultiplied);
    return t;
}

// A picture opaque below a wavy line, translucent along it and empty above (a road, a hill).
std::unique_ptr<engine::Texture> hill(uint32_t id, int w, int h) {
    auto t = rendertest::texture(id, w, h, {0, 0, 0, 0});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double edge = h * 0.35 + 20 * std::sin(x * 0.05);
            if (y < edge) continue;
            uint8_t* p = &t->image.rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>((x * 13 + y * 7) % 256);
            p[1] = static_cast<uint8_t>((x * 3 + y * 29) % 256);
            p[2] = static_cast<uint8_t>((x + y) * 5 % 256);
            p[3] = y < edge + 12 ? static_cast<uint8_t>(60 + (y - edge) * 15) : 255;
        }
    }
    t->shape = engine::outlinePicture(t->image, false);
    return t;
}

// A tree's crown: opaque inside a disc, translucent along its rim, empty outside.
std::unique_ptr<engine::Texture> crown(uint32_t id, int size) {
    auto t = rendertest::texture(id, size, size, {0, 0, 0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double r = std::hypot(x - size * 0.5, y - size * 0.55) / size;
            if (r > 0.45) continue;
            uint8_t* p = &t->image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>((x * 29 + y * 3) % 256);
            p[1] = static_cast<uint8_t>(120 + (x * y) % 136);
            p[2] = static_cast<uint8_t>((x * 7 + y * 41) % 256);
            p[3] = r < 0.4 ? 255 : static_cast<uint8_t>(255 * (0.45 - r) / 0.05);
        }
    }
    t->shape = engine::outlinePicture(t->image, false);
    return t;
}

// A picture's quad: centre, size, rotation in degrees, colour; `shear` leans it sideways (x
// grows by shear times y, as a skeleton's bone scaled across its turn draws).
void addPicture(engine::RenderQueue& q, engine::Texture* t, BlendMode b, float cx, float cy,
                float w, float h, float degrees, std::array<uint8_t, 4> c, float shear = 0) {
    const float r = degrees * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
    auto at = [&](float x, float y, float u, float v) {
        x += shear * y;
        return Vertex{cx + x * cs - y * sn, cy + x * sn + y * cs, u, v, c[0], c[1], c[2], c[3]};
    };
    const Vertex quad[4] = {at(-w / 2, -h / 2, 0, 1), at(w / 2, -h / 2, 1, 1),
                            at(-w / 2, h / 2, 0, 0), at(w / 2, h / 2, 1, 0)};
    q.addQuad(t, b, quad);
}

// A small fan mesh, as a skeleton slot draws.
void addMesh(engine::RenderQueue& q, engine::Texture* t, BlendMode b, float cx, float cy,
             float radius, float turn, uint8_t alpha) {
    Vertex v[7];
    v[0] = {cx, cy, 0.5f, 0.5f, 255, 255, 255, alpha};
    for (int i = 0; i < 6; ++i) {
        const float a = turn + i * 3.14159265f / 3;
        v[i + 1] = {cx + radius * std::cos(a),
                    cy + radius * std::sin(a),
                    0.5f + 0.5f * std::cos(a),
                    0.5f + 0.5f * std::sin(a),
                    255,
                    200,
                    120,
                    alpha};
    }
    const uint16_t idx[18] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 1};
    q.addTriangles(t, b, false, v, 7, idx, 18);
}

// The swaying tree's turn in degrees, frame after frame.
constexpr float kTurns[] = {0, 1.5f, -4, 9, -17, 31, 44, 52, 90, -135, 180, 0.4f};
constexpr uint32_t kTreeItem = 9;  // its item in the scene's queue

class Tracking : public ::testing::Test {
  protected:
    void SetUp() override {
        gl = rendertest::makeGl(kW, kH, 1024, 768);
        REQUIRE_GL(gl);
        std::string error;
        tracked = platform::GlRenderer::create(kW, kH, error, 1024, 768);
        ASSERT_TRUE(tracked) << error;
        tracked->setTracking(true);
        tracked->setCountFill(true);
        gl.renderer->setCountFill(true);
        background = painting(1, 512, 384, false);
        trees = painting(2, 1300, 768, true);
        glow = painting(3, 128, 128, true, true);
        sprite = painting(4, 96, 64, true);
        empty = rendertest::texture(5, 200, 200, {0, 0, 0, 0});
        empty->shape = engine::outlinePicture(empty->image, false);
        road = hill(6, 512, 256);
        tree = crown(7, 160);
    }
    // Draws with both; true when the frames are the same bytes.
    ::testing::AssertionResult drawBoth(const engine::RenderQueue& q, float fade = 0) {
        gl.renderer->drawFrame(q, fade);
        tracked->drawFrame(q, fade);
        engine::Image a, b;
        if (!gl.renderer->readPixels(a) || !tracked->readPixels(b)) {
            return ::testing::AssertionFailure() << "read back";
        }
        size_t differ = 0;
        for (size_t i = 0; i < a.rgba.size(); ++i) differ += a.rgba[i] != b.rgba[i] ? 1 : 0;
        if (differ == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differ << " bytes differ";
    }

    // Frame `n` of a scene where something changes in most frames.
    engine::RenderQueue scene(int n, std::mt19937& random) {
        engine::RenderQueue q;
        addPicture(q, background.get(), BlendMode::Normal, 512, 384, 1024, 768, 0,
                   {255, 255, 255, 255});
        // The swaying tree row: a little rotation every few frames.
        addPicture(q, trees.get(), BlendMode::Normal, 520, 384, 1300, 768, (n / 3 % 5) * 0.3f,
                   {255, 255, 255, 255});
        addPicture(q, empty.get(), BlendMode::Normal, 300, 300, 200, 200, 0, {255, 255, 255, 255});
        for (int i = 0; i < 6; ++i) {
            const bool moves = i == n % 6 || random() % 4 == 0;
            const float x = 100 + i * 150 + (moves ? static_cast<float>(random() % 9) : 0);
            const float y = 200 + (i % 3) * 150 + (i == 2 ? n * 0.37f : 0);
            const uint8_t alpha = i == 4 ? static_cast<uint8_t>(n * 23 % 256) : 255;
            addPicture(q, sprite.get(), BlendMode::Normal, x, y, 96 * 1.5f, 64 * 1.5f,
                       i == 3 ? n * 7.0f : 0, {255, 255, 255, alpha});
        }
        // A swaying tree over them: turned a little or much, leaning, sometimes at less than
        // full alpha; what its opaque part covers is not drawn.
        addPicture(q, tree.get(), BlendMode::Normal, 430 + (n % 4) * 1.7f, 360, 460, 430,
                   kTurns[n % 12],
                   {255, 255, n % 5 == 2 ? uint8_t{150} : uint8_t{255},
                    n % 13 == 7 ? uint8_t{250} : uint8_t{255}},
                   n % 6 == 3 ? 0.15f : 0);
        // An opaque panel over some of them, now and then: what it covers is not drawn.
        if (n % 5 != 0) {
            addPicture(q, background.get(), BlendMode::Normal, 650, 330, 420, 260, 0,
                       {255, 255, 255, 255});
        }
        if (n % 7 < 4) {
            addMesh(q, nullptr, BlendMode::Multiply, 600 + n * 3.0f, 300, 90, n * 0.1f, 200);
        }
        // A blended picture opaque in its lower part over the lowest row, upright (what it
        // covers is not drawn there) or a little turned now and then, tinted some of the time.
        const uint8_t tint = n % 4 == 1 ? 180 : 255;
        addPicture(q, road.get(), BlendMode::Normal, 512 + (n % 9 == 4 ? 3.0f : 0), 180, 1024, 380,
                   n % 11 == 6 ? 0.5f : 0, {tint, 255, 255, 255});
        addMesh(q, glow.get(), BlendMode::Additive, 300, 500, 120, 0.5f, 0);  // alpha 0
        addPicture(q, glow.get(), BlendMode::Screen, 800 - n * 2.0f, 600, 256, 256, 0,
                   {255, 255, 255, 160});
        addPicture(q, glow.get(), BlendMode::Additive, 150, 650, 200, 200, n * 3.0f,
                   {255, 255, 255, 255});
        rendertest::addRect(q, nullptr, BlendMode::Normal, 0, 0, 1024, 60, {20, 20, 40, 230});
        return q;
    }

    static constexpr int kW = 400, kH = 300;  // not the design size: scaled coordinates
    rendertest::Gl gl;
    std::unique_ptr<platform::GlRenderer> tracked;
    std::unique_ptr<engine::Texture> background, trees, glow, sprite, empty, road, tree;
};

TEST_F(Tracking, EveryFrameIsTheFullRedrawByteForByte) {
    std::mt19937 random(5);
    int drawnLess = 0, turned = 0;
    for (int n = 0; n < 48; ++n) {
        // A fade to black and back in the middle, a fade that holds while things move, then a
        // stretch where nothing moves.
        float fade = 0;
        if (n > 20 && n < 28) fade = 1 - std::abs(n - 24) / 4.0f;
        if (n >= 28 && n < 32) fade = 0.4f;
        const int at = n >= 36 ? 36 : n;
        const engine::RenderQueue q = scene(at, random);
        ASSERT_TRUE(drawBoth(q, fade)) << "frame " << n;
        if (tracked->lastFrame().filled < gl.renderer->lastFrame().filled) ++drawnLess;
        for (const auto& piece : tracked->tracker().pieces()) {
            if (piece.item == kTreeItem && piece.solidCount > 0 && kTurns[at % 12] != 0) ++turned;
        }
    }
    EXPECT_GT(drawnLess, 30);
    // Turned (up to 44 degrees from a quarter turn), the tree hides what is below its crown.
    EXPECT_GT(turned, 15);
}

TEST_F(Tracking, AFadeOverASceneThatChangedWholeIsTheFullRedraw) {
    // A hand-off: the scene changes whole as a fade starts and again at its darkest; the fade
    // is then drawn over the whole frame, which holds one frame unchanged (3 is 2 again) and
    // ends over a scene that changed only in part.
    const float fades[] = {0, 0.8f, 0.9f, 0.9f, 1.0f, 0.7f, 0.3f, 0, 0};
    for (int n = 0; n < 9; ++n) {
        std::mt19937 random(n == 3 ? 2 : n);
        engine::RenderQueue q = scene(n == 3 ? 2 : n, random);
        if (n == 1 || n == 4) {
            // Everything somewhere else: no item is the last frame's.
            engine::RenderQueue moved;
            addPicture(moved, background.get(), BlendMode::Normal, 512 + n, 384, 1030, 770, 0,
                       {255, 255, 255, 255});
            addPicture(moved, road.get(), BlendMode::Normal, 500 + n, 200, 1024, 400, 0,
                       {255, 255, 255, 255});
            addPicture(moved, sprite.get(), BlendMode::Normal, 300 + n, 100, 200, 150, 0,
                       {255, 255, 255, 255});
            q = moved;
        }
        ASSERT_TRUE(drawBoth(q, fades[n])) << "frame " << n;
        if (n == 3) {
            EXPECT_FALSE(tracked->lastFrame().changed);
        }
        // A fade over a scene changed whole costs what the full redraw does, or less.
        EXPECT_LE(tracked->lastFrame().filled, gl.renderer->lastFrame().filled) << "frame " << n;
    }
}

TEST_F(Tracking, AFadeOverASceneChangingInPartIsTheFullRedrawAtEveryAlpha) {
    // The scene changes in part every frame (the scene is kept apart from the frame) while the
    // fade goes through every alpha, holds, goes black and ends. Composed in one pass, each
    // frame costs a screen less than the copy and the fade laid over it do.
    using Form = platform::GlRenderer::FadeForm;
    const std::string driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::vector<int> alphas{0};
    for (int a = 1; a <= 254; ++a) alphas.push_back(a);
    alphas.insert(alphas.end(), {254, 255, 200, 0, 0});
    for (const Form form : {Form::Unchecked, Form::TwoPasses}) {
        SCOPED_TRACE(form == Form::Unchecked ? "checked" : "two passes");
        std::string error;
        auto mine = platform::GlRenderer::create(kW, kH, error, 1024, 768);
        auto twoPasses = platform::GlRenderer::create(kW, kH, error, 1024, 768);
        ASSERT_TRUE(mine && twoPasses) << error;
        for (auto* r : {mine.get(), twoPasses.get()}) {
            r->setTracking(true);
            r->setCountFill(true);
        }
        mine->setFadeForm(form);
        twoPasses->setFadeForm(Form::TwoPasses);
        std::mt19937 random(7);
        for (size_t n = 0; n < alphas.size(); ++n) {
            const engine::RenderQueue q = scene(static_cast<int>(n), random);
            const float fade = alphas[n] / 255.0f;
            gl.renderer->drawFrame(q, fade);
            mine->drawFrame(q, fade);
            twoPasses->drawFrame(q, fade);
            engine::Image full, a, b;
            ASSERT_TRUE(gl.renderer->readPixels(full) && mine->readPixels(a) &&
                        twoPasses->readPixels(b));
            ASSERT_TRUE(a.rgba == full.rgba) << "alpha " << alphas[n] << ", frame " << n;
            ASSERT_TRUE(b.rgba == full.rgba) << "alpha " << alphas[n] << ", frame " << n;
            // The one pass fills the frame where the two filled it twice; black is a clear.
            double once = 0;
            if (mine->fadeForm() == Form::OnePass && alphas[n] > 0 && alphas[n] < 255) {
                for (const platform::PixelRect& r : twoPasses->lastDamage()) once += r.area();
            }
            EXPECT_DOUBLE_EQ(twoPasses->lastFrame().filled - mine->lastFrame().filled, once)
                << "alpha " << alphas[n] << ", frame " << n;
        }
        if (form == Form::Unchecked && driver.find("llvmpipe") != std::string::npos) {
            EXPECT_EQ(mine->fadeForm(), Form::OnePass) << driver;
        }
    }
}

TEST_F(Tracking, TheFadeIsComposedInOnePassOnlyWhereItGivesTheSameBytes) {
    const std::string driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (driver.find("llvmpipe") != std::string::npos) {
        EXPECT_TRUE(tracked->onePassFadeMatches()) << driver;
    }
    // A one pass off by one at a single alpha, or at the faintest fade, is refused.
    EXPECT_FALSE(tracked->onePassFadeMatches(
        [](uint8_t a) { return static_cast<uint8_t>(a == 77 ? 78 : a); }));
    EXPECT_FALSE(tracked->onePassFadeMatches(
        [](uint8_t a) { return static_cast<uint8_t>(a == 1 ? 0 : a); }));
    // Checking draws nothing into the frame and counts no fill.
    std::mt19937 random(3);
    const engine::RenderQueue q = scene(3, random);
    ASSERT_TRUE(drawBoth(q));
    const double filled = tracked->lastFrame().filled;
    engine::Image before, after;
    ASSERT_TRUE(tracked->readPixels(before));
    tracked->onePassFadeMatches();
    ASSERT_TRUE(tracked->readPixels(after));
    EXPECT_TRUE(before.rgba == after.rgba);
    EXPECT_DOUBLE_EQ(tracked->lastFrame().filled, filled);
}

TEST_F(Tracking, PiecesThatStayAtTheBottomAreCopiedFromTheCacheWhereTheyStay) {
    // The set (a background, a small sun, a translucent tree row, a road) stays while a sprite
    // and a tree above it move into new places; the sun moves under them now and then (the
    // cache is drawn again where it was and is), a cloud comes and goes below the row (the cut
    // moves with the pieces), the row turns (the frame changes below the cut), the road goes
    // (the cut's last piece) and the row turns again. Copied from a cache that missed any of
    // those changes, the bottom would show as it was.
    struct Step {
        float sunX;
        bool cloud;
        float rowTurn;
        bool road;
        float spriteX;
    };
    const Step steps[] = {{200, false, 0, true, 100},     {200, false, 0, true, 160},
                          {230, true, 0, true, 420},      {260, true, 0, true, 700},
                          {260, false, 0, true, 640},     {260, false, 0.6f, true, 760},
                          {260, false, 0.6f, true, 300},  {300, false, 0.6f, true, 900},
                          {300, false, 0.6f, false, 500}, {330, false, 0.6f, false, 520},
                          {330, false, 1.2f, false, 540}, {330, false, 1.2f, false, 200}};
    int n = 0, fromCache = 0;
    const Step* last = nullptr;
    for (const Step& s : steps) {
        engine::RenderQueue q;
        addPicture(q, background.get(), BlendMode::Normal, 512, 384, 1024, 768, 0,
                   {255, 255, 255, 255});
        addPicture(q, glow.get(), BlendMode::Normal, s.sunX, 640, 120, 120, 0,
                   {255, 255, 255, 255});
        if (s.cloud) {
            addPicture(q, sprite.get(), BlendMode::Normal, 800, 650, 150, 90, 0,
                       {255, 255, 255, 200});
        }
        addPicture(q, trees.get(), BlendMode::Normal, 520, 384, 1300, 768, s.rowTurn,
                   {255, 255, 255, 255});
        if (s.road) {
            addPicture(q, road.get(), BlendMode::Normal, 512, 180, 1024, 380, 0,
                       {255, 255, 255, 255});
        }
        addPicture(q, sprite.get(), BlendMode::Normal, s.spriteX, 260 + n * 13.0f, 144, 96,
                   n * 5.0f, {255, 255, 255, 255});
        addPicture(q, tree.get(), BlendMode::Normal, 300 + n * 41.0f, 420, 300, 280, kTurns[n % 12],
                   {255, 255, 255, 230});
        ASSERT_TRUE(drawBoth(q)) << "frame " << n;
        const int cached = tracked->lastFrame().cached;
        if (n == 0) {
            EXPECT_EQ(cached, 0);
        }
        // Where only the sun moved below them, the row and the road still come from the cache.
        if (last && s.sunX != last->sunX && s.rowTurn == last->rowTurn && s.road == last->road) {
            EXPECT_GE(cached, (s.road ? 4 : 3) + (s.cloud ? 1 : 0)) << "frame " << n;
        }
        fromCache += cached > 0 ? 1 : 0;
        last = &s;
        ++n;
    }
    EXPECT_GE(fromCache, 8);
}

TEST_F(Tracking, TheCutFollowsItsLastPieceBelowAndTellsWhereThePiecesBelowItChanged) {
    // Pieces: a background, a sun, a row, then a sprite above the cut (below it: 3 pieces).
    platform::GlTextureCache textures;
    platform::FrameTracker t;
    t.setFrame(kW, kH, 1024, 768);
    auto frame = [&](bool cloud, float sunX, bool row) {
        engine::RenderQueue q;
        addPicture(q, background.get(), BlendMode::Normal, 512, 384, 1024, 768, 0,
                   {255, 255, 255, 255});
        if (cloud) {
            addPicture(q, sprite.get(), BlendMode::Normal, 800, 650, 150, 90, 0,
                       {255, 255, 255, 200});
        }
        addPicture(q, glow.get(), BlendMode::Normal, sunX, 640, 120, 120, 0, {255, 255, 255, 255});
        if (row) {
            addPicture(q, road.get(), BlendMode::Normal, 512, 180, 1024, 380, 0,
                       {255, 255, 255, 255});
        }
        addPicture(q, sprite.get(), BlendMode::Normal, 300, 300, 144, 96, 0, {255, 255, 255, 255});
        t.update(q, textures);
    };
    frame(false, 200, true);
    t.setCut(3);
    frame(false, 200, true);
    EXPECT_EQ(t.cut(), 3u);
    EXPECT_TRUE(t.changedBelowCut().empty());
    // A cloud comes below it: one piece more below, and its place changed.
    frame(true, 200, true);
    EXPECT_EQ(t.cut(), 4u);
    ASSERT_FALSE(t.changedBelowCut().empty());
    // The sun moves and the cloud goes: where the sun was and is, and where the cloud was.
    frame(false, 260, true);
    EXPECT_EQ(t.cut(), 3u);
    platform::PixelRect around;
    for (const platform::PixelRect& r : t.changedBelowCut()) {
        around = around.empty() ? r : platform::around(around, r);
    }
    // In frame pixels (400 x 300 for 1024 x 768): the sun's quads lie between x = 140 and 320,
    // the cloud's from 725 on.
    EXPECT_LT(around.x0, static_cast<int>(320 * kW / 1024.0));
    EXPECT_GT(around.x1, static_cast<int>(725 * kW / 1024.0));
    // Its last piece below goes: the cut is gone.
    frame(false, 260, false);
    EXPECT_EQ(t.cut(), 0u);
    // Forgetting the last frame forgets the cut.
    t.setCut(2);
    t.forget();
    frame(false, 260, false);
    EXPECT_EQ(t.cut(), 0u);
}

TEST_F(Tracking, AFrameEqualToTheLastDrawsNothing) {
    std::mt19937 random(1);
    engine::RenderQueue q = scene(3, random);
    ASSERT_TRUE(drawBoth(q));
    EXPECT_TRUE(tracked->lastFrame().changed);
    tracked->drawFrame(q, 0);
    EXPECT_FALSE(tracked->lastFrame().changed);
    EXPECT_EQ(tracked->lastFrame().drawCalls, 0);
    EXPECT_TRUE(tracked->lastDamage().empty());
    // The same fade is no change either; another one changes everything.
    tracked->drawFrame(q, 0.5f);
    tracked->drawFrame(q, 0.5f);
    EXPECT_FALSE(tracked->lastFrame().changed);
    tracked->drawFrame(q, 0.6f);
    ASSERT_EQ(tracked->lastDamage().size(), 1u);
    EXPECT_EQ(tracked->lastDamage()[0], (platform::PixelRect{0, 0, kW, kH}));
}

TEST_F(Tracking, WhatCannotShowIsNotDrawn) {
    // Alone on the frame: a picture that shows nowhere, a quad at alpha 0 and a mesh at alpha 0.
    engine::RenderQueue q;
    addPicture(q, empty.get(), BlendMode::Normal, 512, 384, 1024, 768, 0, {255, 255, 255, 255});
    addPicture(q, sprite.get(), BlendMode::Additive, 512, 384, 300, 200, 10, {255, 255, 255, 0});
    addMesh(q, nullptr, BlendMode::Normal, 200, 200, 100, 0, 0);
    ASSERT_TRUE(drawBoth(q));
    EXPECT_TRUE(tracked->tracker().pieces().empty());
    // The first frame is cleared whole and nothing else is drawn.
    EXPECT_EQ(tracked->lastFrame().drawCalls, 0);
    EXPECT_DOUBLE_EQ(tracked->lastFrame().filled, static_cast<double>(kW) * kH);
    EXPECT_GT(gl.renderer->lastFrame().filled, 2.0 * kW * kH);
}

TEST_F(Tracking, AMostlyEmptyPictureIsDrawnOnlyWhereItShows) {
    engine::RenderQueue q;
    addPicture(q, trees.get(), BlendMode::Normal, 512, 384, 1024, 768, 0, {255, 255, 255, 255});
    ASSERT_TRUE(drawBoth(q));
    ASSERT_EQ(tracked->tracker().pieces().size(), 1u);
    const auto& piece = tracked->tracker().pieces()[0];
    EXPECT_TRUE(piece.ownScissor);
    EXPECT_GT(piece.coverCount, 1u);
    // The two blobs take about 17 % of the picture; their boxes somewhat more.
    const double frame = static_cast<double>(kW) * kH;
    EXPECT_LT(tracked->lastFrame().filled - frame, 0.4 * frame);
}

TEST_F(Tracking, TheWindowGetsOnlyTheChangedRectanglesAndShowsTheSamePixels) {
    // The offscreen context's own framebuffer stands for the window's back buffer, which here
    // keeps what it was given (an age of 1); the window is the frame's size, or smaller (the
    // frame is stretched over it).
    for (const auto& [dw, dh] : {std::pair{kW, kH}, std::pair{251, 187}}) {
        std::mt19937 random(9);
        auto windowPixels = [&, dw = dw, dh = dh] {
            std::vector<uint8_t> px(static_cast<size_t>(dw) * dh * 4);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            return px;
        };
        tracked->drawFrame(scene(0, random), 0);
        tracked->present(dw, dh);
        for (int n = 1; n < 6; ++n) {
            tracked->drawFrame(scene(n, random), 0);
            ASSERT_TRUE(tracked->lastFrame().changed);
            tracked->present(dw, dh, tracked->lastDamage());
            const std::vector<uint8_t> partly = windowPixels();
            tracked->present(dw, dh);
            EXPECT_TRUE(partly == windowPixels()) << dw << "x" << dh << " frame " << n;
        }
    }
}

}  // namespace
