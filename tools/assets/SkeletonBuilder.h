#pragma once
// Builds one skeleton pair in the 3.x layout: bones, slots, region attachments drawn into an
// atlas page, and keyed animations; writes <base>.json, <base>.atlas and the page <base>.png.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/assets/Canvas.h"

namespace gen {

struct RotateKey {
    double time, angle;
};
struct TranslateKey {
    double time, x, y;
};
struct ScaleKey {
    double time, x, y;
};
struct AttachmentKey {
    double time;
    std::optional<std::string> name;  // none hides the slot
};

struct Animation {
    std::string name;
    double duration = 1;
    std::map<std::string, std::vector<RotateKey>> rotate;
    std::map<std::string, std::vector<TranslateKey>> translate;
    std::map<std::string, std::vector<ScaleKey>> scale;
    std::map<std::string, std::vector<AttachmentKey>> attachment;

    // Smooth back-and-forth: angle 0 at the start and end, `amplitude` at the quarter points
    // with alternating sign, `cycles` times over the duration (phase in cycles).
    void swing(const std::string& bone, double amplitude, int cycles = 1, double phase = 0);
    void bob(const std::string& bone, double dx, double dy, int cycles = 1, double phase = 0);
    void pulse(const std::string& bone, double sx, double sy, int cycles = 1);
    // Keys through the given (time, angle) points, with the pose of time 0 again at the end.
    void rotateAt(const std::string& bone, std::vector<RotateKey> keys);
    void moveAt(const std::string& bone, std::vector<TranslateKey> keys);
    void scaleAt(const std::string& bone, std::vector<ScaleKey> keys);
    void show(const std::string& slot, double time, std::optional<std::string> name);
};

class SkeletonBuilder {
  public:
    void bone(const std::string& name, const std::string& parent, double x, double y,
              double rotation = 0, double length = 0);
    // A region of the atlas page, drawn by `paint` on a width x height canvas (y down).
    void region(const std::string& name, int width, int height, std::function<void(Canvas&)> paint);
    // A slot on a bone, back to front in the order of the calls; `attachment` is its setup
    // attachment ("" for none).
    void slot(const std::string& name, const std::string& bone, const std::string& attachment);
    // A region attachment of a slot, centred at (x, y) in bone space, with the region's size.
    void attach(const std::string& slot, const std::string& name, double x, double y,
                double rotation = 0, const std::string& region = "");
    // A jointed limb in one slot: a weighted mesh over two bones, a strip `width` across from
    // the upper bone's origin to `length` along it (the region drawn straight along its width,
    // with `pad` beyond each end), bending smoothly where the lower bone starts.
    void limb(const std::string& slot, const std::string& name, const std::string& upper,
              const std::string& lower, double length, double width, double pad = 0);
    Animation& animation(const std::string& name, double duration);
    bool hasBone(const std::string& name) const;

    // Writes the three files into dir; false with a reason.
    bool write(const std::string& dir, const std::string& base, std::string& error) const;

  private:
    struct Bone {
        std::string name, parent;
        double x, y, rotation, length;
    };
    struct Region {
        std::string name;
        int width, height;
        std::function<void(Canvas&)> paint;
    };
    struct Slot {
        std::string name, bone, attachment;
    };
    struct Attachment {
        std::string slot, name, region;
        double x, y, rotation;
    };
    struct Limb {
        std::string slot, name, upper, lower;
        double length, width, pad;
    };
    const Bone* findBone(const std::string& name) const;
    int boneIndex(const std::string& name) const;
    const Region* findRegion(const std::string& name) const;

    std::vector<Bone> bones_;
    std::vector<Region> regions_;
    std::vector<Slot> slots_;
    std::vector<Attachment> attachments_;
    std::vector<Limb> limbs_;
    std::vector<Animation> animations_;
};

}  // namespace gen
