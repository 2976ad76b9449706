#include "skeleton/DataLoader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "skeleton/Angles.h"

namespace skel {

using json = nlohmann::ordered_json;

namespace {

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

const json& field(const json& j, const char* key) {
    static const json kNull;
    auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

}  // namespace

bool DataLoader::load(const json& root) {
    if (!root.is_object()) return read_.fail("the document is not an object");
    const json& skel = field(root, "skeleton");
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
    buildSteps();
    if (!loadSkins(field(root, "skins"))) return false;
    if (!resolveLinkedMeshes()) return false;
    // Setup attachments of the slots, from the default skin.
    const json& slots = field(root, "slots");
    for (size_t i = 0; i < data_.slots.size(); ++i) {
        std::string name = read_.string(slots[i], "attachment", "");
        if (name.empty()) continue;
        data_.slots[i].attachment = findAttachment("default", int(i), name);
    }
    if (!loadAnimations(field(root, "animations"))) return false;
    return read_.ok();
}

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
        std::string mode = read_.string(b, "transform", "normal");
        if (!inheritFromName(mode, bone.inherit))
            return read_.fail("bone " + bone.name + " has unknown transform " + mode);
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
        ik.order = int(read_.number(c, "order", 0));
        const json& bones = field(c, "bones");
        if (!bones.is_array() || bones.empty() || bones.size() > 2)
            return read_.fail("ik " + ik.name + " needs one or two bones");
        for (const json& b : bones) {
            int index = b.is_string() ? data_.findBone(b.get<std::string>()) : -1;
            if (index < 0) return read_.fail("ik " + ik.name + " names an unknown bone");
            ik.bones.push_back(index);
        }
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

bool DataLoader::loadTransforms(const json& list) {
    if (list.is_null()) return true;
    if (!list.is_array()) return read_.fail("transform is not a list");
    for (const json& c : list) {
        TransformData t;
        t.name = read_.string(c, "name", "");
        t.order = int(read_.number(c, "order", 0));
        const json& bones = field(c, "bones");
        if (!bones.is_array() || bones.empty())
            return read_.fail("transform " + t.name + " has no bones");
        for (const json& b : bones) {
            int index = b.is_string() ? data_.findBone(b.get<std::string>()) : -1;
            if (index < 0) return read_.fail("transform " + t.name + " names an unknown bone");
            t.bones.push_back(index);
        }
        t.target = data_.findBone(read_.string(c, "target", ""));
        if (t.target < 0) return read_.fail("transform " + t.name + " has an unknown target");
        t.rotation = read_.number(c, "rotation", 0);
        t.x = read_.number(c, "x", 0) * scale_;
        t.y = read_.number(c, "y", 0) * scale_;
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

void DataLoader::buildSteps() {
    auto addStep = [&](ConstraintStep::Kind kind, int index, const std::vector<int>& bones) {
        ConstraintStep step;
        step.kind = kind;
        step.index = index;
        // Bones below a moved bone take its new transform; the moved bones themselves are
        // set by the constraint.
        std::vector<char> moved(data_.bones.size(), 0), below(data_.bones.size(), 0);
        for (int b : bones) moved[b] = 1;
        for (size_t i = 0; i < data_.bones.size(); ++i) {
            int p = data_.bones[i].parent;
            if (p >= 0 && (moved[p] || below[p])) below[i] = 1;
            if (below[i] && !moved[i]) step.refresh.push_back(int(i));
        }
        data_.steps.push_back(std::move(step));
    };
    for (size_t i = 0; i < data_.ik.size(); ++i)
        addStep(ConstraintStep::Kind::Ik, int(i), data_.ik[i].bones);
    for (size_t i = 0; i < data_.transforms.size(); ++i)
        addStep(ConstraintStep::Kind::Transform, int(i), data_.transforms[i].bones);
    auto orderOf = [&](const ConstraintStep& s) {
        return s.kind == ConstraintStep::Kind::Ik ? data_.ik[s.index].order
                                                  : data_.transforms[s.index].order;
    };
    std::stable_sort(
        data_.steps.begin(), data_.steps.end(),
        [&](const ConstraintStep& a, const ConstraintStep& b) { return orderOf(a) < orderOf(b); });
}

bool DataLoader::loadSkins(const json& skins) {
    if (skins.is_null()) return true;
    if (skins.is_object()) {
        // Older exports: skin name -> slots.
        for (auto& [name, slots] : skins.items())
            if (!loadSkin(name, slots)) return false;
        return true;
    }
    if (!skins.is_array()) return read_.fail("skins is neither an object nor a list");
    for (const json& skin : skins) {
        if (!skin.is_object()) return read_.fail("a skin is not an object");
        std::string name = read_.string(skin, "name", "");
        if (!loadSkin(name, field(skin, "attachments"))) return false;
    }
    return true;
}

bool DataLoader::loadSkin(const std::string& skin, const json& slots) {
    if (slots.is_null()) return true;
    if (!slots.is_object()) return read_.fail("skin " + skin + " is not an object");
    for (auto& [slotName, attachments] : slots.items()) {
        int slot = data_.findSlot(slotName);
        if (slot < 0) return read_.fail("skin " + skin + " names unknown slot " + slotName);
        if (!attachments.is_object()) return read_.fail("slot " + slotName + " entry is bad");
        for (auto& [key, a] : attachments.items())
            if (!loadAttachment(skin, slot, key, a)) return false;
    }
    return true;
}

void DataLoader::setRegion(Attachment& a, const std::string& path) {
    a.region = atlas_ ? atlas_->findRegion(path) : nullptr;
    a.page = a.region ? &atlas_->pages()[a.region->page] : nullptr;
    if (!a.region && warning_.empty()) warning_ = "the atlas has no region " + path;
}

bool DataLoader::loadAttachment(const std::string& skin, int slot, const std::string& key,
                                const json& j) {
    if (!j.is_object()) return read_.fail("attachment " + key + " is not an object");
    std::string type = read_.string(j, "type", "region");
    // Bounding boxes, points, clipping and paths are never drawn: they are skipped.
    if (type == "boundingbox" || type == "point" || type == "clipping" || type == "path")
        return read_.ok();
    Attachment a;
    a.name = read_.string(j, "name", key);
    a.slot = slot;
    std::string path = read_.string(j, "path", a.name);
    a.color = read_.color(j, "color", {});
    setRegion(a, path);
    int index = int(data_.attachments.size());
    if (type == "region") {
        a.kind = Attachment::Kind::Region;
        computeRegionCorners(a, j);
    } else if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
        a.kind = Attachment::Kind::Mesh;
        if (!loadMesh(a, j)) return false;
        a.deformSource = index;
    } else if (type == "linkedmesh") {
        a.kind = Attachment::Kind::Mesh;
        std::string parent = read_.string(j, "parent", "");
        links_.push_back(
            {index, read_.string(j, "skin", "default"), parent, read_.boolean(j, "deform", true)});
    } else {
        // An attachment type this runtime does not know is left out.
        return read_.ok();
    }
    if (!read_.ok()) return false;
    data_.attachments.push_back(std::move(a));
    attachmentIndex_[{skin, slot, key}] = index;
    return true;
}

void DataLoader::computeRegionCorners(Attachment& a, const json& j) {
    float x = read_.number(j, "x", 0) * scale_, y = read_.number(j, "y", 0) * scale_;
    float sx = read_.number(j, "scaleX", 1), sy = read_.number(j, "scaleY", 1);
    float rotation = read_.number(j, "rotation", 0);
    float width = read_.number(j, "width", 32) * scale_;
    float height = read_.number(j, "height", 32) * scale_;
    const AtlasRegion* r = a.region;
    // Without whitespace stripping the packed part is the whole picture.
    float origW = r && r->origWidth > 0 ? float(r->origWidth) : 1;
    float origH = r && r->origHeight > 0 ? float(r->origHeight) : 1;
    float packedW = r ? float(r->width) : 1, packedH = r ? float(r->height) : 1;
    float offX = r ? r->offsetX : 0, offY = r ? r->offsetY : 0;
    float rsx = width / origW * sx, rsy = height / origH * sy;
    float x0 = -width / 2 * sx + offX * rsx, y0 = -height / 2 * sy + offY * rsy;
    float x1 = x0 + packedW * rsx, y1 = y0 + packedH * rsy;
    float cs, sn;
    cosSinDegrees(rotation, cs, sn);
    const float local[8] = {x0, y0, x0, y1, x1, y1, x1, y0};
    for (int i = 0; i < 4; ++i) {
        float px = local[i * 2], py = local[i * 2 + 1];
        a.corners[i * 2] = px * cs - py * sn + x;
        a.corners[i * 2 + 1] = px * sn + py * cs + y;
    }
    if (!r) return;
    // Corners bottom-left, top-left, top-right, bottom-right; a region stored turned clockwise
    // has its picture's top-left at the stored rectangle's top-right.
    const float straight[8] = {r->u, r->v2, r->u, r->v, r->u2, r->v, r->u2, r->v2};
    const float turned[8] = {r->u, r->v, r->u2, r->v, r->u2, r->v2, r->u, r->v2};
    std::copy(r->rotated ? turned : straight, (r->rotated ? turned : straight) + 8, a.cornerUVs);
}

bool DataLoader::loadMesh(Attachment& a, const json& j) {
    const json& uvs = field(j, "uvs");
    const json& vertices = field(j, "vertices");
    const json& triangles = field(j, "triangles");
    if (!uvs.is_array() || !vertices.is_array() || !triangles.is_array())
        return read_.fail("mesh " + a.name + " lacks uvs, vertices or triangles");
    if (uvs.size() % 2 != 0) return read_.fail("mesh " + a.name + " has an odd uv count");
    a.vertexCount = int(uvs.size() / 2);
    if (a.vertexCount > 65535) return read_.fail("mesh " + a.name + " has too many vertices");
    std::vector<float> regionUVs;
    regionUVs.reserve(uvs.size());
    for (const json& v : uvs) regionUVs.push_back(read_.value(v, "uv"));

    if (vertices.size() == uvs.size()) {
        a.weighted = false;
        for (const json& v : vertices) a.vertices.push_back(read_.value(v, "vertex") * scale_);
        a.deformLength = int(uvs.size());
    } else {
        // Weighted: per vertex a bone count, then (bone, x, y, weight) for each bone.
        a.weighted = true;
        size_t i = 0, n = vertices.size();
        for (int vertex = 0; vertex < a.vertexCount; ++vertex) {
            if (i >= n) return read_.fail("mesh " + a.name + " has too few weighted vertices");
            float countValue = read_.value(vertices[i++], "bone count");
            int count = int(countValue);
            if (count < 0 || float(count) != countValue || i + size_t(count) * 4 > n)
                return read_.fail("mesh " + a.name + " has a bad bone count");
            a.bones.push_back(count);
            for (int k = 0; k < count; ++k) {
                float boneValue = read_.value(vertices[i], "bone");
                int bone = int(boneValue);
                if (bone < 0 || float(bone) != boneValue || size_t(bone) >= data_.bones.size())
                    return read_.fail("mesh " + a.name + " names a bone that does not exist");
                a.bones.push_back(bone);
                a.vertices.push_back(read_.value(vertices[i + 1], "vertex") * scale_);
                a.vertices.push_back(read_.value(vertices[i + 2], "vertex") * scale_);
                a.vertices.push_back(read_.value(vertices[i + 3], "weight"));
                i += 4;
                a.deformLength += 2;
            }
        }
        if (i != n) return read_.fail("mesh " + a.name + " has extra vertex numbers");
    }
    if (triangles.size() % 3 != 0)
        return read_.fail("mesh " + a.name + " has a triangle list that is not a multiple of 3");
    for (const json& t : triangles) {
        if (!t.is_number_integer() || t.get<int64_t>() < 0 || t.get<int64_t>() >= a.vertexCount)
            return read_.fail("mesh " + a.name + " has a triangle index out of range");
        a.triangles.push_back(uint16_t(t.get<int64_t>()));
    }
    if (!read_.ok()) return false;
    computeMeshUVs(a, regionUVs);
    regionUVs_[int(data_.attachments.size())] = std::move(regionUVs);
    return true;
}

void DataLoader::computeMeshUVs(Attachment& a, const std::vector<float>& regionUVs) {
    a.uvs.assign(regionUVs.size(), 0);
    const AtlasRegion* r = a.region;
    if (!r) return;
    float origW = r->origWidth > 0 ? float(r->origWidth) : 1;
    float origH = r->origHeight > 0 ? float(r->origHeight) : 1;
    float packedW = r->width > 0 ? float(r->width) : 1,
          packedH = r->height > 0 ? float(r->height) : 1;
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        // Fractions of the packed part, from its left and top edges (uvs span the whole picture
        // before whitespace was stripped).
        float fx = (regionUVs[i] * origW - r->offsetX) / packedW;
        float fy = (regionUVs[i + 1] * origH - (origH - r->offsetY - packedH)) / packedH;
        if (r->rotated) {
            a.uvs[i] = r->u + (1 - fy) * (r->u2 - r->u);
            a.uvs[i + 1] = r->v + fx * (r->v2 - r->v);
        } else {
            a.uvs[i] = r->u + fx * (r->u2 - r->u);
            a.uvs[i + 1] = r->v + fy * (r->v2 - r->v);
        }
    }
}

bool DataLoader::resolveLinkedMeshes() {
    for (const PendingLink& link : links_) {
        Attachment& a = data_.attachments[link.attachment];
        int parent = findAttachment(link.skin, a.slot, link.parent);
        if (parent < 0 || data_.attachments[parent].kind != Attachment::Kind::Mesh ||
            !regionUVs_.count(parent))
            return read_.fail("linked mesh " + a.name + " has no parent mesh " + link.parent);
        const Attachment& p = data_.attachments[parent];
        a.weighted = p.weighted;
        a.vertexCount = p.vertexCount;
        a.bones = p.bones;
        a.vertices = p.vertices;
        a.triangles = p.triangles;
        a.deformLength = p.deformLength;
        a.deformSource = link.deform ? p.deformSource : link.attachment;
        computeMeshUVs(a, regionUVs_[parent]);
    }
    return true;
}

int DataLoader::findAttachment(const std::string& skin, int slot, const std::string& name) const {
    auto it = attachmentIndex_.find({skin, slot, name});
    return it == attachmentIndex_.end() ? -1 : it->second;
}

int SkeletonData::findBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const Animation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

std::shared_ptr<const SkeletonData> SkeletonData::parse(std::string_view text,
                                                        std::shared_ptr<const Atlas> atlas,
                                                        float scale, std::string& error,
                                                        std::string& warning) {
    if (!std::isfinite(scale) || scale == 0) {
        error = "bad load scale";
        return nullptr;
    }
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->atlas_ = atlas;
    DataLoader loader(*data, atlas.get(), scale, error, warning);
    if (!loader.load(root)) {
        if (error.empty()) error = "bad skeleton";
        return nullptr;
    }
    return data;
}

}  // namespace skel
