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
    havePrevious_ = false;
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

bool FrameTracker::quadCover(const engine::Vertex* quad, const engine::Texture& texture,
                             const PixelRect& bounds) {
    const engine::PictureShape& shape = texture.shape;
    if (!shape.known || texture.width <= 0 || texture.height <= 0) return false;
    const engine::Vertex &bl = quad[0], &br = quad[1], &tl = quad[2], &tr = quad[3];
    // A picture (or a part of it) on a parallelogram: u along one pair of edges, v along the
    // other, inside the picture (clamping repeats the edge texels beyond it).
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
    const float ux = (br.x - bl.x) / du, uy = (br.y - bl.y) / du;
    const float vx = (tl.x - bl.x) / dv, vy = (tl.y - bl.y) / dv;
    auto at = [&](float u, float v) {
        return engine::Vec2{bl.x + (u - bl.u) * ux + (v - bl.v) * vx,
                            bl.y + (u - bl.u) * uy + (v - bl.v) * vy};
    };
    const float uMin = std::min(bl.u, br.u), uMax = std::max(bl.u, br.u);
    const float vMin = std::min(bl.v, tl.v), vMax = std::max(bl.v, tl.v);
    const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
    const size_t first = covers_.size();
    auto add = [&](const engine::TexelBox& box) {
        const float u0 = std::max(box.x0 / w, uMin), u1 = std::min(box.x1 / w, uMax);
        const float v0 = std::max(box.y0 / h, vMin), v1 = std::min(box.y1 / h, vMax);
        if (!(u0 < u1 && v0 < v1)) return;
        const engine::Vec2 c[4] = {at(u0, v0), at(u1, v0), at(u0, v1), at(u1, v1)};
        Extent e;
        for (const engine::Vec2& p : c) e.add(p.x, p.y);
        addDisjoint(covers_, intersect(toPixels(e.minX, e.minY, e.maxX, e.maxY), bounds), first);
    };
    // Turned boxes overlap a little on the screen: each adds only what the others leave.
    for (const engine::TexelBox& box : shape.boxes) add(box);
    return true;
}

PixelRect FrameTracker::solidPixels(const engine::Vertex* quad) const {
    const engine::Vertex &bl = quad[0], &br = quad[1], &tl = quad[2], &tr = quad[3];
    for (int k = 0; k < 4; ++k) {
        if (quad[k].a != 255 || !finite(quad[k])) return {};
    }
    if (bl.y != br.y || tl.y != tr.y || bl.x != tl.x || br.x != tr.x) return {};
    const float minX = std::min(bl.x, br.x) * sx_, maxX = std::max(bl.x, br.x) * sx_;
    const float minY = std::min(bl.y, tl.y) * sy_, maxY = std::max(bl.y, tl.y) * sy_;
    // Pixels whose centres are well inside (a pixel more on every side than needed).
    const PixelRect r{static_cast<int>(std::ceil(nearFrame(minX, frameW_))) + 1,
                      static_cast<int>(std::ceil(nearFrame(minY, frameH_))) + 1,
                      static_cast<int>(std::floor(nearFrame(maxX, frameW_))) - 1,
                      static_cast<int>(std::floor(nearFrame(maxY, frameH_))) - 1};
    return intersect(r, frame());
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
        if (p.canBeOpaque && item.quad && item.vertexCount == 4 && item.indexCount == 6) {
            p.solid = intersect(solidPixels(&queue.vertices()[item.firstVertex]), clip);
        }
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
        for (size_t p = 0; p < previous_.pieces.size(); ++p) {
            if (pairing_.previousPaired(p)) continue;
            const Piece& piece = previous_.pieces[p];
            for (uint32_t c = 0; c < piece.coverCount; ++c) {
                grid_.add(previous_.covers[piece.firstCover + c]);
            }
        }
        for (size_t c = 0; c < pieces_.size(); ++c) {
            if (pairing_.currentPaired(c)) continue;
            for (uint32_t k = 0; k < pieces_[c].coverCount; ++k) {
                grid_.add(covers_[pieces_[c].firstCover + k]);
            }
        }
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
