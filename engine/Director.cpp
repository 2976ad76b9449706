#include "engine/Director.h"

#include <algorithm>

#include "engine/DirectorImpl.h"
#include "engine/Scene.h"

namespace engine {

namespace {
// The live director most recently made (a stack through Director::previous_).
Director* currentDirector = nullptr;

using TimerEntry = Director::Impl::TimerEntry;

// Whether a per-frame update or scheduled call steps in frame `frame`: not cancelled, not made in
// this frame, and its node still alive (held in `keep` through the call) and in a running tree.
bool timerDue(const TimerEntry& e, uint64_t frame, std::shared_ptr<Node>& keep) {
    if (e.dead || e.startFrame == frame) return false;
    if (e.owned) {
        keep = e.ref.lock();
        if (!keep) return false;
    }
    return e.node->isRunning();
}

bool timerGone(const std::shared_ptr<TimerEntry>& e) {
    return e->dead || (e->owned && e->ref.expired());
}

// Steps the timers of `list` due in `frame` (those added meanwhile wait for the next frame), each
// with its node's scene acting, then drops the gone ones.
template <class Step>
void stepTimers(Director& director, std::vector<std::shared_ptr<TimerEntry>>& list,
                const uint64_t& frame, Step step) {
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy: the list may grow, and move its entries, during the step.
        auto e = list[i];
        std::shared_ptr<Node> keep;
        if (!timerDue(*e, frame, keep)) continue;
        ActingScope acting(director, e->node->getScene());
        step(*e);
    }
    std::erase_if(list, timerGone);
}
}  // namespace

Director::Director()
    : dispatcher_(std::make_unique<EventDispatcher>()), impl_(std::make_unique<Impl>()) {
    previous_ = currentDirector;
    currentDirector = this;
    audio_.setTrace(&trace_);
    audio_.setAssets(&assets_);
    audio_.setFrameCounter(&impl_->frame);
    random_.setTrace(&trace_);
    assets_.setTrace(&trace_);
}

Director::~Director() {
    // Release the screens while this director is still current, so their nodes can unregister.
    auto outgoing = std::move(outgoing_);
    auto running = std::move(running_);
    for (auto* s : {outgoing.get(), running.get()}) {
        if (!s) continue;
        s->cleanupRecursive();
        s->setRunningRecursive(false);
    }
    outgoing.reset();
    running.reset();
    // Entries may own closures that own nodes; move them out before they are destroyed.
    auto actions = std::move(impl_->actions);
    auto updates = std::move(impl_->updates);
    auto calls = std::move(impl_->calls);
    impl_->actions.clear();
    impl_->updates.clear();
    impl_->calls.clear();
    for (auto& e : actions) e.action->markStopped();
    actions.clear();
    updates.clear();
    calls.clear();
    if (currentDirector == this) currentDirector = previous_;
}

Director* Director::get() {
    if (currentDirector) return currentDirector;
    static Director fallback;
    return &fallback;
}

Director* Director::current() {
    return currentDirector;
}

void Director::ratingInit() {
    trace_.event("rating.init");
    if (rating_) rating_->init();
}

void Director::ratingShowForced() {
    trace_.event("rating.show");
    if (rating_) rating_->showForced();
}

Size Director::getWinSize() const {
    if (designW_ > 0 && designH_ > 0) return {designW_, designH_};
    return {frameW_, frameH_};
}

void Director::setDesignResolutionExactFit(float w, float h) {
    designW_ = w;
    designH_ = h;
}

Size Director::getVisibleSize() const {
    return getWinSize();
}

Vec2 Director::windowToDesign(Vec2 pixel) const {
    const Size design = getWinSize();
    const float sx = frameW_ > 0 ? design.width / frameW_ : 1.0f;
    const float sy = frameH_ > 0 ? design.height / frameH_ : 1.0f;
    return {pixel.x * sx, (frameH_ - pixel.y) * sy};
}

Vec2 Director::designToWindow(Vec2 design) const {
    const Size d = getWinSize();
    const float sx = d.width > 0 ? frameW_ / d.width : 1.0f;
    const float sy = d.height > 0 ? frameH_ / d.height : 1.0f;
    return {design.x * sx, frameH_ - design.y * sy};
}

