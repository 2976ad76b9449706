/*
 * Loads the asset files of a folder with the decoder for their kind and collects the problems, at
 * most one per file name. A Checker takes the listed files in turn: its loaders get their bytes
 * through read(), and failures end in fail(). A skeleton is checked together with its atlas text,
 * its page pictures and the names the asset table asks of it. The reason "missing" is a marker as
 * well as a text: the printed line and the final counts compare against it to tell absent files
 * from unreadable ones.
 */
#include "commands/CheckAssets.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "app/AssetLists.h"
#include "platform/files/FolderFileSource.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "platform/sound/SoundCheck.h"
#include "player/ExitStatus.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"

namespace commands {

namespace {

// A reason longer than this is cut in the report (a damaged file can hold a line of any length).
constexpr size_t kMaxReasonLength = 200;

std::string sizeText(int w, int h) {
    return std::to_string(w) + "x" + std::to_string(h);
}

// One instance serves a whole run, since the set of names already reported has to span all files.
class Checker {
  public:
    explicit Checker(const std::string& folder) : files_(folder) {}

    // The loaders' results are dropped here because a failure has already been recorded by fail().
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
    // Absence is tested first so that it gets the exact reason "missing"; a file that exists but
    // is refused gets the refusal text, or a general one when that is empty. Callers only need to
    // stop on an empty result, as the problem is already noted.
    std::optional<std::vector<uint8_t>> read(const std::string& name) {
        if (!files_.exists(name)) {
            fail(name, "missing");
            return std::nullopt;
        }
        std::string refusal;
        auto data = files_.readChecked(name, refusal);
        if (!data) fail(name, refusal.empty() ? "cannot be read" : refusal);
        return data;
    }

    // The first reason given for a name stays and later ones are dropped. An atlas with a parser
    // warning therefore gets no second line for a page of the wrong size.
    void fail(const std::string& name, const std::string& reason) {
        // One line per file, even when several things point at it (atlas pages).
        if (reported_.insert(name).second) problems.push_back({name, reason});
    }

    // Decodes a picture; its size, or nothing when it does not load.
    std::optional<std::pair<int, int>> picture(const std::string& name) {
        auto data = read(name);
        if (!data) return std::nullopt;
        engine::Image image;
        std::string error;
        if (!png_.decode(*data, image, error)) {
            fail(name, error);
            return std::nullopt;
        }
        return std::make_pair(image.width, image.height);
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
        platform::SoundLength length;
        std::string error;
        if (!platform::checkSound(name, *data, length, error)) fail(name, error);
    }

    // Each stage needs the one before it, so a failure ends the check early. Without a table entry
    // the data file is only read, as the entry names the atlas.
    void skeleton(const std::string& dataFile) {
        const app::SkeletonEntry* entry = app::findSkeleton(dataFile);
        auto json = read(dataFile);
        if (!entry || !json) return;
        auto atlasText = read(entry->atlas);
        if (!atlasText) return;
        std::string error, warning;
        std::map<std::string, std::pair<int, int>> pictureSizes;
        auto atlas = skel::Atlas::parse(
            std::string_view(reinterpret_cast<const char*>(atlasText->data()), atlasText->size()),
            [&](const std::string& page) -> std::shared_ptr<engine::Texture> {
                // Only the size is kept, and no texture is handed back, since nothing is drawn. A
                // page that fails to decode is reported by picture() and stays out of the map.
                if (auto size = picture(page)) pictureSizes[page] = *size;
                return nullptr;
            },
            error, warning);
        if (!atlas) {
            fail(entry->atlas, error);
            return;
        }
        if (!warning.empty()) fail(entry->atlas, warning);
        // The regions are cut from the page at its declared size: a picture of another size
        // draws the wrong parts.
        for (const skel::AtlasPage& page : atlas->pages()) {
            auto it = pictureSizes.find(page.name);
            // Skips pages whose picture did not load, which already have their own line, and pages
            // without a positive declared size, which leave nothing to compare.
            if (it == pictureSizes.end() || page.width <= 0 || page.height <= 0) continue;
            if (it->second != std::make_pair(page.width, page.height)) {
                fail(entry->atlas, "page " + page.name + " is declared " +
                                       sizeText(page.width, page.height) + " but its picture is " +
                                       sizeText(it->second.first, it->second.second));
            }
        }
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
        // The names the screens use must be in the file, with a length that plays.
        std::string lacking, lengths;
        for (const auto& a : entry->animations) {
            const skel::Animation* animation = data->findAnimation(a.name);
            if (!animation) {
                // The negated comparisons also catch NaN, for which both `> 0` and `<=` are false.
                // A length of 0 is refused, one of exactly kMaxAnimationSeconds passes.
                lacking += " animation \"" + a.name + "\"";
            } else if (!(animation->duration > 0) ||
                       !(animation->duration <= kMaxAnimationSeconds)) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%g", double(animation->duration));
                lengths += " animation \"" + a.name + "\" lasts " + seconds + " s";
            }
        }
        for (const auto& s : entry->hiddenSlots)
            if (data->findSlot(s) < 0) lacking += " slot \"" + s + "\"";
        // All absent names go into one reason, as in: lacks animation "walk" slot "hat". Lengths
        // are reported only when no name is absent, because the file gets a single line.
        if (!lacking.empty()) {
            fail(dataFile, "lacks" + lacking);
        } else if (!lengths.empty()) {
            fail(dataFile, "has a length that cannot play:" + lengths);
        }
    }

    platform::FolderFileSource files_;
    platform::PngDecoder png_;
    platform::FreeTypeFontLoader fonts_;
    std::set<std::string> reported_;
};

}  // namespace

std::vector<AssetProblem> checkAssets(const std::string& folder,
                                      const std::vector<std::string>& screens, int& checked) {
    Checker checker(folder);
    const auto files = app::assetFilesOf(screens);
    // One Checker sees every file, so `checked` counts the files listed, whether they loaded or
    // not.
    for (const auto& f : files) checker.check(f);
    checked = int(files.size());
    return checker.problems;
}

std::vector<AssetProblem> checkAssets(const std::string& folder, int& checked) {
    return checkAssets(folder, {}, checked);
}

std::string describeProblem(const AssetProblem& p) {
    if (p.reason == "missing") return "missing: " + p.file;
    std::string reason = p.reason;
    // Line breaks become spaces one for one, which keeps the report at one line per problem and
    // leaves the length unchanged.
    for (char& c : reason)
        if (c == '\n' || c == '\r') c = ' ';
    if (reason.size() > kMaxReasonLength) {
        // Cut at a character's start, so the line stays valid UTF-8.
        size_t cut = kMaxReasonLength;
        while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
        reason = reason.substr(0, cut) + "... (" + std::to_string(p.reason.size()) + " characters)";
    }
    return "unreadable: " + p.file + ": " + reason;
}

int runCheckAssets(int argc, const char* const* argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ferndrift --check-assets DIR\n");
        return player::kExitUsage;
    }
    int checked = 0;
    const auto problems = checkAssets(argv[1], checked);
    int missing = 0;
    for (const auto& p : problems) {
        if (p.reason == "missing") ++missing;
        std::printf("%s\n", describeProblem(p).c_str());
    }
    std::printf("check-assets: %d files, %d missing, %d unreadable%s\n", checked, missing,
                int(problems.size()) - missing, problems.empty() ? ": all load" : "");
    return problems.empty() ? player::kExitOk : player::kExitFailed;
}

}  // namespace commands
