#pragma once
// The monkey's own random source, apart from the app's (whose draws are part of the trace): the
// same seed gives the same run, so a violation can be replayed.
#include <cmath>
#include <cstdint>
#include <random>

namespace monkey {

class Dice {
  public:
    explicit Dice(uint32_t seed) : gen_(seed) {}
    // Uniform in [0, 1).
    double unit() { return gen_() / 4294967296.0; }
    // Uniform in [lo, hi).
    double between(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Uniform integer in [0, n); 0 when n is 0.
    size_t index(size_t n) { return n ? static_cast<size_t>(unit() * static_cast<double>(n)) : 0; }
    bool chance(double p) { return unit() < p; }
    // Exponentially distributed with the given mean (the gap between events of a steady rate).
    double gap(double mean) { return -mean * std::log(1.0 - unit()); }
    uint32_t word() { return gen_(); }

  private:
    std::mt19937 gen_;
};

}  // namespace monkey
