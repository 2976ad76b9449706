/*
 * Runs the skeleton probe on the arguments after the program name, lending it the platform's PNG
 * decoder and writer; argc must be at least 1.
 */
#include "platform/skeleton_probe.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/png_decoder.h"
#include "platform/screenshot_png.h"
#include "skeleton/Probe.h"

namespace platform {

int runSkeletonProbe(int argc, const char* const* argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    PngDecoder decoder;
    skel::ProbeServices services;
    services.images = &decoder;
    services.writePng = writePng;
    return skel::runProbe(args, std::cout, std::cerr, services);
}

}  // namespace platform
