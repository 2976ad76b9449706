// The skeleton node on the engine: trace lines, missing animations, per-frame updates, shared
// loading, bounding boxes through the node transform, and triangles in the render queue.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/Render.h"
#include "engine/Scene.h"
#include "skeleton/SkeletonInstance.h"
#include "skeleton/SkeletonNode.h"
#include "tests/support/engine_support.h"

namespace {

using testsupport::EngineHarness;

// Reads the whole file in binary so the bytes arrive unchanged. A file that cannot be opened gives
// an empty string rather than a failure here.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(FERNDRIFT_TEST_DATA) + "/skeleton/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SkeletonNodeTest : public ::testing::Test {
  protected:
    // Registers the files the nodes will ask for by name. absent.json is deliberately not among
    // them: the last test needs a name that cannot be found.
    SkeletonNodeTest() {
        for (const char* f : {"basic.atlas", "regions.json", "anim.json"})
            h.files.add(f, fixture(f));
        h.files.addPicture("basic.png", 1024, 512);
        auto s = engine::Scene::create("Stage");
        // The raw pointer is taken before the move, because the unique_ptr is empty once the
        // director owns the scene.
        scene = s.get();
        h.director().runWithScene(std::move(s));
    }
    // The scene takes ownership, so the returned pointer is only borrowed. The name is set after
    // create, and the trace lines carry it.
    skel::SkeletonNode* make(const std::string& json, const std::string& name) {
        auto node = skel::SkeletonNode::create(json, "basic.atlas");
        node->setName(name);
        return scene->add(std::move(node));
    }
    EngineHarness h;
    engine::Scene* scene = nullptr;
};

TEST_F(SkeletonNodeTest, CallsAreTracedAndMissingAnimationsReportedOnce) {
    skel::SkeletonNode* n = make("anim.json", "Stage.boy");
    ASSERT_TRUE(n->isLoaded());
    // Drops what loading and setup logged, so the comparison below sees only the six calls.
    h.lines.clear();
    n->setAnimation(0, "Walk", true);
    n->addAnimation(0, "Walk_EB", false, 0.5f);
    n->setAnimation(0, "Wlak", true);
    n->addAnimation(0, "Wlak", false);
    n->clearTracks();
    n->hideSlot("eyes");
    // A call is traced even when its animation is unknown, and the report follows it. The second
    // "Wlak" comes through addAnimation and gets its own trace line but no second report. Flags
    // print as 1 or 0, and a delay left out prints as 0.
    EXPECT_EQ(h.untimed(), (std::vector<std::string>{
                               "anim.set Stage.boy \"Walk\" 1",
                               "anim.add Stage.boy \"Walk_EB\" 0 0.5",
                               "anim.set Stage.boy \"Wlak\" 1",
                               "anim.missing Stage.boy \"Wlak\"",
                               "anim.add Stage.boy \"Wlak\" 0 0",
                               "anim.clear Stage.boy",
                               "slot.hide Stage.boy \"eyes\"",
                           }));
}

TEST_F(SkeletonNodeTest, MissingAnimationLeavesTheCurrentOnePlaying) {
    skel::SkeletonNode* n = make("anim.json", "Stage.boy");
    n->setAnimation(0, "Walk", true);
    n->setAnimation(0, "Nope", true);
    EXPECT_EQ(n->currentAnimation(), "Walk");
    // Thirty steps make half a second, so Walk has added 40 * 0.5 = 20 degrees.
    h.step(30);
    // Walk turns b from 0 to 40 over a second on top of its setup 10.
    const skel::Bone& b = n->instance()->pose().bones[1];
    EXPECT_NEAR(b.rotation, 10 + 20, 0.1);
}

