// Episodes 4 and 5: the set-up of each of their three scenes, and each scene's frame step from its
// set-up to its hand-off with the real asset pack (build/assets), skeletons posed every frame, no
// drawing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/Globals.h"
#include "bench/bench_stage.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessAudio.h"
#include "player/PlayerSetup.h"

namespace {

constexpr double kStep = 1.0 / 60;

struct SceneRow {
    const char* scene;
    double handOff;
};
const SceneRow kScenes[] = {
    {"MowgliMeetKaa", 140.6},
    {"MowgliTrapToKillSherkhan", 138.5},
    {"AllAnimalsHappy", 24.2},
};

using bench::Stage;

void BM_Episode45SetUp(benchmark::State& state) {
    const SceneRow& row = kScenes[state.range(0)];
    state.SetLabel(row.scene);
    Stage stage;
    for (auto _ : state) {
        auto scene = stage.director.registry().create(row.scene);
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(BM_Episode45SetUp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every frame before the hand-off (the next screen's set-up is not measured).
void BM_Episode45FrameStep(benchmark::State& state) {
    const SceneRow& row = kScenes[state.range(0)];
    state.SetLabel(row.scene);
    const int frames = static_cast<int>(std::floor(row.handOff * 60)) - 1;
    Stage stage;
    int64_t stepped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.director.runWithScene(stage.director.registry().create(row.scene));
        state.ResumeTiming();
        for (int f = 1; f <= frames; ++f) stage.director.stepFrame(kStep, f * kStep);
        stepped += frames;
    }
    state.counters["seconds_per_frame"] = benchmark::Counter(
        static_cast<double>(stepped), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_Episode45FrameStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
