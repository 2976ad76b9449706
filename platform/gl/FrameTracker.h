#pragma once
// The renderer's memory of the last frame: this frame's draw items as they will be drawn (the
// GL texture, the frame pixels they can change), paired with the last frame's, and the
// rectangles where the two frames differ. Only those rectangles need drawing again; everywhere
// else the frame target still holds the right pixels.
//
// What an item can change: the box around its triangles that can show (a triangle whose three
// corners have alpha 0 adds nothing in any blend mode), and for a picture's quad only the parts
// of the picture that show (its outline, engine::PictureShape), taken through the quad; all
// inside its node's clip rectangle. Pixels outside sample transparent texels only, which leave
// what is below exactly as it was.
#include <cstdint>
#include <vector>

#include "engine/Render.h"
#include "platform/gl/FrameDamage.h"
#include "platform/gl/GlName.h"

namespace platform {

class GlTextureCache;

class FrameTracker {
  public:
    struct Piece {
        GLuint texture;
        engine::BlendMode blend;
        bool canBeOpaque;  // an opaque picture in the normal mode
        bool ownScissor;   // drawn clipped to its cover: that saves many pixels
        uint32_t item;     // index in the queue's items
        uint32_t firstCover, coverCount;
        uint32_t firstSolid, solidCount;
        PixelRect bounds;  // around the triangles that can show, inside its clip
        PixelRect clip;    // its node's clip rectangle (the whole frame for none)
    };

    // Frame size in pixels and the design area stretched over it.
    void setFrame(int frameW, int frameH, float designW, float designH);
    // The next frame starts from nothing (everything is damage).
    void forget() {
        havePrevious_ = false;
        cut_ = 0;
    }
    // Reads this frame's queue (textures resolved and uploaded through `textures`), pairs it
    // with the last frame read, and finds the damage.
    void update(const engine::RenderQueue& queue, GlTextureCache& textures);

    const std::vector<Piece>& pieces() const { return pieces_; }
    const PixelRect* covers(const Piece& p) const { return &covers_[p.firstCover]; }
    // Where the piece replaces whatever was below (an opaque upright picture, or the opaque
    // parts of one drawn upright at full alpha): the pixels whose centres lie well inside.
    const PixelRect* solids(const Piece& p) const { return solids_.data() + p.firstSolid; }
    // Disjoint rectangles where this frame differs from the last one (the whole frame when
    // there is no last one); empty when nothing changed.
    const std::vector<PixelRect>& damage() const { return damage_; }
    PixelRect frame() const { return {0, 0, frameW_, frameH_}; }
    // A node's clip rectangle (design units) in frame pixels, as the scissor box draws it.
    PixelRect clipPixels(const engine::ClipBox& clip) const;
    // Whether this frame's piece n was found unchanged in the last frame.
    bool unchanged(size_t n) const { return havePaired_ && pairing_.currentPaired(n); }
    // A cut through the pieces, followed from frame to frame: the pieces below it (the first
    // `n`; 0 for none) are this frame's. Each update moves it to where its last piece below went;
    // when that piece did not stay, the cut is gone (0).
    void setCut(size_t n) { cut_ = n; }
    size_t cut() const { return cut_; }
    // Where the pieces below the cut changed since the last frame: the covers of those that
    // came, went or changed on either side of it (only while the cut stays).
    const std::vector<PixelRect>& changedBelowCut() const { return changedBelow_; }

    // Whether the triangle of the queue's indices i, i+1, i+2 can show: its corners are in the
    // queue and not all of alpha 0.
    static bool shows(const std::vector<engine::Vertex>& verts,
                      const std::vector<uint32_t>& indices, uint32_t i) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= verts.size() || b >= verts.size() || c >= verts.size()) return false;
        return (verts[a].a | verts[b].a | verts[c].a) != 0;
    }

  private:
    // What decides whether two items draw the same pixels.
    struct Key {
        uint64_t hash;
        uint32_t textureId, textureVersion;
        engine::BlendMode blend;
        bool pma, quad, comparable;
        engine::ClipBox clip;
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    struct Frame {
        std::vector<Piece> pieces;
        std::vector<Key> keys;
        std::vector<PixelRect> covers;
        std::vector<engine::Vertex> vertices;
        std::vector<uint32_t> indices;
    };
    bool bounds(const engine::RenderQueue& queue, const engine::RenderItem& item,
                PixelRect& out) const;
    // The cover of a picture's quad through its outline; false when the quad is not a plain
    // picture quad (the cover is then its bounds).
    bool quadCover(const engine::Vertex* quad, const engine::Texture& texture,
                   const PixelRect& bounds);
    // The pixels an opaque quad at full alpha surely covers: upright, or a picture quad turned
    // (empty for anything else).
    PixelRect solidPixels(const engine::Vertex* quad) const;
    // Adds the opaque parts of a picture quad at full alpha, upright or turned (its shape's
    // opaque boxes through the quad), to solids_, inside `clip`.
    void opaqueParts(const engine::Vertex* quad, const engine::Texture& texture,
                     const PixelRect& clip);
    // The pixels whose centres lie well inside a box (design units).
    PixelRect inside(float minX, float minY, float maxX, float maxY) const;
    PixelRect toPixels(float minX, float minY, float maxX, float maxY) const;
    Key keyOf(const engine::RenderQueue& queue, const engine::RenderItem& item) const;
    bool same(const Key& a, const std::vector<engine::Vertex>& av, const std::vector<uint32_t>& ai,
              const Key& b, const std::vector<engine::Vertex>& bv,
              const std::vector<uint32_t>& bi) const;

    int frameW_ = 0, frameH_ = 0;
    float sx_ = 1, sy_ = 1;  // design units to frame pixels
    bool havePrevious_ = false;
    bool havePaired_ = false;  // this frame was paired with the last
    std::vector<Piece> pieces_;
    std::vector<Key> keys_;
    std::vector<PixelRect> covers_;
    std::vector<PixelRect> solids_;
    Frame previous_;
    ItemPairing pairing_;
    DamageGrid grid_;
    std::vector<PixelRect> damage_;
    size_t cut_ = 0;
    std::vector<PixelRect> changedBelow_;
};

}  // namespace platform