// --- scenes ---

void Director::runWithScene(std::shared_ptr<Scene> scene) {
    if (!scene) return;
    if (outgoing_) {
        dispatcher_->setTransitionHold(false);
        releaseScene(std::move(outgoing_));
    }
    if (running_) releaseScene(std::move(running_));
    running_ = std::move(scene);
    running_->setRunningRecursive(true);
    trace_.event("scene.enter", running_->getClassName());
}

bool Director::replaceScene(const std::string& className, float fade) {
    auto refuse = [&] {
        trace_.event("scene.refused", className);
        return false;
    };
    // Refused before any screen is made, so nothing of a refused screen ever runs.
    if (impl_->replacing || isInTransition() || !actingAllowed()) return refuse();
    trace_.event("scene.replace", className + " " + Trace::num(fade));

    impl_->replacing = true;
    dispatcher_->beginSetup();
    std::shared_ptr<Scene> scene;
    {
        // The incoming set-up acts for the incoming screen, never for the caller's.
        ActingScope setup(*this, nullptr);
        scene = registry_.create(className);
    }
    impl_->replacing = false;
    if (!scene) {
        dispatcher_->endSetup(false);
        return refuse();
    }
    if (!running_) {
        running_ = std::move(scene);
        running_->setRunningRecursive(true);
        trace_.event("scene.enter", className);
        dispatcher_->endSetup(true);
        return true;
    }
    outgoing_ = std::move(running_);
    running_ = std::move(scene);
    running_->setRunningRecursive(true);
    impl_->fadeDuration = std::max(0.0f, fade);
    impl_->fadeElapsed = 0;
    impl_->fadeStartFrame = impl_->frame;
    // Input stays off for the whole fade; switch-ons asked for meanwhile wait for its end.
    dispatcher_->setTransitionHold(true);
    trace_.event("scene.enter", className);
    dispatcher_->endSetup(true);
    return true;
}

void Director::releaseScene(std::shared_ptr<Scene> scene) {
    if (!scene) return;
    scene->cleanupRecursive();
    scene->setRunningRecursive(false);
    trace_.event("scene.exit", scene->getClassName());
}

void Director::finishTransition() {
    auto old = std::move(outgoing_);
    outgoing_.reset();
    releaseScene(old);
    dispatcher_->setTransitionHold(false);
}

void Director::end() {
    if (!actingAllowed() || ended_) return;
    ended_ = true;
    trace_.event("app.end");
}

// --- frame loop ---

void Director::queueTouchBegan(Vec2 pixel) {
    impl_->input.push_back({Impl::InputKind::Began, pixel, 0});
}
void Director::queueTouchMoved(Vec2 pixel) {
    impl_->input.push_back({Impl::InputKind::Moved, pixel, 0});
}
void Director::queueTouchEnded(Vec2 pixel) {
    impl_->input.push_back({Impl::InputKind::Ended, pixel, 0});
}
void Director::queueKeyReleased(int code) {
    impl_->input.push_back({Impl::InputKind::Key, {}, code});
}

// One frame, always in this order:
//   1. input: the queued touches and key releases (each touch-began and key traced, whether or
//      not input is on), dispatched to the listeners;
//   2. actions, in the order they were started (an action started during this frame first
//      advances in the next one);
//   3. per-frame updates;
//   4. scheduled calls;
//   5. the transition: the fade advances and, at its end, the outgoing screen is released and
//      input comes back on.
void Director::stepFrame(double dt, double traceTime) {
    trace_.setTime(traceTime);
    if (!animating_ || ended_) return;
    ++impl_->frame;
    dispatchInput();
    stepActions(dt);
    stepUpdates(dt);
    stepCalls(dt);
    if (outgoing_) {
        // A fade asked for during this frame starts counting in the next one, like the
        // actions of the screen it brings in.
        if (impl_->fadeStartFrame != impl_->frame || impl_->fadeDuration <= 0)
            impl_->fadeElapsed += dt;
        if (impl_->fadeElapsed >= impl_->fadeDuration - kTimeEpsilon) finishTransition();
    }
}

