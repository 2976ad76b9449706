/*
 * Plays one skeleton and turns its pose into vertices. update moves the local pose and only marks
 * the world transforms stale; ensureWorld recomputes them when something reads them. worldVertices
 * places one slot's attachment in skeleton space, and both bounds and buildTriangles run it over
 * the draw order. They share the scratch buffer world_, so even the const calls must not overlap
 * on one instance.
 */
#include "skeleton/SkeletonInstance.h"

#include <algorithm>
#include <cmath>

namespace skel {

namespace {

// Two triangles sharing the diagonal from corner 0 (bottom-left) to corner 2 (top-right), in the
// order of Attachment::corners.
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

engine::BlendMode toEngine(SlotBlend b) {
    switch (b) {
        case SlotBlend::Additive:
            return engine::BlendMode::Additive;
        case SlotBlend::Multiply:
            return engine::BlendMode::Multiply;
        case SlotBlend::Screen:
            return engine::BlendMode::Screen;
        default:
            return engine::BlendMode::Normal;
    }
}

}  // namespace

void Bounds::add(float x, float y) {
    // The first point sets both ends of the box; otherwise the initial zeros would pull the origin
    // into it.
    if (empty) {
        minX = maxX = x, minY = maxY = y;
        empty = false;
        return;
    }
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
}

SkeletonInstance::SkeletonInstance(std::shared_ptr<const SkeletonData> data)
    : pose_(std::move(data)) {
    // The scratch buffers are sized once for the largest attachment, and for at least the 4
    // corners of a region, whose vertexCount may be 0. worldVertices writes without a bounds check
    // and relies on this.
    size_t most = 4;
    for (const Attachment& a : pose_.data().attachments)
        most = std::max(most, size_t(a.vertexCount));
    world_.resize(most * 2);
    vertices_.resize(most);
    pose_.updateWorld();
}

void SkeletonInstance::ensureWorld() const {
    if (!worldStale_) return;
    pose_.updateWorld();
    worldStale_ = false;
}

bool SkeletonInstance::setAnimation(std::string_view name, bool loop) {
    const Animation* a = data().findAnimation(name);
    if (!a) return false;
    // The change of animation resets local values: the world of the last update stands first.
    ensureWorld();
    state_.setAnimation(pose_, *a, loop);
    return true;
}

bool SkeletonInstance::addAnimation(std::string_view name, bool loop, float delay) {
    const Animation* a = data().findAnimation(name);
    if (!a) return false;
    // Queuing touches only the track and not the pose, so the world transforms need not be
    // computed first as in setAnimation.
    state_.addAnimation(*a, loop, delay);
    return true;
}

bool SkeletonInstance::hideSlot(std::string_view slot) {
    int index = data().findSlot(slot);
    if (index < 0) return false;
    // An attachment of -1 means none, and worldVertices then returns 0 vertices.
    pose_.setAttachment(index, -1);
    return true;
}

void SkeletonInstance::update(double dt) {
    state_.update(pose_, dt);
    // Several updates without a read in between cost a single world computation.
    worldStale_ = true;
}

// The slot index must be valid and `out` must have room for two floats per vertex; neither is
// checked.
size_t SkeletonInstance::worldVertices(int slotIndex, float* out) const {
    ensureWorld();
    const Slot& slot = pose_.slots[size_t(slotIndex)];
    if (slot.attachment < 0) return 0;
    const Attachment& a = data().attachments[size_t(slot.attachment)];
    if (!a.region) return 0;
    const Bone& bone = pose_.bones[size_t(data().slots[size_t(slotIndex)].bone)];
    if (a.kind == Attachment::Kind::Region) {
        for (int i = 0; i < 4; ++i) {
            float x = a.corners[i * 2], y = a.corners[i * 2 + 1];
            out[i * 2] = bone.a * x + bone.b * y + bone.worldX;
            out[i * 2 + 1] = bone.c * x + bone.d * y + bone.worldY;
        }
        return 4;
    }
    // A deform applies when it was made for this mesh's numbers.
    const float* deform =
        slot.deform.size() == size_t(a.deformLength) ? slot.deform.data() : nullptr;
    if (!a.weighted) {
        for (int i = 0; i < a.vertexCount; ++i) {
            float x = a.vertices[size_t(i) * 2], y = a.vertices[size_t(i) * 2 + 1];
            // Deform values are offsets in the bone's space, so they are added before the bone
            // transform.
            if (deform) x += deform[i * 2], y += deform[i * 2 + 1];
            out[i * 2] = bone.a * x + bone.b * y + bone.worldX;
            out[i * 2 + 1] = bone.c * x + bone.d * y + bone.worldY;
        }
        return size_t(a.vertexCount);
    }
    // Weighted: each vertex is the weighted sum of its position in each of its bones.
    size_t bi = 0, vi = 0, di = 0;
    // Three cursors walk arrays of different stride. A vertex with bones {2, 5, 7} is bound to
    // bones 5 and 7: it moves bi by 3, vi by 6 and di by 4. World x of 10 at weight 0.25 and 20 at
    // 0.75 gives 17.5. The weights are used as they are, not normalised.
    for (int i = 0; i < a.vertexCount; ++i) {
        int count = a.bones[bi++];
        float wx = 0, wy = 0;
        for (int k = 0; k < count; ++k) {
            const Bone& b = pose_.bones[size_t(a.bones[bi++])];
            float x = a.vertices[vi], y = a.vertices[vi + 1], w = a.vertices[vi + 2];
            vi += 3;
            if (deform) x += deform[di], y += deform[di + 1];
            di += 2;
            wx += (b.a * x + b.b * y + b.worldX) * w;
            wy += (b.c * x + b.d * y + b.worldY) * w;
        }
        out[i * 2] = wx;
        out[i * 2 + 1] = wy;
    }
    return size_t(a.vertexCount);
}

Bounds SkeletonInstance::bounds() const {
    ensureWorld();
    Bounds box;
    // Slots that buildTriangles skips for zero alpha or a missing page texture still count here.
    // If no slot gives a vertex, the box stays empty.
    for (int slot : pose_.drawOrder) {
        size_t n = worldVertices(slot, world_.data());
        for (size_t i = 0; i < n; ++i) box.add(world_[i * 2], world_[i * 2 + 1]);
    }
    return box;
}

void SkeletonInstance::buildTriangles(const engine::Affine& m, const Color& tint,
                                      const std::function<void(const SlotTriangles&)>& emit) {
    ensureWorld();
    for (int slotIndex : pose_.drawOrder) {
        size_t n = worldVertices(slotIndex, world_.data());
        // This check also guards the lookup below: a slot without an attachment has index -1 and
        // returns 0 vertices.
        if (n == 0) continue;
        const Slot& slot = pose_.slots[size_t(slotIndex)];
        const Attachment& a = data().attachments[size_t(slot.attachment)];
        if (!a.page || !a.page->texture) continue;  // a missing page picture draws nothing
        // The slot's dark colour (two-colour tint) is not drawn: vertices carry one colour.
        uint8_t r = toByte(slot.color.r * a.color.r * tint.r);
        uint8_t g = toByte(slot.color.g * a.color.g * tint.g);
        uint8_t b = toByte(slot.color.b * a.color.b * tint.b);
        uint8_t alpha = toByte(slot.color.a * a.color.a * tint.a);
        // Checked after rounding to a byte, so an alpha product below about 0.002 is skipped as
        // well.
        if (alpha == 0) continue;
        const float* uvs = a.kind == Attachment::Kind::Region ? a.cornerUVs : a.uvs.data();
        for (size_t i = 0; i < n; ++i) {
            engine::Vertex& v = vertices_[i];
            float x = world_[i * 2], y = world_[i * 2 + 1];
            // Here b belongs to the y row and c multiplies y, the reverse of their places in a
            // bone's matrix.
            v.x = m.a * x + m.c * y + m.tx;
            v.y = m.b * x + m.d * y + m.ty;
            v.u = uvs[i * 2];
            v.v = uvs[i * 2 + 1];
            v.r = r, v.g = g, v.b = b, v.a = alpha;
        }
        SlotTriangles t{a.page,
                        toEngine(data().slots[size_t(slotIndex)].blend),
                        vertices_.data(),
                        n,
                        a.kind == Attachment::Kind::Region ? kQuadIndices : a.triangles.data(),
                        a.kind == Attachment::Kind::Region ? 6 : a.triangles.size()};
        // The vertices point into vertices_, which the next slot overwrites, so the callback must
        // use or copy them before it returns.
        emit(t);
    }
}

}  // namespace skel
