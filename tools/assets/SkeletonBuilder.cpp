/*
 * Collects the parts of a skeleton in memory and turns them into a page picture, an atlas text and
 * a JSON data file in one final step. The Animation methods fill per-bone and per-slot key lists,
 * while the SkeletonBuilder methods append to plain vectors and check nothing as they go. Names
 * tie the parts together, so a missing region or a wrongly parented limb comes to light only in
 * write. There the regions are packed and painted first, then the atlas is written, then bones,
 * slots, skin and animations go into the JSON. Bones keep the order of their calls, because limb
 * meshes refer to them by index.
 */
#include "tools/assets/SkeletonBuilder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace gen {

namespace {

using Json = nlohmann::ordered_json;

// Rounds to three decimals, so 1.23456 becomes 1.235. A small negative such as -0.0004 rounds to
// -0, which compares equal to 0 and is replaced by plain 0.
double round3(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0 ? 0 : r;  // no "-0"
}

// Keys at 0, the quarter points and the end of each cycle: 0, +a, 0, -a, 0.
template <typename Make>
void cycleKeys(double duration, int cycles, double phase, Make make) {
    // Four steps per cycle land on the zeros and peaks of the sine. With duration 2, one cycle and
    // phase 0, the times are 0, 0.5, 1, 1.5, 2 and the values 0, 1, 0, -1, 0. The max keeps the
    // division below valid when cycles is 0; s then stays constant at the sine of the phase.
    const int steps = 4 * std::max(cycles, 1);
    for (int i = 0; i <= steps; ++i) {
        double t = duration * i / steps;
        double s = std::sin(2 * M_PI * (cycles * double(i) / steps + phase));
        make(t, s);
    }
}

// Keys sorted by time; of keys at the same time the last one given stays.
template <typename Key>
std::vector<Key> inTimeOrder(std::vector<Key> keys) {
    // The sort must be stable: keys with equal times keep the order in which they were given, and
    // the loop below relies on that to let the later one replace the earlier. Times are compared
    // exactly.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
    std::vector<Key> out;
    for (const auto& k : keys) {
        if (!out.empty() && out.back().time == k.time)
            out.back() = k;
        else
            out.push_back(k);
    }
    return out;
}

struct PlacedRegion {
    std::string name;
    int x, y, width, height;
};

// Shelf packing: regions sorted by height, left to right in rows.
std::vector<PlacedRegion> pack(std::vector<PlacedRegion> regions, int pageWidth, int& pageHeight) {
    // With the tallest first, the first region of a row sets the row's height and the lower ones
    // after it waste little space.
    std::stable_sort(
        regions.begin(), regions.end(),
        [](const PlacedRegion& a, const PlacedRegion& b) { return a.height > b.height; });
    const int pad = 2;
    int x = pad, y = pad, rowH = 0;
    for (auto& r : regions) {
        // Starts a new row when the region and its right margin would pass the edge. On a 1024
        // page, a 600 wide region leaves x at 604; a 500 wide one would then need 1106, so it goes
        // to the next row.
        if (x + r.width + pad > pageWidth) {
            x = pad;
            y += rowH + pad;
            rowH = 0;
        }
        r.x = x;
        r.y = y;
        x += r.width + pad;
        rowH = std::max(rowH, r.height);
    }
    pageHeight = y + rowH + pad;
    // Rounds up to a multiple of 4 by integer division: 101 becomes 104, and 100 stays 100.
    pageHeight = (pageHeight + 3) / 4 * 4;
    return regions;
}

}  // namespace

// Each call sets the whole timeline of its bone: the last motion given for a bone wins.
void Animation::swing(const std::string& bone, double amplitude, int cycles, double phase) {
    auto& keys = rotate[bone];
    keys.clear();
    cycleKeys(duration, cycles, phase, [&](double t, double s) {
        keys.push_back({t, round3(amplitude * s)});
    });
}

// Both axes share one sine value, so the bone moves along a straight line through its setup
// position, to (dx, dy) and back through to (-dx, -dy).
void Animation::bob(const std::string& bone, double dx, double dy, int cycles, double phase) {
    auto& keys = translate[bone];
    keys.clear();
    cycleKeys(duration, cycles, phase, [&](double t, double s) {
        keys.push_back({t, round3(dx * s), round3(dy * s)});
    });
}

