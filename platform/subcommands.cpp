#include "platform/subcommands.h"

#include <cstring>

#include "platform/skeleton_probe.h"

namespace platform {

const std::vector<Subcommand>& subcommands() {
    // Add one entry per tool: {"name", "usage line", &runFunction}.
    static const std::vector<Subcommand> table = {
        {"skeleton",
         "skeleton DATA.json ATLAS.atlas (--animation NAME --time T [--png OUT.png] | --list)",
         &runSkeletonProbe},
    };
    return table;
}

const Subcommand* findSubcommand(int argc, const char* const* argv) {
    if (argc < 2) return nullptr;
    for (const Subcommand& s : subcommands()) {
        if (std::strcmp(argv[1], s.name) == 0) return &s;
    }
    return nullptr;
}

}  // namespace platform
