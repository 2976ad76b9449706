#include "player/StopSignal.h"

#include <csignal>

#include "player/ExitStatus.h"

namespace player {

namespace {

// Written by the signal handler, so of the one type a handler may set.
volatile std::sig_atomic_t caught = 0;

extern "C" void noteStopSignal(int signal) {
    caught = signal;
}

}  // namespace

void catchStopSignals() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = noteStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;  // writes in progress finish; the loop checks the flag
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)installed;
}

int stopSignal() {
    return caught;
}

int stopExitStatus() {
    return kExitSignalBase + caught;
}

void clearStopSignal() {
    caught = 0;
}

}  // namespace player
