// A missing or damaged asset pack: a copy of the generated pack with files deleted and others
// cut short (a fixed seed picks them). --check-assets names every damaged file, and the player
// still starts on the title screen and plays every scene to its hand-off, reporting each bad
// file it meets once and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/AssetLists.h"
#include "tests/support/headless_run_support.h"
#include "commands/CheckAssets.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPack = fs::path(FERNDRIFT_BINARY_DIR) / "assets";

// A damaged copy of the pack in a fresh temporary folder, removed at the end.
struct DamagedPack {
    fs::path dir;
    std::set<std::string> deleted, truncated;

    DamagedPack(const std::string& name, uint32_t seed, double share) {
        dir = fs::temp_directory_path() / ("ferndrift_" + name + "_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (share <= 0) return;  // no pack at all
        std::mt19937 gen(seed);
        auto unit = [&] { return gen() / 4294967296.0; };
        for (const auto& entry : fs::directory_iterator(kPack)) {
            const std::string file = entry.path().filename().string();
            if (file.empty() || file[0] == '.') continue;
            const fs::path to = dir / file;
            const double roll = unit();
            if (roll < share / 2) {
                deleted.insert(file);
                continue;
            }
            fs::copy_file(entry.path(), to);
            if (roll < share) {
                // Cut to a few bytes: too short for any file's header to survive.
                truncated.insert(file);
                fs::resize_file(to, static_cast<uintmax_t>(unit() * 24));
            }
        }
    }
    ~DamagedPack() { fs::remove_all(dir); }
    bool damaged(const std::string& file) const {
        return deleted.count(file) != 0 || truncated.count(file) != 0;
    }
};

// A skeleton's files share their base name ("Mowgli.json", "Mowgli.atlas", "Mowgli.png"): the
// check reads them as one, so a damaged one may be named through another of the group.
std::string group(const std::string& file) {
    return file.substr(0, file.rfind('.'));
}

// Whether a report about `file` is owed to the damage: the file or one of its group is damaged,
// or it is no file of the pack at all (a name read from a cut-short atlas, such as "Mow").
bool owedToDamage(const DamagedPack& pack, const std::string& file) {
    if (!fs::exists(kPack / file)) return true;
    for (const auto& set : {pack.deleted, pack.truncated})
        for (const std::string& f : set)
            if (group(f) == group(file)) return true;
    return false;
}

TEST(ReliabilityFaults, CheckAssetsNamesEveryDamagedFile) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    for (uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        DamagedPack pack("check", seed, 0.3);
        int checked = 0;
        std::map<std::string, std::string> reported;
        for (const auto& p : commands::checkAssets(pack.dir.string(), checked))
            reported[p.file] = p.reason;
        std::set<std::string> groupsReported;
        for (const auto& [file, reason] : reported) groupsReported.insert(group(file));
        for (const std::string& f : pack.deleted) {
            EXPECT_TRUE(reported.count(f) == 0 || reported[f] == "missing") << f;
        }
        for (const auto& set : {pack.deleted, pack.truncated}) {
            for (const std::string& f : set) {
                EXPECT_TRUE(reported.count(f) || groupsReported.count(group(f))) << f;
            }
        }
        // Nothing sound is reported.
        for (const auto& [file, reason] : reported)
            EXPECT_TRUE(owedToDamage(pack, file)) << file << ": " << reason;
    }
}

struct Road {
    const char* start;  // "" = the title screen
    const char* handOff;
};

const Road kRoads[] = {
    {"MowgliWithFather", "LevelScreen"}, {"MowgliMeetWolfFamily", "LevelScreen"},
    {"MowgliHelpsBhalu", "TempleView"},  {"TempleView", "LevelScreen"},
    {"MowgliMeetKaa", "LevelScreen"},    {"MowgliTrapToKillSherkhan", "AllAnimalsHappy"},
    {"AllAnimalsHappy", "LevelScreen"},
};

void playEveryScene(const DamagedPack& pack) {
    const std::string assets = "--assets " + pack.dir.string() + " ";
    auto checkReports = [&](const headless::Playback& run) {
        std::map<std::string, int> seen;
        for (const char* kind : {"asset.missing", "asset.bad"}) {
            for (const headless::Event& e : run.all(kind)) {
                const std::string file = e.quoted(0);
                EXPECT_EQ(++seen[file], 1) << "reported twice: " << file;
                // With no pack at all, every file is missing.
                if (!pack.deleted.empty() || !pack.truncated.empty()) {
                    EXPECT_TRUE(owedToDamage(pack, file)) << kind << " " << file;
                }
            }
        }
    };
    const headless::Playback title = headless::run(assets + "--until 12");
    EXPECT_EQ(title.status, 0);
    EXPECT_FALSE(std::isnan(title.enter("MainScreen")));
    checkReports(title);
    for (const Road& road : kRoads) {
        SCOPED_TRACE(road.start);
        const headless::Playback run =
            headless::run(assets + "--start " + road.start + " --until-scene " + road.handOff);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.first("scene.replace", std::string(road.handOff) + " 1"));
        checkReports(run);
        // Every voice track is played on the way, so each deleted one is reported.
        for (const std::string& track : app::assetsFor(road.start)->music) {
            if (pack.deleted.count(track) || (pack.deleted.empty() && pack.truncated.empty())) {
                EXPECT_TRUE(run.first("asset.missing", "\"" + track + "\"")) << track;
            }
        }
    }
}

TEST(ReliabilityFaultsSlow, NoPackStillPlaysEveryScene) {
    DamagedPack pack("none", 0, 0);
    playEveryScene(pack);
}

TEST(ReliabilityFaultsSlow, DamagedPackStillPlaysEveryScene) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    DamagedPack pack("play", 7, 0.3);
    ASSERT_FALSE(pack.deleted.empty());
    ASSERT_FALSE(pack.truncated.empty());
    playEveryScene(pack);
}

}  // namespace
