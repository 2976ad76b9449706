// Drawing only what changed, over one continue-mode loop of the story at 60 frames a second,
// 1024 x 768, offscreen (llvmpipe): every frame is drawn twice in one context, by a renderer that
// redraws it whole and by one that tracks damage, each timed to glFinish (the order alternates
// from frame to frame). Reported for both: the pixels filled per frame in screens (mean, worst)
// and the draw time (mean, worst over frames that upload no picture); the heaviest frame by
// pixels covered; and every 30th frame both are read back and compared byte for byte. Each
// scene's means and worst (fill, then time; full, then tracked) go to standard error.
//
// FERNDRIFT_BENCH_ITEMS (times of the loop in seconds, separated by commas) draws only the second
// before each of those moments and prints, for the frame at each, where its pixels go, item by
// item (see printItems). FERNDRIFT_BENCH_CPU times the draws by the thread's CPU clock.
// FERNDRIFT_BENCH_FRAMES prints a line for every frame: its time for each renderer, split into
// the calls (until drawFrame returns) and the wait in glFinish, its fill and draw calls, the
// bottom pieces the tracked one copied from its cache, and whether it uploaded a picture.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "offscreen_gl.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlGlContext.h"
#include "story_run.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr double kScreen = static_cast<double>(kW) * kH;
// The target for the worst frame's fill, in screens.
constexpr double kWorstFillTarget = 2.5;
// The worst draw's target (8 llvmpipe threads, a quiet machine): frames over it are counted, as
// one slow frame on a shared machine sets the worst.
constexpr double kWorstMsTarget = 6.0;
// The fewest pixels of the loop's frames are found at every second pixel in each direction.
constexpr int kLeastStep = 2;

// What an item's triangles cover on the frame (pixels): all of it, the part over transparent
// texels, the part over texels inside the picture's outline boxes (all of it for a mesh or a
// picture without an outline) and the transparent part of that. Estimated by sampling the texels
// whose centres fall inside each triangle, weighted by the triangle's area on the frame.
struct Cover {
    double all = 0, clear = 0, kept = 0, keptClear = 0;
};

// Calls f(x, y, l0, l1, l2) for each point of the grid of multiples of `step` inside `bounds`
// whose centre (x + 0.5, y + 0.5) lies in the triangle of corners (px[k], py[k]), with its
// barycentric weights; nothing for a triangle with no area.
template <class F>
void forCentresInside(const double px[3], const double py[3], const platform::PixelRect& bounds,
                      int step, F&& f) {
    const double det = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
    if (std::fabs(det) < 1e-9) return;
    const int x0 =
        std::max(bounds.x0, static_cast<int>(std::floor(std::min({px[0], px[1], px[2]}))));
    const int x1 =
        std::min(bounds.x1, static_cast<int>(std::ceil(std::max({px[0], px[1], px[2]}))));
    const int y0 =
        std::max(bounds.y0, static_cast<int>(std::floor(std::min({py[0], py[1], py[2]}))));
    const int y1 =
        std::min(bounds.y1, static_cast<int>(std::ceil(std::max({py[0], py[1], py[2]}))));
    const auto up = [step](int c) { return (c + step - 1) / step * step; };
    for (int y = up(y0); y < y1; y += step) {
        for (int x = up(x0); x < x1; x += step) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double l1 =
                ((cx - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (cy - py[0])) / det;
            const double l2 =
                ((px[1] - px[0]) * (cy - py[0]) - (cx - px[0]) * (py[1] - py[0])) / det;
            if (l1 >= 0 && l2 >= 0 && l1 + l2 <= 1) f(x, y, 1 - l1 - l2, l1, l2);
        }
    }
}

