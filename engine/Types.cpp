#include "engine/Types.h"

namespace engine {

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A collapsed transform (zero scale) has no inverse: map everything to the origin.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

}  // namespace engine
