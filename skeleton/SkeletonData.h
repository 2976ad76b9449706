#pragma once
// The setup pose of a skeleton and everything that does not change while it plays: bones, slots,
// constraints, the default skin's attachments and the animations, with every name resolved to an
// index at load. Shared, read-only, by every instance made from the same file pair and scale.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "skeleton/Animation.h"
#include "skeleton/Atlas.h"

namespace skel {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class Inherit : uint8_t {
    Normal,
    OnlyTranslation,
    NoRotationOrReflection,
    NoScale,
    NoScaleOrReflection
};

enum class SlotBlend : uint8_t { Normal, Additive, Multiply, Screen };

struct BoneData {
    std::string name;
    int parent = -1;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Inherit inherit = Inherit::Normal;
};

struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    Color dark;  // two-colour tint; read but not drawn (the renderer takes one colour a vertex)
    int attachment = -1;  // setup attachment, an index into SkeletonData::attachments
    SlotBlend blend = SlotBlend::Normal;
};

struct IkData {
    std::string name;
    int order = 0;
    std::vector<int> bones;  // one, or parent then child
    int target = 0;
    float mix = 1;
    bool bendPositive = true;
    bool compress = false, stretch = false, uniform = false;
};

struct TransformData {
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;
    float rotation = 0, x = 0, y = 0, scaleX = 0, scaleY = 0, shearY = 0;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    bool local = false, relative = false;
};

struct Attachment {
    enum class Kind : uint8_t { Region, Mesh };
    Kind kind = Kind::Region;
    std::string name;
    int slot = 0;
    Color color;
    const AtlasRegion* region = nullptr;
    const AtlasPage* page = nullptr;

    // Region: the four corners in bone space (bottom-left, top-left, top-right, bottom-right)
    // and their texture coordinates.
    float corners[8] = {};
    float cornerUVs[8] = {};

    // Mesh. Plain: `vertices` holds x, y pairs in the slot bone's space. Weighted: for each vertex
    // `bones` holds a count n then n bone indices, and `vertices` holds x, y, weight per group.
    bool weighted = false;
    int vertexCount = 0;
    std::vector<int> bones;
    std::vector<float> vertices;
    std::vector<float> uvs;  // texture coordinates in the page, two a vertex
    std::vector<uint16_t> triangles;
    // The attachment whose deform keys move this one (itself, or a linked mesh's parent).
    int deformSource = -1;
    // Numbers a deform key holds: two per vertex (plain) or per bone group (weighted).
    int deformLength = 0;
};

// Where a constraint sits in the update: the constraints sorted by order, each followed by the
// bones it must bring up to date afterwards (the descendants of the bones it moved).
struct ConstraintStep {
    enum class Kind : uint8_t { Ik, Transform };
    Kind kind = Kind::Ik;
    int index = 0;
    std::vector<int> refresh;
};

class SkeletonData {
  public:
    // Loads a data file against an atlas at a load scale. Null with a reason when the file is not
    // a skeleton this runtime can pose safely. An attachment whose region the atlas lacks loads
    // but draws nothing; the first one is named in `warning`.
    static std::shared_ptr<const SkeletonData> parse(std::string_view json,
                                                     std::shared_ptr<const Atlas> atlas,
                                                     float scale, std::string& error,
                                                     std::string& warning);

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<IkData> ik;
    std::vector<TransformData> transforms;
    std::vector<ConstraintStep> steps;
    std::vector<Attachment> attachments;
    std::vector<Animation> animations;
    float x = 0, y = 0, width = 0, height = 0;

    // By name, the first of that name; a hash index over the names (built as the lists grow),
    // so that loading a skeleton of tens of thousands of bones or slots stays linear.
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;

  private:
    // The names of list[0, indexed) by their first index.
    struct NameIndex {
        std::unordered_map<std::string, int> first;
        size_t indexed = 0;
    };
    template <class List>
    static int findIn(const List& list, NameIndex& index, std::string_view name);

    std::shared_ptr<const Atlas> atlas_;  // keeps the regions the attachments point at alive
    mutable NameIndex boneNames_, slotNames_, animationNames_;
};

}  // namespace skel
