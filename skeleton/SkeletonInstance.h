#pragma once
// One playing skeleton: its pose, its animation track, and the triangles and bounding box of
// the current pose. Names are resolved against the shared data; nothing allocates per frame.
//
// The world transforms are those of the pose as the last update() left it, as if computed at
// its end; they are computed when first read (drawing, bounds, the pose accessors), so frames
// that nobody draws or hit-tests never compute them. A change of the local pose outside
// update() (a new animation resets the properties it does not key) first computes them, so it
// is seen only after the next update, as before.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Render.h"
#include "engine/Types.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Pose.h"

namespace skel {

struct Bounds {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void add(float x, float y);
};

// Triangles of one slot, ready for the engine's render queue.
struct SlotTriangles {
    const AtlasPage* page;
    engine::BlendMode blend;
    const engine::Vertex* vertices;
    size_t vertexCount;
    const uint16_t* indices;
    size_t indexCount;
};

class SkeletonInstance {
  public:
    explicit SkeletonInstance(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return pose_.data(); }
    // The pose with its world transforms; the mutable one may be changed (seen after update()).
    Pose& pose() {
        ensureWorld();
        return pose_;
    }
    const Pose& pose() const {
        ensureWorld();
        return pose_;
    }
    AnimationState& state() { return state_; }
    const AnimationState& state() const { return state_; }

    // False (and nothing changes) when the skeleton has no animation of that name.
    bool setAnimation(std::string_view name, bool loop);
    bool addAnimation(std::string_view name, bool loop, float delay);
    void clearTracks() { state_.clear(); }
    // Shows nothing in the slot until an attachment key sets one again; false for an unknown
    // slot.
    bool hideSlot(std::string_view slot);

    // Advances the track by dt, applies it and computes the world transforms.
    void update(double dt);

    // World positions of the slot's attachment (two numbers a vertex, skeleton space) into
    // `out`; returns the vertex count (0 when the slot shows nothing drawable).
    size_t worldVertices(int slot, float* out) const;
    // The box around the drawn region and mesh attachments, in skeleton space.
    Bounds bounds() const;
    // Calls `emit` for each drawn slot in draw order, with vertices taken through `transform`
    // and coloured slot x attachment x `tint`.
    void buildTriangles(const engine::Affine& transform, const Color& tint,
                        const std::function<void(const SlotTriangles&)>& emit);

  private:
    void ensureWorld() const;

    mutable Pose pose_;  // world transforms filled in on first read
    mutable bool worldStale_ = false;
    AnimationState state_;
    mutable std::vector<float> world_;
    std::vector<engine::Vertex> vertices_;
};

}  // namespace skel
