#pragma once
// The one animation track of a skeleton: the current entry and the entries queued after it.
// Set replaces at once (no cross-fade), queue appends, clear empties the track and keeps the pose.
#include <vector>

#include "skeleton/Animation.h"
#include "skeleton/AnimationApply.h"
#include "skeleton/Pose.h"

namespace skel {

struct TrackEntry {
    const Animation* animation = nullptr;
    bool loop = false;
    // Seconds since the entry started (negative while a delay runs).
    double time = 0;
    // The time of the previous application; -1 before the first.
    double lastTime = -1;
    // For a queued entry: the time of the entry before it at which this one starts.
    double startAt = 0;
    // Where the last application stood in the loop.
    LoopRounds rounds;
};

class AnimationState {
  public:
    // Replaces the current entry (and drops the queued ones). Properties the replaced animation
    // keyed and this one does not go back to setup.
    void setAnimation(Pose& pose, const Animation& animation, bool loop);
    // Appends after the last entry: it starts when that one ends (the end of its current loop
    // iteration when it loops, or at once when a non-looping one is already over), `delay`
    // seconds later. On an empty track it starts after `delay`.
    void addAnimation(const Animation& animation, bool loop, float delay);
    // Empties the track; the pose stays as it is.
    void clear() { entries_.clear(); }
    // Advances the track by dt and applies it: the time left over when one entry hands over to
    // the next carries into the next, so chains do not drift.
    void update(Pose& pose, double dt);

    const TrackEntry* current() const { return entries_.empty() ? nullptr : &entries_.front(); }
    size_t size() const { return entries_.size(); }

  private:
    std::vector<TrackEntry> entries_;
};

}  // namespace skel
