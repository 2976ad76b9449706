#pragma once
// A monkey run: launches the app headless (fixed 1/60 s steps, no drawing) and drives it with
// the monkey's hand until the simulated time is used up. When the title screen's back key ends
// the app, it is launched again with a new director. The invariants are checked after every
// frame.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/monkey/MonkeyReport.h"

namespace monkey {

struct Options {
    uint32_t seed = 1;
    double hours = 0.5;     // simulated hours of frames
    std::string assetsDir;  // "" = assets/ next to the executable
    double traceFrom = -1;  // >= 0: write the trace from this time on to `traceOut`
    std::FILE* traceOut = nullptr;
};

// Parses argv[1..]: --seed N --hours H [--assets DIR] [--trace-from T]. False with a reason.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
std::string usageText();

Report run(const Options& options, const std::string& assetsDir);

// The run's figures and violations, as the tool prints them.
void printReport(const Report& report, const Options& options, std::FILE* out);

}  // namespace monkey
