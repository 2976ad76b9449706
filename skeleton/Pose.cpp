/*
 * Keeps the changeable state of a skeleton whose fixed data is shared, and turns local bone values
 * into world matrices. Setup values are copied in from the data, and other code may then change
 * them. updateWorld() copies the local values into the applied ones (`ax`, `arotation` and so on)
 * and computes bones from those, then runs the constraint steps. World matrices are stale after a
 * change until updateWorld() runs again.
 */
#include "skeleton/Pose.h"

#include <cmath>

#include "skeleton/Angles.h"

namespace skel {

Pose::Pose(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // These lists run parallel to the ones in the data: one index names the same bone, slot or
    // constraint in both.
    bones.resize(data_->bones.size());
    slots.resize(data_->slots.size());
    ik.resize(data_->ik.size());
    transforms.resize(data_->transforms.size());
    // Room for the largest deform of any attachment of each slot, so that playing never
    // allocates (one pass over the attachments: a skeleton of many slots stays linear).
    std::vector<size_t> most(slots.size(), 0);
    for (const Attachment& a : data_->attachments) {
        if (a.slot >= 0 && size_t(a.slot) < most.size())
            most[size_t(a.slot)] = std::max(most[size_t(a.slot)], size_t(a.deformLength));
    }
    for (size_t i = 0; i < slots.size(); ++i) slots[i].deform.reserve(most[i]);
    setToSetup();
}

void Pose::setToSetup() {
    setBonesToSetup();
    setSlotsToSetup();
}

// Resets bones and constraint mixes, but not the pose's own `x`, `y`, `scaleX` and `scaleY`, which
// place the whole skeleton.
void Pose::setBonesToSetup() {
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneData& d = data_->bones[i];
        Bone& b = bones[i];
        b.x = d.x, b.y = d.y, b.rotation = d.rotation, b.scaleX = d.scaleX, b.scaleY = d.scaleY;
        b.shearX = d.shearX, b.shearY = d.shearY;
    }
    for (size_t i = 0; i < ik.size(); ++i)
        ik[i] = {data_->ik[i].mix, data_->ik[i].bendPositive ? 1.0f : -1.0f};
    for (size_t i = 0; i < transforms.size(); ++i) {
        const TransformData& t = data_->transforms[i];
        transforms[i] = {t.rotateMix, t.translateMix, t.scaleMix, t.shearMix};
    }
}

void Pose::setSlotsToSetup() {
    drawOrder.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const SlotData& d = data_->slots[i];
        slots[i].color = d.color;
        slots[i].dark = d.dark;
        slots[i].attachment = d.attachment;
        // clear() keeps the capacity reserved by the constructor, so a later deform can fill it
        // without allocating.
        slots[i].deform.clear();
        drawOrder[i] = int(i);
    }
}

// `slot` must be a valid index. Deform offsets fit the vertices of one attachment, so they cannot
// carry over to another; setting the same attachment again keeps them.
void Pose::setAttachment(int slot, int attachment) {
    Slot& s = slots[size_t(slot)];
    if (s.attachment != attachment) s.deform.clear();
    s.attachment = attachment;
}

// `key.target` is an index whose list depends on the kind: a bone, a slot, or an ik or transform
// constraint. Draw order concerns all slots at once and ignores it.
void Pose::resetProperty(const PropertyKey& key) {
    size_t i = size_t(key.target);
    switch (key.kind) {
        case TimelineKind::Rotate:
            bones[i].rotation = data_->bones[i].rotation;
            break;
        case TimelineKind::Translate:
            bones[i].x = data_->bones[i].x;
            bones[i].y = data_->bones[i].y;
            break;
        case TimelineKind::Scale:
            bones[i].scaleX = data_->bones[i].scaleX;
            bones[i].scaleY = data_->bones[i].scaleY;
            break;
        case TimelineKind::Shear:
            bones[i].shearX = data_->bones[i].shearX;
            bones[i].shearY = data_->bones[i].shearY;
            break;
        case TimelineKind::Attachment:
            // Goes through setAttachment() so that the deform is dropped only when the attachment
            // really changes.
            setAttachment(key.target, data_->slots[i].attachment);
            break;
        case TimelineKind::Color:
            slots[i].color = data_->slots[i].color;
            break;
        case TimelineKind::TwoColor:
            slots[i].color = data_->slots[i].color;
            slots[i].dark = data_->slots[i].dark;
            break;
        case TimelineKind::Ik:
            ik[i] = {data_->ik[i].mix, data_->ik[i].bendPositive ? 1.0f : -1.0f};
            break;
        case TimelineKind::Transform: {
            const TransformData& t = data_->transforms[i];
            transforms[i] = {t.rotateMix, t.translateMix, t.scaleMix, t.shearMix};
            break;
        }
        case TimelineKind::Deform:
            slots[i].deform.clear();
            break;
        case TimelineKind::DrawOrder:
            for (size_t k = 0; k < drawOrder.size(); ++k) drawOrder[k] = int(k);
            break;
    }
}

