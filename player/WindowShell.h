#pragma once
// The desktop shell: the window "Ferndrift", real time in fixed 1/60 s steps (vsync where the
// display has it), the mouse as the finger, Escape and Backspace as the back key, minimise or
// hide as the background, the rating prompt as a message box, screenshots on the trace clock.
#include "player/CommandLine.h"
#include "player/PlayerSetup.h"

namespace player {

// Plays until the window closes, app.end, --until or the end of --until-scene's set-up.
// Returns the exit status (1 when no window could be opened).
int runWindow(const Options& options, PlayerServices& services);

}  // namespace player
