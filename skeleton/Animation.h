#pragma once
// Animations: keyed timelines over bones, slots, constraints, mesh deforms and the draw order,
// with their targets resolved to indices at load.
#include <cstdint>
#include <string>
#include <vector>

#include "skeleton/Curve.h"

namespace skel {

enum class TimelineKind : uint8_t {
    Rotate,      // values: angle
    Translate,   // values: x, y
    Scale,       // values: x, y
    Shear,       // values: x, y
    Attachment,  // ints: attachment index or -1 for none
    Color,       // values: r, g, b, a
    TwoColor,    // values: r, g, b, a, dark r, g, b
    Ik,          // values: mix, bend direction (+1 / -1)
    Transform,   // values: rotate, translate, scale, shear mixes
    Deform,      // deforms: the offsets of each key
    DrawOrder,   // orders: the slot order of each key (empty: the setup order)
};

// How many values a key holds for each kind.
int timelineStride(TimelineKind kind);

struct Timeline {
    TimelineKind kind = TimelineKind::Rotate;
    int target = 0;       // bone, slot or constraint index (unused for the draw order)
    int attachment = -1;  // the mesh a deform timeline moves
    std::vector<float> times;
    std::vector<float> values;  // stride values a key
    std::vector<Curve> curves;  // the way from each key to the next
    std::vector<int> ints;
    std::vector<std::vector<float>> deforms;
    std::vector<std::vector<int>> orders;
};

// One property an animation keys, to put back to setup when another animation replaces it.
struct PropertyKey {
    TimelineKind kind;
    int target;
    bool operator==(const PropertyKey&) const = default;
    bool operator<(const PropertyKey& o) const {
        return kind != o.kind ? kind < o.kind : target < o.target;
    }
};

struct Animation {
    std::string name;
    float duration = 0;  // the latest key of any timeline
    std::vector<Timeline> timelines;
    std::vector<PropertyKey> keyed;  // sorted
};

}  // namespace skel
