/*
 * Works out which pixels changed and must be redrawn or copied, as integer rectangles. DamageGrid
 * collects clipped rectangles and merges them through a tile map into a few boxes. SwapHistory
 * keeps one grid for damage not yet shown and a second for adding that damage to the history of
 * earlier frames. Sizes must be set by reset before anything is added, and toCopy belongs before
 * shown, which moves the pending damage into the history.
 */
#include "platform/gl/FrameDamage.h"

#include <cmath>
#include <cstddef>

namespace platform {
namespace {

constexpr int kTile = 32;

}  // namespace

// Rectangles that do not meet give an inside-out result (0..10 and 20..30 give x0 = 20, x1 = 10),
// so callers test empty() before using it.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Empty input is not skipped: its corners still count towards the box.
PixelRect around(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

double areaInside(FramePoint a, FramePoint b, FramePoint c, const PixelRect& r) {
    // The triangle cut by each of the rectangle's four edges in turn (a convex polygon of at
    // most seven corners), then its area.
    FramePoint poly[8] = {a, b, c}, next[8];
    int n = 3;
    auto cut = [&](auto inside, auto cross) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const FramePoint p = poly[i], q = poly[(i + 1) % n];
            const bool pin = inside(p), qin = inside(q);
            if (pin) next[m++] = p;
            // The crossing is computed only when one end is inside and the other outside, so the
            // two differ in the coordinate cut on and the division in atX or atY is never by zero.
            if (pin != qin) next[m++] = cross(p, q);
        }
        n = m;
        std::copy(next, next + m, poly);
    };
    auto atX = [](double x) {
        return [x](FramePoint p, FramePoint q) {
            return FramePoint{x, p.y + (x - p.x) / (q.x - p.x) * (q.y - p.y)};
        };
    };
    auto atY = [](double y) {
        return [y](FramePoint p, FramePoint q) {
            return FramePoint{p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x), y};
        };
    };
    cut([&](FramePoint p) { return p.x >= r.x0; }, atX(r.x0));
    cut([&](FramePoint p) { return p.x <= r.x1; }, atX(r.x1));
    cut([&](FramePoint p) { return p.y >= r.y0; }, atY(r.y0));
    cut([&](FramePoint p) { return p.y <= r.y1; }, atY(r.y1));
    // Shoelace formula: the sum is twice the area, its sign depending on the winding, hence the
    // fabs. A triangle cut away entirely leaves n = 0 and area 0.
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const FramePoint p = poly[i], q = poly[(i + 1) % n];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) / 2;
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return !intersect(a, b).empty();
}

// Works by recursion: the first rectangle that meets `r` splits it into up to four parts. A 10x10
// `r` with a 2x2 hole at 4..6 gives parts of 40, 40, 8 and 8 pixels, 96 in all.
void addDisjoint(std::vector<PixelRect>& rects, const PixelRect& r, size_t from) {
    if (r.empty()) return;
    for (size_t k = from; k < rects.size(); ++k) {
        const PixelRect o = rects[k];
        const PixelRect i = intersect(r, o);
        if (i.empty()) continue;
        // The parts of r outside o: below, above, then left and right within o's rows; each is
        // cut by the rectangles after o in turn.
        const size_t after = k + 1;
        if (r.y0 < i.y0) addDisjoint(rects, {r.x0, r.y0, r.x1, i.y0}, after);
        if (i.y1 < r.y1) addDisjoint(rects, {r.x0, i.y1, r.x1, r.y1}, after);
        if (r.x0 < i.x0) addDisjoint(rects, {r.x0, i.y0, i.x0, i.y1}, after);
        if (i.x1 < r.x1) addDisjoint(rects, {i.x1, i.y0, r.x1, i.y1}, after);
        // `r` itself is not added once split; if `o` covers it whole, nothing is.
        return;
    }
    rects.push_back(r);
}

void joinNear(std::vector<PixelRect>& rects, long slack) {
    for (size_t i = 0; i < rects.size(); ++i) {
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const PixelRect& a = rects[i];
            const PixelRect& b = rects[j];
            const PixelRect box = around(a, b);
            // As the inputs are disjoint, this difference is the number of extra pixels: 0..10 and
            // 12..20, both 10 high, give 200 - 100 - 80 = 20.
            if (box.area() - a.area() - b.area() > slack) continue;
            bool alone = true;
            for (size_t k = 0; k < rects.size() && alone; ++k) {
                alone = k == i || k == j || !overlaps(rects[k], box);
            }
            if (!alone) continue;
            rects[i] = box;
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
            // The loop's increment makes this i + 1. Each join shortens the list, so the restarts
            // come to an end.
            j = i;  // the grown one against all the others again
        }
    }
}

