#include "engine/PictureShape.h"

#include <algorithm>
#include <cstddef>

#include "engine/CellBoxes.h"

namespace engine {
namespace {

// Pictures under this many texels keep one box: a box more costs a draw, not worth it here.
constexpr long kSmallPicture = 192L * 192L;
constexpr size_t kMaxBoxes = 32;
// Two boxes are joined when the box around them holds at most this many texels more: about what
// a draw more costs.
constexpr long kJoinWaste = 2048;
// Boxes are kept only when they cover at most this share of the single box.
constexpr double kWorthSplitting = 0.8;
// Opaque boxes: for pictures of at least kOpaquePicture texels, cells of this many texels that
// are opaque throughout, at most this many boxes, none smaller than this many texels (a box
// covers what is below only where it is drawn whole).
constexpr long kOpaquePicture = 64L * 64L;
constexpr int kOpaqueCell = 4;
constexpr size_t kMaxOpaqueBoxes = 32;
constexpr long kMinOpaqueBox = 16L * 16L;

// The texels that can show, grown by one texel in every direction.
std::vector<uint8_t> grownMask(const Image& image, bool premultiplied, TexelBox& bounds) {
    const int w = image.width, h = image.height;
    std::vector<uint8_t> sideways(static_cast<size_t>(w) * h, 0);
    bounds = {w, h, -1, -1};
    const uint8_t* p = image.rgba.data();
    for (int y = 0; y < h; ++y) {
        uint8_t* row = &sideways[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x, p += 4) {
            const bool shows = p[3] != 0 || (premultiplied && (p[0] | p[1] | p[2]) != 0);
            if (!shows) continue;
            row[std::max(0, x - 1)] = 1;
            row[x] = 1;
            row[std::min(w - 1, x + 1)] = 1;
            bounds = {std::min(bounds.x0, x), std::min(bounds.y0, y), std::max(bounds.x1, x),
                      std::max(bounds.y1, y)};
        }
    }
    std::vector<uint8_t> grown(sideways.size(), 0);
    for (int y = 0; y < h; ++y) {
        uint8_t* out = &grown[static_cast<size_t>(y) * w];
        for (int from = std::max(0, y - 1); from <= std::min(h - 1, y + 1); ++from) {
            const uint8_t* in = &sideways[static_cast<size_t>(from) * w];
            for (int x = 0; x < w; ++x) out[x] |= in[x];
        }
    }
    return grown;
}

TexelBox around(const TexelBox& a, const TexelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool overlap(const TexelBox& a, const TexelBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Joins two boxes into the box around them where that adds little and meets no other box.
void joinNeighbours(std::vector<TexelBox>& boxes) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i) {
            for (size_t j = i + 1; j < boxes.size() && !joined; ++j) {
                const TexelBox u = around(boxes[i], boxes[j]);
                if (u.area() - boxes[i].area() - boxes[j].area() > kJoinWaste) continue;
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

// The grown mask's cells of `cell` texels covered by boxes, each narrowed to the mask inside it,
// neighbours joined where little is lost.
std::vector<TexelBox> boxesOf(const std::vector<uint8_t>& grown, int w, int h, int cell) {
    const int cols = (w + cell - 1) / cell, rows = (h + cell - 1) / cell;
    std::vector<uint8_t> marked(static_cast<size_t>(cols) * rows, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &grown[static_cast<size_t>(y) * w];
        uint8_t* cells = &marked[static_cast<size_t>(y / cell) * cols];
        for (int x = 0; x < w; ++x) cells[x / cell] |= row[x];
    }
    std::vector<CellBox> cellBoxes;
    CellBoxes().cover(marked, cols, rows, cellBoxes);
    std::vector<TexelBox> boxes;
    for (const CellBox& c : cellBoxes) {
        const int x0 = c.x0 * cell, y0 = c.y0 * cell;
        const int x1 = std::min(w, c.x1 * cell), y1 = std::min(h, c.y1 * cell);
        TexelBox tight{x1, y1, x0, y0};
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = &grown[static_cast<size_t>(y) * w];
            for (int x = x0; x < x1; ++x) {
                if (!row[x]) continue;
                tight = {std::min(tight.x0, x), std::min(tight.y0, y), std::max(tight.x1, x + 1),
                         std::max(tight.y1, y + 1)};
            }
        }
        if (tight.x0 < tight.x1) boxes.push_back(tight);
    }
    joinNeighbours(boxes);
    return boxes;
}

// The largest box of marked cells (cols x rows, row by row); empty when none is marked.
CellBox largestBox(const std::vector<uint8_t>& marked, int cols, int rows) {
    CellBox best{0, 0, 0, 0};
    long bestArea = 0;
    std::vector<int> height(static_cast<size_t>(cols) + 1, 0);  // a 0 at the end closes runs
    std::vector<int> stack;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            height[x] = marked[static_cast<size_t>(y) * cols + x] ? height[x] + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= cols; ++x) {
            while (!stack.empty() && height[stack.back()] >= height[x]) {
                const int h = height[stack.back()];
                stack.pop_back();
                const int x0 = stack.empty() ? 0 : stack.back() + 1;
                const long area = static_cast<long>(h) * (x - x0);
                if (area > bestArea) {
                    bestArea = area;
                    best = {x0, y + 1 - h, x, y + 1};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

// Boxes of whole cells of opaque texels, the largest first, each narrowed by one texel on every
// side: a point inside reads (bilinearly) only texels of the cells, which are all opaque.
std::vector<TexelBox> opaqueBoxes(const Image& image) {
    const int w = image.width, h = image.height;
    const int cols = w / kOpaqueCell, rows = h / kOpaqueCell;
    std::vector<uint8_t> marked(static_cast<size_t>(cols) * rows, 1);
    for (int y = 0; y < rows * kOpaqueCell; ++y) {
        const uint8_t* p = &image.rgba[static_cast<size_t>(y) * w * 4];
        uint8_t* cells = &marked[static_cast<size_t>(y / kOpaqueCell) * cols];
        for (int x = 0; x < cols * kOpaqueCell; ++x) {
            if (p[x * 4 + 3] != 255) cells[x / kOpaqueCell] = 0;
        }
    }
    std::vector<TexelBox> boxes;
    while (boxes.size() < kMaxOpaqueBoxes) {
        const CellBox c = largestBox(marked, cols, rows);
        const TexelBox b{c.x0 * kOpaqueCell + 1, c.y0 * kOpaqueCell + 1, c.x1 * kOpaqueCell - 1,
                         c.y1 * kOpaqueCell - 1};
        if (c.x0 >= c.x1 || b.area() < kMinOpaqueBox) break;
        boxes.push_back(b);
        for (int y = c.y0; y < c.y1; ++y) {
            std::fill_n(&marked[static_cast<size_t>(y) * cols + c.x0], c.x1 - c.x0, 0);
        }
    }
    return boxes;
}

}  // namespace

PictureShape outlinePicture(const Image& image, bool premultiplied) {
    PictureShape shape;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return shape;
    shape.known = true;
    TexelBox shows;
    const std::vector<uint8_t> grown = grownMask(image, premultiplied, shows);
    if (shows.x1 < 0) return shape;  // nothing shows
    const TexelBox whole{std::max(0, shows.x0 - 1), std::max(0, shows.y0 - 1),
                         std::min(w, shows.x1 + 2), std::min(h, shows.y1 + 2)};
    if (static_cast<long>(w) * h >= kOpaquePicture) shape.opaque = opaqueBoxes(image);
    if (static_cast<long>(w) * h >= kSmallPicture) {
        for (int cell : {32, 64, 128}) {
            std::vector<TexelBox> boxes = boxesOf(grown, w, h, cell);
            long area = 0;
            for (const TexelBox& b : boxes) area += b.area();
            if (boxes.size() <= kMaxBoxes &&
                static_cast<double>(area) <= kWorthSplitting * whole.area()) {
                shape.boxes = std::move(boxes);
                return shape;
            }
        }
    }
    shape.boxes = {whole};
    return shape;
}

}  // namespace engine
