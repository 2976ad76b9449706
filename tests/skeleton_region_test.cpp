// Atlas regions (stripped and rotated) as region attachments: corners, texture coordinates,
// colours, blend modes, the node transform, and both skin layouts.
#include <gtest/gtest.h>

#include "tests/support/skeleton_support.h"

namespace {

using skeltest::Loader;

// Loads small skeletons through the shared Loader, has them emit their triangles and compares
// corners, texture coordinates, colours and blend modes with values worked out by hand. The draw
// helper collects one Drawn for each callback from buildTriangles, in the order they arrive, so
// index 0 is the head and index 1 the arm in the regions fixtures. Other tests check the atlas
// itself and the bounding box, which has to agree with what is drawn.
struct Drawn {
    std::vector<engine::Vertex> vertices;
    engine::BlendMode blend;
    size_t indices;
};

std::vector<Drawn> draw(skel::SkeletonInstance& s, const engine::Affine& m = {},
                        skel::Color tint = {}) {
    std::vector<Drawn> out;
    // The vertices are copied out of the pointer range, so the tests can read them after
    // buildTriangles has returned.
    s.buildTriangles(m, tint, [&](const skel::SlotTriangles& t) {
        out.push_back({{t.vertices, t.vertices + t.vertexCount}, t.blend, t.indexCount});
    });
    return out;
}

TEST(SkeletonRegion, AtlasPagesAndRegions) {
    Loader loader;
    auto atlas = loader.cache.atlas("basic.atlas");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].name, "basic.png");
    EXPECT_EQ(atlas->pages()[0].width, 1024);
    const skel::AtlasRegion* head = atlas->findRegion("head");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->origWidth, 128);
    // The stripping is even on both sides, (128 - 120) / 2 = 4, so the packed part stays centred
    // on the bone.
    EXPECT_FLOAT_EQ(head->offsetX, 4);
    // A region without orig keeps its packed size as its original size.
    const skel::AtlasRegion* closed = atlas->findRegion("closed");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->origWidth, 10);
    EXPECT_TRUE(atlas->findRegion("arm")->rotated);
    // Asking again for the same name must give the very same atlas object, not an equal copy.
    EXPECT_EQ(atlas, loader.cache.atlas("basic.atlas"));
}

TEST(SkeletonRegion, StrippedAndRotatedCornersAndUVs) {
    Loader loader;
    auto s = loader.instance("regions.json");
    ASSERT_TRUE(s);
    auto drawn = draw(*s);
    ASSERT_EQ(drawn.size(), 2u);
    // "head": 128 x 144 picture packed to 120 x 140 at offset (4, 2): the packed part spans
    // (-60, -70) to (60, 70). Corners run bottom-left, top-left, top-right, bottom-right.
    const float headXY[8] = {-60, -70, -60, 70, 60, 70, 60, -70};
    // The cell starts at (2, 2) on a 1024 x 512 page, and 2 + 120 = 122, 2 + 140 = 142. Texture v
    // grows downwards while world y grows upwards, so the bottom corners take the larger v.
    const float headUV[8] = {2.f / 1024,   142.f / 512, 2.f / 1024,   2.f / 512,
                             122.f / 1024, 2.f / 512,   122.f / 1024, 142.f / 512};
    // "arm": 40 x 20 at bone x 100, stored turned in a 20 x 40 cell at (126, 2).
    const float armXY[8] = {80, -10, 80, 10, 120, 10, 120, -10};
    // Because of the turn, the bottom-left corner reads the cell's top-left (126, 2) and the
    // top-left corner its top-right (146, 2).
    const float armUV[8] = {126.f / 1024, 2.f / 512,  146.f / 1024, 2.f / 512,
                            146.f / 1024, 42.f / 512, 126.f / 1024, 42.f / 512};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(drawn[0].vertices[i].x, headXY[i * 2], 1e-4);
        EXPECT_NEAR(drawn[0].vertices[i].y, headXY[i * 2 + 1], 1e-4);
        EXPECT_FLOAT_EQ(drawn[0].vertices[i].u, headUV[i * 2]);
        EXPECT_FLOAT_EQ(drawn[0].vertices[i].v, headUV[i * 2 + 1]);
        EXPECT_NEAR(drawn[1].vertices[i].x, armXY[i * 2], 1e-4);
        EXPECT_NEAR(drawn[1].vertices[i].y, armXY[i * 2 + 1], 1e-4);
        EXPECT_FLOAT_EQ(drawn[1].vertices[i].u, armUV[i * 2]);
        EXPECT_FLOAT_EQ(drawn[1].vertices[i].v, armUV[i * 2 + 1]);
    }
    // Two triangles share the four corners.
    EXPECT_EQ(drawn[0].indices, 6u);
    // The box joins both slots: the left, bottom and top edges come from the head, the right edge
    // from the arm.
    skel::Bounds box = s->bounds();
    EXPECT_FLOAT_EQ(box.minX, -60);
    EXPECT_FLOAT_EQ(box.maxX, 120);
    EXPECT_FLOAT_EQ(box.minY, -70);
    EXPECT_FLOAT_EQ(box.maxY, 70);
}

