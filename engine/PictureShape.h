#pragma once
// Where a picture can show: a few disjoint boxes of texels that together hold every texel that
// is not fully transparent, each grown by one texel (bilinear sampling reads the neighbours of
// a texel, so a pixel outside the grown boxes samples only transparent texels and changes
// nothing). Found when the picture is decoded, so any picture in the pack benefits and nothing
// stored can go stale. A large, mostly empty picture (a row of trees, an overlay) gets a box per
// part (square cells of the picture that hold something, joined into boxes and narrowed to
// what they hold); a small or well filled one gets one box; a fully transparent one none.
#include <vector>

#include "engine/Platform.h"

namespace engine {

// Texels x0 <= x < x1, y0 <= y < y1, rows from the top.
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
    bool operator==(const TexelBox&) const = default;
};

struct PictureShape {
    bool known = false;  // false: no outline (generated pictures): treat the whole as showing
    std::vector<TexelBox> boxes;
    // A few boxes (the largest first) where the picture is opaque: every texel that bilinear
    // sampling at a point inside reads has alpha 255, so drawn at full alpha in the normal mode
    // it covers what is below whatever that was. Only for pictures of 64x64 texels or more.
    std::vector<TexelBox> opaque;
};

// The outline of `image`. A texel shows when its alpha is above 0 or, in a premultiplied
// picture, when any channel is (premultiplied light with no cover adds to what is below).
PictureShape outlinePicture(const Image& image, bool premultiplied);

}  // namespace engine