Cover coverOf(const engine::RenderQueue& queue, const engine::RenderItem& item,
              const platform::PixelRect& area) {
    Cover c;
    const auto& verts = queue.vertices();
    const auto& indices = queue.indices();
    const engine::Texture* tex = item.texture;
    const engine::Image* img = tex && tex->decoded ? &tex->image : nullptr;
    const bool pma = tex && (item.premultipliedTexture || tex->premultiplied);
    const bool shaped = item.quad && tex && tex->shape.known;
    for (uint32_t i = item.firstIndex; i + 3 <= item.firstIndex + item.indexCount; i += 3) {
        const engine::Vertex* v[3] = {&verts[indices[i]], &verts[indices[i + 1]],
                                      &verts[indices[i + 2]]};
        const auto at = [&](int k) {
            return platform::FramePoint{v[k]->x * kW / 1024.0, v[k]->y * kH / 768.0};
        };
        const double a = platform::areaInside(at(0), at(1), at(2), area);
        if (!(a > 0)) continue;
        c.all += a;
        if (img == nullptr) {
            c.kept += a;
            continue;
        }
        const double w = img->width, h = img->height;
        const double x[3] = {v[0]->u * w, v[1]->u * w, v[2]->u * w};
        const double y[3] = {v[0]->v * h, v[1]->v * h, v[2]->v * h};
        long n = 0, clear = 0, kept = 0, keptClear = 0;
        auto sample = [&](int tx, int ty) {
            tx = std::clamp(tx, 0, img->width - 1);
            ty = std::clamp(ty, 0, img->height - 1);
            const uint8_t* p = &img->rgba[(static_cast<size_t>(ty) * img->width + tx) * 4];
            const bool isClear = p[3] == 0 && (!pma || (p[0] | p[1] | p[2]) == 0);
            bool in = !shaped;
            for (const engine::TexelBox& b :
                 shaped ? tex->shape.boxes : std::vector<engine::TexelBox>{}) {
                in = in || (tx >= b.x0 && tx < b.x1 && ty >= b.y0 && ty < b.y1);
            }
            ++n;
            clear += isClear;
            kept += in;
            keptClear += in && isClear;
        };
        forCentresInside(x, y, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 1,
                         [&](int tx, int ty, double, double, double) { sample(tx, ty); });
        if (n == 0) {
            sample(static_cast<int>((x[0] + x[1] + x[2]) / 3),
                   static_cast<int>((y[0] + y[1] + y[2]) / 3));
        }
        c.clear += a * clear / n;
        c.kept += a * kept / n;
        c.keptClear += a * keptClear / n;
    }
    return c;
}

// Calls f(x, y, shows, replaces) for each frame pixel (of those whose coordinates are multiples
// of `step`) whose centre the item's triangles cover inside its clip: whether its sample there can
// change the pixel (a texel a bilinear sample reads that is not transparent, at a vertex alpha
// above 0) and whether it replaces what is below (the normal blend at full alpha over texels that
// all have alpha 255).
template <class F>
void forItemPixels(const engine::RenderQueue& queue, const platform::FrameTracker& tracker,
                   const engine::RenderItem& item, int step, F&& f) {
    const auto& verts = queue.vertices();
    const auto& indices = queue.indices();
    const engine::Texture* tex = item.texture;
    // A picture that could not be decoded draws nothing.
    if (tex && !tex->decoded) return;
    const engine::Image* img = tex ? &tex->image : nullptr;
    const bool pma = tex && (item.premultipliedTexture || tex->premultiplied);
    const platform::PixelRect clip = tracker.clipPixels(item.clip);
    for (uint32_t i = item.firstIndex; i + 3 <= item.firstIndex + item.indexCount; i += 3) {
        const engine::Vertex* v[3] = {&verts[indices[i]], &verts[indices[i + 1]],
                                      &verts[indices[i + 2]]};
        if (std::max({v[0]->a, v[1]->a, v[2]->a}) == 0) continue;
        const bool fullAlpha = v[0]->a == 255 && v[1]->a == 255 && v[2]->a == 255 &&
                               item.blend == engine::BlendMode::Normal;
        const double x[3] = {v[0]->x * kW / 1024.0, v[1]->x * kW / 1024.0, v[2]->x * kW / 1024.0};
        const double y[3] = {v[0]->y * kH / 768.0, v[1]->y * kH / 768.0, v[2]->y * kH / 768.0};
        forCentresInside(x, y, clip, step, [&](int px, int py, double l0, double l1, double l2) {
            bool shows = true, replaces = fullAlpha;
            if (img != nullptr) {
                const double s = (l0 * v[0]->u + l1 * v[1]->u + l2 * v[2]->u) * img->width - 0.5;
                const double t = (l0 * v[0]->v + l1 * v[1]->v + l2 * v[2]->v) * img->height - 0.5;
                const int sx = static_cast<int>(std::floor(s)),
                          sy = static_cast<int>(std::floor(t));
                const double fx = s - sx, fy = t - sy;
                shows = false;
                for (int k = 0; k < 4; ++k) {
                    const int dx = k & 1, dy = k >> 1;
                    if ((dx ? fx : 1 - fx) <= 1e-6 || (dy ? fy : 1 - fy) <= 1e-6) continue;
                    const int tx = std::clamp(sx + dx, 0, img->width - 1);
                    const int ty = std::clamp(sy + dy, 0, img->height - 1);
                    const uint8_t* q = &img->rgba[(static_cast<size_t>(ty) * img->width + tx) * 4];
                    shows = shows || q[3] != 0 || (pma && (q[0] | q[1] | q[2]) != 0);
                    replaces = replaces && q[3] == 255;
                }
            }
            f(px, py, shows, replaces);
        });
    }
}