TEST(SkeletonRegion, ColourBlendAndMirroredTransform) {
    Loader loader;
    auto s = loader.instance("regions.json");
    ASSERT_TRUE(s);
    // Mirrored and moved: x' = -x + 500, y' = y + 10; half opacity.
    engine::Affine m{-1, 0, 0, 1, 500, 10};
    auto drawn = draw(*s, m, {1, 1, 1, 0.5f});
    ASSERT_EQ(drawn.size(), 2u);
    // Slot ff8000ff x attachment alpha 0x80 x opacity 0.5.
    const engine::Vertex& v = drawn[0].vertices[0];
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 128);
    EXPECT_EQ(v.b, 0);
    // 255 x 128/255 x 0.5 = 64; the slot's own alpha is ff and changes nothing.
    EXPECT_EQ(v.a, 64);
    EXPECT_EQ(drawn[0].blend, engine::BlendMode::Additive);
    EXPECT_EQ(drawn[1].blend, engine::BlendMode::Normal);
    // The head's bottom-left corner (-60, -70) goes to 60 + 500 = 560 and -70 + 10 = -60.
    EXPECT_FLOAT_EQ(v.x, 560);
    EXPECT_FLOAT_EQ(v.y, -60);
    // The arm's top-right corner at x 120 goes to -120 + 500 = 380.
    EXPECT_FLOAT_EQ(drawn[1].vertices[2].x, 380);
}

TEST(SkeletonRegion, BothSkinLayoutsGiveTheSamePose) {
    Loader loader;
    auto older = loader.instance("regions.json");
    auto newer = loader.instance("regions_new.json");
    ASSERT_TRUE(older && newer);
    // Both skeletons must get the same animation and the same step, or their corners could not be
    // compared.
    for (auto* s : {older.get(), newer.get()}) {
        ASSERT_TRUE(s->setAnimation("Idle", true));
        s->update(0.5);
    }
    auto a = draw(*older), b = draw(*newer);
    // Equal counts are required before the loop, which indexes b by a's size.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t k = 0; k < a[i].vertices.size(); ++k) {
            EXPECT_FLOAT_EQ(a[i].vertices[k].x, b[i].vertices[k].x);
            EXPECT_FLOAT_EQ(a[i].vertices[k].y, b[i].vertices[k].y);
            EXPECT_FLOAT_EQ(a[i].vertices[k].u, b[i].vertices[k].u);
        }
    // Turned 90 at (100, 0), the arm's bottom-left corner (-20, -10) lands at (110, -20).
    EXPECT_NEAR(b[1].vertices[0].x, 110, 1e-4);
    // A quarter turn takes (x, y) to (-y, x), so (-20, -10) becomes (10, -20) before the bone's
    // 100 is added to x.
    EXPECT_NEAR(b[1].vertices[0].y, -20, 1e-4);
}

TEST(SkeletonRegion, HiddenSlotLeavesTheBox) {
    Loader loader;
    auto s = loader.instance("regions.json");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->hideSlot("head"));
    // An unknown slot name is reported by false and leaves the rest of the pose usable.
    EXPECT_FALSE(s->hideSlot("nope"));
    skel::Bounds box = s->bounds();
    // Only the arm is left, unturned because no animation was set: 100 - 20 = 80 and 0 - 10 = -10.
    EXPECT_FLOAT_EQ(box.minX, 80);
    EXPECT_FLOAT_EQ(box.minY, -10);
    EXPECT_EQ(draw(*s).size(), 1u);
}

}  // namespace
