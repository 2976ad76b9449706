#pragma once
// Degree helpers shared by the pose, the constraints and the loader: cosine and sine of an
// angle in degrees that are exact at the quarter turns setups use most, and angle wrapping.
#include <cmath>
#include <numbers>

namespace skel {

inline void cosSinDegrees(float degrees, float& c, float& s) {
    // Quarter turns give exact values, so axis-aligned setups have no rounding noise.
    float quarters = degrees * (1.0f / 90.0f);
    if (quarters == std::nearbyint(quarters) && std::fabs(quarters) < 1e6f) {
        static constexpr float kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
        int q = int(quarters) % 4;
        if (q < 0) q += 4;
        c = kCos[q], s = kSin[q];
        return;
    }
    float r = degrees * (std::numbers::pi_v<float> / 180.0f);
    c = std::cos(r);
    s = std::sin(r);
}

// An angle difference brought into -180..180.
inline float wrapDegrees(float d) {
    // Already in range (the usual case between keys): the remainder would give d itself.
    if (d >= -180.0f && d <= 180.0f) return d;
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace skel
