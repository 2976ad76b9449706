#pragma once
// The asset makers' probe: poses a skeleton pair at one animation time and prints its bounds and
// bone positions, lists its animations and slots, or draws the pose into a PNG.
//
//   skeleton DATA.json ATLAS.atlas --animation NAME --time T [--png OUT.png]
//   skeleton DATA.json ATLAS.atlas --list
//
// Exit status: 2 for a usage error, 1 for a file that does not load or an unknown animation,
// 0 otherwise.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace skel {

struct ProbeServices {
    // Reads page picture sizes and, for --png, their pixels; may be null.
    engine::ImageDecoder* images = nullptr;
    // Writes --png files; null when this build cannot write PNG files.
    std::function<bool(const std::string& path, const engine::Image& image, std::string& error)>
        writePng;
};

constexpr int kProbeOk = 0;
constexpr int kProbeFailed = 1;
constexpr int kProbeUsage = 2;

// `args` are the words after "skeleton".
int runProbe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const ProbeServices& services);

// A number with up to 6 decimals and no trailing zeros ("12.5", "-3", "0").
std::string probeNumber(double v);

}  // namespace skel
