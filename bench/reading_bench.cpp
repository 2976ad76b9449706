// The reading controls' seek in each story scene, warm (the scene has been set up and played,
// its pictures and tracks are cached): a seek rebuilds the scene and replays it silently from
// its set-up, so the seek to the last frame before the hand-off is the scene's worst case.
// Reports that seek's time (the benchmark's time), the scene's length, and for comparison the
// seek to the middle of the scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_stage.h"
#include "engine/Scene.h"
#include "platform/sdl/TimeStretch.h"
#include "story/ReadingControls.h"

namespace {

constexpr double kStep = 1.0 / 60;

// A stage with the reading controls and `scene` set up and played to its hand-off once.
struct SeekStage {
    bench::Stage stage;
    story::ReadingControls controls{stage.director};
    long frames = 0;  // the scene's frames before it begins to leave
    double now = 0;

    explicit SeekStage(const std::string& scene) {
        engine::Director& d = stage.director;
        d.runWithScene(d.registry().create(scene));
        const engine::Scene* first = d.getRunningScene();
        while (d.getRunningScene() == first && !first->isLeaving() && frames < 3600 * 60) {
            step();
            ++frames;
        }
        // Back into the scene, so the timeline runs it again.
        d.runWithScene(d.registry().create(scene));
    }
    void step() {
        now += kStep;
        controls.step(kStep, now);
    }
    void seek(long frame) {
        controls.seekTo(static_cast<double>(frame) / 60);
        step();
    }
};

void BM_SeekWorst(benchmark::State& state, const char* scene) {
    SeekStage s(scene);
    const long last = s.frames - 1;
    s.seek(last);  // warm: the tracks' lengths read once
    for (auto _ : state) s.seek(last);
    if (s.controls.timeline().frame() != last) state.SkipWithError("the seek did not arrive");
    state.counters["scene_s"] = static_cast<double>(s.frames) / 60;
}

void BM_SeekMiddle(benchmark::State& state, const char* scene) {
    SeekStage s(scene);
    const long middle = s.frames / 2;
    s.seek(middle);
    for (auto _ : state) s.seek(middle);
    state.counters["scene_s"] = static_cast<double>(s.frames) / 60;
}

#define SEEK_BENCH(scene)                                                                         \
    BENCHMARK_CAPTURE(BM_SeekWorst, scene, #scene)->Unit(benchmark::kMillisecond)->Iterations(5); \
    BENCHMARK_CAPTURE(BM_SeekMiddle, scene, #scene)->Unit(benchmark::kMillisecond)->Iterations(5)

SEEK_BENCH(MowgliWithFather);
SEEK_BENCH(MowgliMeetWolfFamily);
SEEK_BENCH(MowgliHelpsBhalu);
SEEK_BENCH(TempleView);
SEEK_BENCH(MowgliMeetKaa);
SEEK_BENCH(MowgliTrapToKillSherkhan);
SEEK_BENCH(AllAnimalsHappy);

// The voice's tempo copy: a minute of a stereo 44.1 kHz track at 0.75 and 1.25 (what choosing a
// speed costs per minute of a screen's voice tracks).
void BM_TempoCopyMinute(benchmark::State& state) {
    const double speed = static_cast<double>(state.range(0)) / 100;
    const size_t frames = 60 * 44100;
    std::vector<int16_t> track(frames * 2);
    uint32_t noise = 1;
    for (size_t f = 0; f < frames; ++f) {
        noise = noise * 1664525u + 1013904223u;
        const double voice =
            6000 * std::sin(2 * M_PI * (140 + 40 * std::sin(f / 9000.0)) * f / 44100);
        track[f * 2] = track[f * 2 + 1] = static_cast<int16_t>(voice + (noise >> 24) - 128);
    }
    for (auto _ : state) {
        auto copy = platform::stretchTempo(track.data(), frames, 2, 44100, speed);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_TempoCopyMinute)->Arg(75)->Arg(125)->Unit(benchmark::kMillisecond);

}  // namespace
