// Episode 3: the set-up of both scenes, and the frame step of MowgliHelpsBhalu (the scene with
// the most nodes: seven panels of jungle, sixteen skeletons) over its whole 151 s timeline, with
// the asset pack in build/assets, skeletons posed every frame, no drawing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/Globals.h"
#include "bench/bench_stage.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessAudio.h"
#include "player/PlayerSetup.h"

namespace {

constexpr int kFramesToHandOff = 9060;  // 151 s

void BM_Episode3SetUp(benchmark::State& state, const char* scene) {
    bench::setUpScreen(state, scene);
}
BENCHMARK_CAPTURE(BM_Episode3SetUp, MowgliHelpsBhalu, "MowgliHelpsBhalu")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Episode3SetUp, TempleView, "TempleView")->Unit(benchmark::kMillisecond);

void BM_Episode3FrameStep(benchmark::State& state) {
    bench::playSceneFrames(state, "MowgliHelpsBhalu", kFramesToHandOff);
}
BENCHMARK(BM_Episode3FrameStep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