// The fewest pixels any drawing of the frame could fill over `area` (disjoint rectangles) and
// still make its bytes: at each pixel a clear, or nothing below the last piece that replaces
// what is below it there, then each piece that can change it, and a fade. Also what each item
// must fill (`needed`, pixels over the area). Pixels are sampled at their centres, every
// `step`th in each direction (each standing for step x step pixels).
double fillFloor(const engine::RenderQueue& queue, const platform::FrameTracker& tracker,
                 const std::vector<platform::PixelRect>& area, float fade, int step,
                 std::vector<double>& needed) {
    const auto& items = queue.items();
    std::vector<uint8_t> inArea(static_cast<size_t>(kW) * kH, 0);
    for (const platform::PixelRect& r : area) {
        for (int py = r.y0; py < r.y1; ++py) {
            for (int px = r.x0; px < r.x1; ++px) inArea[static_cast<size_t>(py) * kW + px] = 1;
        }
    }
    // As the renderer rounds it: at 255 the frame is black, a clear alone.
    const int fadeAlpha = platform::GlRenderer::fadeAlpha(fade);
    // The last item that replaces what is below, pixel by pixel (-1: none, so a clear).
    std::vector<int32_t> base(static_cast<size_t>(kW) * kH, -1);
    for (size_t n = 0; n < items.size() && fadeAlpha < 255; ++n) {
        forItemPixels(queue, tracker, items[n], step, [&](int px, int py, bool, bool replaces) {
            if (replaces) base[static_cast<size_t>(py) * kW + px] = static_cast<int32_t>(n);
        });
    }
    needed.assign(items.size(), 0);
    const double weight = static_cast<double>(step) * step;
    double total = 0;
    for (size_t n = 0; n < items.size() && fadeAlpha < 255; ++n) {
        forItemPixels(queue, tracker, items[n], step, [&](int px, int py, bool shows, bool) {
            const size_t k = static_cast<size_t>(py) * kW + px;
            if (inArea[k] && shows && static_cast<int32_t>(n) >= base[k]) needed[n] += weight;
        });
        total += needed[n];
    }
    const int faded = fadeAlpha > 0 && fadeAlpha < 255 ? 1 : 0;
    for (int py = 0; py < kH; py += step) {
        for (int px = 0; px < kW; px += step) {
            const size_t k = static_cast<size_t>(py) * kW + px;
            if (inArea[k]) total += weight * ((base[k] < 0 || fadeAlpha == 255 ? 1 : 0) + faded);
        }
    }
    return total;
}

