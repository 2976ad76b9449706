// The animations part of DataLoader: timelines with their keys, curves and resolved targets.
#include <algorithm>
#include <cmath>

#include "skeleton/DataLoader.h"

namespace skel {

using json = Json;

namespace {

// Older exports use other names for some timelines.
const json& fieldEither(const json& j, const char* key, const char* older) {
    // The first name wins even when both are present; the second is read only when the first gives
    // null. The result may still be null, which callers take as "not given".
    const json& f = field(j, key);
    return f.is_null() ? field(j, older) : f;
}

}  // namespace

// Gives how many floats one key takes in a timeline's `values`, so key k starts at k * stride; the
// third TwoColor key starts at 14. The counts must match what the loaders below push per key:
// light RGBA plus dark RGB makes 7, mix plus bend sign makes 2. Attachment, Deform and DrawOrder
// keys live in `ints`, `deforms` and `orders`, hence 0.
int timelineStride(TimelineKind kind) {
    switch (kind) {
        case TimelineKind::Rotate:
            return 1;
        case TimelineKind::Translate:
        case TimelineKind::Scale:
        case TimelineKind::Shear:
        case TimelineKind::Ik:
            return 2;
        case TimelineKind::Color:
        case TimelineKind::Transform:
            return 4;
        case TimelineKind::TwoColor:
            return 7;
        default:
            return 0;
    }
}

// A missing section is a valid skeleton without animations. Loading stops at the first animation
// that fails, leaving the ones before it in data_.
bool DataLoader::loadAnimations(const json& animations) {
    if (animations.is_null()) return true;
    if (!animations.is_object()) return read_.fail("animations is not an object");
    for (auto& [name, anim] : animations.items())
        if (!loadAnimation(name, anim)) return false;
    return true;
}

// Fills a local Animation and adds it to data_ only as the last step, so a failed one is never
// stored half loaded. Bones, slots, constraints and attachments must be in data_ beforehand,
// because the section loaders turn names into indices as they go.
bool DataLoader::loadAnimation(const std::string& name, const json& j) {
    if (!j.is_object()) return read_.fail("animation " + name + " is not an object");
    Animation anim;
    anim.name = name;
    if (!loadBoneTimelines(anim, field(j, "bones"))) return false;
    if (!loadSlotTimelines(anim, field(j, "slots"))) return false;
    if (!loadConstraintTimelines(anim, field(j, "ik"), true)) return false;
    if (!loadConstraintTimelines(anim, field(j, "transform"), false)) return false;
    // Path constraint timelines are skipped along with the path constraints.
    if (!loadDeformTimelines(anim, fieldEither(j, "deform", "ffd"))) return false;
    if (!loadDrawOrder(anim, fieldEither(j, "drawOrder", "draworder"))) return false;

    // readKeys enforces time order, so a timeline's last time is its largest and the duration is
    // the maximum of those. The same pass collects which properties the animation touches.
    for (const Timeline& t : anim.timelines) {
        if (!t.times.empty()) anim.duration = std::max(anim.duration, t.times.back());
        anim.keyed.push_back({t.kind, t.target});
    }
    // Events are not played, but they count for the length of the animation.
    const json& events = field(j, "events");
    if (events.is_array())
        for (const json& e : events)
            if (e.is_object()) anim.duration = std::max(anim.duration, read_.number(e, "time", 0));
    // unique only drops neighbours that are equal, so the sort has to come first. Repeats do
    // occur: two meshes deformed in one slot give two timelines with the same Deform kind and
    // target.
    std::sort(anim.keyed.begin(), anim.keyed.end());
    anim.keyed.erase(std::unique(anim.keyed.begin(), anim.keyed.end()), anim.keyed.end());
    // Catches a bad event time, which read_ records without the loop above stopping for it.
    if (!read_.ok()) return false;
    data_.animations.push_back(std::move(anim));
    return true;
}

// Appends exactly one curve on success, which keeps `curves` parallel to `times`. A key without a
// curve counts as linear, and an unknown name is an error rather than a silent fallback.
bool DataLoader::readCurve(Timeline& t, const json& key) {
    const json& c = field(key, "curve");
    if (c.is_null()) {
        t.curves.push_back(Curve::linear());
    } else if (c.is_string()) {
        std::string s = c.get<std::string>();
        if (s == "stepped")
            t.curves.push_back(Curve::stepped());
        else if (s == "linear")
            t.curves.push_back(Curve::linear());
        else
            return read_.fail("unknown curve " + s);
    } else if (c.is_array()) {
        // Fewer than four numbers would make the loop below index past the list; numbers after the
        // fourth are ignored.
        if (c.size() < 4) return read_.fail("a bezier curve needs four numbers");
        float v[4];
        for (int i = 0; i < 4; ++i) v[i] = read_.value(c[i], "curve");
        t.curves.push_back(Curve::bezier(v[0], v[1], v[2], v[3]));
    } else if (c.is_number()) {
        // In this form the first control number is "curve" itself and the other three sit beside
        // it in the key as c2, c3 and c4. A key with only "curve": 0.25 becomes bezier(0.25, 0, 1,
        // 1).
        float cx1 = read_.value(c, "curve");
        t.curves.push_back(Curve::bezier(cx1, read_.number(key, "c2", 0),
                                         read_.number(key, "c3", 1), read_.number(key, "c4", 1)));
    } else {
        return read_.fail("a curve is neither a name, a list nor a number");
    }
    return read_.ok();
}

// The loop shared by the timeline loaders: it checks and stores a key's time, then its curve, then
// calls `values` for the rest. `values` must append exactly one key's worth of data, or the
// timeline's arrays stop lining up by key index. On failure `t` is left partly filled, and callers
// discard it.
template <class ReadValues>
bool DataLoader::readKeys(Timeline& t, const json& keys, const char* what, ReadValues values) {
    if (!keys.is_array()) return read_.fail(std::string(what) + " keys are not a list");
    for (const json& key : keys) {
        if (!key.is_object()) return read_.fail(std::string(what) + " key is not an object");
        float time = read_.number(key, "time", 0);
        // Equal times are accepted, so 0.5 followed by 0.5 passes while 0.5 followed by 0.4 fails.
        // A missing time reads as 0 and is therefore only valid before any later key.
        if (time < 0 || (!t.times.empty() && time < t.times.back()))
            return read_.fail(std::string(what) + " keys are not in time order");
        t.times.push_back(time);
        if (!readCurve(t, key) || !values(key)) return false;
    }
    return read_.ok();
}

// An unknown bone fails the load, while an unknown timeline kind under a known bone is skipped
// without reading its keys.
bool DataLoader::loadBoneTimelines(Animation& anim, const json& bones) {
    if (bones.is_null()) return true;
    if (!bones.is_object()) return read_.fail("bone timelines are not an object");
    for (auto& [boneName, timelines] : bones.items()) {
        int bone = data_.findBone(boneName);
        if (bone < 0)
            return read_.fail("animation " + anim.name + " keys unknown bone " + boneName);
        if (!timelines.is_object()) return read_.fail("bone timelines are not an object");
        for (auto& [kindName, keys] : timelines.items()) {
            Timeline t;
            t.target = bone;
            // What a missing x or y means depends on the kind: 0 for an offset or shear, 1 for a
            // scale factor. Only translation is a length, so only it is multiplied by scale_; with
            // scale_ 0.5, a translate key holding just x = 10 stores 5 and 0.
            float fallback = 0, scale = 1;
            const char *xKey = "x", *yKey = "y";
            if (kindName == "rotate") {
                t.kind = TimelineKind::Rotate;
            } else if (kindName == "translate") {
                t.kind = TimelineKind::Translate;
                scale = scale_;
            } else if (kindName == "scale") {
                t.kind = TimelineKind::Scale;
                fallback = 1;
            } else if (kindName == "shear") {
                t.kind = TimelineKind::Shear;
            } else {
                continue;  // a timeline kind this runtime does not know
            }
            // The callback reads `t`, `fallback` and `scale` by reference, so the kind must be
            // settled before this call.
            bool ok = readKeys(t, keys, kindName.c_str(), [&](const json& key) {
                if (t.kind == TimelineKind::Rotate) {
                    // Later exports name the angle "value".
                    const json& angle = fieldEither(key, "angle", "value");
                    t.values.push_back(angle.is_null() ? 0 : read_.value(angle, "angle"));
                } else {
                    t.values.push_back(read_.number(key, xKey, fallback) * scale);
                    t.values.push_back(read_.number(key, yKey, fallback) * scale);
                }
                return read_.ok();
            });
            if (!ok) return false;
            // An empty key list is valid but yields no timeline, so a stored one has at least one
            // key. The other loaders follow the same rule.
            if (!t.times.empty()) anim.timelines.push_back(std::move(t));
        }
    }
    return true;
}

// Works like loadBoneTimelines, but each kind has its own key reader because attachments are
// stored as indices and colors as floats.
bool DataLoader::loadSlotTimelines(Animation& anim, const json& slots) {
    if (slots.is_null()) return true;
    if (!slots.is_object()) return read_.fail("slot timelines are not an object");
    for (auto& [slotName, timelines] : slots.items()) {
        int slot = data_.findSlot(slotName);
        if (slot < 0)
            return read_.fail("animation " + anim.name + " keys unknown slot " + slotName);
        if (!timelines.is_object()) return read_.fail("slot timelines are not an object");
        for (auto& [kindName, keys] : timelines.items()) {
            Timeline t;
            t.target = slot;
            bool ok = true;
            if (kindName == "attachment") {
                t.kind = TimelineKind::Attachment;
                ok = readKeys(t, keys, "attachment", [&](const json& key) {
                    // A missing or empty name stores -1, which hides the attachment. Other names
                    // are looked up in the "default" skin and stored as the index found.
                    std::string name = read_.string(key, "name", "");
                    // A name the slot has no attachment for shows nothing.
                    t.ints.push_back(name.empty() ? -1 : findAttachment("default", slot, name));
                    return read_.ok();
                });
            } else if (kindName == "color") {
                t.kind = TimelineKind::Color;
                ok = readKeys(t, keys, "color", [&](const json& key) {
                    Color c = read_.color(key, "color", {});
                    t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
                    return read_.ok();
                });
            } else if (kindName == "twoColor") {
                t.kind = TimelineKind::TwoColor;
                ok = readKeys(t, keys, "twoColor", [&](const json& key) {
                    Color c = read_.color(key, "light", {});
                    Color d = read_.color(key, "dark", {0, 0, 0, 1});
                    // The dark color's alpha is read but not stored, which keeps the key at the
                    // seven floats timelineStride gives for this kind.
                    t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a, d.r, d.g, d.b});
                    return read_.ok();
                });
            } else {
                continue;
            }
            if (!ok) return false;
            if (!t.times.empty()) anim.timelines.push_back(std::move(t));
        }
    }
    return true;
}

