#include "engine/PictureShape.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

// Pictures under this many texels keep one box: a box more costs a draw, not worth it here.
constexpr long kSmallPicture = 192L * 192L;
constexpr size_t kMaxBoxes = 12;
// Boxes are kept only when they cover at most this share of the single box.
constexpr double kWorthSplitting = 0.8;

// The texels that can show, grown by one texel in every direction, row by row: `grown` holds
// the rows grown sideways; a row of the full mask is its own and its neighbours' grown rows.
class GrownMask {
  public:
    GrownMask(int w, int h) : w_(w), h_(h), grown_(static_cast<size_t>(w) * h, 0) {}
    void mark(int x, int y) {
        uint8_t* row = &grown_[static_cast<size_t>(y) * w_];
        row[std::max(0, x - 1)] = 1;
        row[x] = 1;
        row[std::min(w_ - 1, x + 1)] = 1;
    }
    // Whether row r of the grown mask shows anything in columns [x0, x1).
    bool rowShows(int r, int x0, int x1) const {
        for (int y = std::max(0, r - 1); y <= std::min(h_ - 1, r + 1); ++y) {
            const uint8_t* row = &grown_[static_cast<size_t>(y) * w_];
            for (int x = x0; x < x1; ++x) {
                if (row[x]) return true;
            }
        }
        return false;
    }
    // Columns of [x0, x1) that show in any row of [y0, y1) of the grown mask.
    void columns(int y0, int y1, int x0, int x1, std::vector<uint8_t>& out) const {
        out.assign(static_cast<size_t>(w_), 0);
        for (int y = std::max(0, y0 - 1); y <= std::min(h_ - 1, y1); ++y) {
            const uint8_t* row = &grown_[static_cast<size_t>(y) * w_];
            for (int x = x0; x < x1; ++x) out[static_cast<size_t>(x)] |= row[x];
        }
    }

  private:
    int w_, h_;
    std::vector<uint8_t> grown_;
};

TexelBox bounding(const TexelBox& a, const TexelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlap(const TexelBox& a, const TexelBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

long totalArea(const std::vector<TexelBox>& boxes) {
    long sum = 0;
    for (const TexelBox& b : boxes) sum += b.area();
    return sum;
}

// Joins two boxes into the box around them where that adds little and meets no other box.
void joinNeighbours(std::vector<TexelBox>& boxes) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i) {
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                const TexelBox u = bounding(boxes[i], boxes[j]);
                if (u.area() > (boxes[i].area() + boxes[j].area()) * 11 / 10 + 1024) continue;
                bool free = true;
                for (size_t k = 0; k < boxes.size() && free; ++k) {
                    free = k == i || k == j || !overlap(u, boxes[k]);
                }
                if (!free) continue;
                boxes[i] = u;
                boxes.erase(boxes.begin() + static_cast<long>(j));
                joined = true;
            }
        }
    }
}

// Bands of rows across the whole box; in each band, runs of showing columns (short gaps
// bridged), each run narrowed to the rows that show in it.
std::vector<TexelBox> split(const GrownMask& mask, int w, const TexelBox& whole, int bands) {
    std::vector<TexelBox> boxes;
    const int height = whole.y1 - whole.y0;
    const int bandH = std::max(16, (height + bands - 1) / bands);
    const int gap = std::max(16, w / 16);
    std::vector<uint8_t> cols;
    for (int b0 = whole.y0; b0 < whole.y1; b0 += bandH) {
        const int b1 = std::min(whole.y1, b0 + bandH);
        mask.columns(b0, b1, whole.x0, whole.x1, cols);
        int x = whole.x0;
        while (x < whole.x1) {
            while (x < whole.x1 && !cols[static_cast<size_t>(x)]) ++x;
            if (x >= whole.x1) break;
            const int x0 = x;
            int x1 = x;
            // The run goes on over gaps shorter than `gap`.
            for (int empty = 0; x < whole.x1 && empty < gap; ++x) {
                if (cols[static_cast<size_t>(x)]) {
                    x1 = x + 1;
                    empty = 0;
                } else {
                    ++empty;
                }
            }
            x = x1;
            int r0 = b0;
            while (r0 < b1 && !mask.rowShows(r0, x0, x1)) ++r0;
            int r1 = b1;
            while (r1 > r0 && !mask.rowShows(r1 - 1, x0, x1)) --r1;
            if (r0 < r1) boxes.push_back({x0, r0, x1, r1});
        }
    }
    joinNeighbours(boxes);
    return boxes;
}

}  // namespace

PictureShape outlinePicture(const Image& image, bool premultiplied) {
    PictureShape shape;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return shape;
    shape.known = true;
    GrownMask mask(w, h);
    int minX = w, maxX = -1, minY = h, maxY = -1;
    const uint8_t* p = image.rgba.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, p += 4) {
            const bool shows = p[3] != 0 || (premultiplied && (p[0] | p[1] | p[2]) != 0);
            if (!shows) continue;
            mask.mark(x, y);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return shape;  // nothing shows
    const TexelBox whole{std::max(0, minX - 1), std::max(0, minY - 1), std::min(w, maxX + 2),
                         std::min(h, maxY + 2)};
    if (static_cast<long>(w) * h >= kSmallPicture) {
        for (int bands : {8, 4}) {
            std::vector<TexelBox> boxes = split(mask, w, whole, bands);
            if (boxes.size() <= kMaxBoxes &&
                static_cast<double>(totalArea(boxes)) <= kWorthSplitting * whole.area()) {
                shape.boxes = std::move(boxes);
                return shape;
            }
        }
    }
    shape.boxes = {whole};
    return shape;
}

}  // namespace engine