// Where the pixels of the frame just drawn go, item by item, in screens: what the item covers
// (in the full redraw), how much of that lies over transparent texels, what its outline keeps
// (and how much of that is still transparent), its outline's boxes on the frame, and what the
// tracked draw filled for it (clears, copies and the fade are the rest of the tracked total).
void printItems(const char* at, const engine::RenderQueue& queue, const platform::GlRenderer& whole,
                const platform::GlRenderer& tracked, float fade) {
    const platform::FrameTracker& tracker = tracked.tracker();
    const auto& items = queue.items();
    std::vector<long> pieceOf(items.size(), -1);
    for (size_t k = 0; k < tracker.pieces().size(); ++k) {
        pieceOf[tracker.pieces()[k].item] = static_cast<long>(k);
    }
    const std::vector<double>& fill = tracked.itemFill();
    long damage = 0;
    for (const auto& r : tracked.lastDamage()) damage += r.area();
    std::fprintf(stderr,
                 "items at %s: full %.3f, tracked %.3f, damage %.3f (%zu rects), %zu items, "
                 "draw calls: full %d, tracked %d\n",
                 at, whole.lastFrame().filled / kScreen, tracked.lastFrame().filled / kScreen,
                 damage / kScreen, tracked.lastDamage().size(), items.size(),
                 whole.lastFrame().drawCalls, tracked.lastFrame().drawCalls);
    std::fprintf(stderr, "  %4s %-34s %5s %4s %3s %6s %6s %6s %6s %6s %6s %4s %6s %s\n", "item",
                 "picture", "tris", "blnd", "a", "cover", "clear", "kept", "kclear", "boxes",
                 "filled", "nbox", "solid", "state");
    Cover sum;
    double boxSum = 0, filledSum = 0;
    for (size_t n = 0; n < items.size(); ++n) {
        const engine::RenderItem& item = items[n];
        const Cover c = coverOf(queue, item, tracker.clipPixels(item.clip));
        int alpha = 0;
        for (uint32_t k = 0; k < item.vertexCount; ++k) {
            alpha = std::max<int>(alpha, queue.vertices()[item.firstVertex + k].a);
        }
        double boxes = 0, solid = 0;
        uint32_t nbox = 0;
        const char* state = "not drawn";
        if (pieceOf[n] >= 0) {
            const auto& p = tracker.pieces()[static_cast<size_t>(pieceOf[n])];
            for (uint32_t k = 0; k < p.coverCount; ++k) boxes += tracker.covers(p)[k].area();
            nbox = p.coverCount;
            for (uint32_t k = 0; k < p.solidCount; ++k) solid += tracker.solids(p)[k].area();
            state = tracker.unchanged(static_cast<size_t>(pieceOf[n])) ? "same" : "changed";
        }
        const double f = n < fill.size() ? fill[n] : 0;
        sum.all += c.all;
        sum.clear += c.clear;
        sum.kept += c.kept;
        sum.keptClear += c.keptClear;
        boxSum += boxes;
        filledSum += f;
        if (c.all < 0.002 * kScreen && f < 0.002 * kScreen) continue;
        std::fprintf(
            stderr,
            "  %4zu %-34.34s %5u %4d %3d %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f %4u %6.3f %s\n", n,
            item.texture ? item.texture->name.c_str() : "(fill)", item.indexCount / 3,
            static_cast<int>(item.blend), alpha, c.all / kScreen, c.clear / kScreen,
            c.kept / kScreen, c.keptClear / kScreen, boxes / kScreen, f / kScreen, nbox,
            solid / kScreen, state);
    }
    std::fprintf(stderr, "  %-51s %6.3f %6.3f %6.3f %6.3f %6.3f %6.3f\n", "all items",
                 sum.all / kScreen, sum.clear / kScreen, sum.kept / kScreen,
                 sum.keptClear / kScreen, boxSum / kScreen, filledSum / kScreen);
    std::vector<double> needed;
    const double least = fillFloor(queue, tracker, tracked.lastDamage(), fade, 1, needed);
    std::fprintf(stderr, "  the fewest pixels that make the frame: %.3f screens over the damage\n",
                 least / kScreen);
    for (size_t n = 0; n < items.size(); ++n) {
        const double f = n < fill.size() ? fill[n] : 0;
        if (f - needed[n] > 0.004 * kScreen) {
            std::fprintf(stderr, "    %4zu %-34.34s needed %6.3f filled %6.3f\n", n,
                         items[n].texture ? items[n].texture->name.c_str() : "(fill)",
                         needed[n] / kScreen, f / kScreen);
        }
    }
}