void Animation::pulse(const std::string& bone, double sx, double sy, int cycles) {
    auto& keys = scale[bone];
    keys.clear();
    // The phase of -0.25 starts the sine at its lowest point, so s runs -1, 0, 1, 0, -1 and k runs
    // 0, 0.5, 1, 0.5, 0. With sx 1.2 the x scale goes 1, 1.1, 1.2, 1.1, 1.
    cycleKeys(duration, cycles, -0.25, [&](double t, double s) {
        double k = (s + 1) / 2;  // 0 at the start and end, 1 at the middle of each cycle
        keys.push_back({t, round3(1 + (sx - 1) * k), round3(1 + (sy - 1) * k)});
    });
}

// Stores just the keys given, so a motion that should loop needs its closing key from the caller.
// They may come in any order, since write sorts them. Rounding can bring two close times together,
// and then the later key in the list wins.
void Animation::rotateAt(const std::string& bone, std::vector<RotateKey> keys) {
    auto& out = rotate[bone];
    out.clear();
    for (auto& k : keys) out.push_back({round3(k.time), round3(k.angle)});
}

void Animation::moveAt(const std::string& bone, std::vector<TranslateKey> keys) {
    auto& out = translate[bone];
    out.clear();
    for (auto& k : keys) out.push_back({round3(k.time), round3(k.x), round3(k.y)});
}

void Animation::scaleAt(const std::string& bone, std::vector<ScaleKey> keys) {
    auto& out = scale[bone];
    out.clear();
    for (auto& k : keys) out.push_back({round3(k.time), round3(k.x), round3(k.y)});
}

// Unlike the motions above, this adds to the slot's timeline instead of replacing it, so one call
// is made per change. An empty optional becomes a null name in the data, which hides the slot from
// that time on.
void Animation::show(const std::string& slot, double time, std::optional<std::string> name) {
    attachment[slot].push_back({round3(time), std::move(name)});
}

// An empty parent marks the root, and write then leaves the parent key out. One bone should be
// called "root", because write puts a still rotate timeline on that name in animations that do not
// rotate it.
void SkeletonBuilder::bone(const std::string& name, const std::string& parent, double x, double y,
                           double rotation, double length) {
    bones_.push_back({name, parent, x, y, rotation, length});
}

// The painter is kept and runs only when write is called, so whatever it captures by reference
// must live until then. Names must be unique, as lookups stop at the first match.
void SkeletonBuilder::region(const std::string& name, int width, int height,
                             std::function<void(Canvas&)> paint) {
    regions_.push_back({name, width, height, std::move(paint)});
}

void SkeletonBuilder::slot(const std::string& name, const std::string& bone,
                           const std::string& attachment) {
    slots_.push_back({name, bone, attachment});
}

// An empty region name means the region is called the same as the attachment. A different name
// lets several attachments share one picture; write then records it as the path.
void SkeletonBuilder::attach(const std::string& slot, const std::string& name, double x, double y,
                             double rotation, const std::string& region) {
    attachments_.push_back({slot, name, region.empty() ? name : region, x, y, rotation});
}

// Only records the limb. The region must have the limb's own name, and the lower bone must be a
// direct child of the upper one; write checks both. Length and width must be positive, since the
// mesh divides by them.
void SkeletonBuilder::limb(const std::string& slot, const std::string& name,
                           const std::string& upper, const std::string& lower, double length,
                           double width, double pad) {
    limbs_.push_back({slot, name, upper, lower, length, width, pad});
}

const SkeletonBuilder::Bone* SkeletonBuilder::findBone(const std::string& name) const {
    for (const auto& b : bones_)
        if (b.name == name) return &b;
    return nullptr;
}

