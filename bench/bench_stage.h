#pragma once
// A director wired to the real asset pack (build/assets) and the headless services, standard
// profile, no drawing: what the per-episode benchmarks set their screens up on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/Globals.h"
#include "engine/Director.h"
#include "platform/headless/HeadlessAudio.h"
#include "player/PlayerSetup.h"

namespace bench {

struct Stage {
    engine::Director director;
    player::PlayerServices services{std::filesystem::path(FERNDRIFT_BINARY_DIR) / "assets"};
    platform::HeadlessAudio audio;
    Stage() {
        player::Options options;
        player::preparePlayer(director, services, options);
        director.audio().setBackend(&audio);
        director.setDesignResolutionExactFit(1024, 768);
        app::resetGlobals();
        app::isIphone5 = true;
        app::i5Width = 130;
    }
};

// Sets `screen` up again in every iteration on one stage (warm: the pictures, skeletons and
// fonts are cached after the first).
inline void setUpScreen(benchmark::State& state, const std::string& screen) {
    Stage stage;
    for (auto _ : state) {
        auto made = stage.director.registry().create(screen);
        benchmark::DoNotOptimize(made.get());
    }
}

// Plays `scene` from its set-up for `frames` frames of 1/60 s in every iteration (the set-up is
// not timed) and reports the seconds per frame.
inline void playSceneFrames(benchmark::State& state, const std::string& scene, int frames) {
    constexpr double kStep = 1.0 / 60;
    Stage stage;
    int64_t stepped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.director.runWithScene(stage.director.registry().create(scene));
        state.ResumeTiming();
        for (int f = 1; f < frames; ++f) stage.director.stepFrame(kStep, f * kStep);
        stepped += frames - 1;
    }
    state.counters["seconds_per_frame"] = benchmark::Counter(
        static_cast<double>(stepped), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::OneK::kIs1000);
}

}  // namespace bench
