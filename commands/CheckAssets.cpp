#include "commands/CheckAssets.h"

#include <cstdio>
#include <map>
#include <set>

#include "app/AssetLists.h"
#include "platform/files/FolderFileSource.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"

namespace commands {

namespace {

class Checker {
  public:
    explicit Checker(const std::string& folder) : files_(folder) {}

    void check(const app::AssetFile& f) {
        switch (f.kind) {
            case app::AssetKind::Picture:
                picture(f.name);
                break;
            case app::AssetKind::Font:
                font(f.name);
                break;
            case app::AssetKind::SkeletonData:
                skeleton(f.name);
                break;
            case app::AssetKind::SkeletonAtlas:
                // Read with its data file; only its presence is checked here.
                read(f.name);
                break;
            case app::AssetKind::Effect:
            case app::AssetKind::Music:
                sound(f.name);
                break;
        }
    }

    std::vector<AssetProblem> problems;

  private:
    std::optional<std::vector<uint8_t>> read(const std::string& name) {
        if (!files_.exists(name)) {
            fail(name, "missing");
            return std::nullopt;
        }
        auto data = files_.read(name);
        if (!data) fail(name, "cannot be read");
        return data;
    }

    void fail(const std::string& name, const std::string& reason) {
        // One line per file, even when several things point at it (atlas pages).
        if (reported_.insert(name).second) problems.push_back({name, reason});
    }

    bool picture(const std::string& name) {
        auto data = read(name);
        if (!data) return false;
        engine::Image image;
        std::string error;
        if (!png_.decode(*data, image, error)) {
            fail(name, error);
            return false;
        }
        return true;
    }

    void font(const std::string& name) {
        auto data = read(name);
        if (!data) return;
        std::string error;
        if (!fonts_.load(*data, 55, error)) fail(name, error.empty() ? "not a font" : error);
    }

    void sound(const std::string& name) {
        auto data = read(name);
        if (!data) return;
        std::string error;
        const bool wav = name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0;
        if (!(wav ? probeWav(*data, error) : probeMp3(*data, error))) fail(name, error);
    }

    void skeleton(const std::string& dataFile) {
        const app::SkeletonEntry* entry = app::findSkeleton(dataFile);
        auto json = read(dataFile);
        if (!entry || !json) return;
        auto atlasText = read(entry->atlas);
        if (!atlasText) return;
        std::string error, warning;
        auto atlas = skel::Atlas::parse(
            std::string_view(reinterpret_cast<const char*>(atlasText->data()), atlasText->size()),
            [&](const std::string& page) -> std::shared_ptr<engine::Texture> {
                picture(page);
                return nullptr;
            },
            error, warning);
        if (!atlas) {
            fail(entry->atlas, error);
            return;
        }
        if (!warning.empty()) fail(entry->atlas, warning);
        std::string missingRegion;
        auto data = skel::SkeletonData::parse(
            std::string_view(reinterpret_cast<const char*>(json->data()), json->size()), atlas,
            1.0f, error, missingRegion);
        if (!data) {
            fail(dataFile, error);
            return;
        }
        // An attachment without its region would draw nothing: the pair does not match.
        if (!missingRegion.empty()) fail(dataFile, missingRegion);
        // The names the screens use must be in the file.
        std::string lacking;
        for (const auto& a : entry->animations)
            if (!data->findAnimation(a.name)) lacking += " animation \"" + a.name + "\"";
        for (const auto& s : entry->hiddenSlots)
            if (data->findSlot(s) < 0) lacking += " slot \"" + s + "\"";
        if (!lacking.empty()) fail(dataFile, "lacks" + lacking);
    }

    platform::FolderFileSource files_;
    platform::PngDecoder png_;
    platform::FreeTypeFontLoader fonts_;
    std::set<std::string> reported_;
};

}  // namespace

std::vector<AssetProblem> checkAssets(const std::string& folder, int& checked) {
    Checker checker(folder);
    const auto files = app::allAssetFiles();
    for (const auto& f : files) checker.check(f);
    checked = int(files.size());
    return checker.problems;
}

int runCheckAssets(int argc, const char* const* argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ferndrift --check-assets DIR\n");
        return 2;
    }
    int checked = 0;
    const auto problems = checkAssets(argv[1], checked);
    int missing = 0;
    for (const auto& p : problems) {
        if (p.reason == "missing") {
            ++missing;
            std::printf("missing: %s\n", p.file.c_str());
        } else {
            std::printf("unreadable: %s: %s\n", p.file.c_str(), p.reason.c_str());
        }
    }
    std::printf("check-assets: %d files, %d missing, %d unreadable%s\n", checked, missing,
                int(problems.size()) - missing, problems.empty() ? ": all load" : "");
    return problems.empty() ? 0 : 1;
}

}  // namespace commands
