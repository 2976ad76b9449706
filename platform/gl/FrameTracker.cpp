#include "platform/gl/FrameTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl/GlTextureCache.h"

namespace platform {
namespace {

// A cover is drawn clipped to itself when that saves this many pixels and this share of the
// box around the triangles (fewer, larger draws otherwise).
constexpr long kOwnScissorSaving = 4096;
constexpr long kOwnScissorPercent = 85;

uint64_t mix(uint64_t h, uint64_t word) {
    h ^= word + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

bool finite(const engine::Vertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The box around points (design units).
struct Extent {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void add(float x, float y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

// A frame coordinate kept near the frame (0 to `hi`), so that far corners convert to int safely.
float nearFrame(float v, int hi) {
    return std::clamp(v, -2.0f, static_cast<float>(hi) + 2.0f);
}

}  // namespace

void FrameTracker::setFrame(int frameW, int frameH, float designW, float designH) {
    frameW_ = frameW;
    frameH_ = frameH;
    sx_ = static_cast<float>(frameW) / designW;
    sy_ = static_cast<float>(frameH) / designH;
    forget();
}

PixelRect FrameTracker::toPixels(float minX, float minY, float maxX, float maxY) const {
    // One pixel more on every side: rasterising snaps corners to a sub-pixel grid.
    const int x0 = static_cast<int>(std::floor(nearFrame(minX * sx_, frameW_))) - 1;
    const int y0 = static_cast<int>(std::floor(nearFrame(minY * sy_, frameH_))) - 1;
    const int x1 = static_cast<int>(std::ceil(nearFrame(maxX * sx_, frameW_))) + 1;
    const int y1 = static_cast<int>(std::ceil(nearFrame(maxY * sy_, frameH_))) + 1;
    return intersect({x0, y0, x1, y1}, frame());
}

PixelRect FrameTracker::clipPixels(const engine::ClipBox& clip) const {
    if (!clip.on) return frame();
    const auto px = [](float v) { return static_cast<int>(std::lround(std::max(v, 0.0f))); };
    const int x0 = px(clip.minX * sx_), x1 = px(clip.maxX * sx_);
    const int y0 = px(clip.minY * sy_), y1 = px(clip.maxY * sy_);
    return {x0, y0, std::max(x0, x1), std::max(y0, y1)};
}

bool FrameTracker::bounds(const engine::RenderQueue& queue, const engine::RenderItem& item,
                          PixelRect& out) const {
    const auto& verts = queue.vertices();
    const auto& indices = queue.indices();
    const uint32_t end = std::min<uint32_t>(item.firstIndex + item.indexCount,
                                            static_cast<uint32_t>(indices.size()));
    Extent e;
    bool any = false;
    for (uint32_t i = item.firstIndex; i + 3 <= end; i += 3) {
        if (!shows(verts, indices, i)) continue;
        any = true;
        for (uint32_t k = 0; k < 3; ++k) {
            const engine::Vertex& v = verts[indices[i + k]];
            if (!finite(v)) {
                // Where the driver puts such a corner is its own affair: anywhere.
                out = frame();
                return true;
            }
            e.add(v.x, v.y);
        }
    }
    if (!any) return false;
    out = toPixels(e.minX, e.minY, e.maxX, e.maxY);
    return !out.empty();
}

namespace {

// A picture (or a part of it) on a parallelogram: u along one pair of edges, v along the other,
// inside the picture (clamping repeats the edge texels beyond it). at(u, v) is the point of the
// frame (design units) where the quad draws texture coordinate (u, v).
struct QuadMap {
    engine::Vertex corner;  // the bottom left corner
    float ux, uy, vx, vy;   // design units per unit of u and of v
    float uMin, uMax, vMin, vMax;
    engine::Vec2 at(float u, float v) const {
        return {corner.x + (u - corner.u) * ux + (v - corner.v) * vx,
                corner.y + (u - corner.u) * uy + (v - corner.v) * vy};
    }
};

bool pictureMap(const engine::Vertex* quad, QuadMap& m) {
    const engine::Vertex &bl = quad[0], &br = quad[1], &tl = quad[2], &tr = quad[3];
    if (bl.u != tl.u || br.u != tr.u || bl.v != br.v || tl.v != tr.v) return false;
    const float du = br.u - bl.u, dv = tl.v - bl.v;
    if (du == 0 || dv == 0) return false;
    for (float t : {bl.u, br.u, bl.v, tl.v}) {
        if (!(t >= 0 && t <= 1)) return false;
    }
    for (int k = 0; k < 4; ++k) {
        if (!finite(quad[k])) return false;
    }
    if (std::fabs(tr.x - (br.x + tl.x - bl.x)) > 0.01f ||
        std::fabs(tr.y - (br.y + tl.y - bl.y)) > 0.01f) {
        return false;
    }
    m.ux = (br.x - bl.x) / du;
    m.uy = (br.y - bl.y) / du;
    m.vx = (tl.x - bl.x) / dv;
    m.vy = (tl.y - bl.y) / dv;
    m.corner = bl;
    m.uMin = std::min(bl.u, br.u);
    m.uMax = std::max(bl.u, br.u);
    m.vMin = std::min(bl.v, tl.v);
    m.vMax = std::max(bl.v, tl.v);
    return true;
}

}  // namespace

bool FrameTracker::quadCover(const engine::Vertex* quad, const engine::Texture& texture,
                             const PixelRect& bounds) {
    const engine::PictureShape& shape = texture.shape;
    if (!shape.known || texture.width <= 0 || texture.height <= 0) return false;
    QuadMap m;
    if (!pictureMap(quad, m)) return false;
    const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    const size_t first = covers_.size();
    auto add = [&](const engine::TexelBox& box) {
        const float u0 = std::max(box.x0 / w, m.uMin), u1 = std::min(box.x1 / w, m.uMax);
        const float v0 = std::max(box.y0 / h, m.vMin), v1 = std::min(box.y1 / h, m.vMax);
        if (!(u0 < u1 && v0 < v1)) return;
        const engine::Vec2 c[4] = {m.at(u0, v0), m.at(u1, v0), m.at(u0, v1), m.at(u1, v1)};
        Extent e;
        for (const engine::Vec2& p : c) e.add(p.x, p.y);
        addDisjoint(covers_, intersect(toPixels(e.minX, e.minY, e.maxX, e.maxY), bounds), first);
    };
    // Turned boxes overlap a little on the screen: each adds only what the others leave.
    for (const engine::TexelBox& box : shape.boxes) add(box);
    return true;
}

PixelRect FrameTracker::inside(float minX, float minY, float maxX, float maxY) const {
    // A pixel more on every side than needed.
    const PixelRect r{static_cast<int>(std::ceil(nearFrame(minX * sx_, frameW_))) + 1,
                      static_cast<int>(std::ceil(nearFrame(minY * sy_, frameH_))) + 1,
                      static_cast<int>(std::floor(nearFrame(maxX * sx_, frameW_))) - 1,
                      static_cast<int>(std::floor(nearFrame(maxY * sy_, frameH_))) - 1};
    return intersect(r, frame());
}

namespace {

// Whether a picture quad stands upright: its edges along the frame's axes, and each texture
// coordinate constant along the edges across it.
bool upright(const engine::Vertex* quad) {
    const engine::Vertex &bl = quad[0], &br = quad[1], &tl = quad[2], &tr = quad[3];
    return bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x;
}

bool fullAlpha(const engine::Vertex* quad) {
    for (int k = 0; k < 4; ++k) {
        if (quad[k].a != 255 || !finite(quad[k])) return false;
    }
    return true;
}

// A box (design units) inside the parallelogram where `m` draws the texture coordinates
// u0..u1, v0..v1; false when there is none worth having. The sides are the two edges that run
// more up than across, the ends the other two: x from the inner end of the left side to the
// inner end of the right one, y likewise between the ends. For a quad turned less than 45
// degrees (or scaled, or skewed a little) that box lies inside; it is kept only when its four
// corners are found inside (the parallelogram is convex, so then all of it is).
bool boxInside(const QuadMap& m, float u0, float u1, float v0, float v1, Extent& out) {
    const engine::Vec2 c00 = m.at(u0, v0), c10 = m.at(u1, v0), c01 = m.at(u0, v1),
                       c11 = m.at(u1, v1);
    struct Edge {
        engine::Vec2 a, b;
    };
    // Along u the picture runs across the frame: the edges of constant u are its sides.
    const bool uAcross = std::fabs(m.ux) >= std::fabs(m.uy);
    Edge s0{c00, c01}, s1{c10, c11}, e0{c00, c10}, e1{c01, c11};
    if (!uAcross) {
        std::swap(s0, e0);
        std::swap(s1, e1);
    }
    if (s0.a.x + s0.b.x > s1.a.x + s1.b.x) std::swap(s0, s1);
    if (e0.a.y + e0.b.y > e1.a.y + e1.b.y) std::swap(e0, e1);
    out = {std::max(s0.a.x, s0.b.x), std::max(e0.a.y, e0.b.y), std::min(s1.a.x, s1.b.x),
           std::min(e1.a.y, e1.b.y)};
    if (!(out.minX < out.maxX && out.minY < out.maxY)) return false;
    const float det = m.ux * m.vy - m.vx * m.uy;
    const float uLength = std::hypot(m.ux, m.uy), vLength = std::hypot(m.vx, m.vy);
    if (!(std::fabs(det) > 1e-6f * uLength * vLength)) return false;
    // A hundredth of a design unit of slack for rounding; the pixels kept lie more than a
    // pixel further in.
    const float uSlack = 0.01f / uLength, vSlack = 0.01f / vLength;
    for (const engine::Vec2 p :
         {engine::Vec2{out.minX, out.minY}, engine::Vec2{out.maxX, out.minY},
          engine::Vec2{out.minX, out.maxY}, engine::Vec2{out.maxX, out.maxY}}) {
        const float dx = p.x - m.corner.x, dy = p.y - m.corner.y;
        const float u = m.corner.u + (dx * m.vy - dy * m.vx) / det;
        const float v = m.corner.v + (m.ux * dy - m.uy * dx) / det;
        if (!(u >= u0 - uSlack && u <= u1 + uSlack && v >= v0 - vSlack && v <= v1 + vSlack)) {
            return false;
        }
    }
    return true;
}

}  // namespace

PixelRect FrameTracker::solidPixels(const engine::Vertex* quad) const {
    if (!fullAlpha(quad)) return {};
    if (upright(quad)) {
        const engine::Vertex &bl = quad[0], &br = quad[1], &tl = quad[2];
        return inside(std::min(bl.x, br.x), std::min(bl.y, tl.y), std::max(bl.x, br.x),
                      std::max(bl.y, tl.y));
    }
    // Turned: the whole picture quad through its map (a texel anywhere is opaque).
    QuadMap m;
    if (!pictureMap(quad, m)) return {};
    Extent box;
    if (!boxInside(m, m.uMin, m.uMax, m.vMin, m.vMax, box)) return {};
    return inside(box.minX, box.minY, box.maxX, box.maxY);
}

void FrameTracker::opaqueParts(const engine::Vertex* quad, const engine::Texture& texture,
                               const PixelRect& clip) {
    QuadMap m;
    if (!fullAlpha(quad) || texture.width <= 0 || texture.height <= 0 || !pictureMap(quad, m)) {
        return;
    }
    const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    for (const engine::TexelBox& box : texture.shape.opaque) {
        const float u0 = std::max(box.x0 / w, m.uMin), u1 = std::min(box.x1 / w, m.uMax);
        const float v0 = std::max(box.y0 / h, m.vMin), v1 = std::min(box.y1 / h, m.vMax);
        if (!(u0 < u1 && v0 < v1)) continue;
        Extent part;
        if (!boxInside(m, u0, u1, v0, v1, part)) continue;
        const PixelRect r = intersect(inside(part.minX, part.minY, part.maxX, part.maxY), clip);
        if (!r.empty()) solids_.push_back(r);
    }
}

FrameTracker::Key FrameTracker::keyOf(const engine::RenderQueue& queue,
                                      const engine::RenderItem& item) const {
    Key k{};
    k.textureId = item.texture ? item.texture->id : 0;
    k.textureVersion = item.texture ? item.texture->version : 0;
    k.blend = item.blend;
    k.pma = item.premultipliedTexture;
    k.quad = item.quad;
    k.firstVertex = item.firstVertex;
    k.vertexCount = item.vertexCount;
    k.firstIndex = item.firstIndex;
    k.indexCount = item.indexCount;
    k.comparable = true;
    k.clip = item.clip;
    const auto& verts = queue.vertices();
    const auto& indices = queue.indices();
    uint64_t h =
        mix(k.textureId, (uint64_t{k.textureVersion} << 8) | static_cast<uint8_t>(k.blend));
    for (uint32_t i = 0; i < item.vertexCount; ++i) {
        uint32_t w[5];
        static_assert(sizeof(engine::Vertex) == sizeof(w));
        std::memcpy(w, &verts[item.firstVertex + i], sizeof(w));
        h = mix(h, (uint64_t{w[0]} << 32) | w[1]);
        h = mix(h, (uint64_t{w[2]} << 32) | w[3]);
        h = mix(h, w[4]);
    }
    for (uint32_t i = 0; i < item.indexCount; ++i) {
        const uint32_t index = indices[item.firstIndex + i];
        // An index into another item's corners would make this item change with that one.
        if (index < item.firstVertex || index - item.firstVertex >= item.vertexCount) {
            k.comparable = false;
        }
        h = mix(h, index - item.firstVertex);
    }
    k.hash = h;
    return k;
}

bool FrameTracker::same(const Key& a, const std::vector<engine::Vertex>& av,
                        const std::vector<uint32_t>& ai, const Key& b,
                        const std::vector<engine::Vertex>& bv,
                        const std::vector<uint32_t>& bi) const {
    if (a.hash != b.hash || !a.comparable || !b.comparable || a.textureId != b.textureId ||
        a.textureVersion != b.textureVersion || a.blend != b.blend || a.pma != b.pma ||
        a.quad != b.quad || !(a.clip == b.clip) || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount) {
        return false;
    }
    if (std::memcmp(&av[a.firstVertex], &bv[b.firstVertex],
                    a.vertexCount * sizeof(engine::Vertex)) != 0) {
        return false;
    }
    for (uint32_t i = 0; i < a.indexCount; ++i) {
        if (ai[a.firstIndex + i] - a.firstVertex != bi[b.firstIndex + i] - b.firstVertex) {
            return false;
        }
    }
    return true;
}

void FrameTracker::update(const engine::RenderQueue& queue, GlTextureCache& textures) {
    pieces_.clear();
    keys_.clear();
    covers_.clear();
    solids_.clear();
    const auto& items = queue.items();
    for (uint32_t n = 0; n < items.size(); ++n) {
        const engine::RenderItem& item = items[n];
        bool texOpaque = false;
        const GLuint tex = item.texture == nullptr ? textures.white()
                                                   : textures.get(*item.texture,
                                                                  item.premultipliedTexture ||
                                                                      item.texture->premultiplied,
                                                                  &texOpaque);
        if (tex == 0) continue;
        PixelRect box;
        if (!bounds(queue, item, box)) continue;
        const PixelRect clip = clipPixels(item.clip);
        box = intersect(box, clip);
        if (box.empty()) continue;
        Piece p{};
        p.texture = tex;
        p.blend = item.blend;
        p.canBeOpaque = texOpaque && item.blend == engine::BlendMode::Normal;
        p.item = n;
        p.firstCover = static_cast<uint32_t>(covers_.size());
        p.bounds = box;
        p.clip = clip;
        const bool shaped = item.quad && item.texture != nullptr && item.vertexCount == 4 &&
                            item.premultipliedTexture == item.texture->premultiplied &&
                            quadCover(&queue.vertices()[item.firstVertex], *item.texture, box);
        if (!shaped) covers_.push_back(box);
        p.coverCount = static_cast<uint32_t>(covers_.size()) - p.firstCover;
        if (p.coverCount == 0) continue;  // the quad shows only transparent texels
        long coverArea = 0;
        for (uint32_t c = 0; c < p.coverCount; ++c) coverArea += covers_[p.firstCover + c].area();
        p.ownScissor = shaped && box.area() - coverArea >= kOwnScissorSaving &&
                       coverArea * 100 <= box.area() * kOwnScissorPercent;
        p.firstSolid = static_cast<uint32_t>(solids_.size());
        if (item.quad && item.vertexCount == 4 && item.indexCount == 6) {
            const engine::Vertex* quad = &queue.vertices()[item.firstVertex];
            if (p.canBeOpaque) {
                const PixelRect solid = intersect(solidPixels(quad), clip);
                if (!solid.empty()) solids_.push_back(solid);
            } else if (shaped && item.blend == engine::BlendMode::Normal) {
                opaqueParts(quad, *item.texture, clip);
            }
        }
        p.solidCount = static_cast<uint32_t>(solids_.size()) - p.firstSolid;
        pieces_.push_back(p);
        keys_.push_back(keyOf(queue, item));
    }

    grid_.reset(frameW_, frameH_);
    havePaired_ = havePrevious_;
    if (!havePaired_) {
        grid_.addAll();
    } else {
        const auto& verts = queue.vertices();
        const auto& indices = queue.indices();
        pairing_.pair(previous_.pieces.size(), pieces_.size(), [&](size_t p, size_t c) {
            return same(previous_.keys[p], previous_.vertices, previous_.indices, keys_[c], verts,
                        indices);
        });
        // The cut follows its last piece below; pieces paired across it cannot be, as the
        // pairing keeps the order of both frames.
        const size_t previousCut = cut_;
        const bool cutStays = previousCut > 0 && previousCut <= previous_.pieces.size() &&
                              pairing_.previousPaired(previousCut - 1);
        cut_ = cutStays ? pairing_.partner(previousCut - 1) + 1 : 0;
        changedBelow_.clear();
        for (size_t p = 0; p < previous_.pieces.size(); ++p) {
            if (pairing_.previousPaired(p)) continue;
            const Piece& piece = previous_.pieces[p];
            for (uint32_t c = 0; c < piece.coverCount; ++c) {
                grid_.add(previous_.covers[piece.firstCover + c]);
                if (p < previousCut && cut_ > 0) {
                    changedBelow_.push_back(previous_.covers[piece.firstCover + c]);
                }
            }
        }
        for (size_t c = 0; c < pieces_.size(); ++c) {
            if (pairing_.currentPaired(c)) continue;
            for (uint32_t k = 0; k < pieces_[c].coverCount; ++k) {
                grid_.add(covers_[pieces_[c].firstCover + k]);
                if (c < cut_) changedBelow_.push_back(covers_[pieces_[c].firstCover + k]);
            }
        }
    }
    if (!havePaired_) {
        cut_ = 0;
        changedBelow_.clear();
    }
    const std::vector<PixelRect>& rects = grid_.rects();
    damage_.assign(rects.begin(), rects.end());

    previous_.pieces.assign(pieces_.begin(), pieces_.end());
    previous_.keys.assign(keys_.begin(), keys_.end());
    previous_.covers.assign(covers_.begin(), covers_.end());
    previous_.vertices.assign(queue.vertices().begin(), queue.vertices().end());
    previous_.indices.assign(queue.indices().begin(), queue.indices().end());
    havePrevious_ = true;
}

}  // namespace platform
