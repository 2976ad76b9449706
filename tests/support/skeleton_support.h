#pragma once
// Test helpers for the skeleton runtime: files from tests/data/skeleton, page textures that exist
// when their picture file does, and a cache that records what it reports.
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "engine/Render.h"
#include "skeleton/SkeletonCache.h"
#include "skeleton/SkeletonInstance.h"
#include "tests/support/files_support.h"

namespace skeltest {

inline std::string dataDir() {
    return std::string(FERNDRIFT_TEST_DATA) + "/skeleton/";
}

// A cache over the fixture folder; textures have no pixels, only their name.
struct Loader {
    testsupport::FolderFiles files{dataDir()};
    std::vector<std::string> reports;
    skel::SkeletonCache cache{
        skel::LoadServices{&files,
                           [this](const std::string& name) -> std::shared_ptr<engine::Texture> {
                               if (!files.exists(name)) {
                                   reports.push_back("missing " + name);
                                   return nullptr;
                               }
                               auto t = std::make_shared<engine::Texture>();
                               t->name = name;
                               return t;
                           },
                           [this](const std::string& f) { reports.push_back("missing " + f); },
                           [this](const std::string& f, const std::string& why) {
                               reports.push_back("bad " + f + ": " + why);
                           }}};

    std::shared_ptr<const skel::SkeletonData> load(const std::string& json,
                                                   const std::string& atlas = "basic.atlas") {
        return cache.data(json, atlas, 1.0f);
    }
    std::unique_ptr<skel::SkeletonInstance> instance(const std::string& json,
                                                     const std::string& atlas = "basic.atlas") {
        auto data = load(json, atlas);
        return data ? std::make_unique<skel::SkeletonInstance>(data) : nullptr;
    }
};

}  // namespace skeltest