// Serves both constraint kinds; `ik` selects the name map, the timeline kind and the values read
// per key.
bool DataLoader::loadConstraintTimelines(Animation& anim, const json& list, bool ik) {
    if (list.is_null()) return true;
    if (!list.is_object()) return read_.fail("constraint timelines are not an object");
    for (auto& [name, keys] : list.items()) {
        auto& names = ik ? ikNames_ : transformNames_;
        // The map is filled on first use and kept for the animations that follow, so the
        // constraints must be complete before the first lookup. Without constraints it stays empty
        // and the name fails below as unknown.
        if (names.empty()) {
            // The last of each name, as a search from the front that keeps going finds it.
            if (ik) {
                for (size_t i = 0; i < data_.ik.size(); ++i) names[data_.ik[i].name] = int(i);
            } else {
                for (size_t i = 0; i < data_.transforms.size(); ++i)
                    names[data_.transforms[i].name] = int(i);
            }
        }
        auto found = names.find(name);
        const int index = found == names.end() ? -1 : found->second;
        if (index < 0)
            return read_.fail("animation " + anim.name + " keys unknown constraint " + name);
        Timeline t;
        t.kind = ik ? TimelineKind::Ik : TimelineKind::Transform;
        t.target = index;
        bool ok = readKeys(t, keys, name.c_str(), [&](const json& key) {
            // IK keys store the mix and then the bend direction as +1 or -1. Transform keys store
            // the four mixes in the order listed, which readers of `values` must follow. Missing
            // mixes mean full strength.
            if (ik) {
                t.values.push_back(read_.number(key, "mix", 1));
                t.values.push_back(read_.boolean(key, "bendPositive", true) ? 1.0f : -1.0f);
            } else {
                for (const char* mix : {"rotateMix", "translateMix", "scaleMix", "shearMix"})
                    t.values.push_back(read_.number(key, mix, 1));
            }
            return read_.ok();
        });
        if (!ok) return false;
        if (!t.times.empty()) anim.timelines.push_back(std::move(t));
    }
    return true;
}

