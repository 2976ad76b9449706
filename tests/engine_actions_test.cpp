// Timed actions: exact timing over long runs, composition, easing end values, and call-backs that
// stop the sequence running them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/engine_support.h"

using namespace engine;

namespace {

using ActionsTest = testsupport::StageTest;

// Runs actions on a stage, steps it a known number of frames and checks the frame in which a
// call-back fires or the value a node ends with. Sixty steps make one second, so a wait of 0.25 s
// is 15 frames. Tests start their actions on the fixture's node or on one they add to its scene,
// then advance time through h. Call-backs write h.frame() or a flag into locals of the test, which
// outlive the stepping.
TEST_F(ActionsTest, CallAfterManyWaitsFiresInTheFrameThatReachesTheirSum) {
    // 282 s of 0.1 s waits: the call must land on frame 16920 exactly, not a frame late.
    std::vector<ActionPtr> steps;
    // 0.1 has no exact binary form, so 2820 separate waits give rounding errors every chance to
    // add up. The sum is 282 s, and 282 x 60 = 16920 frames.
    for (int i = 0; i < 2820; ++i) steps.push_back(act::wait(0.1));
    // -1 stands for "has not fired", as no frame has that number.
    long firedAt = -1;
    steps.push_back(act::call([&] { firedAt = h.frame(); }));
    node->runAction(act::sequence(std::move(steps)));

    int rounds = 0;
    node->runAction(
        act::repeat(act::sequence({act::wait(0.1), act::call([&] { ++rounds; })}), 2820));
    // Stops one frame short. A round takes 6 frames, so 2819 rounds were complete at frame 16914
    // and the last is due at 16920.
    h.step(16919);
    EXPECT_EQ(firedAt, -1);
    EXPECT_EQ(rounds, 2819);
    h.step(1);
    EXPECT_EQ(firedAt, 16920);
    EXPECT_EQ(rounds, 2820);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, LetterPaceWaitsLandOnTheFirstFrameAtOrAfterTheirTime) {
    // Waits of i x 0.085 s (a float pace): 5.1 frames per letter.
    struct Case {
        int index;
        long frame;
    };
    // At 5.1 frames a letter, letter 1 is due at 5.1 and fires in frame 6, and letter 136 is due
    // at 693.6 and fires in 694. Letters 10 and 20 fall on frames 51 and 102 themselves, where a
    // small float error could push them one frame late.
    const Case cases[] = {{1, 6}, {10, 51}, {20, 102}, {136, 694}};
    std::vector<long> fired(std::size(cases), -1);
    const float pace = 0.085f;
    for (size_t k = 0; k < std::size(cases); ++k) {
        // k is captured by value because the call-backs run in the step below, when the loop
        // variable is gone.
        node->runAction(act::sequence(
            {act::wait(cases[k].index * pace), act::call([&, k] { fired[k] = h.frame(); })}));
    }
    h.step(700);
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(fired[k], cases[k].frame) << "letter " << cases[k].index;
}

TEST_F(ActionsTest, ActionStartedDuringAFrameFirstAdvancesInTheNext) {
    long first = -1, second = -1;
    node->runAction(act::sequence({act::wait(0.5), act::call([&] {
                                       first = h.frame();
                                       // An instant call would fire in frame 30 too if the node
                                       // advanced actions added during its own update. Frame 31
                                       // shows that they wait for the next one.
                                       node->runAction(act::call([&] { second = h.frame(); }));
                                   })}));
    h.step(40);
    EXPECT_EQ(first, 30);
    EXPECT_EQ(second, 31);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestPart) {
    long doneAt = -1;
    node->runAction(act::sequence({act::spawn({act::moveTo(1.0, {100, 0}), act::wait(0.25)}),
                                   act::call([&] { doneAt = h.frame(); })}));
    h.step(30);
    // Halfway through the 1 s move. The shorter wait ended at frame 15 and must not have let the
    // sequence go on.
    EXPECT_FLOAT_EQ(node->getPositionX(), 50);
    h.step(30);
    EXPECT_EQ(doneAt, 60);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(ActionsTest, RepeatRunsItsCountAndCarriesTheLeftOver) {
    std::vector<long> at;
    node->runAction(act::repeat(
        act::sequence({act::wait(0.25), act::call([&] { at.push_back(h.frame()); })}), 4));
    // Twice as many frames as the four rounds need, so a fifth round would show up in the list.
    h.step(120);
    EXPECT_EQ(at, (std::vector<long>{15, 30, 45, 60}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatWithTheLargestCountKeepsRunning) {
    int calls = 0;
    // 4294967295 is the largest 32-bit unsigned value: adding one to it wraps to 0, and as a
    // signed int it reads as -1. Either slip would end the repeat early. 600 frames are 10 s,
    // hence 10 calls.
    node->runAction(
        act::repeat(act::sequence({act::wait(1), act::call([&] { ++calls; })}), 4294967295u));
    h.step(600);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, RepeatForeverOfAnInstantBodyRunsOncePerFrame) {
    int calls = 0;
    // The body uses up no time, so a loop that repeats while time is left would not get out of the
    // first frame. One round a frame is the rule that lets it return.
    node->runAction(act::repeatForever(act::call([&] { ++calls; })));
    h.step(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionsTest, IntervalActionsEndExactlyOnTheirEndValues) {
    auto sprite = scene->add(Sprite::create());
    struct Case {
        const char* name;
        ActionPtr action;
        std::function<bool()> atEnd;
    };
    // 0.37 s is 22.2 frames, so these actions end between two frames. The last step has to set the
    // end value itself, because the checks compare floats with == and allow no rounding.
    std::vector<Case> cases;
    cases.push_back({"bounce move", act::bounceOut(act::moveTo(0.37, {123.4f, -56.7f})),
                     [&] { return sprite->getPosition() == Vec2(123.4f, -56.7f); }});
    cases.push_back({"bounce scale", act::bounceOut(act::scaleTo(0.37, 1.1f)),
                     [&] { return sprite->getScaleX() == 1.1f && sprite->getScaleY() == 1.1f; }});
    cases.push_back(
        {"rotate by", act::rotateBy(0.37, 33.3f), [&] { return sprite->getRotation() == 33.3f; }});
    cases.push_back({"fade", act::fadeTo(0.37, 77), [&] { return sprite->getOpacity() == 77; }});
    for (auto& c : cases) {
        // The cases share one sprite, so each starts from reset values that differ from its end
        // value. The actions were built before this point, so they have to take their start from
        // the sprite when they run.
        sprite->setPosition(3, 4);
        sprite->setScale(0.3f);
        sprite->setRotation(0);
        sprite->setOpacity(255);
        sprite->runAction(c.action);
        h.step(30);
        EXPECT_TRUE(c.atEnd()) << c.name;
    }
}

TEST_F(ActionsTest, ZeroLengthStepsRunInTheFrameTheStepBeforeThemEnds) {
    // "scale to (-1, 1) at once" and "rotate to 5 at once" after a 0.5 s move.
    node->runAction(act::sequence({act::moveTo(0.5, {10, 0}), act::scaleTo(0, -1, 1),
                                   act::rotateTo(0, 5), act::wait(0.25), act::hide()}));
    h.step(29);
    EXPECT_EQ(node->getScaleX(), 1);
    // Frame 30 ends the move, and the two zero-length steps follow within it. The wait then takes
    // 15 frames, so the node is hidden at frame 45 and is still visible here.
    h.step(1);
    EXPECT_EQ(node->getScaleX(), -1);
    EXPECT_EQ(node->getRotation(), 5);
    EXPECT_TRUE(node->isVisible());
    h.step(15);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, TwoMovesByOnOneNodeAddUpAndRotateToTurnsTheShortWay) {
    node->runAction(act::moveBy(1, {100, 0}));
    // Both moves run at once on the same position. Each has to add its own share per frame, since
    // writing start plus offset would wipe out the other's part.
    node->runAction(act::moveBy(1, {0, 50}));
    node->setRotation(350);
    // From 350 to 10 the short way is +20. The angle is not brought back below 360, so it passes
    // 360 halfway and ends at 370.
    node->runAction(act::rotateTo(1, 10));
    h.step(30);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);  // through 0, not back through 180
    h.step(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
    EXPECT_NEAR(node->getRotation(), 370, 1e-3);
}

TEST_F(ActionsTest, BounceOutStaysWithinTheRangeOnTheWay) {
    node->setPosition(0, 0);
    node->runAction(act::bounceOut(act::moveTo(1.0, {100, 0})));
    float lowest = 0, highest = 0;
    // Looks at the 59 frames before the last; the final step is checked apart, for the exact end
    // value.
    for (int i = 0; i < 59; ++i) {
        h.step();
        lowest = std::min(lowest, node->getPositionX());
        highest = std::max(highest, node->getPositionX());
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 100);
    h.step();
    EXPECT_EQ(node->getPositionX(), 100);
}

TEST_F(ActionsTest, CallbackStoppingItsOwnNodeEndsTheSequence) {
    bool after = false;
    node->runAction(act::sequence({act::wait(0.1), act::call([&] { node->stopAllActions(); }),
                                   act::call([&] { after = true; }), act::moveTo(1, {500, 500})}));
    // The whole sequence would take 1.1 s, or 66 frames, so 120 frames leave ample time for a step
    // that wrongly survived the stop.
    h.step(120);
    EXPECT_FALSE(after);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackStoppingTheLayerAboveEndsAPartRunOnAChild) {
    // The layer's sequence runs a part on its child; that part stops the layer's actions.
    auto layer = scene->add(std::make_shared<Layer>());
    auto child = layer->add(Sprite::create());
    bool after = false, laterOnLayer = false;
    // The inner sequence acts on the child but is part of the layer's action. Stopping the layer
    // must therefore end both the rest of the inner sequence and the outer one.
    layer->runAction(
        act::sequence({act::on(child, act::sequence({act::call([&] { layer->stopAllActions(); }),
                                                     act::call([&] { after = true; })})),
                       act::call([&] { laterOnLayer = true; })}));
    h.step(10);
    EXPECT_FALSE(after);
    EXPECT_FALSE(laterOnLayer);
}

TEST_F(ActionsTest, CallbackRemovingItsOwnNodeIsSafeAndEndsEverythingOfIt) {
    // The node's only owner is its parent; the call-back removes it and the rest must not run.
    auto child = scene->add(Sprite::create());
    // A weak pointer sees when the node is destroyed without keeping it alive.
    std::weak_ptr<Node> watch = child->weak_from_this();
    bool after = false;
    // The captured child is a plain pointer and owns nothing. Once it leaves its parent, the
    // running action's side has to hold the node until the call-back returns, or setPosition would
    // touch freed memory.
    child->runAction(act::sequence({act::call([child] {
                                        child->removeFromParent();
                                        child->setPosition(1, 1);  // still alive here
                                    }),
                                    act::call([&] { after = true; })}));
    h.step(3);
    EXPECT_FALSE(after);
    EXPECT_TRUE(watch.expired());
}

TEST_F(ActionsTest, RemoveSelfAndFrameAnimation) {
    h.files.addPicture("a.png", 10, 10);
    h.files.addPicture("b.png", 20, 20);
    auto sprite = scene->add(Sprite::create("a.png"));
    sprite->runAction(act::sequence({act::animate({"a.png", "b.png"}, 0.5), act::removeSelf()}));
    // Each picture is shown for 0.5 s, so b.png comes up at frame 30 and the animation ends at
    // frame 60. The sprite may be read here but not after the next step, which removes it.
    h.step(31);
    EXPECT_EQ(sprite->getPictureFile(), "b.png");
    EXPECT_EQ(sprite->getContentSize(), (Size{20, 20}));
    h.step(29);
    EXPECT_TRUE(scene->getChildren().size() == 1);  // only `node` is left
}

}  // namespace
