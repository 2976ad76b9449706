// IK and transform constraints of Pose: each moves its bones' world transforms towards a target.
#include <cmath>
#include <numbers>

#include "skeleton/Angles.h"
#include "skeleton/Pose.h"

namespace skel {

namespace {

constexpr float kRadDeg = 180.0f / std::numbers::pi_v<float>;

// Gives degrees from -180 to 180, counter-clockwise from the x axis. A zero vector gives 0, so a
// collapsed axis needs no special case.
float angleOf(float x, float y) {
    return std::atan2(y, x) * kRadDeg;
}

}  // namespace

// The loader lets through one or two bones, so the else branch can count on exactly two. A mix of
// 0 leaves the bones as they are, without recomputing them.
void Pose::applyIk(int index) {
    const IkData& c = data_->ik[size_t(index)];
    const IkState& s = ik[size_t(index)];
    if (s.mix == 0) return;
    const Bone& target = bones[size_t(c.target)];
    if (c.bones.size() == 1)
        applyIkOne(c, s, bones[size_t(c.bones[0])], target.worldX, target.worldY);
    else
        applyIkTwo(c, s, c.bones[0], c.bones[1], target.worldX, target.worldY);
}

void Pose::applyIkOne(const IkData& c, const IkState& s, Bone& bone, float tx, float ty) {
    // The index is found from the address, so `bone` must be an element of bones and not a copy.
    int index = int(&bone - bones.data());
    float dx = tx - bone.worldX, dy = ty - bone.worldY;
    // Turn the bone's world x axis towards the target.
    float delta = wrapDegrees(angleOf(dx, dy) - angleOf(bone.a, bone.c));
    // The wrapped difference takes the short way round: from 170 to -170 degrees the bone turns by
    // 20, not by -340.
    bone.arotation += delta * s.mix * rotationSign(index);
    // The length in world units: the setup length times the current length of the bone's x axis.
    // Comparing it with dist needs both in the same space.
    float length =
        data_->bones[size_t(index)].length * std::sqrt(bone.a * bone.a + bone.c * bone.c);
    float dist = std::sqrt(dx * dx + dy * dy);
    if (length > 1e-4f && ((c.compress && dist < length) || (c.stretch && dist > length))) {
        // With length 100, distance 150 and mix 0.5 the factor is (1.5 - 1) * 0.5 + 1 = 1.25,
        // halfway to the target. The length test above keeps the division away from zero.
        float stretch = (dist / length - 1) * s.mix + 1;
        bone.ascaleX *= stretch;
        if (c.uniform) bone.ascaleY *= stretch;
    }
    // Just this bone is brought up to date here; the bones below it are listed in the step's
    // refresh list by buildSteps.
    computeWorld(index);
}

// Solves the triangle of upper part, lower part and target line, then turns the parent, measures
// again and turns the child. The upper part runs from origin to origin and not along the parent's
// x axis, so a child set off to the side works too.
void Pose::applyIkTwo(const IkData& c, const IkState& s, int parentIndex, int childIndex, float tx,
                      float ty) {
    Bone& parent = bones[size_t(parentIndex)];
    Bone& child = bones[size_t(childIndex)];
    float px = parent.worldX, py = parent.worldY;
    float l1 = std::hypot(child.worldX - px, child.worldY - py);
    float l2 = data_->bones[size_t(childIndex)].length * std::hypot(child.a, child.c);
    float dist = std::hypot(tx - px, ty - py);
    if (l1 < 1e-4f || dist < 1e-4f) return;  // no chain to bend, or the target sits on the joint

    // The solved directions of the upper part (parent origin to child origin) and of the
    // child's x axis, in world degrees.
    float toTarget = angleOf(tx - px, ty - py);
    // Both parts point straight at the target unless it is within reach; this is the pose for a
    // target too far away.
    float upper = toTarget, lower = toTarget;
    if (c.stretch && dist > l1 + l2 && l1 + l2 > 1e-4f) {
        parent.ascaleX *= (dist / (l1 + l2) - 1) * s.mix + 1;
    } else if (l2 > 1e-4f && dist < l1 + l2) {
        // Law of cosines: the angle at the parent between the target line and the upper part.
        float cosA = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist);
        // A target too close for the chain puts the cosine outside -1..1, where acos gives NaN.
        // With l1 50, l2 20 and dist 10 it is 2.2, and the clamp makes the angle 0.
        float alpha = std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosA))) * kRadDeg;
        // Bending positive turns the child counter-clockwise from the parent, which puts the
        // elbow clockwise of the target line.
        upper = toTarget - alpha * s.bend;
        float cu, su;
        cosSinDegrees(upper, cu, su);
        float ex = px + l1 * cu, ey = py + l1 * su;
        lower = angleOf(tx - ex, ty - ey);
    }

    // Both current angles must be taken before the parent turns, since computeWorld overwrites the
    // transforms they are read from.
    float currentUpper = angleOf(child.worldX - px, child.worldY - py);
    float currentRelative = wrapDegrees(angleOf(child.a, child.c) - currentUpper);
    parent.arotation += wrapDegrees(upper - currentUpper) * s.mix * rotationSign(parentIndex);
    // The parent goes first because the child's world transform is built on it.
    computeWorld(parentIndex);
    computeWorld(childIndex);

    float newUpper = angleOf(child.worldX - parent.worldX, child.worldY - parent.worldY);
    float relative = wrapDegrees(angleOf(child.a, child.c) - newUpper);
    // The mix works on the angle between the two parts: from 10 towards 50 degrees with mix 0.5,
    // 30 is wanted. The angle is measured again after the parent's turn, because how far the child
    // followed depends on what it inherits.
    float wanted =
        currentRelative + wrapDegrees(wrapDegrees(lower - upper) - currentRelative) * s.mix;
    child.arotation += wrapDegrees(wanted - relative) * rotationSign(childIndex);
    computeWorld(childIndex);
}

