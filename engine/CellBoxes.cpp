/*
 * Covers the marked cells of a grid with boxes that do not overlap, going row by row. A run of
 * marked cells extends the box above it only when both have the same left and right edges;
 * otherwise it opens a new one.
 */
#include "engine/CellBoxes.h"

namespace engine {

// Needs cols * rows cells, row by row. Rows 110, 110, 111 give {0,0,2,2} and {0,2,3,3}; right and
// bottom edges are exclusive.
void CellBoxes::cover(const std::vector<uint8_t>& marked, int cols, int rows,
                      std::vector<CellBox>& out) {
    out.clear();
    open_.clear();
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = &marked[static_cast<size_t>(y) * cols];
        stillOpen_.clear();
        for (int x = 0; x < cols;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < cols && row[x]) ++x;
            CellBox run{x0, y, x, y + 1};
            for (auto it = open_.begin(); it != open_.end(); ++it) {
                if (it->x0 == x0 && it->x1 == x) {
                    run.y0 = it->y0;
                    open_.erase(it);
                    break;
                }
            }
            stillOpen_.push_back(run);
        }
        // Runs that did not go on to this row are finished.
        out.insert(out.end(), open_.begin(), open_.end());
        // open_ now holds just the boxes that reach this row.
        open_.swap(stillOpen_);
    }
    out.insert(out.end(), open_.begin(), open_.end());
}

}  // namespace engine
