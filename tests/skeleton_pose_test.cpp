// World transforms: inheritance modes, IK bending both ways, constraint order, weighted and
// deformed meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/skeleton_support.h"

namespace {

using skeltest::Loader;

struct WorldCase {
    const char* bone;
    float a, b, c, d, x, y;
};

void expectWorld(const skel::SkeletonInstance& s, const WorldCase& w) {
    int i = s.data().findBone(w.bone);
    ASSERT_GE(i, 0) << w.bone;
    const skel::Bone& b = s.pose().bones[size_t(i)];
    EXPECT_NEAR(b.a, w.a, 1e-4) << w.bone;
    EXPECT_NEAR(b.b, w.b, 1e-4) << w.bone;
    EXPECT_NEAR(b.c, w.c, 1e-4) << w.bone;
    EXPECT_NEAR(b.d, w.d, 1e-4) << w.bone;
    EXPECT_NEAR(b.worldX, w.x, 1e-3) << w.bone;
    EXPECT_NEAR(b.worldY, w.y, 1e-3) << w.bone;
}

TEST(SkeletonPose, InheritanceModes) {
    Loader loader;
    auto s = loader.instance("modes.json");
    ASSERT_TRUE(s);
    // The parent is at (10, 0), turned 90 degrees and scaled 2: its matrix is [0 -2; 2 0], so
    // a child at x = 5 lands at (10, 10) in every mode.
    const WorldCase cases[] = {
        {"parent", 0, -2, 2, 0, 10, 0},
        {"normal", 0, -2, 2, 0, 10, 10},
        {"onlyTranslation", 1, 0, 0, 1, 10, 10},
        {"noRotationOrReflection", 2, 0, 0, 2, 10, 10},
        {"noScale", 0, -1, 1, 0, 10, 10},
        {"noScaleOrReflection", 0, -1, 1, 0, 10, 10},
        // Older exports' flags.
        {"oldNoRotation", 2, 0, 0, 2, 10, 10},
        {"oldNoScale", 0, -1, 1, 0, 10, 10},
        {"oldOnlyTranslation", 1, 0, 0, 1, 10, 10},
        // Under a mirrored parent, noScale keeps the mirror and noRotationOrReflection drops it.
        {"mirrorNoScale", -1, 0, 0, 1, -3, 0},
        {"mirrorNoRotation", 1, 0, 0, 1, -3, 0},
        // Rotation 30 with shear x 60 points x up; rotation 30 + 90 - 30 points y up, scaled 3.
        {"sheared", 0, 0, 1, 3, 0, 4},
    };
    for (const WorldCase& w : cases) expectWorld(*s, w);
}

TEST(SkeletonPose, SkeletonScaleMirrorsTheRoot) {
    Loader loader;
    auto s = loader.instance("modes.json");
    ASSERT_TRUE(s);
    s->pose().scaleX = -1;
    s->pose().x = 3;
    s->update(0);
    expectWorld(*s, {"parent", 0, 2, 2, 0, -7, 0});
}

TEST(SkeletonPose, TwoBoneIkBendsBothWaysAndChildrenFollow) {
    Loader loader;
    auto s = loader.instance("ik.json");
    ASSERT_TRUE(s);
    s->update(0);
    // Both parts 100 long, target at (100, 100): the elbow is at (100, 0) bending positive.
    expectWorld(*s, {"upper", 1, 0, 0, 1, 0, 0});
    expectWorld(*s, {"lower", 0, -1, 1, 0, 100, 0});
    expectWorld(*s, {"hand", 0, -1, 1, 0, 100, 100});
    // One-bone IK turns the bone at (-50, 0) to point up at (-50, 50).
    expectWorld(*s, {"aim", 0, -1, 1, 0, -50, 0});
    // The transform constraint runs after the IK, so it sees the moved hand: the leader sits 5
    // along the hand's y axis (world -x), and the follower's child follows the follower.
    expectWorld(*s, {"follower", 1, 0, 0, 1, 95, 100});
    expectWorld(*s, {"followerChild", 1, 0, 0, 1, 105, 100});

    ASSERT_TRUE(s->setAnimation("Flip", false));
    s->update(0.1);
    expectWorld(*s, {"upper", 0, -1, 1, 0, 0, 0});
    expectWorld(*s, {"lower", 1, 0, 0, 1, 0, 100});
    expectWorld(*s, {"hand", 1, 0, 0, 1, 100, 100});
    expectWorld(*s, {"follower", 1, 0, 0, 1, 100, 105});
}

TEST(SkeletonPose, TwoBoneIkOutOfReachPointsStraight) {
    Loader loader;
    auto s = loader.instance("ik.json");
    ASSERT_TRUE(s);
    int target = s->data().findBone("target");
    s->pose().bones[size_t(target)].x = 0;
    s->pose().bones[size_t(target)].y = 500;
    s->update(0);
    expectWorld(*s, {"lower", 0, -1, 1, 0, 0, 100});
    expectWorld(*s, {"hand", 0, -1, 1, 0, 0, 200});
}

TEST(SkeletonPose, TransformConstraintsInWorldAndLocalSpace) {
    Loader loader;
    auto s = loader.instance("transform.json");
    ASSERT_TRUE(s);
    const float c40 = std::cos(40 * 3.14159265f / 180), s40 = std::sin(40 * 3.14159265f / 180);
    // World: turned to the target's 30 plus the offset 10, x scaled to the target's 2, moved
    // halfway from (0, 5) to the target at (10, 0).
    expectWorld(*s, {"world", 2 * c40, -s40, 2 * s40, c40, 5, 2.5f});
    // Local: the rotation goes halfway from -60 to the target's local 30, to -15.
    const float c15 = std::cos(15 * 3.14159265f / 180), s15 = std::sin(15 * 3.14159265f / 180);
    expectWorld(*s, {"local", c15, s15, -s15, c15, -5, 0});
}

struct VertexCase {
    const char* animation;
    const char* slot;
    int vertex;
    float x, y;
};

TEST(SkeletonPose, MeshVerticesWeightedPlainDeformedLinked) {
    Loader loader;
    const VertexCase cases[] = {
        // v1 is half in b1 (at (10, 0)) at (20, 0), half in b2 (at (0, 20), turned 90) at (0, 30).
        {nullptr, "weighted", 0, 10, 0},
        {nullptr, "weighted", 1, 10, 15},
        {nullptr, "weighted", 2, -5, 20},
        {nullptr, "plain", 2, 20, 10},
        // Deform offsets start at number 2: the x of v1's first bone group, or plain vertex 1.
        {"Bend", "weighted", 1, 11, 15},
        {"Bend", "plain", 1, 25, 5},
        {"Bend", "plain", 0, 10, 0},
        // A linked mesh shares its parent's vertices and deform.
        {"BendLinked", "plain", 0, 11, 1},
        {"BendLinked", "plain", 3, 10, 10},
    };
    for (const VertexCase& c : cases) {
        auto s = loader.instance("mesh.json");
        ASSERT_TRUE(s);
        if (c.animation) {
            ASSERT_TRUE(s->setAnimation(c.animation, false));
        }
        s->update(0.5);
        float out[16];
        int slot = s->data().findSlot(c.slot);
        ASSERT_GT(s->worldVertices(slot, out), size_t(c.vertex));
        EXPECT_NEAR(out[c.vertex * 2], c.x, 1e-3) << c.slot << " " << c.vertex;
        EXPECT_NEAR(out[c.vertex * 2 + 1], c.y, 1e-3) << c.slot << " " << c.vertex;
    }
}

TEST(SkeletonPose, LinkedMeshTakesItsOwnRegion) {
    Loader loader;
    auto data = loader.load("mesh.json");
    ASSERT_TRUE(data);
    const skel::Attachment* linked = nullptr;
    for (const skel::Attachment& a : data->attachments)
        if (a.name == "linked") linked = &a;
    ASSERT_TRUE(linked);
    ASSERT_EQ(linked->uvs.size(), 8u);
    // "arm" is stored turned: the picture's top-left (0, 0) is the stored top-right.
    EXPECT_FLOAT_EQ(linked->uvs[0], 146.0f / 1024);
    EXPECT_FLOAT_EQ(linked->uvs[1], 2.0f / 512);
    // Its bottom-right (1, 1) is the stored bottom-left.
    EXPECT_FLOAT_EQ(linked->uvs[4], 126.0f / 1024);
    EXPECT_FLOAT_EQ(linked->uvs[5], 42.0f / 512);
}

}  // namespace