// Walks skin, slot, mesh and then keys. Each mesh gets its own timeline, with the slot as its
// target and the mesh index in `attachment`, so the same slot can have several.
bool DataLoader::loadDeformTimelines(Animation& anim, const json& skins) {
    if (skins.is_null()) return true;
    if (!skins.is_object()) return read_.fail("deform timelines are not an object");
    for (auto& [skin, slots] : skins.items()) {
        if (!slots.is_object()) return read_.fail("deform timelines are not an object");
        for (auto& [slotName, meshes] : slots.items()) {
            int slot = data_.findSlot(slotName);
            if (slot < 0) return read_.fail("deform keys unknown slot " + slotName);
            if (!meshes.is_object()) return read_.fail("deform timelines are not an object");
            for (auto& [meshName, keys] : meshes.items()) {
                int mesh = findAttachment(skin, slot, meshName);
                // The index is tested first, so a failed lookup never reaches the array access.
                if (mesh < 0 || data_.attachments[mesh].kind != Attachment::Kind::Mesh)
                    return read_.fail("deform keys unknown mesh " + meshName);
                const Attachment& a = data_.attachments[mesh];
                Timeline t;
                t.kind = TimelineKind::Deform;
                t.target = slot;
                t.attachment = mesh;
                // `meshKey` is an explicit capture because C++17 does not let a lambda capture a
                // structured binding such as meshName by name.
                bool ok = readKeys(t, keys, "deform", [&, &meshKey = meshName](const json& key) {
                    // Every key is stored at the mesh's full length however few numbers it lists,
                    // so the full length is counted, and before the allocation. The total is a
                    // member shared with the draw order keys and runs across animations, so many
                    // small timelines also reach the limit.
                    keyNumbers_ += size_t(a.deformLength);
                    if (keyNumbers_ > kMaxKeyNumbers) return read_.fail("too many deform keys");
                    // Offsets start at number `offset` of the mesh's deformable numbers.
                    std::vector<float> offsets(size_t(a.deformLength), 0.0f);
                    int offset = 0;
                    const json& given = field(key, "offset");
                    const json& v = field(key, "vertices");
                    size_t count = v.is_array() ? v.size() : 0;
                    // With a deformLength of 8, an offset of 2 and three vertices, the numbers 2
                    // to 4 are filled and the rest stay 0. Seven vertices at that offset would end
                    // at 9 and fail. A key without vertices keeps all zeros, meaning no
                    // deformation.
                    if ((!given.is_null() && !JsonRead::whole(given, 0, a.deformLength, offset)) ||
                        size_t(offset) + count > offsets.size())
                        return read_.fail("deform key of " + meshKey + " is out of range");
                    for (size_t i = 0; i < count; ++i)
                        offsets[size_t(offset) + i] = read_.value(v[i], "deform") * scale_;
                    t.deforms.push_back(std::move(offsets));
                    return read_.ok();
                });
                if (!ok) return false;
                if (!t.times.empty()) anim.timelines.push_back(std::move(t));
            }
        }
    }
    return true;
}

