/*
 * Solves a bezier once into a table of progress at evenly spaced times, so that apply just looks
 * up and interpolates; linear and stepped curves skip the table.
 */
#include "skeleton/Curve.h"

#include <algorithm>

namespace skel {

namespace {

float cubic(float t, float c1, float c2) {
    float u = 1 - t;
    return 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t;
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

Curve Curve::stepped() {
    Curve c;
    c.kind_ = Kind::Stepped;
    return c;
}

Curve Curve::bezier(float cx1, float cy1, float cx2, float cy2) {
    Curve c;
    c.kind_ = Kind::Bezier;
    cx1 = clamp01(cx1);
    cx2 = clamp01(cx2);
    for (int i = 0; i <= kSamples; ++i) {
        float x = float(i) / kSamples;
        // x grows with the parameter (its controls are in 0..1): bisect for the parameter.
        float lo = 0, hi = 1;
        // Twenty halvings narrow the parameter to about one millionth.
        for (int step = 0; step < 20; ++step) {
            float mid = (lo + hi) / 2;
            if (cubic(mid, cx1, cx2) < x)
                lo = mid;
            else
                hi = mid;
        }
        c.ys_[i] = cubic((lo + hi) / 2, cy1, cy2);
    }
    // The ends are set exactly, so bisection error cannot shift the values at the keys.
    c.ys_[0] = 0;
    c.ys_[kSamples] = 1;
    return c;
}

float Curve::apply(float x) const {
    if (kind_ == Kind::Linear) return x;
    if (kind_ == Kind::Stepped) return x >= 1 ? 1.0f : 0.0f;
    float f = clamp01(x) * kSamples;
    // At x = 1, f is 32 and i is held at 31, so i + 1 stays in the table and the result is its
    // last entry.
    int i = std::min(int(f), kSamples - 1);
    return ys_[i] + (ys_[i + 1] - ys_[i]) * (f - float(i));
}

}  // namespace skel
