#pragma once
// The shared random source: one std::mt19937 drawing uniform integers in a closed range with a
// fixed mapping (standard distributions differ between libraries; the trace must not).
#include <cstdint>
#include <random>

namespace engine {

class Trace;

class Random {
  public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed) {}
    void seed(uint32_t s) { gen_.seed(s); }
    void setTrace(Trace* t) { trace_ = t; }
    // Uniform in [lo, hi]: with size = hi - lo + 1, takes 32-bit outputs until one is below the
    // largest multiple of size, then lo + output % size. Traced as "random <lo> <hi> <value>".
    // Reversed bounds are swapped first.
    int draw(int lo, int hi);

  private:
    std::mt19937 gen_;
    Trace* trace_ = nullptr;
};

}  // namespace engine
