// The asset table: consistent in itself, and naming every file, animation and slot the screens'
// sources ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/AssetLists.h"
#include "app/Narration.h"

namespace {

namespace fs = std::filesystem;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isAssetName(const std::string& s) {
    for (const char* ext : {".png", ".json", ".atlas", ".mp3", ".wav", ".TTF", ".otf"})
        if (endsWith(s, ext)) return true;
    return false;
}

// A name with a printf number ("TV_Tree%d.png") is known when some number makes it known.
bool knownWithPattern(const std::string& name) {
    auto pos = name.find("%d");
    if (pos == std::string::npos) return app::isKnownAsset(name);
    for (int n = 0; n <= 9; ++n) {
        // Built by appending: gcc 12 at -O3 takes replace() here for an overlapping copy.
        std::string expanded = name.substr(0, pos);
        expanded += static_cast<char>('0' + n);
        expanded += name.substr(pos + 2);
        if (app::isKnownAsset(expanded)) return true;
    }
    return false;
}

bool knownAnimation(const std::string& name) {
    for (const auto& s : app::skeletonTable())
        for (const auto& a : s.animations)
            if (a.name == name) return true;
    return false;
}

bool knownSlot(const std::string& name) {
    for (const auto& s : app::skeletonTable())
        for (const auto& slot : s.hiddenSlots)
            if (slot == name) return true;
    return false;
}

struct Literal {
    std::string file;
    int line = 0;
    std::string text;
    std::string context;  // the whole source line
};

// Every string literal of the C++ sources under the given folders.
std::vector<Literal> sourceLiterals(const std::vector<std::string>& folders) {
    std::vector<Literal> out;
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    for (const auto& folder : folders) {
        fs::path dir = fs::path(FERNDRIFT_SOURCE_DIR) / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            auto ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::string text;
            int n = 0;
            while (std::getline(in, text)) {
                ++n;
                for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end;
                     ++it)
                    out.push_back({entry.path().string(), n, (*it)[1].str(), text});
            }
        }
    }
    return out;
}

TEST(AssetsTable, EveryScreenSkeletonHasASpec) {
    for (const auto& s : app::screenTable())
        for (const auto& data : s.skeletons)
            EXPECT_NE(app::findSkeleton(data), nullptr) << s.screen << ": " << data;
}

TEST(AssetsTable, SkeletonFilesShareTheirBaseName) {
    for (const auto& s : app::skeletonTable()) {
        ASSERT_TRUE(endsWith(s.data, ".json")) << s.data;
        ASSERT_TRUE(endsWith(s.atlas, ".atlas")) << s.atlas;
        EXPECT_EQ(s.data.substr(0, s.data.size() - 5), s.atlas.substr(0, s.atlas.size() - 6));
    }
}

TEST(AssetsTable, BlinkTwinsHaveTheLengthOfTheirAnimation) {
    for (const auto& s : app::skeletonTable()) {
        std::map<std::string, float> length;
        for (const auto& a : s.animations) length[a.name] = a.seconds;
        for (const auto& a : s.animations) {
            for (const char* suffix : {"_EB", "_Eb"}) {
                if (!endsWith(a.name, suffix)) continue;
                auto base = a.name.substr(0, a.name.size() - 3);
                if (!length.count(base)) continue;
                EXPECT_FLOAT_EQ(length[base], a.seconds) << s.data << " " << a.name;
            }
        }
    }
}

TEST(AssetsTable, NoDuplicateAnimationNames) {
    for (const auto& s : app::skeletonTable()) {
        std::set<std::string> seen;
        for (const auto& a : s.animations)
            EXPECT_TRUE(seen.insert(a.name).second) << s.data << " " << a.name;
    }
}

