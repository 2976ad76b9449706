// Node geometry and the tree: transforms with anchor, rotation and mirroring, bounding boxes,
// conversions both ways, child order and tags.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/engine_support.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST(NodeGeometry, BoundingBoxFollowsAnchorScaleAndRotation) {
    EngineHarness h;
    auto n = Node::create();
    n->setContentSize({100, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    Rect box = n->getBoundingBox();
    expectNear(box.origin, {150, 80});
    n->setScale(-2, 1);  // mirrored: same box, twice as wide
    box = n->getBoundingBox();
    expectNear(box.origin, {100, 80});
    EXPECT_NEAR(box.size.width, 200, 1e-3);
    n->setScale(1);
    n->setRotation(90);  // clockwise: the long side now runs down
    box = n->getBoundingBox();
    expectNear(box.origin, {180, 50});
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    // Clockwise: the local +x axis points down the screen.
    expectNear(n->convertToWorldSpace({100, 20}), {200, 50});
}

TEST(NodeGeometry, ConversionsRoundTripThroughNestedTransforms) {
    EngineHarness h;
    auto scene = Scene::create("Stage");
    auto layer = scene->add(std::make_shared<Layer>());
    layer->init();
    layer->setScale(0.7f, 1);
    auto child = layer->add(Node::create());
    child->setPosition(300, 200);
    child->setRotation(30);
    child->setScale(1.5f);
    const Vec2 local{12, -7};
    const Vec2 world = child->convertToWorldSpace(local);
    expectNear(child->convertToNodeSpace(world), local);
    // A layer keeps its origin where its position says: only scale and rotation pivot about
    // its centre.
    expectNear(layer->convertToWorldSpace({512, 384}), {512, 384});
    expectNear(layer->convertToWorldSpace({0, 0}), {512 - 0.7f * 512, 0});
}

TEST(NodeTree, ChildrenSortByLocalZThenArrivalAndTagsFindThem) {
    EngineHarness h;
    auto parent = Node::create();
    auto a = parent->add(Node::create(), 5, 1);
    auto b = parent->add(Node::create(), -1, 2);
    auto c = parent->add(Node::create(), 5, 3);
    parent->sortChildren();
    const auto& kids = parent->getChildren();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0].get(), b);
    EXPECT_EQ(kids[1].get(), a);
    EXPECT_EQ(kids[2].get(), c);
    EXPECT_EQ(parent->getChildByTag(3), c);
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
    c->removeFromParent();
    EXPECT_EQ(parent->getChildByTag(3), nullptr);
}

TEST(NodeTree, SceneAndRunningStateFollowTheTree) {
    EngineHarness h;
    auto scene = Scene::create("Stage");
    auto child = Sprite::create();
    auto* grand = child->add(Node::create());
    EXPECT_EQ(grand->getScene(), nullptr);
    scene->addChild(child);
    EXPECT_EQ(grand->getScene(), scene.get());
    EXPECT_FALSE(grand->isRunning());
    h.director().runWithScene(scene);
    EXPECT_TRUE(grand->isRunning());
    // A node with no parent has nothing to leave: the running scene stays as it is.
    scene->removeFromParent();
    EXPECT_TRUE(grand->isRunning());
    child->removeFromParent();
    EXPECT_FALSE(grand->isRunning());
    EXPECT_EQ(grand->getScene(), nullptr);
}

}  // namespace