TEST_F(SkeletonNodeTest, DataIsLoadedOncePerFilePair) {
    skel::SkeletonNode* a = make("anim.json", "Stage.a");
    skel::SkeletonNode* b = make("anim.json", "Stage.b");
    // Compares addresses, not contents: both instances must point at one data object.
    EXPECT_EQ(&a->instance()->data(), &b->instance()->data());
    EXPECT_EQ(h.files.readCount("anim.json"), 1);
    EXPECT_EQ(h.files.readCount("basic.atlas"), 1);
}

TEST_F(SkeletonNodeTest, BoundingBoxThroughTheNodeTransform) {
    skel::SkeletonNode* n = make("regions.json", "Stage.sun");
    // Setup pose in node space: x -60..120, y -70..70.
    n->setPosition(200, 100);
    // The negative x scale swaps the ends: 120 * -0.5 = -60 becomes the left edge and -60 * -0.5 =
    // 30 the right one, so the box has to be rebuilt from transformed corners.
    n->setScale(-0.5f, 0.5f);
    engine::Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 200 - 60);
    EXPECT_FLOAT_EQ(box.maxX(), 200 + 30);
    EXPECT_FLOAT_EQ(box.minY(), 100 - 35);
    EXPECT_FLOAT_EQ(box.maxY(), 100 + 35);
    // Turned 90 degrees clockwise, node x becomes -y.
    n->setScale(1);
    n->setRotation(90);
    box = n->getBoundingBox();
    EXPECT_NEAR(box.minX(), 200 - 70, 1e-3);
    EXPECT_NEAR(box.maxY(), 100 + 60, 1e-3);
    EXPECT_NEAR(box.minY(), 100 - 120, 1e-3);
}

TEST_F(SkeletonNodeTest, DrawsTrianglesWithColourAndOpacity) {
    skel::SkeletonNode* n = make("regions.json", "Stage.sun");
    n->setColor({255, 0, 255});
    engine::RenderQueue queue;
    n->draw(queue, engine::Affine{1, 0, 0, 1, 10, 20}, 0.5f);
    // Two quads, each with 4 vertices and 6 indices.
    ASSERT_EQ(queue.vertices().size(), 8u);
    ASSERT_EQ(queue.indices().size(), 12u);
    const engine::Vertex& v = queue.vertices()[0];
    // The corner (-60, -70) moved by the transform's (10, 20).
    EXPECT_FLOAT_EQ(v.x, -50);
    EXPECT_FLOAT_EQ(v.y, -50);
    // Slot ff8000 x node ff00ff: red only; alpha 0x80 x 0.5.
    EXPECT_EQ(v.r, 255);
    EXPECT_EQ(v.g, 0);
    EXPECT_EQ(v.a, 64);
    // The two slots blend differently, so they cannot share a command; the order is the draw
    // order.
    ASSERT_EQ(queue.commands().size(), 2u);
    EXPECT_EQ(queue.commands()[0].blend, engine::BlendMode::Additive);
    EXPECT_EQ(queue.commands()[1].blend, engine::BlendMode::Normal);
    EXPECT_EQ(queue.commands()[0].texture->name, "basic.png");
}

TEST_F(SkeletonNodeTest, FilesThatDoNotLoadGiveANodeThatDrawsNothing) {
    skel::SkeletonNode* n = make("absent.json", "Stage.ghost");
    EXPECT_FALSE(n->isLoaded());
    // Without a skeleton these calls must do nothing, and the unknown animation is not reported:
    // the file already was.
    n->setAnimation(0, "Walk", true);
    n->hideSlot("eyes");
    h.step(3);
    engine::RenderQueue queue;
    n->draw(queue, engine::Affine{}, 1);
    EXPECT_TRUE(queue.vertices().empty());
    EXPECT_EQ(n->getBoundingBox().size.width, 0);
    EXPECT_EQ(h.events("asset.missing").size(), 1u);
    EXPECT_TRUE(h.events("anim.missing").empty());
    // A second node for the same file adds no report, so the failed load is remembered.
    make("absent.json", "Stage.ghost2");
    EXPECT_EQ(h.events("asset.missing").size(), 1u);
}

}  // namespace
