// The generated asset pack: complete and loadable, deterministic, never written in part; voice
// tracks whose lines start where the narration says; skeletons with the table's names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/AssetLists.h"
#include "app/Narration.h"
#include "commands/CheckAssets.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "skeleton/SkeletonCache.h"
#include "skeleton/SkeletonInstance.h"
#include "tests/support/files_support.h"
#include "tests/support/mp3_support.h"
#include "tests/support/skeleton_support.h"
#include "tools/assets/CastSizes.h"

namespace {

namespace fs = std::filesystem;

const std::string kGeneratorFile = std::string(FERNDRIFT_BINARY_DIR) + "/ferndrift-assets";
// At the lowest priority: its burst of speech and encoder processes must not starve the tests
// running beside it (some wait on a window server within a deadline).
const std::string kGenerator = "nice -n 19 " + kGeneratorFile;

std::vector<uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

int run(const std::string& command) {
    int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Held while the test pack is made, so that test processes running side by side share it.
class FileLock {
  public:
    explicit FileLock(const std::string& path) : fd_(open(path.c_str(), O_CREAT | O_RDWR, 0644)) {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~FileLock() {
        if (fd_ >= 0) close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

// One pack for all the tests of a build, made again when the generator is newer.
const fs::path& testPack() {
    static const fs::path pack = [] {
        fs::path dir = fs::path(FERNDRIFT_BINARY_DIR) / "test-pack";
        FileLock lock(dir.string() + ".lock");
        fs::path stamp = dir / ".stamp";
        if (!fs::exists(stamp) ||
            fs::last_write_time(stamp) < fs::last_write_time(kGeneratorFile)) {
            EXPECT_EQ(run(kGenerator + " " + dir.string()), 0);
        }
        return dir;
    }();
    return pack;
}

TEST(AssetsPack, EveryFileOfTheTableLoads) {
    int checked = 0;
    auto problems = commands::checkAssets(testPack().string(), checked);
    EXPECT_EQ(checked, int(app::allAssetFiles().size()));
    for (const auto& p : problems) ADD_FAILURE() << p.file << ": " << p.reason;
}

// Each kind of damage to a pack is found, and named against the file it concerns.
TEST(AssetsPack, CheckFindsMissingAndBrokenFiles) {
    struct Damage {
        const char* file;
        const char* content;   // null: the file is removed
        const char* reported;  // the file the check names
    };
    const Damage cases[] = {
        {"TapSound.mp3", nullptr, "TapSound.mp3"},  {"MS_Bg.png", "not a picture", "MS_Bg.png"},
        {"BgSound.wav", "RIFF", "BgSound.wav"},     {"Episode1.mp3", "ID3", "Episode1.mp3"},
        {"ERASBD.TTF", "not a font", "ERASBD.TTF"}, {"Mowgli.json", "{\"bones\": [", "Mowgli.json"},
        {"Sun.atlas", nullptr, "Sun.atlas"},        {"Cloud.png", "not a page", "Cloud.png"},
    };
    fs::path dir = fs::path(FERNDRIFT_BINARY_DIR) / "test-pack-broken";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(dir);
        fs::copy(testPack(), dir);
        if (c.content)
            std::ofstream(dir / c.file, std::ios::trunc) << c.content;
        else
            fs::remove(dir / c.file);
        int checked = 0;
        std::map<std::string, std::string> found;
        for (const auto& p : commands::checkAssets(dir.string(), checked)) found[p.file] = p.reason;
        EXPECT_EQ(found.size(), 1u);
        ASSERT_TRUE(found.count(c.reported));
        if (!c.content) {
            EXPECT_EQ(found[c.reported], "missing");
        }
    }
    fs::remove_all(dir);
}

TEST(AssetsPack, SameSourcesGiveTheSameBytes) {
    fs::path again = fs::path(FERNDRIFT_BINARY_DIR) / "test-pack-again";
    ASSERT_EQ(run(kGenerator + " " + again.string()), 0);
    size_t compared = 0;
    for (const auto& e : fs::directory_iterator(testPack())) {
        if (!e.is_regular_file()) continue;
        const auto name = e.path().filename();
        EXPECT_TRUE(readFile(e.path()) == readFile(again / name)) << name;
        ++compared;
    }
    EXPECT_GT(compared, app::allAssetFiles().size());
    fs::remove_all(again);
}

TEST(AssetsPack, AFailedRunLeavesThePreviousPackAlone) {
    fs::path dir = fs::path(FERNDRIFT_BINARY_DIR) / "test-pack-failing";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "previous.txt") << "the pack before";
    // Without espeak-ng and lame on PATH the sounds cannot be made.
    EXPECT_NE(run("env PATH=/nonexistent " + kGeneratorFile + " " + dir.string()), 0);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"previous.txt"});
    EXPECT_FALSE(fs::exists(dir.string() + ".new"));
    EXPECT_FALSE(fs::exists(dir.string() + ".work"));
    fs::remove_all(dir);
}

TEST(AssetsPack, NarrationFontPitchIsSeventyTwo) {
    platform::FreeTypeFontLoader loader;
    std::string error;
    auto face = loader.load(readFile(testPack() / "ANTQUAB.TTF"), 55, error);
    ASSERT_TRUE(face) << error;
    // Line height 67 plus the label's line spacing of 5: the letter effect scrolls by 72.
    EXPECT_FLOAT_EQ(face->lineHeight(), 67.0f);
    EXPECT_TRUE(face->hasGlyph(0x2019));
    EXPECT_TRUE(face->hasGlyph(0x2026));
}

TEST(AssetsPack, SetPanelsCoverTheSqueezedScreen) {
    platform::PngDecoder png;
    // At layer x scale 0.8, and 0.7 with the pictures at 1.3, a panel must be 1300 wide.
    for (const char* name : {"MS_Bg.png", "MWF_Bg.png", "MWF_Bg_Tree.png", "MWF_NightImage.png",
                             "MWF_Road.png", "MWF_Grass.png", "TV_Floor.png", "MMW_Mountain.png"}) {
        int w = 0, h = 0;
        std::string error;
        ASSERT_TRUE(png.probe(readFile(testPack() / name), w, h, error)) << name << error;
        EXPECT_GE(w, 1300) << name;
    }
    for (const char* name : {"MS_Bg.png", "MWF_Bg.png", "MWF_Bg_Tree.png", "MWF_NightImage.png"}) {
        int w = 0, h = 0;
        std::string error;
        png.probe(readFile(testPack() / name), w, h, error);
        EXPECT_EQ(h, 768) << name;
    }
}

// The skeleton files against the table: names, blink twins, hidden slots, tap sizes.
class SkeletonFile : public ::testing::TestWithParam<std::string> {};

double lastKeyTime(const nlohmann::json& anim) {
    double t = 0;
    for (const char* group : {"bones", "slots"}) {
        if (!anim.contains(group)) continue;
        for (const auto& [name, timelines] : anim[group].items())
            for (const auto& [kind, keys] : timelines.items())
                for (const auto& k : keys) t = std::max(t, k.value("time", 0.0));
    }
    return t;
}

TEST_P(SkeletonFile, HasTheTablesAnimationsAndSlots) {
    const app::SkeletonEntry* entry = app::findSkeleton(GetParam());
    ASSERT_NE(entry, nullptr);
    auto bytes = readFile(testPack() / entry->data);
    auto doc = nlohmann::json::parse(bytes.begin(), bytes.end());
    std::set<std::string> slots;
    for (const auto& s : doc["slots"]) slots.insert(s["name"].get<std::string>());
    for (const auto& hidden : entry->hiddenSlots) EXPECT_TRUE(slots.count(hidden)) << hidden;
    for (const auto& a : entry->animations) {
        ASSERT_TRUE(doc["animations"].contains(a.name)) << a.name;
        const auto& anim = doc["animations"][a.name];
        EXPECT_NEAR(lastKeyTime(anim), a.seconds, 1e-3) << a.name;
        // A hidden slot stays hidden: no animation keys an attachment on it.
        for (const auto& hidden : entry->hiddenSlots)
            EXPECT_FALSE(anim.contains("slots") && anim["slots"].contains(hidden))
                << a.name << " keys " << hidden;
    }
}

// An animation and its blink twin start and end in the same pose, so the eye-blink cycle never
// jumps when it switches between them.
TEST_P(SkeletonFile, BlinkTwinsLoopInOnePose) {
    const app::SkeletonEntry* entry = app::findSkeleton(GetParam());
    ASSERT_NE(entry, nullptr);
    auto bytes = readFile(testPack() / entry->data);
    auto doc = nlohmann::json::parse(bytes.begin(), bytes.end());
    for (const auto& a : entry->animations) {
        const auto& n = a.name;
        if (n.size() < 4 || (n.substr(n.size() - 3) != "_EB" && n.substr(n.size() - 3) != "_Eb"))
            continue;
        const auto& anim = doc["animations"][n];
        ASSERT_TRUE(anim.contains("bones")) << n;
        for (const auto& [bone, timelines] : anim["bones"].items()) {
            for (const auto& [kind, keys] : timelines.items()) {
                nlohmann::json first = keys.front(), last = keys.back();
                first.erase("time");
                last.erase("time");
                EXPECT_EQ(first, last) << n << " " << bone << " " << kind;
            }
        }
        // The eyes close somewhere in the middle.
        bool closes = false;
        if (anim.contains("slots"))
            for (const auto& [slot, timelines] : anim["slots"].items())
                for (const auto& k : timelines.value("attachment", nlohmann::json::array()))
                    if (k["name"].is_string() &&
                        k["name"].get<std::string>().find("closed") != std::string::npos)
                        closes = true;
        EXPECT_TRUE(closes) << n;
    }
}

std::vector<std::string> skeletonFiles() {
    std::vector<std::string> out;
    for (const auto& s : app::skeletonTable()) out.push_back(s.data);
    return out;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param.substr(0, info.param.size() - 5);
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(All, SkeletonFile, ::testing::ValuesIn(skeletonFiles()), testName);

TEST(AssetsPack, TapTargetsAreFingerSized) {
    for (const char* data : {"Sun.json", "Cloud.json", "Moon.json"}) {
        auto bytes = readFile(testPack() / data);
        auto doc = nlohmann::json::parse(bytes.begin(), bytes.end());
        EXPECT_GE(doc["skeleton"]["width"].get<double>(), 100) << data;
        EXPECT_GE(doc["skeleton"]["height"].get<double>(), 100) << data;
    }
}

// Speech in a decoded track: loudness in 10 ms windows.
struct Envelope {
    int rate = 0;
    std::vector<float> rms;  // one per window
    bool speech(double from, double to) const {
        for (double t = std::max(0.0, from); t < to; t += 0.01) {
            size_t i = size_t(t * 100);
            if (i < rms.size() && rms[i] > 0.005f) return true;
        }
        return false;
    }
};

Envelope envelope(const std::vector<float>& samples, int rate) {
    Envelope e;
    e.rate = rate;
    // Window i covers [i / 100 s, (i + 1) / 100 s), whatever the rate.
    for (size_t i = 0;; ++i) {
        const size_t from = i * size_t(rate) / 100, to = (i + 1) * size_t(rate) / 100;
        if (to > samples.size()) break;
        double sum = 0;
        for (size_t k = from; k < to; ++k) sum += samples[k] * samples[k];
        e.rms.push_back(float(std::sqrt(sum / double(to - from))));
    }
    return e;
}

// Every line of every voice track: its speech starts within 0.1 s of its offset from the track's
// start, measured on the decoded MP3 (silence just before, speech within 0.1 s).
TEST(AssetsPack, VoiceLinesStartAtTheirOffsets) {
    if (!tests::mp3DecoderAvailable()) GTEST_SKIP() << "built without an MP3 decoder";
    int lines = 0;
    for (const auto& scene : app::narrationScenes()) {
        const app::SceneNarration* n = app::narrationFor(scene);
        for (const auto& track : n->tracks) {
            std::vector<float> samples;
            int rate = 0;
            std::string error;
            ASSERT_TRUE(tests::decodeMp3(readFile(testPack() / track.file), samples, rate, error))
                << track.file << ": " << error;
            const Envelope e = envelope(samples, rate);
            double lastStart = -1;
            for (const auto& l : n->lines) {
                if (l.track != track.file) continue;
                const double o = l.start - track.start;
                SCOPED_TRACE(scene + " line " + std::to_string(l.number) + " in " + track.file);
                if (o >= 0.25) {
                    EXPECT_FALSE(e.speech(o - 0.25, o - 0.1)) << "speech before " << o;
                }
                EXPECT_TRUE(e.speech(o - 0.1, o + 0.1)) << "no speech at " << o;
                lastStart = std::max(lastStart, o);
                ++lines;
            }
            // The track ends soon after its last line's speech.
            const double length = double(samples.size()) / rate;
            EXPECT_TRUE(e.speech(length - 1.5, length)) << track.file << " runs on silent";
            EXPECT_GT(length, lastStart);
        }
    }
    if (lines == 0) GTEST_SKIP() << "no narration yet";
}

// --- the cast's sizes, from the generated skeletons posed through the skeleton runtime ---

struct Posed {
    skel::Bounds all;
    std::map<std::string, skel::Bounds> slots;
    float height() const { return all.maxY - all.minY; }
};

Posed posed(const std::string& base, const std::string& animation, float time) {
    testsupport::FolderFiles files(testPack());
    skel::SkeletonCache cache(skel::LoadServices{
        &files,
        [](const std::string& name) {
            auto t = std::make_shared<engine::Texture>();
            t->name = name;
            return t;
        },
        [](const std::string& f) { ADD_FAILURE() << "missing " << f; },
        [](const std::string& f, const std::string& why) { ADD_FAILURE() << f << ": " << why; }});
    Posed out;
    auto data = cache.data(base + ".json", base + ".atlas", 1.0f);
    if (!data) return out;
    skel::SkeletonInstance skeleton(data);
    EXPECT_TRUE(skeleton.setAnimation(animation, true)) << base << " " << animation;
    skeleton.update(time);
    out.all = skeleton.bounds();
    std::vector<float> world(4096);
    for (size_t i = 0; i < data->slots.size(); ++i) {
        const size_t n = skeleton.worldVertices(int(i), world.data());
        skel::Bounds b;
        for (size_t v = 0; v < n; ++v) b.add(world[2 * v], world[2 * v + 1]);
        if (!b.empty) out.slots[data->slots[i].name] = b;
    }
    return out;
}

// Every row of the generator's table of on-screen heights holds for the pack it made.
TEST(CastSizes, HeightsOnScreenAreTheTables) {
    for (const auto& row : gen::kCastHeights) {
        SCOPED_TRACE(std::string(row.scene) + " " + row.skeleton + " " + row.animation);
        const float onScreen = posed(row.skeleton, row.animation, row.time).height() * row.scale;
        EXPECT_NEAR(onScreen, row.height, row.height * 0.08);
    }
}

// The size relations the story tells, at the places and scales the scenes use.
TEST(CastSizes, TheStorysSizeRelations) {
    const Posed boy = posed("Mowgli", "Idle", 0.3f);
    // The title stands the boy (scale 0.5, feet at 61) behind the panther (scale 1, at 104):
    // his head must rise over its back.
    const Posed panther = posed("Bhageera", "Idle", 0.3f);
    ASSERT_TRUE(panther.slots.count("body"));
    const float boyTop = 61 + boy.all.maxY * 0.5f, boyChin = boyTop - 0.12f * boy.height();
    EXPECT_GT(boyChin, 104 + panther.slots.at("body").maxY);
    // The bear sitting is well over the boy standing, at equal scales; standing, near twice.
    EXPECT_GE(posed("Bhaloo", "Sit_Idle", 0.3f).height(), 1.3f * boy.height());
    EXPECT_GE(posed("Bhaloo", "Walk", 0.3f).height(), 1.7f * boy.height());
    // A sitting monkey (0.3) is more than half the boy (0.4) on screen, and the boy it carries
    // is drawn large enough to know him.
    EXPECT_GE(posed("Monkey", "Sitting_Idle", 0.3f).height() * 0.3f, 0.55f * boy.height() * 0.4f);
    const Posed carrying = posed("Monkey", "Pass_Mogli", 0.2f);
    ASSERT_TRUE(carrying.slots.count("mogli"));
    const auto& held = carrying.slots.at("mogli");
    EXPECT_GE((held.maxY - held.minY) * 0.3f, 0.3f * boy.height() * 0.4f);
    // The small boy in the first episode is smaller than the older one, the father taller.
    const float child = posed("Mowgli_Child", "Idle", 0.3f).height() * 0.4f;
    EXPECT_LT(child, boy.height() * 0.4f);
    EXPECT_GT(posed("Mowgli_Father", "Idle", 0.3f).height() * 0.5f, 1.6f * child);
}

}  // namespace
