/*
 * Looks up atlases and skeleton data by key and, on a miss, reads, parses and stores the result,
 * null included. Data is loaded through its atlas, so one atlas serves several data files or
 * scales.
 */
#include "skeleton/SkeletonCache.h"

#include "engine/Platform.h"

namespace skel {

bool SkeletonCache::read(const std::string& file, std::string& text) {
    std::optional<std::vector<uint8_t>> bytes;
    std::string refusal;
    if (services_.files) bytes = services_.files->readChecked(file, refusal);
    if (!bytes) {
        // A refusal with a reason counts as a bad file, and no bytes without a reason as a missing
        // one. An empty file that was read is neither: it succeeds with empty text.
        if (!refusal.empty() && services_.reportBad) {
            services_.reportBad(file, refusal);
        } else if (services_.reportMissing) {
            services_.reportMissing(file);
        }
        return false;
    }
    text.assign(bytes->begin(), bytes->end());
    return true;
}

std::shared_ptr<const Atlas> SkeletonCache::atlas(const std::string& atlasFile) {
    auto it = atlases_.find(atlasFile);
    if (it != atlases_.end()) return it->second;
    std::shared_ptr<const Atlas> atlas;
    std::string text, error, warning;
    if (read(atlasFile, text)) {
        atlas = Atlas::parse(text, services_.textures, error, warning);
        if (!atlas && services_.reportBad) services_.reportBad(atlasFile, error);
        if (atlas && !warning.empty() && services_.reportBad)
            services_.reportBad(atlasFile, warning);
    }
    // Storing null as well is what keeps a failed file from being read and reported again.
    atlases_[atlasFile] = atlas;
    return atlas;
}

std::shared_ptr<const SkeletonData> SkeletonCache::data(const std::string& dataFile,
                                                        const std::string& atlasFile, float scale) {
    // The scale is compared exactly, so 0.5 and 1 are parsed separately.
    auto key = std::make_tuple(dataFile, atlasFile, scale);
    auto it = data_.find(key);
    if (it != data_.end()) return it->second;
    std::shared_ptr<const SkeletonData> data;
    std::shared_ptr<const Atlas> atlas = this->atlas(atlasFile);
    std::string text, error, warning;
    // Without an atlas the data file is not even read; only the atlas is reported.
    if (atlas && read(dataFile, text)) {
        data = SkeletonData::parse(text, atlas, scale, error, warning);
        if (!data && services_.reportBad) services_.reportBad(dataFile, error);
        if (data && !warning.empty() && services_.reportBad) services_.reportBad(dataFile, warning);
    }
    data_[key] = data;
    return data;
}

}  // namespace skel
