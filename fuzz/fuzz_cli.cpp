// The player's command line: the input is its arguments separated by NUL bytes. Whatever is
// accepted must be usable as is: finite, non-negative times, finite tap points, screenshot
// files ending in .png; a refusal always gives its reason.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "player/CommandLine.h"

namespace {

bool goodTime(double t) {
    return std::isfinite(t) && t >= 0;
}

void check(const player::Options& o) {
    for (const player::TapEvent& tap : o.taps) {
        if (!goodTime(tap.time) || !std::isfinite(tap.x) || !std::isfinite(tap.y)) std::abort();
    }
    for (double t : o.backs)
        if (!goodTime(t)) std::abort();
    for (const player::BackgroundSpan& span : o.backgrounds) {
        if (!goodTime(span.time) || !goodTime(span.duration)) std::abort();
    }
    for (const player::Shot& shot : o.shots) {
        const std::string& f = shot.file;
        if (!goodTime(shot.time) || f.size() <= 4 || f.compare(f.size() - 4, 4, ".png") != 0)
            std::abort();
    }
    if (!(o.frameWidth > 0 && o.frameHeight > 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::vector<std::string> args{"ferndrift"};
    std::string_view rest(reinterpret_cast<const char*>(bytes), size);
    while (args.size() < 64) {
        const size_t nul = rest.find('\0');
        args.emplace_back(rest.substr(0, nul));
        if (nul == std::string_view::npos) break;
        rest.remove_prefix(nul + 1);
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    player::Options options;
    std::string error;
    if (player::parseOptions(int(argv.size()), argv.data(), options, error)) {
        check(options);
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
