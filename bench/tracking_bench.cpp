// Drawing only what changed, over one continue-mode loop of the story at 60 frames a second,
// 1024 x 768, offscreen (llvmpipe): every frame is drawn twice in one context, by a renderer that
// redraws it whole and by one that tracks damage, each timed to glFinish (the order alternates
// from frame to frame). Reported for both: the pixels filled per frame in screens (mean, worst)
// and the draw time (mean, worst over frames that upload no picture); the heaviest frame by
// pixels covered; and every 30th frame both are read back and compared byte for byte. Each
// scene's means and worst (fill, then time; full, then tracked) go to standard error.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlGlContext.h"
#include "story_run.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr double kScreen = static_cast<double>(kW) * kH;

struct Figures {
    double fillSum = 0, fillWorst = 0, msSum = 0, msWorst = 0;
    long frames = 0, timed = 0;
    void add(double fill, double ms, bool uploaded) {
        fillSum += fill;
        fillWorst = std::max(fillWorst, fill);
        ++frames;
        if (uploaded) return;
        msSum += ms;
        msWorst = std::max(msWorst, ms);
        ++timed;
    }
};

// Hands the director's batch to both renderers.
class BothRenderers : public engine::Renderer {
  public:
    BothRenderers(platform::GlRenderer& whole, platform::GlRenderer& tracked)
        : whole_(whole), tracked_(tracked) {}
    void drawFrame(const engine::RenderQueue& queue, float fade) override {
        const uint64_t uploads = whole_.textures().uploads() + tracked_.textures().uploads();
        double wholeMs = 0, trackedMs = 0;
        if (frame_ % 2 == 0) {
            wholeMs = timed(whole_, queue, fade);
            trackedMs = timed(tracked_, queue, fade);
        } else {
            trackedMs = timed(tracked_, queue, fade);
            wholeMs = timed(whole_, queue, fade);
        }
        const bool uploaded =
            whole_.textures().uploads() + tracked_.textures().uploads() != uploads;
        const double wholeFill = whole_.lastFrame().filled / kScreen;
        whole.add(wholeFill, wholeMs, uploaded);
        tracked.add(tracked_.lastFrame().filled / kScreen, trackedMs, uploaded);
        if (!tracked_.lastFrame().changed) ++unchanged;
        perScene[scene].first.add(wholeFill, wholeMs, uploaded);
        perScene[scene].second.add(tracked_.lastFrame().filled / kScreen, trackedMs, uploaded);
        const double trackedFill = tracked_.lastFrame().filled / kScreen;
        trackedFills.push_back(trackedFill);
        if (fade == 0 && trackedFill > worstUnfaded) {
            worstUnfaded = trackedFill;
            worstUnfadedAt = at;
        }
        if (wholeFill > heaviestFill) {
            heaviestFill = wholeFill;
            heaviestTrackedFill = tracked_.lastFrame().filled / kScreen;
            heaviestAt = at;
        }
        ++frame_;
    }
    Figures whole, tracked;
    long unchanged = 0;
    double heaviestFill = 0, heaviestTrackedFill = 0;
    std::string at;     // scene and time of the frame being drawn
    std::string scene;  // the scene of the frame being drawn
    std::string heaviestAt;
    std::vector<double> trackedFills;  // every frame's
    double worstUnfaded = 0;           // the worst tracked fill of a frame without a fade
    std::string worstUnfadedAt;
    std::map<std::string, std::pair<Figures, Figures>> perScene;  // whole, tracked

