#pragma once
// Engine internal: the action classes behind the factories of Action.h.
#include <limits>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

// An action that lasts a fixed time and sets its effect from the elapsed fraction.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double duration) : duration_(duration > 0 ? duration : 0) {}
    double getDuration() const override { return duration_; }
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    // Applies the effect at fraction t of the duration (t == 1 exactly at the end).
    virtual void update(double t) = 0;

  protected:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

// An action that happens at once, when first stepped.
class InstantAction : public Action {
  public:
    double getDuration() const override { return 0; }
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }
    virtual void execute() = 0;

  private:
    bool done_ = false;
};

// An action made of others (one after the other, or all at once): it owns its parts (null ones
// left out), its duration is theirs, it is done when they are, and stopping it stops them all.
class CompositeAction : public Action {
  public:
    double getDuration() const override { return duration_; }
    bool isDone() const override { return done_; }

  protected:
    explicit CompositeAction(std::vector<ActionPtr> parts);
    void onStopped() override;

    std::vector<ActionPtr> parts_;
    double duration_ = 0;
    bool done_ = false;
};

class Sequence : public CompositeAction {
  public:
    explicit Sequence(std::vector<ActionPtr> steps);
    void start(Node* target) override;
    double step(double dt) override;

  private:
    size_t index_ = 0;
    bool childStarted_ = false;
};

class Spawn : public CompositeAction {
  public:
    explicit Spawn(std::vector<ActionPtr> parts);
    void start(Node* target) override;
    double step(double dt) override;
};

class Repeat : public Action {
  public:
    // forever: ignores times.
    Repeat(ActionPtr inner, uint32_t times, bool forever);
    double getDuration() const override;
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }

    // Most rounds of a very short body run in one step; the rest wait for the next frame.
    static constexpr int kMaxRoundsPerStep = 10000;

  protected:
    void onStopped() override;

  private:
    ActionPtr inner_;
    uint32_t times_;
    bool forever_;
    uint32_t count_ = 0;
    bool innerStarted_ = false;
    bool done_ = false;
};

class BounceOut : public IntervalAction {
  public:
    explicit BounceOut(ActionPtr inner);
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override;
    void update(double t) override;
    static double ease(double t);

  protected:
    void onStopped() override;

  private:
    ActionPtr inner_;
    IntervalAction* interval_;  // inner_ when it is an interval action, else null
};

class TargetedAction : public Action {
  public:
    TargetedAction(Node* other, ActionPtr inner);
    double getDuration() const override { return inner_->getDuration(); }
    void start(Node* target) override;
    double step(double dt) override;
    bool isDone() const override { return done_; }

  protected:
    void onStopped() override;

  private:
    Node* other_;
    std::weak_ptr<Node> otherRef_;
    bool owned_;
    ActionPtr inner_;
    bool done_ = false;
};

}  // namespace engine
