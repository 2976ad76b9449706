/*
 * Keeps the node tree consistent while nodes are added, moved, removed and destroyed, and computes
 * the transforms between node, parent and world space. A change of parent pushes the cached scene
 * and running flag down the whole subtree, so both can be read without walking up. Actions are
 * listed on the node and also handed to the director, which holds the timers, while the dispatcher
 * holds the listeners. Removal therefore ends all three before the node leaves its parent. Child
 * order is only marked dirty on a change and sorted when next needed.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/DirectorImpl.h"
#include "engine/Events.h"
#include "engine/Scene.h"

namespace engine {

Node::Node() = default;

Node::~Node() {
    // Whatever still refers to this node by pointer must forget it now.
    for (auto& a : actions_) a->markStopped();
    // The director may already be gone when a node is destroyed, so this is tested here; the
    // counts skip the search for nodes that have nothing registered.
    if (Director* d = Director::current()) {
        if (timerCount_ > 0) d->impl().removeAllTimers(this);
        if (listenerCount_ > 0) d->dispatcher().removeListenersFor(this);
    }
    // A child with another owner outlives this node, so its parent pointer is cleared and its
    // subtree's cached scene is reset.
    for (auto& c : children_) {
        c->parent_ = nullptr;
        c->setSceneRecursive(c->asScene());
    }
}

std::shared_ptr<Node> Node::create() {
    return std::make_shared<Node>();
}

Node* Node::addChild(std::shared_ptr<Node> child, int localZOrder, int tag) {
    if (!child || child.get() == this) return child.get();
    Node* raw = child.get();
    if (raw->parent_) {
        // Moving a node between parents keeps its actions: detach without clean-up.
        auto& siblings = raw->parent_->children_;
        // The parameter still owns the child here, so erasing the old parent's entry cannot free
        // it. Adding a child again to the same parent also passes through here and moves it behind
        // its equals in z.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
    }
    raw->parent_ = this;
    if (raw->scene_ != scene_) raw->setSceneRecursive(scene_);
    raw->localZ_ = localZOrder;
    // The default tag -1 means "leave as is", so a tag set before the call survives.
    if (tag != -1) raw->tag_ = tag;
    raw->orderOfArrival_ = nextArrival_++;
    children_.push_back(std::move(child));
    childrenDirty_ = true;
    if (running_ && !raw->running_) raw->setRunningRecursive(true);
    if (!running_ && raw->running_) raw->setRunningRecursive(false);
    return raw;
}

void Node::removeFromParent() {
    // A node without a parent (a scene, a node never added) has nothing to leave.
    if (!parent_) return;
    // Keep this node alive until the end of the call even when the parent held the last owner.
    auto self = weak_from_this().lock();
    // The clean-up comes first, while the node is still linked to its parent and scene. It does
    // not touch the running flag, which the next call clears.
    cleanupRecursive();
    setRunningRecursive(false);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::shared_ptr<Node>& c) { return c.get() == this; });
    parent_ = nullptr;
    setSceneRecursive(asScene());
    if (it != siblings.end()) {
        auto keep = std::move(*it);
        siblings.erase(it);
    }
}

void Node::removeAllChildren() {
    // The list is taken out first, so this node already has no children while their clean-up runs;
    // the local list keeps them alive until the end.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) {
        c->cleanupRecursive();
        c->setRunningRecursive(false);
        c->parent_ = nullptr;
        c->setSceneRecursive(c->asScene());
    }
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::setSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->setSceneRecursive(scene);
}

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    onTransformDirty();
}

void Node::setAnchorPoint(Vec2 a) {
    if (a == anchor_) return;
    anchor_ = a;
    onTransformDirty();
}

void Node::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    onTransformDirty();
}

void Node::setScale(float s) {
    setScale(s, s);
}
// Scale and rotation do not call onTransformDirty, unlike position, anchor and content size; the
// transform reads them afresh at each call.
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float sx) {
    scaleX_ = sx;
}
void Node::setScaleY(float sy) {
    scaleY_ = sy;
}
void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    // The arrival number stays the same, so a node set back to its former z returns to its former
    // place among its equals.
    if (parent_) parent_->childrenDirty_ = true;
}

Affine Node::getNodeToParentTransform() const {
    // parent = position + R * S * (p - pivot) (+ pivot for nodes that ignore the anchor).
    const float rad = rotation_ * std::numbers::pi_v<float> / 180.0f;
    const float cs = rotation_ == 0 ? 1.0f : std::cos(rad);
    const float sn = rotation_ == 0 ? 0.0f : std::sin(rad);
    Affine m;
    // Clockwise rotation in a y-up space.
    m.a = cs * scaleX_;
    // At 90 degrees and scale 1, a is 0 and b is -1, so the local point (1, 0) turns to (0, -1),
    // which is clockwise with y up.
    m.b = -sn * scaleX_;
    m.c = sn * scaleY_;
    m.d = cs * scaleY_;
    const Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    Vec2 base = position_;
    if (ignoreAnchorForPosition_) base = base + pivot;
    // The translation is chosen so that the pivot lands on base. For size 100 x 50, anchor (0.5,
    // 0.5), position (200, 100) and scale 2, the pivot is (50, 25) and the translation (100, 50),
    // which takes the pivot to (200, 100).
    m.tx = base.x - (m.a * pivot.x + m.c * pivot.y);
    m.ty = base.y - (m.b * pivot.x + m.d * pivot.y);
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor's transform is multiplied on the left, so the node's own applies first and the
    // root's last. Nothing is cached: the cost grows with the depth of the node.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return getNodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return getNodeToWorldTransform().inverse().apply(world);
}

Rect Node::getBoundingBox() const {
    const Affine t = getNodeToParentTransform();
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // All four corners are needed because rotation can make any of them the extreme one: a 100 x
    // 50 node turned by 90 degrees gives a box 50 wide and 100 high.
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

void Node::runAction(std::shared_ptr<Action> action) {
    if (!action) return;
    // The action is started before either list holds it. The node's list takes a copy of the
    // pointer, so the last line can move the original to the director.
    action->start(this);
    actions_.push_back(action);
    Director::get()->impl().addAction(this, std::move(action));
}

void Node::stopAllActions() {
    auto old = std::move(actions_);
    actions_.clear();
    // Stopping drops the action from this node's list and marks it; the director's own list is not
    // touched here, so the mark is what tells it apart there.
    for (auto& a : old) a->markStopped();
}

void Node::stopAction(Action* action) {
    auto it = std::find_if(actions_.begin(), actions_.end(),
                           [action](const ActionPtr& a) { return a.get() == action; });
    if (it == actions_.end()) return;
    (*it)->markStopped();
    actions_.erase(it);
}

size_t Node::getNumberOfRunningActions() const {
    // Entries still listed but already stopped or done are left out of the count.
    return static_cast<size_t>(
        std::count_if(actions_.begin(), actions_.end(),
                      [](const ActionPtr& a) { return !a->isStopped() && !a->isDone(); }));
}

void Node::scheduleUpdate() {
    Director::get()->impl().addUpdate(this);
}
void Node::unscheduleUpdate() {
    // With no timers held for this node there is nothing to remove, and the director is not asked
    // for at all.
    if (timerCount_ > 0) Director::get()->impl().removeUpdate(this);
}
void Node::update(float) {}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    Director::get()->impl().addCall(this, std::move(fn), interval, key);
}
void Node::unschedule(const std::string& key) {
    if (timerCount_ > 0) Director::get()->impl().removeCall(this, key);
}
bool Node::isScheduled(const std::string& key) const {
    return timerCount_ > 0 && Director::get()->impl().hasCall(this, key);
}
void Node::unscheduleAllCallbacks() {
    if (timerCount_ > 0) Director::get()->impl().removeAllTimers(this);
}

void Node::draw(RenderQueue&, const Affine&, float) {}

void Node::setRunningRecursive(bool running) {
    running_ = running;
    for (auto& c : children_) c->setRunningRecursive(running);
}

void Node::cleanupRecursive() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (listenerCount_ > 0) Director::get()->dispatcher().removeListenersFor(this);
    // Children may be removed by the clean-up of their own listeners' owners: iterate a copy.
    auto kids = children_;
    for (auto& c : kids) c->cleanupRecursive();
}

void Node::sortChildren() {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(),
                     [](const std::shared_ptr<Node>& l, const std::shared_ptr<Node>& r) {
                         // Arrival numbers come from the parent's own counter, so they settle ties
                         // in z by order of adding: (z 1, arrival 0), (z 0, arrival 1), (z 0,
                         // arrival 2) sort to arrivals 1, 2, 0.
                         if (l->localZ_ != r->localZ_) return l->localZ_ < r->localZ_;
                         return l->orderOfArrival_ < r->orderOfArrival_;
                     });
    childrenDirty_ = false;
}

}  // namespace engine
