// Timelines (curves, setup-relative values, the short way round, before the first key), the
// track (set, queue, clear, loops, holds), attachment keys, draw order and colour keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/support/skeleton_support.h"

namespace {

using skeltest::Loader;

float boneRotation(const skel::SkeletonInstance& s, const char* bone) {
    return s.pose().bones[size_t(s.data().findBone(bone))].rotation;
}

int attachmentNamed(const skel::SkeletonInstance& s, const char* name) {
    for (size_t i = 0; i < s.data().attachments.size(); ++i)
        if (s.data().attachments[i].name == name) return int(i);
    return -2;
}

// Every test starts from a fresh instance of anim.json in `s`.
class SkeletonAnimation : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(s); }
    // Another fresh instance with `animation` played once from its start for `time` s (null when
    // it does not load or has no such animation).
    std::unique_ptr<skel::SkeletonInstance> playedFor(const char* animation, double time) {
        auto played = loader.instance("anim.json");
        if (!played || !played->setAnimation(animation, false)) return nullptr;
        played->update(time);
        return played;
    }

    Loader loader;
    std::unique_ptr<skel::SkeletonInstance> s = loader.instance("anim.json");
};

struct CurveCase {
    const char* animation;
    double time;
    float rotation;  // setup 10 plus the keyed angle
};

TEST_F(SkeletonAnimation, CurveFormsAndKeyValues) {
    const CurveCase cases[] = {
        {"Linear", 0.5, 55},
        {"Linear", 1.0, 100},
        {"Linear", 3.0, 100},  // a non-looping animation holds its last pose
        {"Stepped", 0.5, 10},
        {"Stepped", 0.999, 10},
        {"Stepped", 1.0, 100},
        // [0, 0, 1, 1] has y equal to x: solving for the parameter instead of x would give 15.6.
        {"BezierList", 0.25, 35},
        {"BezierList", 0.75, 85},
        // x grows linearly (1/3, 2/3); y at the middle is 3 * 0.25 * 0.5 * 0 + ... + 0.125.
        {"BezierNumber", 0.5, 22.5},
        // 170 to -170 goes through 180, not through 0.
        {"Short", 0.5, 190},
    };
    for (const CurveCase& c : cases) {
        const auto played = playedFor(c.animation, c.time);
        ASSERT_TRUE(played) << c.animation;
        EXPECT_NEAR(boneRotation(*played, "b"), c.rotation, 0.05) << c.animation << " " << c.time;
    }
}

TEST_F(SkeletonAnimation, BeforeTheFirstKeyThePropertyKeepsItsValue) {
    int b = s->data().findBone("b");
    s->pose().bones[size_t(b)].x = 3;
    ASSERT_TRUE(s->setAnimation("Late", false));
    s->update(0.25);
    EXPECT_FLOAT_EQ(s->pose().bones[size_t(b)].x, 3);
    EXPECT_FLOAT_EQ(s->pose().bones[size_t(b)].scaleX, 2);
    s->update(0.5);
    // Translate adds to setup (x 0): halfway from 10 to 20; scale multiplies the setup 2.
    EXPECT_FLOAT_EQ(s->pose().bones[size_t(b)].x, 15);
    EXPECT_FLOAT_EQ(s->pose().bones[size_t(b)].scaleX, 4);
}

TEST_F(SkeletonAnimation, SetResetsWhatTheNewAnimationDoesNotKey) {
    ASSERT_TRUE(s->setAnimation("Walk", true));
    s->update(0.5);
    EXPECT_NEAR(boneRotation(*s, "b"), 30, 1e-4);
    ASSERT_TRUE(s->setAnimation("Walk_EB", false));
    s->update(0.1);
    EXPECT_NEAR(boneRotation(*s, "b"), 10, 1e-4);
}

TEST_F(SkeletonAnimation, ClearKeepsThePoseAcrossAnEyeBlinkSwap) {
    ASSERT_TRUE(s->setAnimation("Walk", false));
    s->update(0.5);
    // What the blink cycle does: clear, then set the other animation.
    s->clearTracks();
    EXPECT_EQ(s->state().current(), nullptr);
    s->update(0.1);
    EXPECT_NEAR(boneRotation(*s, "b"), 30, 1e-4);
    ASSERT_TRUE(s->setAnimation("Walk_EB", false));
    s->update(0.25);
    // Walk_EB does not key the rotation: it stays where Walk left it.
    EXPECT_NEAR(boneRotation(*s, "b"), 30, 1e-4);
    // Its own key still applies: at 0.25 the eyes are past the "closed" key.
    EXPECT_EQ(s->pose().slots[0].attachment, attachmentNamed(*s, "closed"));
}

TEST_F(SkeletonAnimation, QueueAfterALoopStartsAtTheLoopEnd) {
    ASSERT_TRUE(s->setAnimation("Walk", true));
    s->update(1.25);  // second iteration
    ASSERT_TRUE(s->addAnimation("Linear", false, 0));
    s->update(0.5);
    EXPECT_EQ(s->state().current()->animation->name, "Walk");
    s->update(0.5);  // 2.25: Linear started at 2.0
    EXPECT_EQ(s->state().current()->animation->name, "Linear");
    EXPECT_NEAR(s->state().current()->time, 0.25, 1e-9);
    EXPECT_NEAR(boneRotation(*s, "b"), 10 + 22.5, 1e-3);
}