// Reads the parent's finished world matrix, so the parent must be computed first. Uses the applied
// values rather than the local ones, which lets a constraint's changes take effect.
void Pose::computeWorld(int index) {
    Bone& bone = bones[size_t(index)];
    const BoneData& data = data_->bones[size_t(index)];
    // A bone without a parent takes the pose itself as one: with `scaleX` -1 and `x` 100, a root
    // at 10 lands at 90.
    float pa = scaleX, pb = 0, pc = 0, pd = scaleY, px = x, py = y;
    if (data.parent >= 0) {
        const Bone& p = bones[size_t(data.parent)];
        pa = p.a, pb = p.b, pc = p.c, pd = p.d, px = p.worldX, py = p.worldY;
    }
    // The position always goes through the parent's full transform.
    bone.worldX = pa * bone.ax + pb * bone.ay + px;
    bone.worldY = pc * bone.ax + pd * bone.ay + py;

    float cx, sx, cy, sy;
    cosSinDegrees(bone.arotation + bone.ashearX, cx, sx);
    // Equal shears turn both axes by the same angle, so they stay perpendicular even when the
    // shear is not zero, and the second cosine and sine can be saved.
    if (bone.ashearX == bone.ashearY) {
        // Without shear the y axis is the x axis turned a quarter.
        cy = -sx, sy = cx;
    } else {
        cosSinDegrees(bone.arotation + 90 + bone.ashearY, cy, sy);
    }
    // Columns of the local matrix: (`la`, `lc`) is the x axis and (`lb`, `ld`) the y axis, each
    // stretched by its own scale.
    float la = cx * bone.ascaleX, lb = cy * bone.ascaleY;
    float lc = sx * bone.ascaleX, ld = sy * bone.ascaleY;

    // The part of the parent's 2x2 matrix that the bone inherits.
    float qa = pa, qb = pb, qc = pc, qd = pd;
    switch (data.inherit) {
        case Inherit::Normal:
            break;
        case Inherit::OnlyTranslation:
            qa = 1, qb = 0, qc = 0, qd = 1;
            break;
        case Inherit::NoRotationOrReflection: {
            // The parent's stretch in its own axes: the parent matrix with its rotation taken
            // off and its reflection undone.
            float r = std::sqrt(pa * pa + pc * pc);
            float det = std::fabs(pa * pd - pb * pc);
            // A parent turned 90 degrees with scales 2 and 3 has `pa` 0, `pb` -3, `pc` 2, `pd` 0.
            // Then `r` is 2, `det` 6, `cs` 0 and `sn` 1, which gives `qa` 2, `qb` 0 and `qd` 3:
            // the scales without the turn. An x axis of almost no length has no direction to
            // divide by, so the other branch keeps just the length of the y axis.
            if (r > 1e-5f) {
                float cs = pa / r, sn = pc / r;
                qa = r, qc = 0, qb = cs * pb + sn * pd, qd = det / r;
            } else {
                qa = 0, qc = 0, qb = 0, qd = std::sqrt(pb * pb + pd * pd);
            }
            break;
        }
        case Inherit::NoScale:
        case Inherit::NoScaleOrReflection: {
            // The parent's rotation alone (and its reflection, for noScale).
            float r = std::sqrt(pa * pa + pc * pc);
            // When the parent's x axis has collapsed, the rotation falls back to none instead of
            // dividing by nearly zero.
            float ux = r > 1e-5f ? pa / r : 1, uy = r > 1e-5f ? pc / r : 0;
            // A negative determinant means the parent mirrors. For a parent with `pa` 2 and `pd`
            // -3, NoScale gives `qd` -1 and NoScaleOrReflection gives 1.
            float flip = data.inherit == Inherit::NoScale && pa * pd - pb * pc < 0 ? -1.0f : 1.0f;
            qa = ux, qc = uy, qb = -uy * flip, qd = ux * flip;
            break;
        }
    }
    bone.a = qa * la + qb * lc;
    bone.b = qa * lb + qb * ld;
    bone.c = qc * la + qd * lc;
    bone.d = qc * lb + qd * ld;
}

// The three modes listed first never pass on the parent's reflection, so their sign is 1.
// Otherwise the parent's determinant decides, or the pose's scale for a root; a determinant of
// zero counts as positive.
float Pose::rotationSign(int index) const {
    const BoneData& data = data_->bones[size_t(index)];
    if (data.inherit == Inherit::OnlyTranslation ||
        data.inherit == Inherit::NoRotationOrReflection ||
        data.inherit == Inherit::NoScaleOrReflection)
        return 1;
    float det = scaleX * scaleY;
    if (data.parent >= 0) {
        const Bone& p = bones[size_t(data.parent)];
        det = p.a * p.d - p.b * p.c;
    }
    return det < 0 ? -1.0f : 1.0f;
}

void Pose::updateWorld() {
    // Index order only works when a parent stands before its children; otherwise a child would use
    // the parent's matrix from the previous update. Copying the local values afresh also keeps
    // constraint changes from piling up from one call to the next.
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone& b = bones[i];
        b.ax = b.x, b.ay = b.y, b.arotation = b.rotation, b.ascaleX = b.scaleX;
        b.ascaleY = b.scaleY, b.ashearX = b.shearX, b.ashearY = b.shearY;
        computeWorld(int(i));
    }
    // Each step sees the results of the steps before it. Refreshed bones are recomputed from their
    // applied values, so what earlier constraints changed there is kept; `refresh` has to list
    // parents before children.
    for (const ConstraintStep& step : data_->steps) {
        if (step.kind == ConstraintStep::Kind::Ik)
            applyIk(step.index);
        else
            applyTransform(step.index);
        // The bones below the moved ones follow them.
        for (int i : step.refresh) computeWorld(i);
    }
}

}  // namespace skel
