/*
 * Turns skeleton JSON into a SkeletonData whose parts refer to one another by index.
 * SkeletonData::parse creates the object and hands it to DataLoader::load, which reads the
 * sections in order of dependence: bones, slots, constraints, skins, linked meshes, setup
 * attachments, animations. Names become indices as they are read, through a name index that keeps
 * up with the growing lists. The first failure ends the load and parse returns null, so a
 * half-filled skeleton does not get out.
 */
#include "skeleton/DataLoader.h"

#include <algorithm>
#include <cmath>

namespace skel {

using json = Json;

namespace {

// The match is exact, including case. An unknown name leaves `out` unchanged and returns false,
// which the caller turns into an error.
bool inheritFromName(const std::string& s, Inherit& out) {
    static constexpr std::pair<const char*, Inherit> kNames[] = {
        {"normal", Inherit::Normal},
        {"onlyTranslation", Inherit::OnlyTranslation},
        {"noRotationOrReflection", Inherit::NoRotationOrReflection},
        {"noScale", Inherit::NoScale},
        {"noScaleOrReflection", Inherit::NoScaleOrReflection},
    };
    for (auto& [name, mode] : kNames)
        if (s == name) return out = mode, true;
    return false;
}

bool blendFromName(const std::string& s, SlotBlend& out) {
    static constexpr std::pair<const char*, SlotBlend> kNames[] = {
        {"normal", SlotBlend::Normal},
        {"additive", SlotBlend::Additive},
        {"multiply", SlotBlend::Multiply},
        {"screen", SlotBlend::Screen},
    };
    for (auto& [name, mode] : kNames)
        if (s == name) return out = mode, true;
    return false;
}

}  // namespace

// The order of the calls matters: constraints and slots look up bones, buildSteps needs both
// constraint lists, and skins need slots and bones.
bool DataLoader::load(const json& root) {
    if (!root.is_object()) return read_.fail("the document is not an object");
    const json& skel = field(root, "skeleton");
    // Without this section the bounds keep their defaults and the load goes on.
    if (skel.is_object()) {
        data_.x = read_.number(skel, "x", 0) * scale_;
        data_.y = read_.number(skel, "y", 0) * scale_;
        data_.width = read_.number(skel, "width", 0) * scale_;
        data_.height = read_.number(skel, "height", 0) * scale_;
    }
    if (!loadBones(field(root, "bones"))) return false;
    if (!loadSlots(field(root, "slots"))) return false;
    if (!loadIk(field(root, "ik"))) return false;
    if (!loadTransforms(field(root, "transform"))) return false;
    // Path constraints are not read: nothing the story plays uses them.
    if (!buildSteps()) return false;
    if (!loadSkins(field(root, "skins"))) return false;
    if (!resolveLinkedMeshes()) return false;
    // Setup attachments of the slots, from the default skin.
    const json& slots = field(root, "slots");
    // loadSlots adds one entry per JSON slot in the same order, so slots[i] and data_.slots[i] are
    // the same slot. This waits until the skins are read because findAttachment uses the index
    // they fill. A name the default skin lacks gives -1 and is not an error.
    for (size_t i = 0; i < data_.slots.size(); ++i) {
        std::string name = read_.string(slots[i], "attachment", "");
        if (name.empty()) continue;
        data_.slots[i].attachment = findAttachment("default", int(i), name);
    }
    if (!loadAnimations(field(root, "animations"))) return false;
    // Catches a bad field read in the loop above, which does not check for itself.
    return read_.ok();
}

// findBone sees just the bones already stored, so a parent's index is smaller than its child's,
// and a bone cannot be its own parent. buildSteps relies on this order. An empty list is refused
// here, while slots and constraints may be absent.
bool DataLoader::loadBones(const json& bones) {
    if (!bones.is_array() || bones.empty()) return read_.fail("no bones");
    for (const json& b : bones) {
        if (!b.is_object()) return read_.fail("a bone is not an object");
        BoneData bone;
        bone.name = read_.string(b, "name", "");
        if (bone.name.empty()) return read_.fail("a bone has no name");
        std::string parent = read_.string(b, "parent", "");
        if (!parent.empty()) {
            // Parents come before their children; a later or unknown parent is an error.
            bone.parent = data_.findBone(parent);
            if (bone.parent < 0)
                return read_.fail("bone " + bone.name + " has unknown parent " + parent);
        }
        bone.length = read_.number(b, "length", 0) * scale_;
        bone.x = read_.number(b, "x", 0) * scale_;
        bone.y = read_.number(b, "y", 0) * scale_;
        bone.rotation = read_.number(b, "rotation", 0);
        bone.scaleX = read_.number(b, "scaleX", 1);
        bone.scaleY = read_.number(b, "scaleY", 1);
        bone.shearX = read_.number(b, "shearX", 0);
        bone.shearY = read_.number(b, "shearY", 0);
        std::string mode = read_.string(b, "transform", "");
        if (mode.empty()) {
            // Older exports say which parts are inherited with two flags.
            bool rotation = read_.boolean(b, "inheritRotation", true);
            bool scale = read_.boolean(b, "inheritScale", true);
            // The flags are read when "transform" is absent or empty. For example, inheritRotation
            // false with inheritScale left at true gives NoRotationOrReflection, and both false
            // give OnlyTranslation.
            bone.inherit = rotation && scale ? Inherit::Normal
                           : scale           ? Inherit::NoRotationOrReflection
                           : rotation        ? Inherit::NoScale
                                             : Inherit::OnlyTranslation;
        } else if (!inheritFromName(mode, bone.inherit)) {
            return read_.fail("bone " + bone.name + " has unknown transform " + mode);
        }
        // Checked before the bone is stored, so a field of the wrong type ends the load at this
        // bone.
        if (!read_.ok()) return false;
        data_.bones.push_back(std::move(bone));
    }
    return true;
}

bool DataLoader::loadSlots(const json& slots) {
    if (slots.is_null()) return true;
    if (!slots.is_array()) return read_.fail("slots is not a list");
    for (const json& s : slots) {
        if (!s.is_object()) return read_.fail("a slot is not an object");
        SlotData slot;
        slot.name = read_.string(s, "name", "");
        std::string bone = read_.string(s, "bone", "");
        // A slot without a bone fails here as well: the empty name is not found, because loadBones
        // refuses unnamed bones.
        slot.bone = data_.findBone(bone);
        if (slot.bone < 0) return read_.fail("slot " + slot.name + " is on unknown bone " + bone);
        slot.color = read_.color(s, "color", {});
        slot.dark = read_.color(s, "dark", {0, 0, 0, 1});
        std::string blend = read_.string(s, "blend", "normal");
        if (!blendFromName(blend, slot.blend))
            return read_.fail("slot " + slot.name + " has unknown blend " + blend);
        if (!read_.ok()) return false;
        data_.slots.push_back(std::move(slot));
    }
    return true;
}

bool DataLoader::loadIk(const json& list) {
    if (list.is_null()) return true;
    if (!list.is_array()) return read_.fail("ik is not a list");
    for (const json& c : list) {
        IkData ik;
        ik.name = read_.string(c, "name", "");
        ik.order = read_.integerField(c, "order", kMinOrder, kMaxOrder, 0);
        const json& bones = field(c, "bones");
        if (!bones.is_array() || bones.empty() || bones.size() > 2)
            return read_.fail("ik " + ik.name + " needs one or two bones");
        if (!findBones(bones, "ik " + ik.name, ik.bones)) return false;
        // Pose::applyIkTwo turns the first bone and then recomputes the second from it, so the two
        // must be directly linked and listed parent first.
        if (ik.bones.size() == 2 && data_.bones[ik.bones[1]].parent != ik.bones[0])
            return read_.fail("ik " + ik.name + ": the second bone is not a child of the first");
        ik.target = data_.findBone(read_.string(c, "target", ""));
        if (ik.target < 0) return read_.fail("ik " + ik.name + " has an unknown target");
        ik.mix = read_.number(c, "mix", 1);
        ik.bendPositive = read_.boolean(c, "bendPositive", true);
        ik.compress = read_.boolean(c, "compress", false);
        ik.stretch = read_.boolean(c, "stretch", false);
        ik.uniform = read_.boolean(c, "uniform", false);
        // Softness is read by later exports only and is not applied here.
        if (!read_.ok()) return false;
        data_.ik.push_back(std::move(ik));
    }
    return true;
}

// Appends the indices in the order of the names, which the two-bone check in loadIk depends on. An
// entry that is not a string is treated like an unknown bone.
bool DataLoader::findBones(const json& names, const std::string& constraint,
                           std::vector<int>& bones) {
    for (const json& b : names) {
        int index = b.is_string() ? data_.findBone(b.get<std::string>()) : -1;
        if (index < 0) return read_.fail(constraint + " names an unknown bone");
        bones.push_back(index);
    }
    return true;
}

bool DataLoader::loadTransforms(const json& list) {
    if (list.is_null()) return true;
    if (!list.is_array()) return read_.fail("transform is not a list");
    for (const json& c : list) {
        TransformData t;
        t.name = read_.string(c, "name", "");
        t.order = read_.integerField(c, "order", kMinOrder, kMaxOrder, 0);
        // Older exports name a single bone.
        json bones = field(c, "bones");
        // `bones` is a copy of the field, so a single name can be wrapped in a list and take the
        // same path as the newer layout.
        if (bones.is_null() && field(c, "bone").is_string())
            bones = json::array({field(c, "bone")});
        if (!bones.is_array() || bones.empty())
            return read_.fail("transform " + t.name + " has no bones");
        if (!findBones(bones, "transform " + t.name, t.bones)) return false;
        t.target = data_.findBone(read_.string(c, "target", ""));
        if (t.target < 0) return read_.fail("transform " + t.name + " has an unknown target");
        t.rotation = read_.number(c, "rotation", 0);
        // The offsets x and y are lengths and take the load scale; angles, scale offsets and mixes
        // do not.
        t.x = read_.number(c, "x", 0) * scale_;
        t.y = read_.number(c, "y", 0) * scale_;
        // The scale offsets default to 0 and not 1 because Pose::applyTransform adds them to the
        // target's scale.
        t.scaleX = read_.number(c, "scaleX", 0);
        t.scaleY = read_.number(c, "scaleY", 0);
        t.shearY = read_.number(c, "shearY", 0);
        t.rotateMix = read_.number(c, "rotateMix", 1);
        t.translateMix = read_.number(c, "translateMix", 1);
        t.scaleMix = read_.number(c, "scaleMix", 1);
        t.shearMix = read_.number(c, "shearMix", 1);
        t.local = read_.boolean(c, "local", false);
        t.relative = read_.boolean(c, "relative", false);
        if (!read_.ok()) return false;
        data_.transforms.push_back(std::move(t));
    }
    return true;
}

// Makes one step per constraint, with the bones that must be recomputed after it, and sorts the
// steps into running order. It needs the bones and both constraint lists to be complete.
bool DataLoader::buildSteps() {
    size_t followers = 0;
    auto addStep = [&](ConstraintStep::Kind kind, int index, const std::vector<int>& bones) {
        // Once the limit is passed, later constraints add nothing, which bounds the work and
        // memory. The number in the error is therefore the count at which adding stopped, not the
        // full total.
        if (followers > kMaxConstraintFollowers) return;  // refused below
        ConstraintStep step;
        step.kind = kind;
        step.index = index;
        // Bones below a moved bone take its new transform; the moved bones themselves are
        // set by the constraint.
        std::vector<char> moved(data_.bones.size(), 0), below(data_.bones.size(), 0);
        for (int b : bones) moved[b] = 1;
        // One pass is enough because parents come before children. In a chain 0, 1, 2, 3 where
        // bone 1 is moved, 2 is marked through 1 and 3 through 2, so refresh is 2, 3. If 1 and 2
        // are both moved, refresh holds just 3.
        for (size_t i = 0; i < data_.bones.size(); ++i) {
            int p = data_.bones[i].parent;
            if (p >= 0 && (moved[p] || below[p])) below[i] = 1;
            // Added in rising index order, so a refreshed parent comes before its children in the
            // list.
            if (below[i] && !moved[i]) step.refresh.push_back(int(i));
        }
        followers += step.refresh.size();
        data_.steps.push_back(std::move(step));
    };
    for (size_t i = 0; i < data_.ik.size(); ++i)
        addStep(ConstraintStep::Kind::Ik, int(i), data_.ik[i].bones);
    for (size_t i = 0; i < data_.transforms.size(); ++i)
        addStep(ConstraintStep::Kind::Transform, int(i), data_.transforms[i].bones);
    if (followers > kMaxConstraintFollowers) {
        return read_.fail("the constraints move too many bones (" + std::to_string(followers) +
                          " updates a frame)");
    }
    auto orderOf = [&](const ConstraintStep& s) {
        return s.kind == ConstraintStep::Kind::Ik ? data_.ik[s.index].order
                                                  : data_.transforms[s.index].order;
    };
    // The sort must be stable: constraints of equal order keep the order they were added in, IK
    // before transform and each kind as in the file. IK orders 2 and 0 with a transform of order 0
    // run as second IK, transform, first IK.
    std::stable_sort(
        data_.steps.begin(), data_.steps.end(),
        [&](const ConstraintStep& a, const ConstraintStep& b) { return orderOf(a) < orderOf(b); });
    return true;
}

// The index grows on demand: each lookup first adds the entries appended since the last one, so
// names can be found while the list is still being loaded. emplace keeps the first of several
// equal names. Lookups through the const find methods therefore write to the index.
template <class List>
int SkeletonData::findIn(const List& list, NameIndex& index, std::string_view name) {
    if (index.indexed > list.size()) index = {};  // the list was cut: index it again
    for (; index.indexed < list.size(); ++index.indexed)
        index.first.emplace(list[index.indexed].name, int(index.indexed));
    auto it = index.first.find(std::string(name));
    if (it == index.first.end()) return -1;
    // The stored name is compared again because the list may have changed since it was indexed.
    // After the reset the index matches the list, so the repeated call finishes without another
    // reset.
    if (list[size_t(it->second)].name == name) return it->second;
    // An entry renamed after it was indexed: the list is indexed again.
    index = {};
    return findIn(list, index, name);
}

int SkeletonData::findBone(std::string_view name) const {
    return findIn(bones, boneNames_, name);
}

int SkeletonData::findSlot(std::string_view name) const {
    return findIn(slots, slotNames_, name);
}

// The pointer leads into the animations vector and holds until that vector changes.
const Animation* SkeletonData::findAnimation(std::string_view name) const {
    const int i = findIn(animations, animationNames_, name);
    return i < 0 ? nullptr : &animations[size_t(i)];
}

std::shared_ptr<const SkeletonData> SkeletonData::parse(std::string_view text,
                                                        std::shared_ptr<const Atlas> atlas,
                                                        float scale, std::string& error,
                                                        std::string& warning) {
    // A scale of 0 would collapse every length, and one that is not finite would spread into the
    // lengths. A negative scale is accepted and mirrors the skeleton.
    if (!std::isfinite(scale) || scale == 0) {
        error = "bad load scale";
        return nullptr;
    }
    // The last two arguments mean no callback and no exceptions: bad text gives a discarded value,
    // which is tested next.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    // Keeps the atlas alive as long as the data, since attachments hold plain pointers into it.
    // The loader itself gets a raw pointer, which may be null; attachments then have no region.
    data->atlas_ = atlas;
    DataLoader loader(*data, atlas.get(), scale, error, warning);
    if (!loader.load(root)) {
        if (error.empty()) error = "bad skeleton";
        return nullptr;
    }
    return data;
}

}  // namespace skel
