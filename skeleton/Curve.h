#pragma once
// The shape of the way from one key to the next: linear, stepped, or a bezier from (0, 0) to
// (1, 1) that maps the time fraction (the curve's x) to the progress (its y).
#include <array>
#include <cstdint>

namespace skel {

class Curve {
  public:
    enum class Kind : uint8_t { Linear, Stepped, Bezier };

    static Curve linear() { return Curve(); }
    static Curve stepped();
    // Controls x outside 0..1 are clamped, so that x grows with the parameter and the curve is a
    // function of time; y may overshoot.
    static Curve bezier(float cx1, float cy1, float cx2, float cy2);

    Kind kind() const { return kind_; }
    // Progress at time fraction x in 0..1.
    float apply(float x) const;

  private:
    static constexpr int kSamples = 16;
    Kind kind_ = Kind::Linear;
    float cx1_ = 0, cy1_ = 0, cx2_ = 1, cy2_ = 1;
    // x of the curve at parameters i / kSamples, to find the parameter for an x quickly.
    std::array<float, kSamples + 1> xs_{};
};

}  // namespace skel
