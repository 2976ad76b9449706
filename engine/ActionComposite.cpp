// Actions made of other actions: sequence, spawn, repeat, easing and actions on another node.
// Each one checks after every part's step whether it was stopped meanwhile (a call-back may stop
// its own node's actions), and then does nothing more.
#include <algorithm>
#include <cmath>

#include "engine/ActionTypes.h"

namespace engine {

namespace {
std::vector<ActionPtr> withoutNulls(std::vector<ActionPtr> v) {
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    return v;
}
}  // namespace

CompositeAction::CompositeAction(std::vector<ActionPtr> parts)
    : parts_(withoutNulls(std::move(parts))) {}

void CompositeAction::onStopped() {
    for (auto& p : parts_) p->markStopped();
}

// The steps are the parts, in order.
Sequence::Sequence(std::vector<ActionPtr> steps) : CompositeAction(std::move(steps)) {
    for (const auto& s : parts_) duration_ += s->getDuration();
}

void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    childStarted_ = false;
    done_ = parts_.empty();
}

double Sequence::step(double dt) {
    double remaining = dt;
    while (index_ < parts_.size()) {
        if (stopped_) return 0;
        // The steps are fixed at construction and owned by this sequence, which whoever steps it
        // keeps alive: the child needs no reference of its own.
        Action* child = parts_[index_].get();
        if (!childStarted_) {
            child->start(target_);
            childStarted_ = true;
        }
        remaining = child->step(remaining);
        if (stopped_) return 0;
        if (!child->isDone()) return 0;
        ++index_;
        childStarted_ = false;
    }
    done_ = true;
    return remaining;
}

Spawn::Spawn(std::vector<ActionPtr> parts) : CompositeAction(std::move(parts)) {
    for (const auto& p : parts_) duration_ = std::max(duration_, p->getDuration());
}

void Spawn::start(Node* target) {
    Action::start(target);
    done_ = parts_.empty();
    for (auto& p : parts_) p->start(target);
}

double Spawn::step(double dt) {
    if (done_) return dt;
    bool allDone = true;
    bool finishedNow = false;
    double left = dt;
    for (size_t i = 0; i < parts_.size(); ++i) {
        ActionPtr part = parts_[i];
        if (part->isDone()) continue;
        const double l = part->step(dt);
        if (stopped_) return 0;
        if (part->isDone()) {
            // The part that finishes last decides what is left over.
            left = finishedNow ? std::min(left, l) : l;
            finishedNow = true;
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0;
    done_ = true;
    return left;
}

Repeat::Repeat(ActionPtr inner, uint32_t times, bool forever)
    : inner_(std::move(inner)), times_(times), forever_(forever) {}

double Repeat::getDuration() const {
    if (forever_) return std::numeric_limits<double>::infinity();
    return inner_ ? inner_->getDuration() * times_ : 0;
}

void Repeat::start(Node* target) {
    Action::start(target);
    count_ = 0;
    innerStarted_ = false;
    done_ = !inner_ || (!forever_ && times_ == 0);
}

double Repeat::step(double dt) {
    if (done_) return dt;
    const bool zeroLength = inner_->getDuration() <= kTimeEpsilon;
    double remaining = dt;
    for (int rounds = 0; rounds < kMaxRoundsPerStep; ++rounds) {
        if (!innerStarted_) {
            inner_->start(target_);
            innerStarted_ = true;
        }
        const double left = inner_->step(remaining);
        if (stopped_) return 0;
        if (!inner_->isDone()) return 0;
        innerStarted_ = false;
        remaining = left;
        if (!forever_ && ++count_ >= times_) {
            done_ = true;
            return remaining;
        }
        // A body that takes no time would otherwise go round without end in one frame.
        if (forever_ && zeroLength) return 0;
    }
    return 0;
}

void Repeat::onStopped() {
    if (inner_) inner_->markStopped();
}

BounceOut::BounceOut(ActionPtr inner)
    : IntervalAction(inner ? inner->getDuration() : 0),
      inner_(std::move(inner)),
      interval_(dynamic_cast<IntervalAction*>(inner_.get())) {}

void BounceOut::start(Node* target) {
    IntervalAction::start(target);
    if (inner_) inner_->start(target);
}

double BounceOut::step(double dt) {
    if (!inner_) {
        done_ = true;
        return dt;
    }
    if (interval_) return IntervalAction::step(dt);
    // Not an interval action: no easing, just pass the time on.
    const double left = inner_->step(dt);
    done_ = inner_->isDone();
    return left;
}

bool BounceOut::isDone() const {
    return done_;
}

void BounceOut::update(double t) {
    if (interval_) interval_->update(t >= 1.0 ? 1.0 : ease(t));
}

double BounceOut::ease(double t) {
    if (t >= 1.0) return 1.0;
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

void BounceOut::onStopped() {
    if (inner_) inner_->markStopped();
}

TargetedAction::TargetedAction(Node* other, ActionPtr inner)
    : other_(other), inner_(std::move(inner)) {
    if (other_) otherRef_ = other_->weak_from_this();
    owned_ = !otherRef_.expired();
}

void TargetedAction::start(Node* target) {
    Action::start(target);
    done_ = !inner_ || !other_;
    if (!done_) inner_->start(other_);
}

double TargetedAction::step(double dt) {
    if (done_) return dt;
    // The other node may have gone with its screen: then there is nothing left to do.
    auto keep = otherRef_.lock();
    if (owned_ && !keep) {
        done_ = true;
        return dt;
    }
    const double left = inner_->step(dt);
    if (stopped_) return 0;
    done_ = inner_->isDone();
    return left;
}

void TargetedAction::onStopped() {
    if (inner_) inner_->markStopped();
}

}  // namespace engine