  private:
    static double timed(platform::GlRenderer& r, const engine::RenderQueue& queue, float fade) {
        const auto t0 = std::chrono::steady_clock::now();
        r.drawFrame(queue, fade);
        glFinish();
        const auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    platform::GlRenderer& whole_;
    platform::GlRenderer& tracked_;
    long frame_ = 0;
};

void BM_StoryLoopTracking(benchmark::State& state) {
    if (!std::filesystem::exists(bench::assetPack())) {
        return state.SkipWithError("no asset pack (run ./test.sh or ./play.sh first)");
    }
    platform::SdlGlContext::Options o;
    o.offscreen = true;
    o.width = kW;
    o.height = kH;
    o.vsync = false;
    std::string error;
    auto context = platform::SdlGlContext::create(o, error);
    if (!context) return state.SkipWithError(error.c_str());
    auto whole = platform::GlRenderer::create(kW, kH, error);
    auto tracked = platform::GlRenderer::create(kW, kH, error);
    if (!whole || !tracked) return state.SkipWithError(error.c_str());
    whole->setCountFill(true);
    tracked->setCountFill(true);
    tracked->setTracking(true);
    // FERNDRIFT_BENCH_SECONDS shortens the loop (for a quick look).
    const char* cap = std::getenv("FERNDRIFT_BENCH_SECONDS");
    const double limit = cap ? std::atof(cap) : 3600;
    long mismatches = 0, compared = 0;
    BothRenderers both(*whole, *tracked);
    for (auto _ : state) {
        // FERNDRIFT_BENCH_START starts the loop at another scene.
        const char* start = std::getenv("FERNDRIFT_BENCH_START");
        bench::StoryRun run(start ? start : "MowgliWithFather");
        run.director().setRenderer(&both);
        bool lastSceneSeen = false;
        engine::Image a, b;
        for (long frame = 1; !run.director().hasEnded() && run.seconds() < limit; ++frame) {
            run.step();
            const std::string scene = run.sceneName();
            if (scene == "AllAnimalsHappy") lastSceneSeen = true;
            if (lastSceneSeen && scene == "MowgliWithFather") break;  // the loop is closed
            if (start && std::string(start) != "MowgliWithFather" && scene == "MowgliWithFather") {
                lastSceneSeen = true;
            }
            char at[96];
            std::snprintf(at, sizeof at, "%s at %.2f s", scene.c_str(), run.seconds());
            both.at = at;
            both.scene = scene;
            run.director().drawFrame();
            if (std::getenv("FERNDRIFT_BENCH_TRACE") && frame % 30 == 0) {
                long area = 0;
                for (const auto& r : tracked->lastDamage()) area += r.area();
                std::fprintf(stderr, "%s: damage %.2f, filled %.2f of %.2f\n", at, area / kScreen,
                             tracked->lastFrame().filled / kScreen,
                             whole->lastFrame().filled / kScreen);
            }
            if (frame % 30 == 0) {
                ++compared;
                if (!whole->readPixels(a) || !tracked->readPixels(b) || a.rgba != b.rgba) {
                    ++mismatches;
                    std::fprintf(stderr, "tracking: frame differs: %s\n", at);
                }
            }
        }
        run.director().setRenderer(nullptr);
    }
    auto put = [&](const char* prefix, const Figures& f) {
        const std::string p = prefix;
        state.counters[p + "_fill_mean"] = f.fillSum / std::max(1L, f.frames);
        state.counters[p + "_fill_worst"] = f.fillWorst;
        state.counters[p + "_ms_mean"] = f.msSum / std::max(1L, f.timed);
        state.counters[p + "_ms_worst"] = f.msWorst;
    };
    put("full", both.whole);
    put("tracked", both.tracked);
    state.counters["fill_ratio"] = both.tracked.fillSum / std::max(1.0, both.whole.fillSum);
    state.counters["frames"] = static_cast<double>(both.whole.frames);
    state.counters["unchanged_pct"] =
        100.0 * static_cast<double>(both.unchanged) / std::max(1L, both.whole.frames);
    std::sort(both.trackedFills.begin(), both.trackedFills.end());
    if (!both.trackedFills.empty()) {
        state.counters["tracked_fill_p99"] = both.trackedFills[both.trackedFills.size() * 99 / 100];
    }
    state.counters["tracked_fill_worst_unfaded"] = both.worstUnfaded;
    std::fprintf(stderr, "tracking: worst frame without a fade: %s\n", both.worstUnfadedAt.c_str());
    state.counters["heaviest_full_fill"] = both.heaviestFill;
    state.counters["heaviest_tracked_fill"] = both.heaviestTrackedFill;
    state.counters["compared"] = static_cast<double>(compared);
    state.counters["mismatches"] = static_cast<double>(mismatches);
    state.SetLabel("heaviest: " + both.heaviestAt);
    std::fprintf(stderr,
                 "%-26s %7s  fill: full (mean worst) tracked (mean worst)  ms: full "
                 "(mean worst) tracked (mean worst)\n",
                 "scene", "frames");
    for (const auto& [name, f] : both.perScene) {
        std::fprintf(stderr, "%-26s %7ld %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f\n",
                     name.c_str(), f.first.frames, f.first.fillSum / f.first.frames,
                     f.first.fillWorst, f.second.fillSum / f.second.frames, f.second.fillWorst,
                     f.first.msSum / std::max(1L, f.first.timed), f.first.msWorst,
                     f.second.msSum / std::max(1L, f.second.timed), f.second.msWorst);
    }
}
BENCHMARK(BM_StoryLoopTracking)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace
