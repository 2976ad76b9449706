#pragma once
// The headless shell: no window, fixed steps of 1/60 s of simulated time, no sleeping. Input
// comes from the command line's scripted taps, back keys and background spans.
#include "player/CommandLine.h"
#include "player/ExitStatus.h"
#include "player/PlayerSetup.h"

namespace player {

// Plays until --until, the end of --until-scene's set-up, app.end or 3600 s of trace time.
// Returns the exit status (a usage error found late, such as an unknown --start class, is 2).
int runHeadless(const Options& options, PlayerServices& services);

}  // namespace player
