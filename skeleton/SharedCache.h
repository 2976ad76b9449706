#pragma once
// The skeleton cache of the running director: data and atlases loaded once per run through the
// engine's files and texture cache, and reported through its trace.
#include "skeleton/SkeletonCache.h"

namespace skel {

SkeletonCache& sharedCache();

}  // namespace skel
