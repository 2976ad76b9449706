#pragma once
// The skeleton node the screens use: a posed, animated skeleton from a data file (".json") and an
// atlas (".atlas") at a load scale. Data and atlases are loaded once per file pair and scale and
// shared by every node made from them. Animations always run on track 0 here.
//
// Every call is traced: anim.set, anim.add, anim.clear, slot.hide (with the node's name,
// "<Class>.<member>"); an animation the skeleton does not have is ignored and traced once per
// node and name as anim.missing. A file pair that does not load gives a node that draws nothing.
#include <memory>
#include <set>
#include <string>

#include "engine/Node.h"

namespace skel {

class SkeletonData;
class SkeletonInstance;

class SkeletonNode : public engine::Node {
  public:
    SkeletonNode();
    ~SkeletonNode() override;
    static std::shared_ptr<SkeletonNode> create(const std::string& dataFile,
                                                const std::string& atlasFile, float scale = 1.0f);

    // Replaces the current animation of the track at once.
    void setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry; delay as the format note describes.
    void addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    // Sets the named slot's attachment to none; an unknown slot changes nothing.
    void hideSlot(const std::string& slotName);
    bool isLoaded() const;
    // The data file it was made from ("Mowgli.json"), loaded or not.
    const std::string& dataFile() const { return dataFile_; }
    // The current animation name on track 0 ("" when none).
    std::string currentAnimation() const;

    // The box around the posed attachments, taken through the node's transform into the
    // parent's coordinates (what taps hit-test).
    engine::Rect getBoundingBox() const override;
    void update(float dt) override;
    void draw(engine::RenderQueue& queue, const engine::Affine& world, float opacity) override;

    SkeletonInstance* instance() const { return instance_.get(); }

  private:
    // Traces anim.missing once per name; true when the skeleton has the animation.
    bool checkAnimation(const std::string& name);
    // Node space to the given space, with the horizontal flip of the node's own drawing.
    engine::Affine withFlip(const engine::Affine& m) const;

    std::unique_ptr<SkeletonInstance> instance_;
    std::string dataFile_;
    std::set<std::string> missingReported_;
};

}  // namespace skel
