// Per-frame updates and scheduled calls: phase, interval, replacement, no drift; and a removed
// node's subtree falling silent.
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/engine_support.h"

using namespace engine;

namespace {

using SchedulerTest = testsupport::StageTest;

// Checks by frame number when scheduled calls, updates and actions run, and that they stop once a
// node leaves the scene. Time moves only when a test steps the harness, at 60 frames a second, so
// an interval of 0.5 is 30 frames. The callbacks write into locals of the test, which are compared
// after the steps.
class CountingNode : public Node {
  public:
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(SchedulerTest, FirstCallComesOneIntervalAfterScheduling) {
    std::vector<long> at;
    node->schedule([&](float) { at.push_back(h.frame()); }, 0.5f, "tick");
    h.step(95);
    EXPECT_EQ(at, (std::vector<long>{30, 60, 90}));
}

TEST_F(SchedulerTest, SchedulingTheSameKeyAgainReplacesItWithAFreshPhase) {
    std::vector<long> at;
    node->schedule([&](float) { at.push_back(h.frame()); }, 0.5f, "tick");
    h.step(40);
    // The minus sign marks calls of the new callback. Its 0.25 is 15 frames, counted from frame
    // 40: 55 and 70, with 85 beyond the 75 frames run.
    node->schedule([&](float) { at.push_back(-h.frame()); }, 0.25f, "tick");
    h.step(35);
    // One timer only: the old one at 60 is gone, the new one runs from frame 40.
    EXPECT_EQ(at, (std::vector<long>{30, -55, -70}));
    EXPECT_TRUE(node->isScheduled("tick"));
    node->unschedule("tick");
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(SchedulerTest, RepeatsCarryTheLeftOverWithoutDrift) {
    long calls = 0, last = 0;
    node->schedule(
        [&](float) {
            ++calls;
            last = h.frame();
        },
        0.1f, "tick");
    // 300 seconds are 18000 frames and 0.1 is six of them, hence 3000 calls. A timer that lost a
    // fraction at each call would miss the total or the last frame.
    h.run(300);
    EXPECT_EQ(calls, 3000);
    EXPECT_EQ(last, 18000);
}

TEST_F(SchedulerTest, UpdateRunsEveryFrameUntilCancelled) {
    auto counter = std::make_shared<CountingNode>();
    auto* c = scene->add(counter);
    c->scheduleUpdate();
    c->scheduleUpdate();  // once only
    h.step(10);
    EXPECT_EQ(c->updates, 10);
    // Ends the per-frame update as well, not just calls scheduled under a key.
    c->unscheduleAllCallbacks();
    h.step(10);
    EXPECT_EQ(c->updates, 10);
}

TEST_F(SchedulerTest, FrameOrderIsInputActionsUpdatesCallsTransition) {
    std::vector<std::string> order;
    class Recorder : public Node {
      public:
        std::vector<std::string>* order = nullptr;
        void update(float) override { order->push_back("update"); }
    };
    auto rec = std::make_shared<Recorder>();
    rec->order = &order;
    auto* r = scene->add(rec);
    h.step();  // let a frame pass so everything below runs in the same next frame
    // The set-up order differs from the expected one, so the result comes from the frame's phases
    // and not from the order of registration.
    r->scheduleUpdate();
    r->schedule([&](float) { order.push_back("call"); }, 0, "each");
    r->runAction(act::repeatForever(act::call([&] { order.push_back("action"); })));
    auto keys = std::make_shared<KeyListener>();
    keys->onReleased = [&](int) { order.push_back("input"); };
    h.director().dispatcher().addKeyListener(keys, r);
    h.step();
    h.director().queueKeyReleased(1);
    // Drops what the earlier frame logged; the next step delivers the queued key, and only that
    // frame is compared.
    order.clear();
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"input", "action", "update", "call"}));
}

TEST_F(SchedulerTest, RemovedSubtreeFallsSilent) {
    auto parent = scene->add(std::make_shared<CountingNode>());
    auto child = parent->add(std::make_shared<CountingNode>());
    auto grandchild = child->add(Sprite::create());
    int actionCalls = 0, scheduled = 0, touches = 0;
    for (Node* n : std::vector<Node*>{parent, child, grandchild}) {
        n->runAction(
            act::repeatForever(act::sequence({act::wait(0.1), act::call([&] { ++actionCalls; })})));
        n->schedule([&](float) { ++scheduled; }, 0.1f, "poll");
        auto touch = std::make_shared<TouchListener>();
        touch->onBegan = [&](const Touch&) {
            ++touches;
            return false;
        };
        h.director().dispatcher().addTouchListener(touch, n);
    }
    parent->scheduleUpdate();
    child->scheduleUpdate();
    // A weak pointer does not keep the grandchild alive, so it can show that removing the parent
    // freed it.
    std::weak_ptr<Node> watch = grandchild->weak_from_this();
    // The parent removes itself from one of its own call-backs.
    parent->runAction(
        act::sequence({act::wait(0.55), act::call([parent] { parent->removeFromParent(); })}));
    // The removal falls on frame 0.55 * 60 = 33. By then the 0.1 timers and actions have run at
    // frames 6, 12, 18, 24 and 30: five times on three nodes makes 15. The touch is queued only
    // afterwards.
    h.step(33);
    h.director().queueTouchBegan({10, 10});
    h.step(60);
    EXPECT_EQ(actionCalls, 15);
    EXPECT_EQ(scheduled, 15);
    EXPECT_EQ(touches, 0);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(h.director().dispatcher().listenerCount(), 0u);
}

TEST_F(SchedulerTest, RemovedButHeldNodeKeepsNoTimers) {
    auto held = Sprite::create();
    scene->addChild(held);
    int calls = 0;
    held->schedule([&](float) { ++calls; }, 0.1f, "poll");
    held->runAction(act::repeatForever(act::call([&] { ++calls; })));
    // held still owns the node, so its timers and actions must go through the removal itself, not
    // through destruction.
    held->removeFromParent();
    EXPECT_FALSE(held->isScheduled("poll"));
    EXPECT_EQ(held->getNumberOfRunningActions(), 0u);
    // Timers that had merely been paused would wake up here: 30 frames hold five poll intervals.
    scene->addChild(held);
    h.step(30);
    EXPECT_EQ(calls, 0);
}

}  // namespace
