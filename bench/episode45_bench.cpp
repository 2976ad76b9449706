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

struct SceneRow {
    const char* scene;
    double handOff;
};
const SceneRow kScenes[] = {
    {"MowgliMeetKaa", 140.6},
    {"MowgliTrapToKillSherkhan", 138.5},
    {"AllAnimalsHappy", 24.2},
};

void BM_Episode45SetUp(benchmark::State& state) {
    const SceneRow& row = kScenes[state.range(0)];
    state.SetLabel(row.scene);
    bench::setUpScreen(state, row.scene);
}
BENCHMARK(BM_Episode45SetUp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every frame before the hand-off (the next screen's set-up is not measured).
void BM_Episode45FrameStep(benchmark::State& state) {
    const SceneRow& row = kScenes[state.range(0)];
    state.SetLabel(row.scene);
    bench::playSceneFrames(state, row.scene, static_cast<int>(std::floor(row.handOff * 60)));
}
BENCHMARK(BM_Episode45FrameStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
