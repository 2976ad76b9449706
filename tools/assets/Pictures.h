#pragma once
// The flat placeholder art of every named picture of the asset table.
#include <string>

#include "tools/assets/Canvas.h"

namespace gen {

// The picture for an asset name; a name without its own drawing gets a labelled card.
Canvas drawPicture(const std::string& name);
// Deterministic pseudo-random numbers for scattering leaves, stars and grass.
class Scatter {
  public:
    explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double next();  // 0..1
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

  private:
    uint32_t state_;
};

}  // namespace gen
