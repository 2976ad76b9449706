#pragma once
// The changing state of one skeleton: the bones' local values and world transforms, the slots'
// colours, attachments and deforms, the draw order and the constraints' mixes.
#include <memory>
#include <vector>

#include "skeleton/SkeletonData.h"

namespace skel {

struct Bone {
    // Local values, as the setup pose and the animations leave them.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // The values the world transform was last computed from (constraints change these).
    float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
    // World transform: a point (px, py) in bone space lands at
    // (a*px + b*py + worldX, c*px + d*py + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct Slot {
    Color color;
    Color dark;
    int attachment = -1;
    // Offsets added to the attachment's vertex numbers; empty when none apply.
    std::vector<float> deform;
};

struct IkState {
    float mix = 1;
    float bend = 1;  // +1 bends positive, -1 the other way
};

struct TransformState {
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
};

class Pose {
  public:
    explicit Pose(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    void setToSetup();
    void setBonesToSetup();
    void setSlotsToSetup();
    // Puts one keyed property back to its setup value.
    void resetProperty(const PropertyKey& key);
    // Sets a slot's attachment; a change drops the slot's deform.
    void setAttachment(int slot, int attachment);
    // Bones in order, then each constraint in its order followed by the bones below the ones it
    // moved.
    void updateWorld();

    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<int> drawOrder;
    std::vector<IkState> ik;
    std::vector<TransformState> transforms;
    // Where the root bone stands and how it is scaled (negative scale mirrors).
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

  private:
    void computeWorld(int index);
    void applyIk(int index);
    void applyIkOne(const IkData& c, const IkState& s, Bone& bone, float tx, float ty);
    void applyIkTwo(const IkData& c, const IkState& s, int parent, int child, float tx, float ty);
    void applyTransform(int index);
    // The sign a change of local rotation has in world space (negative under a reflection).
    float rotationSign(int index) const;

    std::shared_ptr<const SkeletonData> data_;
};

}  // namespace skel
