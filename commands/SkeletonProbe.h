#pragma once
// The "skeleton" sub-command: the skeleton runtime's probe with libpng for page pictures and
// --png output.

namespace commands {

// argv[0] is "skeleton"; returns the exit status.
int runSkeletonProbe(int argc, const char* const* argv);

}  // namespace commands
