#pragma once
// The loader behind SkeletonData::parse: reads the JSON document into a SkeletonData, checking
// every index and name so that posing and drawing never have to.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <unordered_map>

#include "skeleton/JsonRead.h"
#include "skeleton/SkeletonData.h"

namespace skel {

class DataLoader {
  public:
    DataLoader(SkeletonData& data, const Atlas* atlas, float scale, std::string& error,
               std::string& warning)
        : data_(data), atlas_(atlas), scale_(scale), read_(error), warning_(warning) {}

    bool load(const Json& root);

  private:
    bool loadBones(const Json& bones);
    bool loadSlots(const Json& slots);
    bool loadIk(const Json& list);
    bool loadTransforms(const Json& list);
    // The bones a constraint names (`names`, a list), as indices into `bones`; false, recorded
    // with the constraint's name, when one is not a bone's name.
    bool findBones(const Json& names, const std::string& constraint, std::vector<int>& bones);
    bool buildSteps();
    bool loadSkins(const Json& skins);
    bool loadSkin(const std::string& skin, const Json& slots);
    bool loadAttachment(const std::string& skin, int slot, const std::string& key, const Json& j);
    bool loadMesh(Attachment& a, const Json& j);
    bool resolveLinkedMeshes();
    void setRegion(Attachment& a, const std::string& path);
    void computeRegionCorners(Attachment& a, const Json& j);
    void computeMeshUVs(Attachment& a, const std::vector<float>& regionUVs);

    bool loadAnimations(const Json& animations);
    bool loadAnimation(const std::string& name, const Json& j);
    bool loadBoneTimelines(Animation& anim, const Json& bones);
    bool loadSlotTimelines(Animation& anim, const Json& slots);
    bool loadConstraintTimelines(Animation& anim, const Json& list, bool ik);
    bool loadDeformTimelines(Animation& anim, const Json& skins);
    bool loadDrawOrder(Animation& anim, const Json& keys);
    // Reads the time and curve of every key; `values` reads the key's own numbers.
    template <class ReadValues>
    bool readKeys(Timeline& t, const Json& keys, const char* what, ReadValues values);
    bool readCurve(Timeline& t, const Json& key);

    int findAttachment(const std::string& skin, int slot, const std::string& name) const;

    SkeletonData& data_;
    const Atlas* atlas_;
    float scale_;
    JsonRead read_;
    std::string& warning_;
    // Numbers held by deform and draw-order keys; a cap keeps a small file from asking for
    // gigabytes (every key is as long as its mesh or the slot list).
    size_t keyNumbers_ = 0;
    static constexpr size_t kMaxKeyNumbers = size_t(1) << 24;
    std::map<std::tuple<std::string, int, std::string>, int> attachmentIndex_;
    std::map<int, std::vector<float>> regionUVs_;
    // Constraints by name for their timelines (built on first use).
    std::unordered_map<std::string, int> ikNames_, transformNames_;
    // Orders of constraints, as a file may give them.
    static constexpr int kMinOrder = -1000000, kMaxOrder = 1000000;
    // Bones that constraints move their followers of, over all constraints: each is updated
    // again every frame, so a file cannot ask for more than this.
    static constexpr size_t kMaxConstraintFollowers = size_t(1) << 22;
    struct PendingLink {
        int attachment;
        std::string skin, parent;
        bool deform;
    };
    std::vector<PendingLink> links_;
};

}  // namespace skel
