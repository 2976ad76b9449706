#pragma once
// Degree helpers shared by the pose, the constraints and the loader: cosine and sine of an
// angle in degrees that are exact at the quarter turns setups use most, and angle wrapping.
#include <cmath>
#include <numbers>

namespace skel {

inline void cosSinDegrees(float degrees, float& c, float& s) {
    double d = std::fmod(double(degrees), 360.0);
    if (d < 0) d += 360;
    // Quarter turns give exact values, so axis-aligned setups have no rounding noise.
    if (d == 0) {
        c = 1, s = 0;
        return;
    }
    if (d == 90) {
        c = 0, s = 1;
        return;
    }
    if (d == 180) {
        c = -1, s = 0;
        return;
    }
    if (d == 270) {
        c = 0, s = -1;
        return;
    }
    double r = d * std::numbers::pi / 180.0;
    c = float(std::cos(r));
    s = float(std::sin(r));
}

// An angle difference brought into -180..180.
inline float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace skel