// One renderer's fill of every frame and draw time of every timed frame (frames that upload a
// picture are not timed), with the frames over each target.
struct Figures {
    double fillSum = 0, fillWorst = 0, msSum = 0, msWorst = 0;
    long overFill = 0, overMs = 0;
    std::vector<double> fills, ms;
    long frames() const { return static_cast<long>(fills.size()); }
    long timed() const { return static_cast<long>(ms.size()); }
    void add(double fill, double frameMs, bool uploaded) {
        fillSum += fill;
        fillWorst = std::max(fillWorst, fill);
        if (fill > kWorstFillTarget) ++overFill;
        fills.push_back(fill);
        if (uploaded) return;
        msSum += frameMs;
        msWorst = std::max(msWorst, frameMs);
        if (frameMs > kWorstMsTarget) ++overMs;
        ms.push_back(frameMs);
    }
};

// The 99th percentile of `v` (0 for none).
double p99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() * 99 / 100];
}

// Hands the director's batch to both renderers.
class BothRenderers : public engine::Renderer {
  public:
    BothRenderers(platform::GlRenderer& whole, platform::GlRenderer& tracked)
        : whole_(whole), tracked_(tracked) {}
    void drawFrame(const engine::RenderQueue& queue, float fade) override {
        const uint64_t uploads = whole_.textures().uploads() + tracked_.textures().uploads();
        double wholeMs = 0, trackedMs = 0, wholeCallMs = 0, trackedCallMs = 0;
        if (frame_ % 2 == 0) {
            wholeMs = timed(whole_, queue, fade, wholeCallMs);
            trackedMs = timed(tracked_, queue, fade, trackedCallMs);
        } else {
            trackedMs = timed(tracked_, queue, fade, trackedCallMs);
            wholeMs = timed(whole_, queue, fade, wholeCallMs);
        }
        const bool uploaded =
            whole_.textures().uploads() + tracked_.textures().uploads() != uploads;
        static const bool frames = std::getenv("FERNDRIFT_BENCH_FRAMES") != nullptr;
        if (frames) {
            std::fprintf(stderr,
                         "frame %s: full %.2f ms (calls %.2f) fill %.2f draws %d, tracked %.2f ms "
                         "(calls %.2f) fill %.2f draws %d rects %d cached %d%s\n",
                         at.c_str(), wholeMs, wholeCallMs, whole_.lastFrame().filled / kScreen,
                         whole_.lastFrame().drawCalls, trackedMs, trackedCallMs,
                         tracked_.lastFrame().filled / kScreen, tracked_.lastFrame().drawCalls,
                         tracked_.lastFrame().rects, tracked_.lastFrame().cached,
                         uploaded ? " uploaded" : "");
        }
        const double wholeFill = whole_.lastFrame().filled / kScreen;
        whole.add(wholeFill, wholeMs, uploaded);
        tracked.add(tracked_.lastFrame().filled / kScreen, trackedMs, uploaded);
        if (!tracked_.lastFrame().changed) ++unchanged;
        perScene[scene].first.add(wholeFill, wholeMs, uploaded);
        perScene[scene].second.add(tracked_.lastFrame().filled / kScreen, trackedMs, uploaded);
        const double trackedFill = tracked_.lastFrame().filled / kScreen;
        worstTracked.take(trackedFill, at);
        (fade > 0 ? worstFaded : worstUnfaded).take(trackedFill, at);
        if (printItemsNow) printItems(at.c_str(), queue, whole_, tracked_, fade);
        // FERNDRIFT_BENCH_LEAST: the fewest pixels that make every 30th frame and every fifth
        // frame that filled more than the worst frame's target.
        static const bool least = std::getenv("FERNDRIFT_BENCH_LEAST") != nullptr;
        const bool over = trackedFill > kWorstFillTarget;
        if (least && (frame_ % 30 == 0 || (over && frame_ % 5 == 0))) {
            std::vector<double> needed;
            const double l = fillFloor(queue, tracked_.tracker(), tracked_.lastDamage(), fade,
                                       kLeastStep, needed) /
                             kScreen;
            if (frame_ % 30 == 0) {
                leastSampled.push_back(l);
                trackedSampled.push_back(trackedFill);
            }
            worstLeast.take(l, at);
            // A drawing that makes the frame's bytes fills at least this: more would mean the
            // estimate is wrong (a little more can be the sampling of pixels).
            if (l > trackedFill + 0.01) ++leastAboveTracked;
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
    std::string at;  // scene and time of the frame being drawn
    bool printItemsNow = false;
    std::string scene;  // the scene of the frame being drawn
    std::string heaviestAt;
    // The worst tracked fill of any frame, of a frame without a fade and of one with a fade.
    struct Worst {
        double fill = 0;
        std::string at;
        void take(double f, const std::string& when) {
            if (f <= fill) return;
            fill = f;
            at = when;
        }
    };
    Worst worstTracked, worstUnfaded, worstFaded;
    // With FERNDRIFT_BENCH_LEAST: the fewest pixels and the tracked fill of every 30th frame, the
    // frames where the estimate came out above the tracked fill and the most of the fewest pixels
    // among those measured.
    std::vector<double> leastSampled, trackedSampled;
    long leastAboveTracked = 0;
    Worst worstLeast;
    std::map<std::string, std::pair<Figures, Figures>> perScene;  // whole, tracked

  private:
    // The time of one draw to glFinish; `calls` gets the part until drawFrame returns.
    static double timed(platform::GlRenderer& r, const engine::RenderQueue& queue, float fade,
                        double& calls) {
        // FERNDRIFT_BENCH_CPU: the calling thread's CPU time instead of the wall clock's, which
        // with LP_NUM_THREADS=0 (llvmpipe draws in this thread) holds on a loaded machine.
        static const bool cpu = std::getenv("FERNDRIFT_BENCH_CPU") != nullptr;
        const auto now = [] {
            if (!cpu) {
                return std::chrono::duration<double, std::milli>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            }
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
        };
        const double t0 = now();
        r.drawFrame(queue, fade);
        calls = now() - t0;
        glFinish();
        return now() - t0;
    }
    platform::GlRenderer& whole_;
    platform::GlRenderer& tracked_;
    long frame_ = 0;
};

void BM_StoryLoopTracking(benchmark::State& state) {
    if (!std::filesystem::exists(bench::assetPack())) {
        return state.SkipWithError("no asset pack (run ./test.sh or ./play.sh first)");
    }
    std::string error;
    auto context = bench::offscreenContext(kW, kH, error);
    if (!context) return state.SkipWithError(error.c_str());
    auto whole = platform::GlRenderer::create(kW, kH, error);
    auto tracked = platform::GlRenderer::create(kW, kH, error);
    if (!whole || !tracked) return state.SkipWithError(error.c_str());
    whole->setCountFill(true);
    tracked->setCountFill(true);
    tracked->setTracking(true);
    // How the tracked fades are composed is checked once, before the loop, so no frame's time
    // holds the check.
    {
        const auto t0 = std::chrono::steady_clock::now();
        const bool onePass = tracked->onePassFadeMatches();
        const auto t1 = std::chrono::steady_clock::now();
        tracked->setFadeForm(onePass ? platform::GlRenderer::FadeForm::OnePass
                                     : platform::GlRenderer::FadeForm::TwoPasses);
        std::fprintf(stderr, "tracking: fades composed in %s (checked in %.1f ms)\n",
                     onePass ? "one pass" : "two passes",
                     std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    // FERNDRIFT_BENCH_SECONDS shortens the loop (for a quick look).
    const char* cap = std::getenv("FERNDRIFT_BENCH_SECONDS");
    const double limit = cap ? std::atof(cap) : 3600;
    long mismatches = 0, compared = 0;
    std::vector<double> itemTimes;
    if (const char* list = std::getenv("FERNDRIFT_BENCH_ITEMS")) {
        std::stringstream in(list);
        for (std::string t; std::getline(in, t, ',');) itemTimes.push_back(std::atof(t.c_str()));
    }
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
            if (!itemTimes.empty()) {
                // Only the second before each moment asked for is drawn.
                bool near = false, now = false;
                for (double t : itemTimes) {
                    near = near || (run.seconds() > t - 1.0 && run.seconds() < t + 1.0 / 120);
                    now = now || std::fabs(run.seconds() - t) < 1.0 / 120;
                }
                if (!near) continue;
                both.printItemsNow = now;
            }
            run.director().drawFrame();
            if (std::getenv("FERNDRIFT_BENCH_TRACE") && frame % 30 == 0) {
                long area = 0;
                for (const auto& r : tracked->lastDamage()) area += r.area();
                std::fprintf(
                    stderr,
                    "%s: damage %.2f in %d rectangles, filled %.2f of %.2f, %d draws of %d\n", at,
                    area / kScreen, tracked->lastFrame().rects,
                    tracked->lastFrame().filled / kScreen, whole->lastFrame().filled / kScreen,
                    tracked->lastFrame().drawCalls, whole->lastFrame().drawCalls);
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
        state.counters[p + "_fill_mean"] = f.fillSum / std::max(1L, f.frames());
        state.counters[p + "_fill_worst"] = f.fillWorst;
        state.counters[p + "_ms_mean"] = f.msSum / std::max(1L, f.timed());
        state.counters[p + "_ms_worst"] = f.msWorst;
        if (!f.ms.empty()) state.counters[p + "_ms_p99"] = p99(f.ms);
        state.counters[p + "_ms_over_target"] = static_cast<double>(f.overMs);
    };
    put("full", both.whole);
    put("tracked", both.tracked);
    state.counters["fill_ratio"] = both.tracked.fillSum / std::max(1.0, both.whole.fillSum);
    state.counters["frames"] = static_cast<double>(both.whole.frames());
    state.counters["unchanged_pct"] =
        100.0 * static_cast<double>(both.unchanged) / std::max(1L, both.whole.frames());
    if (!both.tracked.fills.empty()) state.counters["tracked_fill_p99"] = p99(both.tracked.fills);
    state.counters["tracked_fill_worst_unfaded"] = both.worstUnfaded.fill;
    state.counters["tracked_fill_worst_faded"] = both.worstFaded.fill;
    std::fprintf(stderr, "tracking: worst tracked frame: %s\n", both.worstTracked.at.c_str());
    std::fprintf(stderr, "tracking: worst frame without a fade: %s\n",
                 both.worstUnfaded.at.c_str());
    std::fprintf(stderr, "tracking: worst frame with a fade: %s\n", both.worstFaded.at.c_str());
    state.counters["heaviest_full_fill"] = both.heaviestFill;
    state.counters["heaviest_tracked_fill"] = both.heaviestTrackedFill;
    if (!both.leastSampled.empty()) {
        const auto mean = [](const std::vector<double>& v) {
            double sum = 0;
            for (double x : v) sum += x;
            return sum / static_cast<double>(v.size());
        };
        state.counters["least_fill_mean"] = mean(both.leastSampled);
        state.counters["least_tracked_fill_mean"] = mean(both.trackedSampled);
        state.counters["least_fill_worst"] = both.worstLeast.fill;
        state.counters["least_above_tracked"] = static_cast<double>(both.leastAboveTracked);
        std::fprintf(stderr, "tracking: the most of the fewest pixels: %s\n",
                     both.worstLeast.at.c_str());
    }
    state.counters["over_target_frames"] = static_cast<double>(both.tracked.overFill);
    state.counters["compared"] = static_cast<double>(compared);
    state.counters["mismatches"] = static_cast<double>(mismatches);
    state.SetLabel("heaviest: " + both.heaviestAt);
    std::fprintf(stderr,
                 "%-26s %7s  fill: full (mean worst) tracked (mean worst)  ms: full "
                 "(mean worst) tracked (mean worst)\n",
                 "scene", "frames");
    for (const auto& [name, f] : both.perScene) {
        std::fprintf(stderr, "%-26s %7ld %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f %5.2f\n",
                     name.c_str(), f.first.frames(), f.first.fillSum / f.first.frames(),
                     f.first.fillWorst, f.second.fillSum / f.second.frames(), f.second.fillWorst,
                     f.first.msSum / std::max(1L, f.first.timed()), f.first.msWorst,
                     f.second.msSum / std::max(1L, f.second.timed()), f.second.msWorst);
    }
}
BENCHMARK(BM_StoryLoopTracking)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1);

}  // namespace
