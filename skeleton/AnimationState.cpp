/*
 * Plays a queue of animations on one pose: the front entry runs, and each later one waits for a
 * start time measured on the clock of the entry before it. update advances the front, hands over
 * as often as the elapsed time demands, then applies whatever is in front. Entries hold pointers,
 * so an animation must outlive its place in the queue.
 */
#include "skeleton/AnimationState.h"

#include <cmath>

#include "skeleton/AnimationApply.h"

namespace skel {

void AnimationState::setAnimation(Pose& pose, const Animation& animation, bool loop) {
    if (!entries_.empty()) resetUnkeyed(pose, *entries_.front().animation, &animation);
    entries_.clear();
    TrackEntry entry;
    entry.animation = &animation;
    entry.loop = loop;
    entries_.push_back(entry);
}

void AnimationState::addAnimation(const Animation& animation, bool loop, float delay) {
    double wait = std::isfinite(delay) && delay > 0 ? delay : 0;
    TrackEntry entry;
    entry.animation = &animation;
    entry.loop = loop;
    if (entries_.empty()) {
        entry.time = -wait;
        entries_.push_back(entry);
        return;
    }
    const TrackEntry& prev = entries_.back();
    double duration = prev.animation->duration;
    double end = duration;
    if (entries_.size() == 1) {
        // The entry before is playing: its current iteration's end, or now if it is over.
        double played = std::max(prev.time, 0.0);
        // With a duration of 2 and 5 seconds played, the current iteration ends at (2 + 1) * 2 =
        // 6.
        if (prev.loop)
            end = duration > 0 ? (std::floor(played / duration) + 1) * duration : played;
        else
            end = std::max(duration, played);
    }
    entry.startAt = end + wait;
    entries_.push_back(entry);
}

void AnimationState::update(Pose& pose, double dt) {
    if (entries_.empty()) return;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    entries_.front().time += dt;
    // Each hand-over consumes one entry, so this ends however large dt is.
    while (entries_.size() > 1 && entries_.front().time >= entries_[1].startAt) {
        TrackEntry& old = entries_.front();
        TrackEntry& next = entries_[1];
        // Runs the old entry up to the hand-over, so attachment keys before that moment still
        // apply.
        applyAnimation(pose, *old.animation, old.lastTime, next.startAt, old.loop, &old.rounds);
        resetUnkeyed(pose, *old.animation, next.animation);
        next.time = old.time - next.startAt;
        next.lastTime = -1;
        entries_.erase(entries_.begin());
    }
    TrackEntry& cur = entries_.front();
    applyAnimation(pose, *cur.animation, cur.lastTime, cur.time, cur.loop, &cur.rounds);
    // During a delay lastTime stays -1, so a key at 0 still counts as unpassed.
    if (cur.time >= 0) cur.lastTime = cur.time;
}

}  // namespace skel
