// The director's lists of running actions, per-frame updates and scheduled calls, and the
// bookkeeping that lets a node find and cancel its own entries.
#include <algorithm>

#include "engine/DirectorImpl.h"

namespace engine {

// Queues the action with a weak reference beside the raw target pointer. The reference is already
// expired here when no shared_ptr owns the node, as during its constructor; owned records that, so
// such a node can be told from one destroyed later.
void Director::Impl::addAction(Node* target, ActionPtr action) {
    ActionEntry e;
    e.action = std::move(action);
    e.target = target;
    e.ref = target->weak_from_this();
    e.owned = !e.ref.expired();
    e.startFrame = frame;
    actions.push_back(std::move(e));
}

void Director::Impl::addUpdate(Node* node) {
    // A node has at most one live update, so asking again changes nothing.
    if (hasUpdate(node)) return;
    auto e = std::make_shared<TimerEntry>();
    e->node = node;
    e->ref = node->weak_from_this();
    e->owned = !e->ref.expired();
    e->startFrame = frame;
    updates.push_back(std::move(e));
    ++node->timerCount();
}

void Director::Impl::removeUpdate(Node* node) {
    for (auto& e : updates) {
        if (e->node == node && !e->dead) {
            // Entries are marked dead, not erased, so the list keeps its length and order if this
            // is called during a walk over it. The dead check above keeps the count from dropping
            // twice for one entry.
            e->dead = true;
            --node->timerCount();
        }
    }
}

void Director::Impl::addCall(Node* node, std::function<void(float)> fn, double interval,
                             const std::string& key) {
    // The key is unique among a node's live calls: a second call under the same key replaces the
    // first.
    removeCall(node, key);
    auto e = std::make_shared<TimerEntry>();
    e->node = node;
    e->ref = node->weak_from_this();
    e->owned = !e->ref.expired();
    e->key = key;
    e->fn = std::move(fn);
    e->interval = interval;
    e->startFrame = frame;
    calls.push_back(std::move(e));
    ++node->timerCount();
}

void Director::Impl::removeCall(Node* node, const std::string& key) {
    for (auto& e : calls) {
        if (e->node == node && !e->dead && e->key == key) {
            e->dead = true;
            --node->timerCount();
        }
    }
}

bool Director::Impl::hasCall(const Node* node, const std::string& key) const {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const auto& e) { return e->node == node && !e->dead && e->key == key; });
}

bool Director::Impl::hasUpdate(const Node* node) const {
    return std::any_of(updates.begin(), updates.end(),
                       [&](const auto& e) { return e->node == node && !e->dead; });
}

void Director::Impl::removeAllTimers(Node* node) {
    for (auto* list : {&updates, &calls}) {
        for (auto& e : *list) {
            if (e->node == node) e->dead = true;
        }
    }
    // The count covers live updates and calls together, and both lists have just been swept: one
    // update and two calls take it from 3 straight to 0.
    node->timerCount() = 0;
}

}  // namespace engine
