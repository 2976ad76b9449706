#pragma once
// What changed between two frames, in frame pixels: rectangles, the set of them that a frame's
// changes add up to, and the pairing of this frame's draw items with the last frame's. No GL
// here: the renderer feeds these and draws what they say.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/CellBoxes.h"

namespace platform {

// Frame pixels x0 <= x < x1, y0 <= y < y1, origin bottom-left (as GL's scissor box).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelRect&) const = default;
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);
// The box around both.
PixelRect around(const PixelRect& a, const PixelRect& b);
struct FramePoint {
    double x, y;
};
// The area of a triangle (frame pixels) inside a rectangle.
double areaInside(FramePoint a, FramePoint b, FramePoint c, const PixelRect& r);
bool overlaps(const PixelRect& a, const PixelRect& b);
// Adds the part of `r` that none of `rects` (from index `from` on) covers, as a few rectangles:
// disjoint rectangles stay disjoint.
void addDisjoint(std::vector<PixelRect>& rects, const PixelRect& r, size_t from = 0);
// Joins disjoint rectangles two at a time into the box around both wherever that adds at most
// `slack` pixels and the box meets none of the others: fewer rectangles, still disjoint, covering
// all they covered.
void joinNear(std::vector<PixelRect>& rects, long slack);

// The damage of a frame: rectangles added one by one (clipped to the frame), given back as a
// few disjoint rectangles that cover every added pixel. Tiles of 32 pixels that anything touched
// join into runs along rows, runs of equal extent join down the rows, and each is narrowed to
// what was added inside it; where that gives too many rectangles the tiles grow.
class DamageGrid {
  public:
    static constexpr size_t kMaxRects = 16;

    void reset(int frameW, int frameH);
    void add(const PixelRect& r);
    void addAll() { all_ = true; }
    bool empty() const { return !all_ && added_.empty(); }
    bool all() const { return all_; }
    // Disjoint rectangles over everything added since reset (at most kMaxRects).
    const std::vector<PixelRect>& rects();

  private:
    int w_ = 0, h_ = 0;
    bool all_ = false;
    std::vector<PixelRect> added_;
    std::vector<uint8_t> tiles_;
    std::vector<PixelRect> out_;
    engine::CellBoxes cells_;
    std::vector<engine::CellBox> runs_;
};

// Pairs the items of this frame with equal items of the last one, keeping the order of both (a
// common subsequence): a pixel that only paired items touch is drawn by the same items in the
// same order as last frame, so it has not changed. Each item of this frame is looked for among
// the next `kWindow` unpaired items of the last one; what is left unpaired on either side is
// damage.
class ItemPairing {
  public:
    static constexpr size_t kWindow = 64;
    // `same(p, c)`: item p of the last frame equals item c of this one.
    template <class Same>
    void pair(size_t previousCount, size_t currentCount, Same&& same) {
        previousPaired_.assign(previousCount, 0);
        currentPaired_.assign(currentCount, 0);
        partner_.assign(previousCount, 0);
        size_t next = 0;  // the first item of the last frame not yet passed
        for (size_t c = 0; c < currentCount; ++c) {
            const size_t end = std::min(previousCount, next + kWindow);
            for (size_t p = next; p < end; ++p) {
                if (same(p, c)) {
                    previousPaired_[p] = 1;
                    currentPaired_[c] = 1;
                    partner_[p] = static_cast<uint32_t>(c);
                    next = p + 1;
                    break;
                }
            }
        }
    }
    bool previousPaired(size_t p) const { return previousPaired_[p] != 0; }
    bool currentPaired(size_t c) const { return currentPaired_[c] != 0; }
    // The item of this frame that item p of the last one is (when paired).
    size_t partner(size_t p) const { return partner_[p]; }

  private:
    std::vector<uint8_t> previousPaired_, currentPaired_;
    std::vector<uint32_t> partner_;  // per item of the last frame
};

// What a window must copy from the frame before a swap: its back buffer holds the frame shown
// `age` swaps ago (the driver's buffer age), so the damage of every frame since is copied; a
// back buffer of unknown content (age 0, or no age at all: -1) takes the whole frame.
class SwapHistory {
  public:
    static constexpr int kFrames = 4;  // older back buffers take the whole frame

    void reset(int frameW, int frameH);
    // A frame was drawn with this damage (drawn frames add up until one is shown).
    void drawn(const std::vector<PixelRect>& damage);
    // Something was drawn since the last frame shown.
    bool pending() const { return !pending_.empty(); }
    // The rectangles to copy for a back buffer of `age`; the whole frame is one rectangle.
    const std::vector<PixelRect>& toCopy(int age);
    // The frame was shown: its damage joins the history.
    void shown();

  private:
    int w_ = 0, h_ = 0;
    DamageGrid pending_;
    std::vector<std::vector<PixelRect>> history_;  // newest first
    DamageGrid grid_;
    std::vector<PixelRect> copy_;
};

}  // namespace platform
