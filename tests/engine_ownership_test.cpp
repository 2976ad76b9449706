// Ownership under stress: call-backs, updates, scheduled calls and listeners that remove, stop,
// re-parent and add nodes at random, frame after frame. Run under the sanitizers, any node freed
// while still in use shows up here.
#include <gtest/gtest.h>

#include <random>

#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/engine_support.h"

using namespace engine;
using testsupport::EngineHarness;

namespace {

class Surgery {
  public:
    Surgery(EngineHarness& h, Scene* scene, uint32_t seed) : h_(h), scene_(scene), gen_(seed) {}

    // Some random change to the tree, made from inside a call-back of `self`.
    void operate(Node* self) {
        ++operations;
        std::vector<Node*> all;
        collect(scene_, all);
        Node* other = all[pick(all.size())];
        switch (pick(40)) {
            case 0:
                self->removeFromParent();
                break;
            case 1:
                self->stopAllActions();
                break;
            case 2:
                if (other != scene_) other->removeFromParent();
                break;
            case 3:
                if (other->getParent()) other->getParent()->stopAllActions();
                break;
            case 4:
                grow(other);
                break;
            case 5:
                other->unscheduleAllCallbacks();
                break;
            case 6:
                // Re-parent a node under the scene (never under its own subtree).
                if (other != scene_ && other != self && other->getParent() != scene_) {
                    auto keep = other->shared_from_this();
                    scene_->addChild(keep);
                }
                break;
            case 7:
                other->removeAllChildren();
                break;
            default:
                break;  // most call-backs change nothing
        }
    }

    void grow(Node* parent) {
        if (count(scene_) > 300) return;
        auto* child = parent->add(Sprite::create(), static_cast<int>(pick(5)) - 2);
        const double wait = pick(4) * 0.02;
        child->runAction(act::repeatForever(act::sequence(
            {act::wait(wait), act::call([this, child] { operate(child); }),
             act::on(parent, act::call([this, parent] { operate(parent); })),
             act::moveBy(0.05, {1, 1}), act::call([this, child] { operate(child); })})));
        if (pick(3) == 0) child->schedule([this, child](float) { operate(child); }, 0.03f, "tick");
        if (pick(4) == 0) {
            auto l = std::make_shared<TouchListener>();
            l->swallow = pick(2) == 0;
            l->onBegan = [this, child](const Touch&) {
                operate(child);
                return true;
            };
            l->onEnded = [this, child](const Touch&) { operate(child); };
            h_.director().dispatcher().addTouchListener(l, child);
        }
    }

    long operations = 0;  // call-backs that ran
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(gen_); }

  private:
    static void collect(Node* n, std::vector<Node*>& out) {
        out.push_back(n);
        for (const auto& c : n->getChildren()) collect(c.get(), out);
    }
    static size_t count(Node* n) {
        size_t k = 1;
        for (const auto& c : n->getChildren()) k += count(c.get());
        return k;
    }
    EngineHarness& h_;
    Scene* scene_;
    std::mt19937 gen_;
};

TEST(Ownership, RandomTreeSurgeryFromCallbacksIsSafe) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        EngineHarness h;
        auto scene = Scene::create("Stage");
        Scene* raw = scene.get();
        h.director().runWithScene(std::move(scene));
        Surgery surgery(h, raw, seed);
        for (int frame = 0; frame < 240; ++frame) {
            if (frame % 5 == 0) {
                for (int k = 0; k < 10; ++k) surgery.grow(raw);
            }
            if (frame % 7 == 0) h.director().queueTouchBegan({100, 100});
            if (frame % 7 == 1) h.director().queueTouchEnded({100, 100});
            h.step();
        }
        // Removing everything silences everything.
        raw->removeAllChildren();
        h.step(30);
        EXPECT_EQ(h.director().dispatcher().listenerCount(), 0u) << "seed " << seed;
        // The run really exercised the tree (a wiped tree would pass trivially).
        EXPECT_GT(surgery.operations, 1000) << "seed " << seed;
    }
}

}  // namespace
