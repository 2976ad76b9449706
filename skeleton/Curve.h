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
    static constexpr int kSamples = 32;
    Kind kind_ = Kind::Linear;
    // The progress at time fractions i / kSamples, solved once at load; between them it is
    // interpolated linearly.
    std::array<float, kSamples + 1> ys_{};
};

}  // namespace skel