// Turns each key's list of slot moves into a complete order, where order[place] is the slot drawn
// at that place. An empty order stands for the setup order.
bool DataLoader::loadDrawOrder(Animation& anim, const json& keys) {
    if (keys.is_null()) return true;
    Timeline t;
    t.kind = TimelineKind::DrawOrder;
    int n = int(data_.slots.size());
    bool ok = readKeys(t, keys, "drawOrder", [&](const json& key) {
        const json& offsets = field(key, "offsets");
        if (offsets.is_null()) {
            t.orders.emplace_back();  // back to the setup order
            return true;
        }
        if (!offsets.is_array()) return read_.fail("drawOrder offsets are not a list");
        // Each such key stores one number per slot, however few slots it moves.
        keyNumbers_ += size_t(n);
        if (keyNumbers_ > kMaxKeyNumbers) return read_.fail("too many drawOrder keys");
        // Moved slots go to their new places; the others keep their relative order in the
        // places left over.
        std::vector<std::pair<int, int>> moves;  // slot, offset; taken in slot order
        for (const json& o : offsets) {
            int slot = data_.findSlot(read_.string(o, "slot", ""));
            if (slot < 0) return read_.fail("drawOrder names an unknown slot");
            // Past the slot count either way is out of range below; the read keeps it an int.
            moves.emplace_back(slot, read_.integerField(o, "offset", -n - 1, n + 1, 0));
            if (!read_.ok()) return false;
        }
        // Slot order lets one forward pass find both the slots that are not moved and any slot
        // listed twice.
        std::sort(moves.begin(), moves.end());
        std::vector<int> order(size_t(n), -1), unchanged;
        int next = 0;
        for (auto [slot, offset] : moves) {
            // `next` is one past the last moved slot, so in a sorted list only a repeat can fall
            // below it.
            if (slot < next) return read_.fail("drawOrder moves a slot twice");
            int place = slot + offset;
            // Also rejects two slots sent to the same place. Without that the later would
            // overwrite the earlier, and one slot would vanish from the order.
            if (place < 0 || place >= n || order[size_t(place)] != -1)
                return read_.fail("drawOrder offset out of range");
            for (; next < slot; ++next) unchanged.push_back(next);
            next = slot + 1;
            order[size_t(place)] = slot;
        }
        for (; next < n; ++next) unchanged.push_back(next);
        // Every move filled one distinct place, so the places still at -1 are exactly as many as
        // the unchanged slots and `u` cannot run past the end. With four slots and slot 0 moved by
        // 2, order[2] is 0 and slots 1, 2, 3 fill the gaps: 1, 2, 0, 3.
        size_t u = 0;
        for (int& o : order)
            if (o == -1) o = unchanged[u++];
        t.orders.push_back(std::move(order));
        return read_.ok();
    });
    if (!ok) return false;
    if (!t.times.empty()) anim.timelines.push_back(std::move(t));
    return true;
}

}  // namespace skel
