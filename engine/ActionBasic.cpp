// The simple actions: moves, scales, rotations, fades, visibility, waits, call-backs, frame
// animations and self-removal.
#include <algorithm>
#include <cmath>

#include "engine/ActionTypes.h"
#include "engine/Sprite.h"

namespace engine {

// The node is a plain pointer, not owned, and must stay alive while steps use it. stopped_ is not
// reset, so starting a stopped action again does not revive it.
void Action::start(Node* target) {
    target_ = target;
}

// Clears the progress so that the same object can run again under a repeat. Subclasses call this
// first and then read their starting values from the node, so each new round begins from the
// node's state at that moment.
void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

double IntervalAction::step(double dt) {
    if (done_ || stopped_) return dt;
    elapsed_ += dt;
    // A duration of 0 ends here on the first step, before the division below. The tolerance can
    // end the action slightly early, and the max then keeps the returned time from going negative.
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        done_ = true;
        update(1.0);
        return std::max(0.0, elapsed_ - duration_);
    }
    update(elapsed_ / duration_);
    return 0;
}

void InstantAction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

double InstantAction::step(double dt) {
    if (!done_ && !stopped_) {
        // Set before execute, so that a call-back which leads back into this step does not run
        // twice. An instant action uses no time, hence the full dt is returned.
        done_ = true;
        execute();
    }
    return dt;
}

namespace {

float lerp(float a, float b, double t) {
    // Returns the end value itself, so that rounding in the formula cannot leave the node slightly
    // off its target.
    if (t >= 1.0) return b;
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

class MoveTo : public IntervalAction {
  public:
    MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getPosition();
    }
    void update(double t) override {
        // The position is computed from from_ and to_ alone, so a move made by others meanwhile is
        // overwritten, unlike in MoveBy.
        target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
    }

  private:
    Vec2 to_, from_;
};

// Relative move; moves made by others meanwhile are kept (two moves on one node add up).
class MoveBy : public IntervalAction {
  public:
    MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        start_ = previous_ = t->getPosition();
    }
    void update(double t) override {
        const Vec2 now = target_->getPosition();
        // Shifts the origin by whatever others moved the node since the last update. With a start
        // of 0 and a delta of 100, a quarter of the way sets 25. If something else then moves the
        // node to 35, the origin becomes 10 and the halfway point 60.
        start_ = start_ + (now - previous_);
        const Vec2 next{static_cast<float>(start_.x + delta_.x * std::min(t, 1.0)),
                        static_cast<float>(start_.y + delta_.y * std::min(t, 1.0))};
        target_->setPosition(next);
        previous_ = next;
    }

  private:
    Vec2 delta_, start_, previous_;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        fromX_ = t->getScaleX();
        fromY_ = t->getScaleY();
    }
    void update(double t) override {
        target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
    }

  private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Turns the short way round to the target angle.
class RotateTo : public IntervalAction {
  public:
    RotateTo(double d, float deg) : IntervalAction(d), to_(deg) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getRotation();
        // Drops whole turns and keeps the sign: 370 becomes 10, -370 becomes -10. From 10 to 350
        // the difference 340 is then corrected to -20, so the node ends at -10, the same direction
        // as 350.
        from_ = from_ > 0 ? std::fmod(from_, 360.0f) : std::fmod(from_, -360.0f);
        diff_ = to_ - from_;
        if (diff_ > 180) diff_ -= 360;
        if (diff_ < -180) diff_ += 360;
    }
    void update(double t) override {
        target_->setRotation(t >= 1.0 ? from_ + diff_ : static_cast<float>(from_ + diff_ * t));
    }

  private:
    float to_, from_ = 0, diff_ = 0;
};

class RotateBy : public IntervalAction {
  public:
    RotateBy(double d, float deg) : IntervalAction(d), delta_(deg) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getRotation();
    }
    void update(double t) override {
        // The delta is not reduced to one turn, so 720 really turns twice.
        target_->setRotation(t >= 1.0 ? from_ + delta_ : static_cast<float>(from_ + delta_ * t));
    }

  private:
    float delta_, from_ = 0;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(double d, uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getOpacity();
    }
    void update(double t) override {
        // The cast cuts off the fraction: halfway from 255 to 0 gives 127. The end value is exact
        // because lerp returns it unchanged.
        target_->setOpacity(static_cast<uint8_t>(lerp(from_, to_, t)));
    }

  private:
    uint8_t to_, from_ = 255;
};

