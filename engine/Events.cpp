/*
 * Delivers touches and key releases to the listeners that nodes have registered, and decides when
 * input is on. A touch-began or key release walks the running scene to order its listeners. Those
 * that accept the began are kept as claims under the touch id, and later moves and the end go to
 * these claimers without a new search. Requests from screens, the fade's hold and the freeze
 * around a scene set-up meet in one on/off state, which each dispatch reads. A set-up is bracketed
 * by beginSetup and endSetup, and changes made between them show only at the end.
 */
#include "engine/Events.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/DirectorImpl.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

struct EventDispatcher::Impl {
    struct Entry {
        std::shared_ptr<TouchListener> touch;
        std::shared_ptr<KeyListener> key;
        Node* owner = nullptr;
        // Tells whether the owner still lives. With owned false no shared pointer manages the
        // node, so only the raw pointer is left and removeListenersFor must run before the node
        // goes.
        std::weak_ptr<Node> ref;
        bool owned = false;
        uint64_t seq = 0;
        // Needed besides erasing from entries: a dispatch under way holds its own copies of the
        // pointers and skips an entry by this flag.
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> entries;
    uint64_t nextSeq = 0;
    // Claimed touches: touch id -> the listeners that returned true on began, front-most first.
    std::map<int, std::vector<std::shared_ptr<Entry>>> claims;

    bool requested = true;  // what the screens last asked for
    bool effective = true;  // what input sees
    bool hold = false;
    bool frozen = false;
    bool savedRequested = true;

    // Recomputes what input sees and traces only real changes: requested true with hold true gives
    // off, and asking for on again during the hold traces nothing.
    void apply() {
        if (frozen) return;
        const bool on = requested && !hold;
        if (on == effective) return;
        effective = on;
        if (Director* d = Director::current()) d->trace().event("input", on ? "on" : "off");
    }

    void add(std::shared_ptr<Entry> e, Node* owner) {
        e->owner = owner;
        e->ref = owner->weak_from_this();
        e->owned = !e->ref.expired();
        e->seq = nextSeq++;
        ++owner->listenerCount();
        entries.push_back(std::move(e));
    }

    // Listeners that may receive input now, front-most first: the reverse of the draw order
    // (global z, then tree order by local z).
    std::vector<std::shared_ptr<Entry>> ordered(bool wantTouch) {
        // Only nodes reached from the running scene count, so the outgoing screen of a fade
        // receives no new touches or keys.
        Director* d = Director::current();
        Scene* scene = d ? d->getRunningScene() : nullptr;
        std::vector<std::shared_ptr<Entry>> out;
        if (!scene) return out;
        std::unordered_map<Node*, size_t> drawIndex;
        size_t next = 0;
        scene->visitInDrawOrder([&](Node* n) {
            // Every visited node advances the index, but only owners of listeners are stored.
            if (n->listenerCount() > 0) drawIndex[n] = next;
            ++next;
        });
        for (auto& e : entries) {
            if (e->removed || (wantTouch ? !e->touch : !e->key)) continue;
            if (drawIndex.count(e->owner)) out.push_back(e);
        }
        // At equal global z, draw index 7 comes before 3, as it is drawn later and lies in front.
        // Listeners of one node keep the order they were added in.
        std::stable_sort(out.begin(), out.end(), [&](const auto& l, const auto& r) {
            const float lz = l->owner->getGlobalZOrder(), rz = r->owner->getGlobalZOrder();
            if (lz != rz) return lz > rz;
            const size_t li = drawIndex[l->owner], ri = drawIndex[r->owner];
            if (li != ri) return li > ri;
            return l->seq < r->seq;
        });
        return out;
    }

    // Runs fn for one listener with its owner kept alive and acting; false when it is gone.
    template <class F>
    bool call(const std::shared_ptr<Entry>& e, F&& fn) {
        // Checked at the moment of the call, since an earlier listener in the same dispatch may
        // have removed this one or released its node.
        if (e->removed) return false;
        std::shared_ptr<Node> keep;
        if (e->owned) {
            keep = e->ref.lock();
            if (!keep) return false;
        }
        if (!e->owner->isRunning()) return false;
        Director* d = Director::current();
        if (!d) {
            fn();
            return true;
        }
        ActingScope acting(*d, e->owner->getScene());
        fn();
        return true;
    }

    void compact() {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const auto& e) { return e->removed; }),
                      entries.end());
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addTouchListener(std::shared_ptr<TouchListener> l, Node* owner) {
    if (!l || !owner) return;
    auto e = std::make_shared<Impl::Entry>();
    e->touch = std::move(l);
    impl_->add(std::move(e), owner);
}

