#include "engine/FrameClock.h"

#include <algorithm>
#include <cmath>

#include "engine/Reading.h"

namespace engine {

int FrameClock::advance(double realSeconds) {
    if (!(realSeconds > 0)) return 0;
    pending_ += realSeconds * speed_;
    // At a higher speed more steps a frame are normal; the catch-up limit scales with it.
    const int limit = kMaxCatchUp * std::max(1, static_cast<int>(std::ceil(speed_)));
    // A little slack so that a frame of 16.6 ms still gives one step of 16.67 ms.
    int steps = static_cast<int>(std::floor(pending_ / kStep + 0.05));
    if (steps > limit) {
        steps = limit;
        pending_ = 0;  // run slower rather than jump
    } else {
        pending_ = std::max(0.0, pending_ - steps * kStep);
    }
    return steps;
}

int ReadingClock::advance(double realSeconds) {
    clock_.setSpeed(speed_ * reading_.readingSpeed());
    return clock_.advance(realSeconds);
}

}  // namespace engine
