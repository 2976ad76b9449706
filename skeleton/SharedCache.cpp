/*
 * Creates the skeleton cache on first use and keeps it in the director's asset cache, so later
 * calls return the same object.
 */
#include "skeleton/SharedCache.h"

#include "engine/Director.h"

namespace skel {

SkeletonCache& sharedCache() {
    engine::AssetCache& assets = engine::Director::get()->assets();
    std::shared_ptr<void>& slot = assets.layerCache("skeleton");
    if (!slot) {
        LoadServices services;
        services.files = assets.files();
        // These callbacks hold the asset cache by reference, so they must not run after it is
        // destroyed.
        services.textures = [&assets](const std::string& name) { return assets.texture(name); };
        services.reportMissing = [&assets](const std::string& f) { assets.reportMissing(f); };
        services.reportBad = [&assets](const std::string& f, const std::string& why) {
            assets.reportBad(f, why);
        };
        slot = std::make_shared<SkeletonCache>(std::move(services));
    }
    return *static_cast<SkeletonCache*>(slot.get());
}

}  // namespace skel