// The position in bones_ is also the position in the written bone array, which is how mesh
// vertices name their bones. Gives -1 for an unknown name.
int SkeletonBuilder::boneIndex(const std::string& name) const {
    for (size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return int(i);
    return -1;
}

// The reference points into a vector, and the next call may move its elements. Finish filling one
// animation before starting another, and do not keep the reference.
Animation& SkeletonBuilder::animation(const std::string& name, double duration) {
    animations_.push_back({});
    animations_.back().name = name;
    animations_.back().duration = duration;
    return animations_.back();
}

bool SkeletonBuilder::hasBone(const std::string& name) const {
    return std::any_of(bones_.begin(), bones_.end(), [&](const Bone& b) { return b.name == name; });
}

const SkeletonBuilder::Region* SkeletonBuilder::findRegion(const std::string& name) const {
    for (const auto& r : regions_)
        if (r.name == name) return &r;
    return nullptr;
}

// Stops at the first failure with the reason in error, and files written before that point stay on
// disk: a bad limb, for example, is found after the page and atlas are done.
bool SkeletonBuilder::write(const std::string& dir, const std::string& base,
                            std::string& error) const {
    // The atlas page.
    std::vector<PlacedRegion> wanted;
    int widest = 0;
    for (const auto& r : regions_) {
        wanted.push_back({r.name, 0, 0, r.width, r.height});
        widest = std::max(widest, r.width);
    }
    // The extra 4 is the margin of 2 on both sides. A widest region of 1020 still fits the 1024
    // page; 1021 moves to 2048.
    int pageWidth = widest + 4 > 1024 ? 2048 : 1024;
    int pageHeight = 0;
    auto placed = pack(wanted, pageWidth, pageHeight);
    {
        Canvas page(pageWidth, pageHeight);
        for (const auto& p : placed) {
            const Region* r = findRegion(p.name);
            // Painting on a canvas of its own lets the painter work from (0, 0) and cuts off
            // whatever runs past the region's size, so it cannot spill into a neighbour on the
            // page.
            Canvas part(r->width, r->height);
            r->paint(part);
            cairo_set_source_surface(page.cr(), part.surface(), p.x, p.y);
            cairo_paint(page.cr());
        }
        if (!page.savePng(dir + "/" + base + ".png")) {
            error = "cannot write " + base + ".png";
            return false;
        }
    }
    // Sorting by name after painting changes only the listing order in the atlas; the positions on
    // the page are already fixed.
    std::sort(placed.begin(), placed.end(),
              [](const PlacedRegion& a, const PlacedRegion& b) { return a.name < b.name; });
    {
        std::ofstream atlas(dir + "/" + base + ".atlas", std::ios::binary);
        atlas << "\n" << base << ".png\n";
        atlas << "size: " << pageWidth << "," << pageHeight << "\n";
        atlas << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
        for (const auto& p : placed) {
            atlas << p.name << "\n  rotate: false\n  xy: " << p.x << ", " << p.y
                  << "\n  size: " << p.width << ", " << p.height << "\n  orig: " << p.width << ", "
                  << p.height << "\n  offset: 0, 0\n  index: -1\n";
        }
        if (!atlas) {
            error = "cannot write " + base + ".atlas";
            return false;
        }
    }

    // The data file.
    Json root;
    // Starting from 0 keeps the origin inside the box. An attachment at x 10 with width 40 widens
    // it to -10 and 30.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The zeros hold the places of the keys, which the ordered JSON type keeps in this order; the
    // sizes are filled in once the attachments have been measured.
    root["skeleton"] = {{"hash", base}, {"x", 0},      {"y", 0},
                        {"width", 0},   {"height", 0}, {"images", "./images/"}};
    Json bones = Json::array();
    for (const auto& b : bones_) {
        Json j;
        j["name"] = b.name;
        if (!b.parent.empty()) j["parent"] = b.parent;
        if (b.length != 0) j["length"] = round3(b.length);
        if (b.x != 0) j["x"] = round3(b.x);
        if (b.y != 0) j["y"] = round3(b.y);
        if (b.rotation != 0) j["rotation"] = round3(b.rotation);
        bones.push_back(j);
    }
    root["bones"] = bones;
    Json slots = Json::array();
    for (const auto& s : slots_) {
        Json j = {{"name", s.name}, {"bone", s.bone}};
        if (!s.attachment.empty()) j["attachment"] = s.attachment;
        slots.push_back(j);
    }
    root["slots"] = slots;
    Json skin = Json::object();
    // Attachments and limbs are gathered by slot name, so they appear in the skin only if their
    // slot was declared. Within one slot a later entry of the same name replaces the earlier one.
    for (const auto& s : slots_) {
        Json atts = Json::object();
        for (const auto& a : attachments_) {
            if (a.slot != s.name) continue;
            const Region* r = findRegion(a.region);
            if (!r) {
                error = base + ": attachment " + a.name + " has no region " + a.region;
                return false;
            }
            Json j;
            if (a.region != a.name) j["path"] = a.region;
            j["x"] = round3(a.x);
            j["y"] = round3(a.y);
            if (a.rotation != 0) j["rotation"] = round3(a.rotation);
            j["width"] = r->width;
            j["height"] = r->height;
            atts[a.name] = j;
            minX = std::min(minX, a.x - r->width / 2.0);
            maxX = std::max(maxX, a.x + r->width / 2.0);
            minY = std::min(minY, a.y - r->height / 2.0);
            maxY = std::max(maxY, a.y + r->height / 2.0);
        }
        for (const auto& l : limbs_) {
            if (l.slot != s.name) continue;
            const Bone* lower = findBone(l.lower);
            const int ui = boneIndex(l.upper), li = boneIndex(l.lower);
            // The vertex sums below go straight from the upper bone's space to the lower one's,
            // which holds only for a direct child.
            if (!lower || ui < 0 || li < 0 || lower->parent != l.upper) {
                error = base + ": limb " + l.name + " needs a lower bone under its upper one";
                return false;
            }
            // Rows across the strip; the weight moves from the upper bone to the lower one over
            // a short stretch about the joint. Vertex numbers are in each bone's own space, as
            // the setup pose places it (the lower bone at its x along the upper one, turned by
            // its rotation).
            const double joint = lower->x, from = -l.pad, to = l.length + l.pad;
            // With width 20, joint 50, length 100 and pad 5, blend is 9 and the rows lie at -5,
            // 41, 46.4, 53.6, 59, 77.5 and 105. They are closest together where the strip bends.
            const double blend = l.width * 0.45;
            std::vector<double> stations = {from};
            // Rows that would not move forward or would pass the end are dropped, as happens when
            // the joint is near either end. This keeps the stations strictly rising, so no two
            // rows coincide.
            for (double u : {joint - blend, joint - blend * 0.4, joint + blend * 0.4, joint + blend,
                             (joint + to) / 2, to})
                if (u > stations.back() + 1e-6 && u <= to) stations.push_back(u);
            if (stations.back() < to) stations.push_back(to);
            const double rc = std::cos(lower->rotation * M_PI / 180),
                         rs = std::sin(lower->rotation * M_PI / 180);
            Json uvs = Json::array(), vertices = Json::array(), triangles = Json::array();
            const double half = l.width / 2;
            for (double u : stations) {
                for (double v : {half, -half}) {
                    // The lower bone's share, rising from 0 to 1 across the blend. In the example
                    // above it is 0 at 41, 0.3 at 46.4, 0.7 at 53.6 and 1 at 59.
                    const double w = std::clamp((u - (joint - blend)) / (2 * blend), 0.0, 1.0);
                    uvs.push_back(round3((u - from) / (to - from)));
                    // Bone space has y up and the picture y down, so the +half edge takes 0, the
                    // top of the picture, and the -half edge takes 1.
                    uvs.push_back(round3((half - v) / l.width));
                    const double dx = u - joint, dy = v - lower->y;
                    // Turns the offset from the joint back by the lower bone's rotation. At 90
                    // degrees, the offset (3.6, 10) becomes (10, -3.6).
                    const double lx = dx * rc + dy * rs, ly = -dx * rs + dy * rc;
                    // Each vertex is a bone count followed by index, x, y and weight for each
                    // bone. Outside the blend one bone is enough, with weight 1.
                    if (w <= 0) {
                        vertices.insert(vertices.end(), {1, ui, round3(u), round3(v), 1});
                    } else if (w >= 1) {
                        vertices.insert(vertices.end(), {1, li, round3(lx), round3(ly), 1});
                    } else {
                        vertices.insert(vertices.end(), {2, ui, round3(u), round3(v), round3(1 - w),
                                                         li, round3(lx), round3(ly), round3(w)});
                    }
                }
            }
            for (size_t i = 0; i + 1 < stations.size(); ++i) {
                // Each row added two vertices, the +half one first, so row i starts at 2i. For i =
                // 1 the quad is 2, 3, 4, 5, split into triangles 2, 3, 4 and 4, 3, 5.
                const int a = int(2 * i), b = a + 1, c = a + 2, d = a + 3;
                triangles.insert(triangles.end(), {a, b, c, c, b, d});
            }
            const Region* r = findRegion(l.name);
            if (!r) {
                error = base + ": limb " + l.name + " has no region";
                return false;
            }
            atts[l.name] = {{"type", "mesh"},
                            {"uvs", uvs},
                            {"triangles", triangles},
                            {"vertices", vertices},
                            {"hull", int(2 * stations.size())},
                            {"width", r->width},
                            {"height", r->height}};
        }
        if (!atts.empty()) skin[s.name] = atts;
    }
    root["skeleton"]["x"] = round3(minX);
    root["skeleton"]["y"] = round3(minY);
    root["skeleton"]["width"] = round3(maxX - minX);
    root["skeleton"]["height"] = round3(maxY - minY);
    root["skins"] = Json::array({{{"name", "default"}, {"attachments", skin}}});
    Json anims = Json::object();
    for (const auto& a : animations_) {
        Json j = Json::object();
        Json bonesJ = Json::object();
        // Creates the bone's entry on first use, so rotate, translate and scale of one bone end up
        // in the same object.
        auto boneEntry = [&](const std::string& name) -> Json& { return bonesJ[name]; };
        for (const auto& [bone, unsorted] : a.rotate) {
            auto keys = inTimeOrder(unsorted);
            Json arr = Json::array();
            for (const auto& k : keys) arr.push_back({{"time", k.time}, {"angle", k.angle}});
            boneEntry(bone)["rotate"] = arr;
        }
        for (const auto& [bone, unsorted] : a.translate) {
            auto keys = inTimeOrder(unsorted);
            Json arr = Json::array();
            for (const auto& k : keys) arr.push_back({{"time", k.time}, {"x", k.x}, {"y", k.y}});
            boneEntry(bone)["translate"] = arr;
        }
        for (const auto& [bone, unsorted] : a.scale) {
            auto keys = inTimeOrder(unsorted);
            Json arr = Json::array();
            for (const auto& k : keys) arr.push_back({{"time", k.time}, {"x", k.x}, {"y", k.y}});
            boneEntry(bone)["scale"] = arr;
        }
        // Every animation lasts exactly its duration: a still key on the root at the end.
        if (!bonesJ.contains("root") || !bonesJ["root"].contains("rotate"))
            boneEntry("root")["rotate"] = Json::array(
                {{{"time", 0}, {"angle", 0}}, {{"time", round3(a.duration)}, {"angle", 0}}});
        j["bones"] = bonesJ;
        if (!a.attachment.empty()) {
            Json slotsJ = Json::object();
            for (const auto& [slot, unsorted] : a.attachment) {
                auto keys = inTimeOrder(unsorted);
                Json arr = Json::array();
                for (const auto& k : keys) {
                    Json key = {{"time", k.time}};
                    // Both branches are wrapped in Json so that the conditional has one type; a
                    // missing name becomes null instead of an empty string.
                    key["name"] = k.name ? Json(*k.name) : Json(nullptr);
                    arr.push_back(key);
                }
                slotsJ[slot]["attachment"] = arr;
            }
            j["slots"] = slotsJ;
        }
        // Animations are keyed by name, so a second one with the same name replaces the first.
        anims[a.name] = j;
    }
    root["animations"] = anims;
    std::ofstream data(dir + "/" + base + ".json", std::ios::binary);
    data << root.dump(1) << "\n";
    if (!data) {
        error = "cannot write " + base + ".json";
        return false;
    }
    return true;
}

}  // namespace gen