uint64_t Director::frameCount() const {
    return impl_->frame;
}

void Director::dispatchInput() {
    // Input queued while dispatching waits for the next frame. The list being dispatched is kept
    // between frames, so a frame without input allocates nothing.
    if (impl_->input.empty()) return;
    std::vector<Impl::InputEvent>& events = impl_->dispatching;
    events.assign(impl_->input.begin(), impl_->input.end());
    impl_->input.clear();
    for (const auto& ev : events) {
        Touch touch;
        touch.location = windowToDesign(ev.pixel);
        switch (ev.kind) {
            case Impl::InputKind::Began:
                trace_.event("touch",
                             Trace::num(touch.location.x) + " " + Trace::num(touch.location.y));
                dispatcher_->dispatchTouchBegan(touch);
                break;
            case Impl::InputKind::Moved:
                dispatcher_->dispatchTouchMoved(touch);
                break;
            case Impl::InputKind::Ended:
                dispatcher_->dispatchTouchEnded(touch);
                break;
            case Impl::InputKind::Key:
                trace_.event("key", Trace::num(ev.code));
                dispatcher_->dispatchKeyReleased(ev.code);
                break;
        }
    }
}

void Director::stepActions(double dt) {
    auto& list = impl_->actions;
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // The list may grow during the step: the entry is read before it and not after.
        const Impl::ActionEntry& e = list[i];
        if (e.action->isStopped() || e.action->isDone() || e.startFrame == impl_->frame) continue;
        std::shared_ptr<Node> keep;
        if (e.owned) {
            keep = e.ref.lock();
            if (!keep) continue;
        }
        Node* target = e.target;
        if (!target->isRunning()) continue;
        // The entry keeps the action alive for the step: entries are only added meanwhile (which
        // may move them, not the action), and go after the loop.
        Action* action = e.action.get();
        {
            ActingScope acting(*this, target->getScene());
            action->step(dt);
        }
        if (action->isDone() && !action->isStopped()) {
            auto& mine = target->runningActions();
            std::erase_if(mine, [action](const ActionPtr& a) { return a.get() == action; });
        }
    }
    std::erase_if(list, [](const Impl::ActionEntry& e) {
        return e.action->isStopped() || e.action->isDone() || (e.owned && e.ref.expired());
    });
}

void Director::stepUpdates(double dt) {
    stepTimers(*this, impl_->updates, impl_->frame,
               [dt](TimerEntry& e) { e.node->update(static_cast<float>(dt)); });
}

void Director::stepCalls(double dt) {
    stepTimers(*this, impl_->calls, impl_->frame, [dt](TimerEntry& e) {
        e.elapsed += dt;
        if (e.interval <= kTimeEpsilon) {
            e.elapsed = 0;
            e.fn(static_cast<float>(dt));
            return;
        }
        // Repeats carry the time left over, so the calls never drift.
        for (int guard = 0; guard < 10000 && !e.dead && e.elapsed >= e.interval - kTimeEpsilon;
             ++guard) {
            e.elapsed = std::max(0.0, e.elapsed - e.interval);
            auto fn = e.fn;  // the call may replace or cancel itself
            fn(static_cast<float>(e.interval));
        }
    });
}

void Director::stopAnimation() {
    animating_ = false;
}
void Director::startAnimation() {
    animating_ = true;
}

Director::PendingWork Director::pendingWork() const {
    return {impl_->actions.size(), impl_->updates.size(), impl_->calls.size()};
}

// --- acting screen ---

bool Director::actingAllowed() const {
    return !acting_ || !acting_->isLeaving() || impl_->leaveScopes > 0;
}

LeaveScope::LeaveScope() : director_(Director::current()) {
    if (director_) ++director_->impl().leaveScopes;
}

LeaveScope::~LeaveScope() {
    if (director_) --director_->impl().leaveScopes;
}

bool LeaveScope::active() {
    Director* d = Director::current();
    return d && d->impl().leaveScopes > 0;
}

}  // namespace engine
