/*
 * Runs the skeleton probe on the command's arguments, lending it a PNG decoder and a PNG writer
 * through a services struct.
 */
#include "commands/SkeletonProbe.h"

#include <iostream>
#include <string>
#include <vector>

#include "platform/io/PngDecoder.h"
#include "platform/io/PngWriter.h"
#include "platform/io/ReplaceFile.h"
#include "skeleton/Probe.h"

namespace commands {

int runSkeletonProbe(int argc, const char* const* argv) {
    // The probe gets the arguments without the sub-command's name, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::PngDecoder decoder;
    skel::ProbeServices services;
    // A plain pointer to a local, valid because runProbe returns before `decoder` goes away.
    services.images = &decoder;
    // Written beside the target and renamed into place, as every output is.
    services.writePng = [](const std::string& file, const engine::Image& image,
                           std::string& error) {
        return platform::replaceFile(
            file,
            [&image](const std::string& path, std::string& why) {
                return platform::writePng(path, image, why);
            },
            error);
    };
    return skel::runProbe(args, std::cout, std::cerr, services);
}

}  // namespace commands