void EventDispatcher::addKeyListener(std::shared_ptr<KeyListener> l, Node* owner) {
    if (!l || !owner) return;
    auto e = std::make_shared<Impl::Entry>();
    e->key = std::move(l);
    impl_->add(std::move(e), owner);
}

void EventDispatcher::removeListenersFor(Node* owner) {
    bool any = false;
    for (auto& e : impl_->entries) {
        if (e->owner == owner && !e->removed) {
            e->removed = true;
            any = true;
        }
    }
    if (!any) return;
    // Zero is exact here, because the loop has marked every remaining entry of this owner.
    owner->listenerCount() = 0;
    impl_->compact();
    // Claims of a touch that will not end for them any more go too.
    for (auto& [id, claimers] : impl_->claims)
        std::erase_if(claimers, [](const auto& e) { return e->removed; });
}

void EventDispatcher::setEnabled(bool on) {
    // A screen that has begun to leave can't switch input unless a LeaveScope is open; its request
    // is dropped, not stored.
    if (Director* d = Director::current(); d && !d->actingAllowed()) return;
    impl_->requested = on;
    impl_->apply();
}

bool EventDispatcher::isEnabled() const {
    return impl_->effective;
}

void EventDispatcher::setTransitionHold(bool held) {
    impl_->hold = held;
    // The end of a fade switches input on, whatever was asked for during it.
    if (!held) impl_->requested = true;
    impl_->apply();
}

void EventDispatcher::beginSetup() {
    // A repeated begin keeps the first saved request, so a failed set-up returns to the state
    // before all of it.
    if (!impl_->frozen) impl_->savedRequested = impl_->requested;
    impl_->frozen = true;
}

void EventDispatcher::endSetup(bool succeeded) {
    impl_->frozen = false;
    // A failed set-up's requests are undone, while a successful one's take effect in apply,
    // together with a hold set meanwhile.
    if (!succeeded) impl_->requested = impl_->savedRequested;
    impl_->apply();
}

size_t EventDispatcher::listenerCount() const {
    return impl_->entries.size();
}

void EventDispatcher::dispatchTouchBegan(const Touch& t) {
    if (!impl_->effective) return;
    // A new began with a reused id must not inherit claimers from an earlier touch.
    impl_->claims.erase(t.id);
    // The order is fixed when the dispatch starts: listeners added meanwhile wait for the next
    // event, and switching input off meanwhile does not stop this one.
    for (auto& e : impl_->ordered(true)) {
        bool claimed = false;
        const bool reached = impl_->call(e, [&] {
            if (e->touch->onBegan) claimed = e->touch->onBegan(t);
        });
        if (!reached || !claimed) continue;
        impl_->claims[t.id].push_back(e);
        // Only a listener that claimed the touch can swallow it; one that returned false lets it
        // pass to those behind.
        if (e->touch->swallow) break;
    }
}

void EventDispatcher::dispatchTouchMoved(const Touch& t) {
    if (!impl_->effective) return;
    auto it = impl_->claims.find(t.id);
    if (it == impl_->claims.end()) return;
    // A copy, because a callback may remove listeners and so shrink the stored claim list during
    // the loop.
    auto claimers = it->second;
    for (auto& e : claimers) {
        impl_->call(e, [&] {
            if (e->touch->onMoved) e->touch->onMoved(t);
        });
    }
}

void EventDispatcher::dispatchTouchEnded(const Touch& t) {
    // The claim is taken out before the enabled check, so a touch that ends while input is off
    // leaves nothing behind, though its claimers get no onEnded.
    auto it = impl_->claims.find(t.id);
    if (it == impl_->claims.end()) return;
    auto claimers = std::move(it->second);
    impl_->claims.erase(it);
    if (!impl_->effective) return;
    for (auto& e : claimers) {
        impl_->call(e, [&] {
            if (e->touch->onEnded) e->touch->onEnded(t);
        });
    }
}

void EventDispatcher::dispatchKeyReleased(int keyCode) {
    if (!impl_->effective) return;
    // Keys have no claim or swallow: each listener in the ordered list gets the release,
    // front-most first, unless it is gone by its turn.
    for (auto& e : impl_->ordered(false)) {
        impl_->call(e, [&] {
            if (e->key->onReleased) e->key->onReleased(keyCode);
        });
    }
}

}  // namespace engine