class Wait : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    // Nothing to change on the node. IntervalAction::step does the counting and passes on the
    // leftover time.
    void update(double) override {}
};

class Animate : public IntervalAction {
  public:
    // The base is initialised before files_, so files.size() is read before the vector is moved
    // from. Four files at 0.1 seconds give a duration of 0.4.
    Animate(std::vector<std::string> files, double delay)
        : IntervalAction(delay * static_cast<double>(files.size())), files_(std::move(files)) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        // Matches no index, so the first update after a restart sets the picture again.
        shown_ = -1;
    }
    void update(double t) override {
        // With no files, n - 1 would be -1 and index outside the vector.
        if (files_.empty()) return;
        const int n = static_cast<int>(files_.size());
        // With four files, t = 0.5 gives index 2. At the end the last picture stays, as index n
        // does not exist.
        int index = t >= 1.0 ? n - 1 : std::min(n - 1, static_cast<int>(t * n));
        if (index == shown_) return;
        shown_ = index;
        // On a target that is not a Sprite the time still passes but no picture is shown.
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(files_[index]);
    }

  private:
    std::vector<std::string> files_;
    int shown_ = -1;
};

class SetVisible : public InstantAction {
  public:
    explicit SetVisible(bool v) : visible_(v) {}
    void execute() override { target_->setVisible(visible_); }

  private:
    bool visible_;
};

class CallFunc : public InstantAction {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override {
        // Calling an empty std::function would throw, so a missing call-back is skipped. fn_ is
        // kept after the call for repeats.
        if (fn_) fn_();
    }

  private:
    std::function<void()> fn_;
};

class RemoveSelf : public InstantAction {
  public:
    // InstantAction::step does not touch the target after this call, so the node need not survive
    // its removal.
    void execute() override { target_->removeFromParent(); }
};

}  // namespace

namespace act {
// An action object holds its own target and progress, so one ActionPtr must not run in two places
// at once.
ActionPtr moveTo(double d, Vec2 to) {
    return std::make_shared<MoveTo>(d, to);
}
ActionPtr moveBy(double d, Vec2 delta) {
    return std::make_shared<MoveBy>(d, delta);
}
ActionPtr scaleTo(double d, float s) {
    return std::make_shared<ScaleTo>(d, s, s);
}
ActionPtr scaleTo(double d, float sx, float sy) {
    return std::make_shared<ScaleTo>(d, sx, sy);
}
ActionPtr rotateTo(double d, float deg) {
    return std::make_shared<RotateTo>(d, deg);
}
ActionPtr rotateBy(double d, float deg) {
    return std::make_shared<RotateBy>(d, deg);
}
ActionPtr fadeTo(double d, uint8_t o) {
    return std::make_shared<FadeTo>(d, o);
}
ActionPtr show() {
    return std::make_shared<SetVisible>(true);
}
ActionPtr hide() {
    return std::make_shared<SetVisible>(false);
}
ActionPtr wait(double d) {
    return std::make_shared<Wait>(d);
}
ActionPtr call(std::function<void()> fn) {
    return std::make_shared<CallFunc>(std::move(fn));
}
ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_shared<Sequence>(std::move(steps));
}
// Delays count from the previous moment: entries with 2 and 3 seconds run at 2 and 5 seconds after
// the start.
ActionPtr moments(std::vector<Moment> steps) {
    std::vector<ActionPtr> timeline;
    timeline.reserve(steps.size() * 2);
    for (Moment& m : steps) {
        timeline.push_back(wait(m.after));
        timeline.push_back(call(std::move(m.what)));
    }
    return sequence(std::move(timeline));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
    return std::make_shared<Spawn>(std::move(parts));
}
ActionPtr repeat(ActionPtr inner, uint32_t times) {
    return std::make_shared<Repeat>(std::move(inner), times, false);
}
ActionPtr repeatForever(ActionPtr inner) {
    return std::make_shared<Repeat>(std::move(inner), 0, true);
}
ActionPtr bounceOut(ActionPtr inner) {
    return std::make_shared<BounceOut>(std::move(inner));
}
ActionPtr on(Node* other, ActionPtr inner) {
    return std::make_shared<TargetedAction>(other, std::move(inner));
}
ActionPtr animate(std::vector<std::string> files, double delay) {
    return std::make_shared<Animate>(std::move(files), delay);
}
ActionPtr removeSelf() {
    return std::make_shared<RemoveSelf>();
}
}  // namespace act

}  // namespace engine
