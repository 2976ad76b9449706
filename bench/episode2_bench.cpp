// Episode 2, the longest scene: its set-up, and its frame step over the whole 282 s timeline with
// the real asset pack (build/assets), skeletons posed every frame, no drawing. Reports the peak
// node count of the scene's tree as a counter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/Globals.h"
#include "bench/bench_stage.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessAudio.h"
#include "player/PlayerSetup.h"

namespace {

constexpr const char* kScene = "MowgliMeetWolfFamily";
constexpr double kStep = 1.0 / 60;
constexpr int kFramesToHandOff = 16926;  // 282.1 s

using bench::Stage;

size_t countNodes(const engine::Node* n) {
    size_t count = 1;
    for (const auto& child : n->getChildren()) count += countNodes(child.get());
    return count;
}

void BM_Episode2SetUp(benchmark::State& state) {
    bench::setUpScreen(state, kScene);
}
BENCHMARK(BM_Episode2SetUp)->Unit(benchmark::kMillisecond);

// The first set-up of a run: every picture, skeleton and font read from the asset folder.
void BM_Episode2ColdSetUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto stage = std::make_unique<Stage>();
        state.ResumeTiming();
        auto scene = stage->director.registry().create(kScene);
        benchmark::DoNotOptimize(scene.get());
        state.PauseTiming();
        scene.reset();
        stage.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Episode2ColdSetUp)->Unit(benchmark::kMillisecond);

void BM_Episode2FrameStep(benchmark::State& state) {
    Stage stage;
    size_t peak = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.director.runWithScene(stage.director.registry().create(kScene));
        state.ResumeTiming();
        for (int f = 1; f < kFramesToHandOff; ++f) {
            stage.director.stepFrame(kStep, f * kStep);
            if (f % 30 == 0) {
                state.PauseTiming();
                peak = std::max(peak, countNodes(stage.director.getRunningScene()));
                state.ResumeTiming();
            }
        }
        frames += kFramesToHandOff - 1;
    }
    state.counters["peak_nodes"] = static_cast<double>(peak);
    state.counters["seconds_per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_Episode2FrameStep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
