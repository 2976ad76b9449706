#pragma once
// The marked cells of a grid covered by a few disjoint boxes of whole cells: runs of marked
// cells along each row, and a run over the same columns as one that ended on the row before
// grows it downwards. Used for the outlines of pictures and for the damage of frames.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Cells x0 <= x < x1, y0 <= y < y1.
struct CellBox {
    int x0, y0, x1, y1;
};

class CellBoxes {
  public:
    // `marked` holds cols x rows cells, row by row; the boxes replace `out`'s content.
    void cover(const std::vector<uint8_t>& marked, int cols, int rows, std::vector<CellBox>& out);

  private:
    std::vector<CellBox> open_, stillOpen_;  // kept between calls: no allocation once grown
};

}  // namespace engine
