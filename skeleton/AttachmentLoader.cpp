// The skins part of DataLoader: both skin layouts, region and mesh attachments with their atlas
// regions, and linked meshes.
#include <algorithm>
#include <cmath>

#include "skeleton/Angles.h"
#include "skeleton/DataLoader.h"

namespace skel {

using json = Json;

// Both layouts end in loadSkin, so later code need not know which one was read. Bones and slots
// must be loaded first, because slot names and the bone indices of weighted meshes are checked
// here against data_.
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

// The first bad entry ends the load. Attachments stored before it stay in data_, which does no
// harm because SkeletonData::parse then drops the whole object.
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

// Both pointers lead into the atlas's own vectors, so the atlas must outlive the attachment;
// SkeletonData holds a shared pointer to it for that. A missing region is not an error: the
// attachment is still loaded, and the name is reported if no earlier warning is waiting.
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
    // Names fall back in steps: without "name" the key is used, and without "path" the name is. An
    // entry "head" with neither looks up the region "head".
    a.name = read_.string(j, "name", key);
    a.slot = slot;
    std::string path = read_.string(j, "path", a.name);
    a.color = read_.color(j, "color", {});
    setRegion(a, path);
    // The position this attachment will take once it is pushed below. loadMesh files its uvs under
    // the same number, so nothing may be added to data_.attachments in between.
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
        // The parent may stand later in the file or in another skin, so the link is only noted
        // here and resolveLinkedMeshes fills in the geometry after the skins are read.
        links_.push_back(
            {index, read_.string(j, "skin", "default"), parent, read_.boolean(j, "deform", true)});
    } else {
        // An attachment type this runtime does not know is left out.
        return read_.ok();
    }
    if (!read_.ok()) return false;
    data_.attachments.push_back(std::move(a));
    // Filed under the key and not under a.name, so setup attachments and linked meshes must refer
    // to the key. If two listed skins share a name, the later entry takes over the index while the
    // earlier attachment stays in the list.
    attachmentIndex_[{skin, slot, key}] = index;
    return true;
}

// Works out the quad around the picture's centre in the order scale, turn, move. The corners cover
// just the packed part, so stripped whitespace still counts for the placing but is not part of the
// quad.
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
    // With no region, the original and packed sizes are both 1 and the offsets 0, so the quad
    // becomes the full width by height.
    float packedW = r ? float(r->width) : 1, packedH = r ? float(r->height) : 1;
    float offX = r ? r->offsetX : 0, offY = r ? r->offsetY : 0;
    // Attachment units per picture pixel. With width 100, an original width of 50, 40 pixels
    // packed at offset 5 and scaleX 1, rsx is 2, x0 is -50 + 10 = -40 and x1 is -40 + 80 = 40.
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