// The local branch changes the applied values and lets computeWorld rebuild the transform. The
// world branch edits the transform in place and leaves the applied values alone, so it must not be
// followed by computeWorld for the same bone.
void Pose::applyTransform(int index) {
    const TransformData& c = data_->transforms[size_t(index)];
    const TransformState& s = transforms[size_t(index)];
    const Bone& t = bones[size_t(c.target)];
    float tRot = angleOf(t.a, t.c), tScaleX = std::hypot(t.a, t.c), tScaleY = std::hypot(t.b, t.d);
    // Without shear the y axis stands 90 degrees from the x axis, and the rest is the shear: axes
    // at 20 and 115 degrees give 5.
    float tShear = wrapDegrees(angleOf(t.b, t.d) - tRot - 90);
    for (int boneIndex : c.bones) {
        Bone& b = bones[size_t(boneIndex)];
        if (c.local) {
            // Local values move towards (or, relative, add) the target's local values.
            if (c.relative) {
                b.arotation += (t.arotation + c.rotation) * s.rotateMix;
                b.ax += (t.ax + c.x) * s.translateMix;
                b.ay += (t.ay + c.y) * s.translateMix;
                // Relative scale is a factor around 1: a target scale of 1.5 with no offset and
                // mix 0.5 multiplies by 1.25.
                b.ascaleX *= (t.ascaleX - 1 + c.scaleX) * s.scaleMix + 1;
                b.ascaleY *= (t.ascaleY - 1 + c.scaleY) * s.scaleMix + 1;
                b.ashearY += (t.ashearY + c.shearY) * s.shearMix;
            } else {
                b.arotation += wrapDegrees(t.arotation + c.rotation - b.arotation) * s.rotateMix;
                b.ax += (t.ax + c.x - b.ax) * s.translateMix;
                b.ay += (t.ay + c.y - b.ay) * s.translateMix;
                b.ascaleX += (t.ascaleX + c.scaleX - b.ascaleX) * s.scaleMix;
                b.ascaleY += (t.ascaleY + c.scaleY - b.ascaleY) * s.scaleMix;
                b.ashearY += (t.ashearY + c.shearY - b.ashearY) * s.shearMix;
            }
            computeWorld(boneIndex);
            continue;
        }
        // World space: turn, move, scale and shear the bone's world transform.
        float rot = angleOf(b.a, b.c);
        if (s.rotateMix != 0) {
            float r = c.relative ? tRot + c.rotation : wrapDegrees(tRot + c.rotation - rot);
            float cs, sn;
            cosSinDegrees(r * s.rotateMix, cs, sn);
            // The old values are copied because both new values of a column need both old ones.
            float a = b.a, bb = b.b, cc = b.c, d = b.d;
            b.a = cs * a - sn * cc, b.c = sn * a + cs * cc;
            b.b = cs * bb - sn * d, b.d = sn * bb + cs * d;
            rot = angleOf(b.a, b.c);
        }
        if (s.translateMix != 0) {
            // The offset is given in the target's own axes, so it turns and scales with the target
            // before its position is added.
            float ox = t.a * c.x + t.b * c.y + t.worldX, oy = t.c * c.x + t.d * c.y + t.worldY;
            if (c.relative) {
                b.worldX += ox * s.translateMix;
                b.worldY += oy * s.translateMix;
            } else {
                b.worldX += (ox - b.worldX) * s.translateMix;
                b.worldY += (oy - b.worldY) * s.translateMix;
            }
        }
        if (s.scaleMix != 0) {
            float sx = std::hypot(b.a, b.c), sy = std::hypot(b.b, b.d);
            float nx = c.relative ? sx * ((tScaleX - 1 + c.scaleX) * s.scaleMix + 1)
                                  : sx + (tScaleX - sx + c.scaleX) * s.scaleMix;
            float ny = c.relative ? sy * ((tScaleY - 1 + c.scaleY) * s.scaleMix + 1)
                                  : sy + (tScaleY - sy + c.scaleY) * s.scaleMix;
            // Multiplying by wanted over current length changes the length and keeps the
            // direction. An axis of almost no length has no usable direction and is left alone.
            if (sx > 1e-5f) b.a *= nx / sx, b.c *= nx / sx;
            if (sy > 1e-5f) b.b *= ny / sy, b.d *= ny / sy;
        }
        if (s.shearMix != 0) {
            float sy = std::hypot(b.b, b.d);
            float shear = wrapDegrees(angleOf(b.b, b.d) - rot - 90);
            float wanted = c.relative ? shear + (tShear + c.shearY) * s.shearMix
                                      : shear + wrapDegrees(tShear + c.shearY - shear) * s.shearMix;
            // Only the y axis moves, and it keeps its length sy. With the x axis at 30 degrees and
            // a wanted shear of 10, it ends at 130.
            float cr, sr;
            cosSinDegrees(rot + 90 + wanted, cr, sr);
            b.b = cr * sy, b.d = sr * sy;
        }
    }
}

}  // namespace skel
