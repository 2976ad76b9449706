#pragma once
// The shared random source: one std::mt19937 drawing uniform integers in a closed range with a
// fixed mapping (standard distributions differ between libraries; the trace must not).
#include <cstdint>
#include <functional>
#include <random>

namespace engine {

class Trace;

class Random {
  public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed), seed_(seed) {}
    void seed(uint32_t s) {
        gen_.seed(s);
        seed_ = s;
        position_ = 0;
    }
    void setTrace(Trace* t) { trace_ = t; }
    // Where the sequence stands: the outputs taken from the generator since it was seeded.
    uint64_t position() const { return position_; }
    // Puts the sequence at a position: forward by skipping outputs, back by seeding again first.
    void moveTo(uint64_t position);
    // Called at the start of every draw, before it takes an output; it may move the sequence
    // (a scene replayed silently draws the values it drew the first time).
    void setDrawHook(std::function<void()> hook) { drawHook_ = std::move(hook); }
    // Uniform in [lo, hi]: with size = hi - lo + 1, takes 32-bit outputs until one is below the
    // largest multiple of size, then lo + output % size. Traced as "random <lo> <hi> <value>".
    // Reversed bounds are swapped first.
    int draw(int lo, int hi);

  private:
    uint32_t next() {
        ++position_;
        return gen_();
    }

    std::mt19937 gen_;
    uint32_t seed_;
    uint64_t position_ = 0;
    Trace* trace_ = nullptr;
    std::function<void()> drawHook_;
};

}  // namespace engine
