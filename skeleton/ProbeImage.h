#pragma once
// Software drawing of a posed skeleton for the probe's --png: its triangles, textured from the
// page pictures and blended per slot, framed around its bounds.
#include <map>
#include <string>

#include "engine/Platform.h"
#include "skeleton/SkeletonInstance.h"

namespace skel {

// Page pixels by page; a page without pixels draws its triangles in flat white.
using PagePixels = std::map<const AtlasPage*, engine::Image>;

// Draws the pose into `out` (straight alpha, rows top to bottom), one pixel per skeleton unit
// unless the pose is larger than the largest picture allowed, with a small margin; triangles
// thrown to infinity draw nothing. False with a reason when the pose's bounds are not finite.
bool drawPose(SkeletonInstance& skeleton, const Bounds& bounds, const PagePixels& pages,
              engine::Image& out, std::string& error);

}  // namespace skel
