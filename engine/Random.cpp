/*
 * Draws uniform integers by rejecting uneven outputs, and moves the sequence by counting the
 * outputs taken, so seed and position together fix what comes next.
 */
#include "engine/Random.h"

#include "engine/Trace.h"

namespace engine {

void Random::moveTo(uint64_t position) {
    if (position < position_) {
        gen_.seed(seed_);
        position_ = 0;
    }
    gen_.discard(position - position_);
    position_ = position;
}

int Random::draw(int lo, int hi) {
    if (drawHook_) drawHook_();
    if (hi < lo) std::swap(lo, hi);
    const uint64_t size = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // For size 10 the limit is 4294967290, so the top six outputs are redrawn; the full int range
    // has size 2^32 and redraws nothing.
    constexpr uint64_t kRange = uint64_t{1} << 32;
    // Outputs at or above the largest multiple of size would favour the low values: redraw.
    const uint64_t limit = kRange - kRange % size;
    uint64_t out = next();
    while (out >= limit) out = next();
    const int value = static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(out % size));
    if (trace_) {
        trace_->event("random", Trace::num(lo) + " " + Trace::num(hi) + " " + Trace::num(value));
    }
    return value;
}

}  // namespace engine
