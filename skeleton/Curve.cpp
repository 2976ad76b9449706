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
    c.cx1_ = clamp01(cx1);
    c.cy1_ = cy1;
    c.cx2_ = clamp01(cx2);
    c.cy2_ = cy2;
    for (int i = 0; i <= kSamples; ++i) c.xs_[i] = cubic(float(i) / kSamples, c.cx1_, c.cx2_);
    return c;
}

float Curve::apply(float x) const {
    if (kind_ == Kind::Linear) return x;
    if (kind_ == Kind::Stepped) return x >= 1 ? 1.0f : 0.0f;
    x = clamp01(x);
    // The sampled x values grow with the parameter: find the span holding x, then refine the
    // parameter by a few bisection steps inside it.
    int i = int(std::upper_bound(xs_.begin(), xs_.end(), x) - xs_.begin()) - 1;
    i = std::clamp(i, 0, kSamples - 1);
    float lo = float(i) / kSamples, hi = float(i + 1) / kSamples;
    for (int step = 0; step < 8; ++step) {
        float mid = (lo + hi) / 2;
        if (cubic(mid, cx1_, cx2_) < x)
            lo = mid;
        else
            hi = mid;
    }
    float x0 = cubic(lo, cx1_, cx2_), x1 = cubic(hi, cx1_, cx2_);
    float t = x1 > x0 ? lo + (hi - lo) * (x - x0) / (x1 - x0) : lo;
    return cubic(t, cy1_, cy2_);
}

}  // namespace skel
