#include "commands/SkeletonProbe.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/io/PngDecoder.h"
#include "platform/io/PngWriter.h"
#include "skeleton/Probe.h"

namespace commands {

int runSkeletonProbe(int argc, const char* const* argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::PngDecoder decoder;
    skel::ProbeServices services;
    services.images = &decoder;
    services.writePng = platform::writePng;
    return skel::runProbe(args, std::cout, std::cerr, services);
}

}  // namespace commands
