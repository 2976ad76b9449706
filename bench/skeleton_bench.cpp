// Skeleton runtime speed: loading a character cold (parse) and warm (cache hit), and posing and
// building triangles for 30 characters of 40 bones and 30 attachments a frame. The character is
// generated here, the size of the story's largest.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "engine/Render.h"
#include "platform/files/FolderFileSource.h"
#include "skeleton/SkeletonCache.h"
#include "skeleton/SkeletonInstance.h"

namespace {

// Times a skeleton cache and the instances made from it, on a character written as JSON and atlas
// text and served from memory. Fixture holds those texts and one blank page texture, and the
// caches it makes borrow both, so it must outlive them. The cold benchmark builds a new cache in
// each iteration, while the warm ones fill a single cache before the timed loop. The pose
// benchmark advances thirty instances of one shared skeleton and collects their triangles in one
// queue. The last benchmark replaces the generated files with a folder on disk.
class BenchFiles : public engine::FileSource {
  public:
    std::map<std::string, std::string> files;
    // Each call copies the stored text into a new byte vector. An unknown name gives nullopt,
    // which keeps a missing file distinct from an empty one.
    std::optional<std::vector<uint8_t>> read(const std::string& name) override {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    bool exists(const std::string& name) override { return files.count(name) != 0; }
};

// Other code leans on these sizes: the IK chains name bones up to b14, and the walk deforms the
// first two meshes, so kBones must stay above 14 and kMeshes at 2 or more.
constexpr int kBones = 40, kRegions = 20, kMeshes = 10, kMeshVertices = 12;

// 40 bones in limbs of four off a backbone, 20 regions and 10 two-bone weighted meshes, two IK
// chains, and a walk keying every bone with bezier curves plus mesh deforms.
std::string makeCharacterJson() {
    using nlohmann::json;
    json root;
    root["skeleton"] = {{"hash", "bench"}, {"width", 200}, {"height", 400}};
    json bones = json::array();
    bones.push_back({{"name", "b0"}});
    for (int i = 1; i < kBones; ++i) {
        // b1 to b7 chain into the backbone. From b8 on, each multiple of four starts a limb on
        // bone (i / 4) % 8 and the next three follow it: b8 hangs off b2, b9 off b8, and b32 wraps
        // round to b0. The parent's number is always below i, so parents are listed before their
        // children.
        int parent = i < 8 ? i - 1 : (i % 4 == 0 ? (i / 4) % 8 : i - 1);
        bones.push_back({{"name", "b" + std::to_string(i)},
                         {"parent", "b" + std::to_string(parent)},
                         {"length", 30},
                         {"x", 25},
                         {"rotation", (i * 37) % 360 - 180}});
    }
    root["bones"] = bones;
    json slots = json::array(), skin = json::object();
    for (int i = 0; i < kRegions + kMeshes; ++i) {
        std::string name = "s" + std::to_string(i);
        // 7 shares no factor with 40, so the 30 slots land on 30 different bones; slot 6 gives 42
        // % 40 = bone 2.
        int bone = (i * 7) % kBones;
        slots.push_back(
            {{"name", name}, {"bone", "b" + std::to_string(bone)}, {"attachment", name}});
        if (i < kRegions) {
            skin[name][name] = {{"path", "r" + std::to_string(i % 8)},
                                {"x", 10},
                                {"rotation", 15},
                                {"width", 40},
                                {"height", 30}};
            continue;
        }
        json uvs = json::array(), vertices = json::array(), triangles = json::array();
        for (int v = 0; v < kMeshVertices; ++v) {
            float a = v * 6.2831853f / kMeshVertices;
            uvs.push_back(0.5 + 0.5 * std::cos(a));
            uvs.push_back(0.5 + 0.5 * std::sin(a));
            // A weighted vertex is its bone count, then bone index, x, y and weight for each bone,
            // so 9 numbers here. The two weights of 0.5 add up to 1.
            vertices.push_back(2);
            for (int k = 0; k < 2; ++k) {
                vertices.push_back((bone + k) % kBones);
                vertices.push_back(20 * std::cos(a));
                vertices.push_back(20 * std::sin(a));
                vertices.push_back(0.5);
            }
        }
        // A fan round vertex 0: 12 vertices give v = 1 to 10, so 10 triangles a mesh.
        for (int v = 1; v + 1 < kMeshVertices; ++v)
            triangles.insert(triangles.end(), {0, v, v + 1});
        skin[name][name] = {{"type", "mesh"},
                            {"path", "r" + std::to_string(i % 8)},
                            {"uvs", uvs},
                            {"vertices", vertices},
                            {"triangles", triangles},
                            {"hull", kMeshVertices}};
    }
    root["slots"] = slots;
    root["skins"] = {{"default", skin}};
    // Each chain is a parent and its direct child (b10 hangs off b9, b14 off b13), and the targets
    // are backbone bones outside the chain they pull.
    root["ik"] = json::array({
        {{"name", "leftLeg"}, {"order", 0}, {"bones", {"b9", "b10"}}, {"target", "b3"}},
        {{"name", "rightLeg"}, {"order", 1}, {"bones", {"b13", "b14"}}, {"target", "b5"}},
    });
    json walk;
    for (int i = 0; i < kBones; ++i) {
        json keys = json::array();
        // Five keys cover one second. Even keys hold i - 15 and odd ones i + 15, so b2 swings -13,
        // 17, -13, 17, -13 and ends where it began, which lets the walk loop without a jump.
        for (int k = 0; k <= 4; ++k)
            keys.push_back({{"time", k * 0.25},
                            {"angle", (k % 2 ? 15 : -15) + i},
                            {"curve", 0.25},
                            {"c2", 0},
                            {"c3", 0.75},
                            {"c4", 1}});
        walk["bones"]["b" + std::to_string(i)]["rotate"] = keys;
        if (i % 4 == 0)
            walk["bones"]["b" + std::to_string(i)]["translate"] =
                json::array({{{"time", 0}, {"x", 0}, {"y", 0}},
                             {{"time", 0.5}, {"x", 3}, {"y", 5}},
                             {{"time", 1}, {"x", 0}, {"y", 0}}});
    }
    for (int i = kRegions; i < kRegions + 2; ++i) {
        std::string name = "s" + std::to_string(i);
        json offsets = json::array();
        // A weighted mesh takes one x, y offset per vertex and bone: 12 vertices * 2 bones * 2 =
        // 48 numbers. The keys at 0 and 1 carry no offsets, so the mesh returns to its plain shape
        // at both ends of the loop.
        for (int n = 0; n < kMeshVertices * 4; ++n) offsets.push_back(n % 3);
        walk["deform"]["default"][name][name] =
            json::array({{{"time", 0}}, {{"time", 0.5}, {"vertices", offsets}}, {{"time", 1}}});
    }
    // Names the attachment the slot already shows, so the timeline is there to run but the picture
    // stays the same.
    walk["slots"]["s0"]["attachment"] = json::array({{{"time", 0.5}, {"name", "s0"}}});
    root["animations"]["Walk"] = walk;
    return root.dump();
}

// Region names r0 to r7 must match the "path" values in the character JSON. They sit 120 px apart,
// the last spanning x 840 to 940 on the 1024 px page, and the odd ones are stored rotated.
std::string makeAtlas() {
    std::string text =
        "\nbench.png\nsize: 1024,1024\nformat: RGBA8888\nfilter: Linear,Linear\n"
        "repeat: none\n";
    for (int i = 0; i < 8; ++i)
        text += "r" + std::to_string(i) + "\n  rotate: " + (i % 2 ? "true" : "false") +
                "\n  xy: " + std::to_string(i * 120) +
                ", 2\n  size: 100, 100\n  orig: 100, 100\n"
                "  offset: 0, 0\n  index: -1\n";
    return text;
}

struct Fixture {
    BenchFiles files;
    std::shared_ptr<engine::Texture> page = std::make_shared<engine::Texture>();
    Fixture() {
        files.files["Bench.json"] = makeCharacterJson();
        files.files["Bench.atlas"] = makeAtlas();
        page->name = "bench.png";
        // Matches the size line in the atlas text. The texture has no pixels, as nothing here
        // draws it.
        page->width = page->height = 1024;
    }
    // The services keep a pointer to files and the lambda keeps this, so the fixture must not move
    // while a cache is in use. Whatever page name is asked for, the same texture comes back.
    skel::SkeletonCache makeCache() {
        return skel::SkeletonCache(skel::LoadServices{
            &files, [this](const std::string&) { return page; }, nullptr, nullptr});
    }
};

void BM_SkeletonLoadCold(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        // Made inside the loop so that no lookup finds an earlier load. Its destruction at the end
        // of the iteration is timed too.
        skel::SkeletonCache cache = f.makeCache();
        auto data = cache.data("Bench.json", "Bench.atlas", 1.0f);
        if (!data) state.SkipWithError("fixture did not load");
        benchmark::DoNotOptimize(data);
    }
    state.counters["json_bytes"] = double(f.files.files["Bench.json"].size());
}
BENCHMARK(BM_SkeletonLoadCold)->Unit(benchmark::kMillisecond);

void BM_SkeletonLoadWarm(benchmark::State& state) {
    Fixture f;
    skel::SkeletonCache cache = f.makeCache();
    // Loads the pair before timing starts, so the loop, which passes the same arguments, measures
    // only the lookup.
    cache.data("Bench.json", "Bench.atlas", 1.0f);
    for (auto _ : state) benchmark::DoNotOptimize(cache.data("Bench.json", "Bench.atlas", 1.0f));
}
BENCHMARK(BM_SkeletonLoadWarm)->Unit(benchmark::kMicrosecond);

// What a node made from an already loaded pair costs: the cache hit plus its own pose.
void BM_SkeletonInstanceFromWarmCache(benchmark::State& state) {
    Fixture f;
    skel::SkeletonCache cache = f.makeCache();
    cache.data("Bench.json", "Bench.atlas", 1.0f);
    for (auto _ : state) {
        skel::SkeletonInstance instance(cache.data("Bench.json", "Bench.atlas", 1.0f));
        benchmark::DoNotOptimize(instance.pose().bones.data());
    }
}
BENCHMARK(BM_SkeletonInstanceFromWarmCache)->Unit(benchmark::kMicrosecond);

void BM_SkeletonPoseAndTriangles30(benchmark::State& state) {
    Fixture f;
    skel::SkeletonCache cache = f.makeCache();
    auto data = cache.data("Bench.json", "Bench.atlas", 1.0f);
    if (!data) return state.SkipWithError("fixture did not load");
    std::vector<std::unique_ptr<skel::SkeletonInstance>> characters;
    for (int i = 0; i < 30; ++i) {
        characters.push_back(std::make_unique<skel::SkeletonInstance>(data));
        characters.back()->setAnimation("Walk", true);
        // Starts the characters at different points of the one-second walk, from 0 to 29 * 0.033 =
        // 0.957 s, so they don't all pose between the same keys.
        characters.back()->update(i * 0.033);
    }
    engine::RenderQueue queue;
    size_t triangles = 0;
    for (auto _ : state) {
        // Without this the triangles of earlier frames would pile up in the queue.
        queue.clear();
        for (size_t i = 0; i < characters.size(); ++i) {
            characters[i]->update(1.0 / 60);
            engine::Affine at{0.5f, 0, 0, 0.5f, float(i * 30), 100};
            characters[i]->buildTriangles(at, {}, [&queue](const skel::SlotTriangles& t) {
                // The queue takes a raw texture pointer; the fixture's page keeps it alive, being
                // declared before the queue and so destroyed after it.
                queue.addTriangles(t.page->texture.get(), t.blend, t.page->premultiplied,
                                   t.vertices, t.vertexCount, t.indices, t.indexCount);
            });
        }
        // Overwritten each frame, so the counter shows the last frame's count, not a sum.
        triangles = queue.indices().size() / 3;
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_SkeletonPoseAndTriangles30)->Unit(benchmark::kMicrosecond);

// The largest skeleton of a built asset pack, when FERNDRIFT_ASSETS names its folder, read as
// the player reads it.
void BM_SkeletonLoadColdPackLargest(benchmark::State& state) {
    const char* dir = std::getenv("FERNDRIFT_ASSETS");
    std::string largest;
    uintmax_t size = 0;
    // With an error code, a folder that can't be opened gives an empty walk instead of an
    // exception, and the benchmark ends in the skip below.
    std::error_code ec;
    if (dir)
        for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
            std::filesystem::path atlas = e.path();
            atlas.replace_extension(".atlas");
            // Only a JSON with an atlas of the same stem counts. The comparison is strict, so on
            // equal sizes the first one met stays.
            if (e.path().extension() == ".json" && std::filesystem::exists(atlas) &&
                e.file_size() > size)
                size = e.file_size(), largest = e.path().stem().string();
        }
    // Also covers an unset variable: dir is then null and must not reach the file source below.
    if (largest.empty()) return state.SkipWithError("set FERNDRIFT_ASSETS to an asset pack folder");
    platform::FolderFileSource files{dir};
    // Stands in for every atlas page, so picture decoding is not part of the measured time.
    auto page = std::make_shared<engine::Texture>();
    page->width = page->height = 1024;
    for (auto _ : state) {
        // Files are read inside the loop too: a cold load reads and parses.
        skel::SkeletonCache cache(
            skel::LoadServices{&files, [&](const std::string&) { return page; }, nullptr, nullptr});
        auto data = cache.data(largest + ".json", largest + ".atlas", 1.0f);
        if (!data) state.SkipWithError("the pack's largest skeleton did not load");
        benchmark::DoNotOptimize(data);
    }
    state.SetLabel(largest + ".json");
    // The size of the JSON alone, though the timed load reads the atlas as well.
    state.counters["json_bytes"] = double(size);
}
BENCHMARK(BM_SkeletonLoadColdPackLargest)->Unit(benchmark::kMillisecond);

}  // namespace