// The eye-blink intervals the scenes use, per skeleton and pair: each pair lasts at least that.
TEST(AssetsTable, BlinkPairsCoverTheirIntervals) {
    struct Case {
        const char* data;
        const char* animation;
        float interval;
    };
    const Case cases[] = {
        {"Mowgli.json", "Walk", 1.0f},        {"Mowgli.json", "Idle", 1.4f},
        {"Mowgli_Child.json", "Walk", 1.2f},  {"Mowgli_Child.json", "Idle", 1.6f},
        {"Mowgli_Father.json", "Walk", 1.1f}, {"Mowgli_Father.json", "Idle", 1.3f},
        {"Bhageera.json", "Walk", 1.4f},      {"Bhageera.json", "Idle", 1.7f},
        {"sharkhan.json", "Walk", 1.6f},      {"Raksha.json", "Idle", 1.7f},
        {"Akela.json", "Idle_Eb", 1.7f},      {"tabaquie.json", "Idle", 1.7f},
        {"tabaquie.json", "Walk", 1.2f},      {"Bhaloo.json", "Idle", 1.7f},
        {"Monkey.json", "Idle_EB", 1.4f},     {"Monkey_Black.json", "Idle_EB", 1.4f},
        {"Monkey_King.json", "Idle", 1.6f},   {"Snek.json", "Idle_EB", 1.9f},
    };
    for (const auto& c : cases) {
        const app::SkeletonEntry* s = app::findSkeleton(c.data);
        ASSERT_NE(s, nullptr) << c.data;
        bool found = false;
        for (const auto& a : s->animations) {
            if (a.name != c.animation) continue;
            found = true;
            EXPECT_GE(a.seconds + 1e-4f, c.interval) << c.data << " " << c.animation;
        }
        EXPECT_TRUE(found) << c.data << " " << c.animation;
    }
}

TEST(AssetsTable, AllFilesAreSortedAndUnique) {
    auto files = app::allAssetFiles();
    ASSERT_FALSE(files.empty());
    for (size_t i = 1; i < files.size(); ++i) EXPECT_LT(files[i - 1].name, files[i].name);
    EXPECT_TRUE(app::isKnownAsset("Wolf roar.mp3"));
    EXPECT_TRUE(app::isKnownAsset("Mowgli.atlas"));
    EXPECT_FALSE(app::isKnownAsset("Mowgli.png"));  // an atlas page, named by the atlas itself
}

// The voice tracks of the narration sources are files of their scene, so the generator speaks
// them and the check loads them.
TEST(AssetsTable, NarrationTracksAreInTheirScenesMusic) {
    for (const auto& scene : app::narrationScenes()) {
        const app::ScreenAssets* files = app::assetsFor(scene);
        ASSERT_NE(files, nullptr) << scene;
        for (const auto& track : app::narrationFor(scene)->tracks) {
            EXPECT_NE(std::find(files->music.begin(), files->music.end(), track.file),
                      files->music.end())
                << scene << ": " << track.file;
        }
    }
}

// Every asset name, animation name and hidden slot written in the screens' sources is in the
// table, so a misspelling fails here rather than showing nothing at run time.
TEST(AssetsTable, ScreenSourcesUseOnlyKnownNames) {
    const auto literals = sourceLiterals({"menus", "episodes", "story"});
    for (const auto& l : literals) {
        if (isAssetName(l.text)) {
            EXPECT_TRUE(knownWithPattern(l.text))
                << l.file << ":" << l.line << ": \"" << l.text << "\" is not in app/AssetLists";
            continue;
        }
        // Animations are named to the skeleton calls, to blink cycles (EyeBlink, EyeBlinkAt,
        // WalkIn) and in cast rows (.blink = {...}).
        bool animationCall = false;
        for (const char* call : {"Animation(", "EyeBlink", "WalkIn(", ".blink = {"}) {
            animationCall = animationCall || l.context.find(call) != std::string::npos;
        }
        const bool slotCall = l.context.find("HideSlot(") != std::string::npos ||
                              l.context.find("hideSlot(") != std::string::npos;
        if (animationCall && !l.text.empty()) {
            EXPECT_TRUE(knownAnimation(l.text))
                << l.file << ":" << l.line << ": animation \"" << l.text << "\" is in no skeleton";
        }
        if (slotCall && !l.text.empty()) {
            EXPECT_TRUE(knownSlot(l.text))
                << l.file << ":" << l.line << ": slot \"" << l.text << "\" is in no skeleton";
        }
    }
}

}  // namespace
