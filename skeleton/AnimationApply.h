#pragma once
// Applies an animation's timelines to a pose at a track time.
#include "skeleton/Animation.h"
#include "skeleton/Pose.h"

namespace skel {

// Poses `pose` at track time `time`. `lastTime` is the time of the previous application (-1 when
// this is the first): attachment keys apply only when the time passes them, including a key at
// 0 at the start and after each loop wrap. Before a timeline's first key its property keeps the
// value it has. Times are in seconds since the entry started; a looping animation wraps them.
//
// `rounds`, when given, keeps where a looping animation's last application stood in its loop, so
// the next one (whose lastTime is that time) need not work it out again.
struct LoopRounds {
    double time = -1;  // the application it holds, or -1 for none
    double local = 0;
    double round = 0;
};
void applyAnimation(Pose& pose, const Animation& animation, double lastTime, double time, bool loop,
                    LoopRounds* rounds = nullptr);

// Puts back to setup every property that `from` keys and `to` does not (`to` may be null).
void resetUnkeyed(Pose& pose, const Animation& from, const Animation* to);

}  // namespace skel