// Fills the geometry of a mesh that has its own. On failure `a` may be half filled, but
// loadAttachment returns before storing it.
bool DataLoader::loadMesh(Attachment& a, const json& j) {
    const json& uvs = field(j, "uvs");
    const json& vertices = field(j, "vertices");
    const json& triangles = field(j, "triangles");
    if (!uvs.is_array() || !vertices.is_array() || !triangles.is_array())
        return read_.fail("mesh " + a.name + " lacks uvs, vertices or triangles");
    if (uvs.size() % 2 != 0) return read_.fail("mesh " + a.name + " has an odd uv count");
    a.vertexCount = int(uvs.size() / 2);
    // Triangle indices are stored as uint16_t; with this limit the largest index is 65534, which
    // fits.
    if (a.vertexCount > 65535) return read_.fail("mesh " + a.name + " has too many vertices");
    std::vector<float> regionUVs;
    regionUVs.reserve(uvs.size());
    for (const json& v : uvs) regionUVs.push_back(read_.value(v, "uv"));

    // The layout is told by length alone. Plain vertices have two numbers each, as the uvs do,
    // while a weighted vertex with one bone already takes five: four vertices give 8 numbers
    // against at least 20.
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
            int count = -1;
            // The count must leave room for its groups of four, so the reads up to i + 3 in the
            // loop below stay inside the list.
            if (!JsonRead::whole(vertices[i++], 0, int(n), count) || i + size_t(count) * 4 > n)
                return read_.fail("mesh " + a.name + " has a bad bone count");
            // A vertex written as 2, 3, x, y, w, 5, x, y, w adds 2, 3, 5 to bones, six numbers to
            // vertices and 4 to deformLength: one x and y pair per bone entry, not per vertex.
            a.bones.push_back(count);
            for (int k = 0; k < count; ++k) {
                int bone = -1;
                if (!JsonRead::whole(vertices[i], 0, int(data_.bones.size()) - 1, bone))
                    return read_.fail("mesh " + a.name + " names a bone that does not exist");
                a.bones.push_back(bone);
                a.vertices.push_back(read_.value(vertices[i + 1], "vertex") * scale_);
                a.vertices.push_back(read_.value(vertices[i + 2], "vertex") * scale_);
                // The weight is a share, not a length, so it does not take scale_.
                a.vertices.push_back(read_.value(vertices[i + 3], "weight"));
                i += 4;
                a.deformLength += 2;
            }
        }
        // Left-over numbers mean that the vertex list does not match the vertex count taken from
        // the uvs.
        if (i != n) return read_.fail("mesh " + a.name + " has extra vertex numbers");
    }
    if (triangles.size() % 3 != 0)
        return read_.fail("mesh " + a.name + " has a triangle list that is not a multiple of 3");
    for (const json& t : triangles) {
        // The integer test comes first because reading a number out of another JSON type would
        // throw. A value such as 3.0 is refused too, since it is held as a float.
        if (!t.is_number_integer() || t.get<int64_t>() < 0 || t.get<int64_t>() >= a.vertexCount)
            return read_.fail("mesh " + a.name + " has a triangle index out of range");
        a.triangles.push_back(uint16_t(t.get<int64_t>()));
    }
    if (!read_.ok()) return false;
    computeMeshUVs(a, regionUVs);
    // The uvs over the whole picture are kept because a linked mesh has to map them into its own
    // region. An entry here also marks a mesh that can be a parent.
    regionUVs_[int(data_.attachments.size())] = std::move(regionUVs);
    return true;
}

// Maps uvs given over the unstripped picture into the region's texture rectangle. Without a region
// the uvs are zeros, but their count still matches the vertices.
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
        // offsetY counts from the bottom while uvs run from the top, so the top margin is worked
        // out first. With origH 100, offsetY 20 and packedH 50 it is 30, and a uv of 0.55 gives
        // (55 - 30) / 50 = 0.5.
        float fy = (regionUVs[i + 1] * origH - (origH - r->offsetY - packedH)) / packedH;
        if (r->rotated) {
            // In a region stored clockwise, the picture's top edge lies at u2 and its left edge at
            // v, so going down the picture lowers u and going right raises v.
            a.uvs[i] = r->u + (1 - fy) * (r->u2 - r->u);
            a.uvs[i + 1] = r->v + fx * (r->v2 - r->v);
        } else {
            a.uvs[i] = r->u + fx * (r->u2 - r->u);
            a.uvs[i + 1] = r->v + fy * (r->v2 - r->v);
        }
    }
}

// Must run after loadSkins, when attachmentIndex_ and regionUVs_ are complete. A parent that is
// itself a linked mesh is refused, because it has no entry in regionUVs_.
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
        // With deform set, the mesh shares its parent's deform source; otherwise it is its own
        // source.
        a.deformSource = link.deform ? p.deformSource : link.attachment;
        // The geometry is copied, but the uvs are computed anew because this mesh may use a
        // different region, with other packing, offsets or rotation.
        computeMeshUVs(a, regionUVs_[parent]);
    }
    return true;
}

int DataLoader::findAttachment(const std::string& skin, int slot, const std::string& name) const {
    auto it = attachmentIndex_.find({skin, slot, name});
    return it == attachmentIndex_.end() ? -1 : it->second;
}

}  // namespace skel
