#pragma once
// Loads skeleton data and atlases once and shares them: an atlas per file, skeleton data per
// (data file, atlas file, load scale). A file that does not load is reported once and gives null
// from then on without being read again.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"

namespace engine {
class FileSource;
}

namespace skel {

struct LoadServices {
    engine::FileSource* files = nullptr;
    TextureProvider textures;
    std::function<void(const std::string& file)> reportMissing;
    std::function<void(const std::string& file, const std::string& reason)> reportBad;
};

class SkeletonCache {
  public:
    explicit SkeletonCache(LoadServices services) : services_(std::move(services)) {}

    std::shared_ptr<const Atlas> atlas(const std::string& atlasFile);
    std::shared_ptr<const SkeletonData> data(const std::string& dataFile,
                                             const std::string& atlasFile, float scale);
    size_t size() const { return data_.size(); }

  private:
    bool read(const std::string& file, std::string& text);

    LoadServices services_;
    std::map<std::string, std::shared_ptr<const Atlas>> atlases_;
    std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonData>>
        data_;
};

}  // namespace skel
