// The whole story, headless, no drawing, continue mode, with the real asset pack: simulated
// seconds per wall second over the seven scenes; every scene's frame step (mean, 99th percentile
// and worst frame, heap allocations per frame); every screen's set-up from a warm cache; and the
// memory left after one and after two loops of the story.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/Scene.h"
#include "engine/SceneRegistry.h"
#include "player/Screens.h"
#include "skeleton/SharedCache.h"
#include "skeleton/SkeletonNode.h"
#include "story/HandOff.h"
#include "story_run.h"

namespace {

// The story scenes in the order continue mode plays them.
const std::vector<std::string> kStory = story::storyScenes();

bool havePack(benchmark::State& state) {
    if (std::filesystem::exists(bench::assetPack())) return true;
    state.SkipWithError("no asset pack (run ./bench.sh, which makes it)");
    return false;
}

// Plays from episode 1 until it is entered again: the seven scenes once.
double playStoryOnce(bench::StoryRun& run) {
    const double start = run.seconds();
    for (size_t s = 0; s < kStory.size() && !run.director().hasEnded(); ++s) run.stepToNextScene();
    return run.seconds() - start;
}

void BM_WholeStory(benchmark::State& state) {
    if (!havePack(state)) return;
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<bench::StoryRun>(kStory[0]);
        state.ResumeTiming();
        simulated += playStoryOnce(*run);
        state.PauseTiming();
        if (run->sceneName() != kStory[0]) state.SkipWithError("the story did not loop back");
        run.reset();
        state.ResumeTiming();
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["sim_per_wall"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeStory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// One scene from its set-up to its hand-off, each frame timed and its allocations counted.
void BM_SceneFrames(benchmark::State& state, const char* scene) {
    if (!havePack(state)) return;
    std::vector<double> micros;
    std::vector<double> allocs;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<bench::StoryRun>(scene);
        state.ResumeTiming();
        const engine::Scene* mine = run->scene();
        while (!run->director().hasEnded() && run->scene() == mine && run->seconds() < 3600) {
            const uint64_t a0 = bench::allocations();
            const auto t0 = std::chrono::steady_clock::now();
            run->step();
            const auto t1 = std::chrono::steady_clock::now();
            allocs.push_back(static_cast<double>(bench::allocations() - a0));
            micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    double sum = 0, allocSum = 0;
    size_t allocFree = 0;
    for (double m : micros) sum += m;
    for (double a : allocs) {
        allocSum += a;
        if (a == 0) ++allocFree;
    }
    const double n = static_cast<double>(std::max<size_t>(1, micros.size()));
    state.counters["frames"] = n / static_cast<double>(state.iterations());
    state.counters["mean_us"] = sum / n;
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = percentile(micros, 1.0);
    state.counters["allocs_median"] = percentile(allocs, 0.5);
    state.counters["allocs_mean"] = allocSum / n;
    state.counters["alloc_free_pct"] = 100.0 * static_cast<double>(allocFree) / n;
}

// A screen's set-up, warm: its pictures, skeletons and fonts were read by the first one.
void BM_SceneSetUp(benchmark::State& state, const char* screen) {
    if (!havePack(state)) return;
    bench::StoryRun run(screen);
    uint64_t allocs = 0;
    for (auto _ : state) {
        const uint64_t a0 = bench::allocations();
        auto made = run.director().registry().create(screen);
        allocs += bench::allocations() - a0;
        benchmark::DoNotOptimize(made.get());
        state.PauseTiming();
        made.reset();
        state.ResumeTiming();
    }
    state.counters["allocs"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

struct Snapshot {
    double residentMB = 0;
    double liveBlocks = 0;
    double nodes = 0, skeletonNodes = 0, textures = 0, skeletonData = 0;
    double actions = 0, updates = 0, calls = 0;
};

size_t skeletonNodes(const engine::Node* n) {
    size_t count = dynamic_cast<const skel::SkeletonNode*>(n) != nullptr ? 1 : 0;
    for (const auto& child : n->getChildren()) count += skeletonNodes(child.get());
    return count;
}

Snapshot snapshot(bench::StoryRun& run) {
    Snapshot s;
    engine::Director& d = run.director();
    s.residentMB = static_cast<double>(bench::residentBytes()) / (1024.0 * 1024.0);
    s.liveBlocks = static_cast<double>(bench::liveBlocks());
    s.nodes = static_cast<double>(bench::treeNodes(run.scene()));
    s.skeletonNodes = static_cast<double>(run.scene() ? skeletonNodes(run.scene()) : 0);
    s.textures = static_cast<double>(d.assets().textureCount());
    s.skeletonData = static_cast<double>(skel::sharedCache().size());
    const engine::Director::PendingWork work = d.pendingWork();
    s.actions = static_cast<double>(work.actions);
    s.updates = static_cast<double>(work.updates);
    s.calls = static_cast<double>(work.calls);
    return s;
}

// Two loops of the story in continue mode; the state at episode 1's entry after each. Every
// count of the second should equal the first's (a difference is something kept from a scene).
void BM_StoryMemory(benchmark::State& state) {
    if (!havePack(state)) return;
    Snapshot one, two;
    for (auto _ : state) {
        bench::StoryRun run(kStory[0]);
        playStoryOnce(run);
        one = snapshot(run);
        playStoryOnce(run);
        two = snapshot(run);
    }
    auto put = [&state](const char* name, double a, double b) {
        state.counters[std::string(name) + "_1"] = a;
        state.counters[std::string(name) + "_2"] = b;
    };
    put("rss_MB", one.residentMB, two.residentMB);
    put("heap_blocks", one.liveBlocks, two.liveBlocks);
    put("nodes", one.nodes, two.nodes);
    put("skel_nodes", one.skeletonNodes, two.skeletonNodes);
    put("textures", one.textures, two.textures);
    put("skel_data", one.skeletonData, two.skeletonData);
    put("actions", one.actions, two.actions);
    put("timers", one.updates + one.calls, two.updates + two.calls);
}
BENCHMARK(BM_StoryMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// One benchmark per scene and per screen, named after it.
const bool registered = [] {
    for (const std::string& scene : kStory) {
        benchmark::RegisterBenchmark(("BM_SceneFrames/" + scene).c_str(), BM_SceneFrames,
                                     scene.c_str())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    engine::SceneRegistry registry;
    player::registerScreens(registry);
    static std::vector<std::string> screens = registry.names();
    for (const std::string& screen : screens) {
        benchmark::RegisterBenchmark((std::string("BM_SceneSetUp/") + screen).c_str(),
                                     BM_SceneSetUp, screen.c_str())
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
