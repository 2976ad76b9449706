#pragma once
// SIGINT and SIGTERM during a long run (a headless run, an export): the handler only notes the
// signal; the run stops at its next frame, removes its temporary files, leaves its old target as
// it was and exits 128 + the signal (130, 143). The window keeps SDL's own handling (a quit).
namespace player {

// Installs the handlers (once; later calls do nothing).
void catchStopSignals();
// The signal caught since, or 0.
int stopSignal();
// 128 + the signal caught (only when one was).
int stopExitStatus();
// Tests: forget the signal caught.
void clearStopSignal();

}  // namespace player