TEST_F(SkeletonAnimation, QueueDelayAndNonLoopingRules) {
    // On an empty track a queued animation starts at once.
    ASSERT_TRUE(s->addAnimation("Linear", false, 0));
    s->update(0.5);
    EXPECT_NEAR(boneRotation(*s, "b"), 55, 1e-3);
    // After a non-looping one: at its end (1.0), plus the delay.
    ASSERT_TRUE(s->addAnimation("Stepped", false, 0.5));
    s->update(0.9);
    EXPECT_EQ(s->state().current()->animation->name, "Linear");
    s->update(0.2);  // 1.6: Stepped started at 1.5
    EXPECT_EQ(s->state().current()->animation->name, "Stepped");
    EXPECT_NEAR(s->state().current()->time, 0.1, 1e-6);
    // Queued after one that is already over: it starts at once.
    s->update(5);
    ASSERT_TRUE(s->addAnimation("Linear", false, 0));
    s->update(0.25);
    EXPECT_EQ(s->state().current()->animation->name, "Linear");
    EXPECT_NEAR(s->state().current()->time, 0.25, 1e-6);
}

TEST_F(SkeletonAnimation, QueuedChainDoesNotDrift) {
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(s->addAnimation("Quarter", false, 0));
    // 16 frames of 0.1 s: 1.6 s is six whole quarters and 0.1 s into the seventh.
    for (int i = 0; i < 16; ++i) s->update(0.1);
    EXPECT_EQ(s->state().size(), 4u);
    EXPECT_NEAR(s->state().current()->time, 0.1, 1e-9);
}

TEST_F(SkeletonAnimation, HugeStepsEnd) {
    ASSERT_TRUE(s->setAnimation("Walk", true));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s->addAnimation("Walk", true, 0));
    s->update(1e12);
    EXPECT_EQ(s->state().size(), 1u);
    s->update(1e300);
    EXPECT_TRUE(std::isfinite(boneRotation(*s, "b")));
}

TEST_F(SkeletonAnimation, AttachmentKeysApplyWhenReachedAndHiddenSlotsStayHidden) {
    const int open = attachmentNamed(*s, "open");
    ASSERT_EQ(s->pose().slots[0].attachment, open);
    ASSERT_TRUE(s->setAnimation("Walk_EB", true));
    s->update(0.1);
    EXPECT_EQ(s->pose().slots[0].attachment, open);
    s->update(0.15);  // 0.25: past the "closed" key
    const int closed = attachmentNamed(*s, "closed");
    EXPECT_EQ(s->pose().slots[0].attachment, closed);
    s->update(0.1);  // 0.35: open again
    EXPECT_EQ(s->pose().slots[0].attachment, open);
    // Hidden between the keys: hidden until the next key is reached, then keyed again.
    ASSERT_TRUE(s->hideSlot("eyes"));
    s->update(0.5);  // 0.85
    EXPECT_EQ(s->pose().slots[0].attachment, -1);
    s->update(0.4);  // 1.25 after the wrap: the "closed" key at 0.2 applies
    EXPECT_EQ(s->pose().slots[0].attachment, closed);
    // An animation that keys no attachment on the slot leaves it hidden.
    ASSERT_TRUE(s->setAnimation("Walk", true));
    ASSERT_TRUE(s->hideSlot("eyes"));
    for (int i = 0; i < 30; ++i) s->update(0.1);
    EXPECT_EQ(s->pose().slots[0].attachment, -1);
}

TEST_F(SkeletonAnimation, AttachmentKeyAtZeroAppliesAtStartAndEachWrap) {
    ASSERT_TRUE(s->setAnimation("Blink", true));  // duration 0: no modulo by zero
    s->update(0.016);
    EXPECT_NE(s->pose().slots[0].attachment, -1);
    s->hideSlot("eyes");
    s->update(0.016);
    EXPECT_EQ(s->pose().slots[0].attachment, -1);
}

TEST_F(SkeletonAnimation, DrawOrderOffsets) {
    struct Case {
        const char* animation;
        double time;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"Order", 0.5, {1, 2, 0, 3}},
        {"Order", 1.5, {2, 1, 3, 0}},
        {"Order", 2.5, {0, 1, 2, 3}},
        {"OrderOld", 0, {3, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        const auto played = playedFor(c.animation, c.time);
        ASSERT_TRUE(played) << c.animation;
        EXPECT_EQ(played->pose().drawOrder, c.order) << c.animation << " " << c.time;
    }
}

TEST_F(SkeletonAnimation, ColourKeysBlend) {
    ASSERT_TRUE(s->setAnimation("Tint", false));
    s->update(0.5);
    const skel::Color& c = s->pose().slots[0].color;
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(SkeletonAnimation, DataIsSharedPerFileAndScale) {
    auto a = loader.load("anim.json");
    EXPECT_EQ(a, loader.load("anim.json"));
    auto half = loader.cache.data("anim.json", "basic.atlas", 0.5f);
    ASSERT_TRUE(half);
    EXPECT_NE(a, half);
    EXPECT_EQ(loader.cache.size(), 2u);
    // Lengths scale with the load scale; angles do not.
    auto scaled = std::make_unique<skel::SkeletonInstance>(half);
    ASSERT_TRUE(scaled->setAnimation("Late", false));
    scaled->update(1);
    EXPECT_FLOAT_EQ(scaled->pose().bones[1].x, 10);
}

}  // namespace