void DamageGrid::reset(int frameW, int frameH) {
    w_ = frameW;
    h_ = frameH;
    all_ = false;
    added_.clear();
}

// Clipping here keeps the tile indices in rects() within the map.
void DamageGrid::add(const PixelRect& r) {
    const PixelRect c = intersect(r, {0, 0, w_, h_});
    if (!c.empty()) added_.push_back(c);
}

const std::vector<PixelRect>& DamageGrid::rects() {
    out_.clear();
    if (all_) {
        if (w_ > 0 && h_ > 0) out_.push_back({0, 0, w_, h_});
        return out_;
    }
    if (added_.empty()) return out_;
    for (int tile = kTile;; tile *= 2) {
        // Rounded up so that a partial tile at the edge counts: a width of 100 needs 4 tiles of
        // 32.
        const int cols = (w_ + tile - 1) / tile, rows = (h_ + tile - 1) / tile;
        tiles_.assign(static_cast<size_t>(cols) * rows, 0);
        for (const PixelRect& r : added_) {
            // y1 is exclusive, hence the - 1: a rectangle ending at 64 does not touch the tile
            // that starts there.
            for (int ty = r.y0 / tile; ty <= (r.y1 - 1) / tile; ++ty) {
                for (int tx = r.x0 / tile; tx <= (r.x1 - 1) / tile; ++tx) {
                    tiles_[static_cast<size_t>(ty) * cols + tx] = 1;
                }
            }
        }
        cells_.cover(tiles_, cols, rows, runs_);
        // Once a tile is as large as the frame's longer side the map is a single tile, so the
        // doubling ends.
        if (runs_.size() > kMaxRects && tile < std::max(w_, h_)) continue;
        // Each run narrowed to the box around what was added inside it.
        for (const engine::CellBox& run : runs_) {
            const PixelRect area{run.x0 * tile, run.y0 * tile, std::min(w_, run.x1 * tile),
                                 std::min(h_, run.y1 * tile)};
            // Starts inside out, so the first around() yields exactly the first part found.
            PixelRect box{area.x1, area.y1, area.x0, area.y0};
            for (const PixelRect& r : added_) {
                const PixelRect i = intersect(r, area);
                if (i.empty()) continue;
                box = around(box, i);
            }
            if (!box.empty()) out_.push_back(box);
        }
        return out_;
    }
}

void SwapHistory::reset(int frameW, int frameH) {
    w_ = frameW;
    h_ = frameH;
    pending_.reset(frameW, frameH);
    grid_.reset(frameW, frameH);
    // Old rectangles belong to the old size; ages above 1 take the whole frame until enough frames
    // have been shown again.
    history_.clear();
}

void SwapHistory::drawn(const std::vector<PixelRect>& damage) {
    for (const PixelRect& r : damage) pending_.add(r);
}

const std::vector<PixelRect>& SwapHistory::toCopy(int age) {
    grid_.reset(w_, h_);
    // Age 1 needs only the pending damage; age 3 also needs the two newest history entries, and
    // with just one kept the whole frame is copied.
    if (age < 1 || age > kFrames || static_cast<size_t>(age - 1) > history_.size()) {
        grid_.addAll();
    } else {
        for (const PixelRect& r : pending_.rects()) grid_.add(r);
        for (int k = 0; k < age - 1; ++k) {
            for (const PixelRect& r : history_[static_cast<size_t>(k)]) grid_.add(r);
        }
    }
    const std::vector<PixelRect>& rects = grid_.rects();
    copy_.assign(rects.begin(), rects.end());
    return copy_;
}

void SwapHistory::shown() {
    const std::vector<PixelRect>& rects = pending_.rects();
    if (history_.size() < static_cast<size_t>(kFrames)) history_.emplace_back();
    // Moves the last entry to the front to be overwritten: A, B, C, D becomes D, A, B, C, and the
    // new damage replaces D. A frame without damage still takes an entry, since ages count swaps.
    std::rotate(history_.rbegin(), history_.rbegin() + 1, history_.rend());
    history_.front().assign(rects.begin(), rects.end());
    pending_.reset(w_, h_);
}

}  // namespace platform
