/*
 * Rasterises a posed skeleton in software. drawPose sizes a canvas from the bounds and has the
 * skeleton hand over its triangles slot by slot, already mapped to picture pixels. fillTriangle
 * then blends each one over what earlier slots left, so the order of the calls decides what ends
 * up on top. Blending works on premultiplied floats, and the last loop turns them into
 * straight-alpha bytes.
 */
#include "skeleton/ProbeImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "skeleton/Blend.h"

namespace skel {

namespace {

constexpr int kMargin = 8;
// The margin counts toward this limit: 2048 less 8 on both sides leaves 2032 pixels for the pose
// itself.
constexpr int kLargest = 2048;

struct Canvas {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // premultiplied
};

// A float as an index in [lo, hi], clamped before it converts (NaN gives lo).
int clampToInt(float v, int lo, int hi) {
    if (!(v > float(lo))) return lo;
    if (!(v < float(hi))) return hi;
    return int(v);
}

bool finite(const engine::Vertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.u) && std::isfinite(v.v);
}

// Takes the nearest texel without filtering. The clamp matters at the far edge: u = 1 on a page 64
// wide gives 64, which becomes column 63. Without a page the result is opaque white, so the tint
// alone colours the triangle.
Rgba sample(const engine::Image* page, float u, float v) {
    if (!page || page->width <= 0 || page->height <= 0) return {1, 1, 1, 1};
    int x = clampToInt(u * float(page->width), 0, page->width - 1);
    int y = clampToInt(v * float(page->height), 0, page->height - 1);
    const uint8_t* p = &page->rgba[(size_t(y) * size_t(page->width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void fillTriangle(Canvas& canvas, const engine::Vertex& v0, const engine::Vertex& v1,
                  const engine::Vertex& v2, const engine::Image* page, bool pma,
                  engine::BlendMode mode) {
    // A triangle thrown to infinity (or NaN) by its pose draws nothing.
    if (!finite(v0) || !finite(v1) || !finite(v2)) return;
    // Twice the signed area. Its sign follows the winding, and dividing the weights by it makes
    // them positive inside for either winding: (0,0), (10,0), (0,10) gives 100, and swapping two
    // corners gives -100. Near zero the division would blow up, so slivers are dropped.
    float area = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
    if (!std::isfinite(area) || std::fabs(area) < 1e-8f) return;
    const int x0 = clampToInt(std::floor(std::min({v0.x, v1.x, v2.x})), 0, canvas.width - 1);
    // The lower limit is -1, not 0, so that a triangle wholly left of the canvas has an empty
    // loop: x from -30 to -5 gives x0 = 0 and x1 = -1. The rows work the same way.
    const int x1 = clampToInt(std::ceil(std::max({v0.x, v1.x, v2.x})), -1, canvas.width - 1);
    const int y0 = clampToInt(std::floor(std::min({v0.y, v1.y, v2.y})), 0, canvas.height - 1);
    const int y1 = clampToInt(std::ceil(std::max({v0.y, v1.y, v2.y})), -1, canvas.height - 1);
    // One corner's colour serves the whole triangle, because buildTriangles gives all vertices of
    // a slot the same colour.
    Rgba tint{v0.r / 255.0f, v0.g / 255.0f, v0.b / 255.0f, v0.a / 255.0f};
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Barycentric weights of the pixel centre; all of one sign inside.
            float w0 = ((v1.x - px) * (v2.y - py) - (v2.x - px) * (v1.y - py)) / area;
            float w1 = ((v2.x - px) * (v0.y - py) - (v0.x - px) * (v2.y - py)) / area;
            float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            float u = w0 * v0.u + w1 * v1.u + w2 * v2.u;
            float v = w0 * v0.v + w1 * v1.v + w2 * v2.v;
            Rgba& dst = canvas.pixels[size_t(y) * size_t(canvas.width) + size_t(x)];
            dst = blendPixel(mode, blendSource(sample(page, u, v), tint, pma), dst);
        }
    }
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

bool drawPose(SkeletonInstance& skeleton, const Bounds& bounds, const PagePixels& pages,
              engine::Image& out, std::string& error) {
    float w = bounds.empty ? 0 : bounds.maxX - bounds.minX;
    float h = bounds.empty ? 0 : bounds.maxY - bounds.minY;
    // With minX and the width finite, maxX is finite too, and likewise minY from maxY and the
    // height. A width that overflows to infinity is also refused here.
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(bounds.minX) ||
        !std::isfinite(bounds.maxY)) {
        error = "the pose reaches past any picture (its bounds are not finite)";
        return false;
    }
    // Only shrinks, by the longer side: a pose 4064 wide gets 2032 / 4064 = 0.5, while one of 300
    // stays at 1.
    float scale =
        std::max(w, h) > kLargest - 2 * kMargin ? (kLargest - 2 * kMargin) / std::max(w, h) : 1.0f;
    Canvas canvas;
    canvas.width = clampToInt(std::ceil(w * scale), 0, kLargest) + 2 * kMargin;
    canvas.height = clampToInt(std::ceil(h * scale), 0, kLargest) + 2 * kMargin;
    canvas.pixels.assign(size_t(canvas.width) * size_t(canvas.height), Rgba{});
    // Skeleton units (y up) to picture pixels (y down).
    engine::Affine m{
        scale, 0, 0, -scale, kMargin - bounds.minX * scale, kMargin + bounds.maxY * scale};
    // The transform puts the box's top left corner at the margin: with scale 1, minX = -50 gives
    // an offset of 58, so x = -50 lands on 8.
    if (!bounds.empty) {
        skeleton.buildTriangles(m, Color{}, [&](const SlotTriangles& t) {
            auto it = pages.find(t.page);
            const engine::Image* page = it == pages.end() ? nullptr : &it->second;
            for (size_t i = 0; i + 2 < t.indexCount; i += 3)
                fillTriangle(canvas, t.vertices[t.indices[i]], t.vertices[t.indices[i + 1]],
                             t.vertices[t.indices[i + 2]], page, t.page->premultiplied, t.blend);
        });
    }
    out.width = canvas.width;
    out.height = canvas.height;
    out.rgba.resize(canvas.pixels.size() * 4);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        const Rgba& p = canvas.pixels[i];
        float a = std::clamp(p.a, 0.0f, 1.0f);
        // A premultiplied 0.25 at alpha 0.5 becomes 0.5, stored as 128. Zero alpha gives black
        // instead of a division by zero, and toByte clamps any colour that exceeds its alpha.
        float k = a > 0 ? 1 / a : 0;  // back to straight alpha
        out.rgba[i * 4] = toByte(p.r * k);
        out.rgba[i * 4 + 1] = toByte(p.g * k);
        out.rgba[i * 4 + 2] = toByte(p.b * k);
        out.rgba[i * 4 + 3] = toByte(a);
    }
    return true;
}

}  // namespace skel
