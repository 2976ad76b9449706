// The title screen, the episode select screen and episode 1: the set-up of each screen (warm: the
// pictures, skeletons and fonts are cached after the first iteration), and episode 1's frame step
// over its whole 127.7 s timeline with the real asset pack (build/assets), no drawing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Globals.h"
#include "bench/bench_stage.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessAudio.h"
#include "player/PlayerSetup.h"

namespace {

constexpr int kFramesToHandOff = 7662;  // 127.7 s

void BM_SetUp(benchmark::State& state, const char* screen) {
    bench::setUpScreen(state, screen);
}
BENCHMARK_CAPTURE(BM_SetUp, MainScreen, "MainScreen")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetUp, LevelScreen, "LevelScreen")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetUp, MowgliWithFather, "MowgliWithFather")->Unit(benchmark::kMillisecond);

void BM_Episode1FrameStep(benchmark::State& state) {
    bench::playSceneFrames(state, "MowgliWithFather", kFramesToHandOff);
}
BENCHMARK(BM_Episode1FrameStep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
