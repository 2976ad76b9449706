/*
 * Maps the first command-line argument to a tool that runs in place of the player. The table holds
 * each tool's name, usage line and function; findSubcommand() searches it and returns the entry,
 * or null when no tool is named.
 */
#include "platform/subcommands.h"

#include <cstring>

#include "platform/check_assets.h"
#include "platform/export_captions.h"
#include "platform/export_epub.h"
#include "platform/export_storyboard.h"
#include "platform/skeleton_probe.h"

namespace platform {

// The table is built on the first call and lives until the program exits, so pointers to its
// entries stay valid.
const std::vector<Subcommand>& subcommands() {
    // Add one entry per tool: {"name", "usage line", &runFunction}.
    static const std::vector<Subcommand> table = {
        {"skeleton",
         "skeleton DATA.json ATLAS.atlas (--animation NAME --time T [--png OUT.png] | --list)",
         &runSkeletonProbe},
        {"--check-assets",
         "--check-assets DIR   load every asset file the screens use; 0 when all do",
         &runCheckAssets},
        {"export-captions",
         "export-captions SCENE OUT.vtt   WebVTT captions of a story scene's narration",
         &runExportCaptions},
        {"storyboard",
         "storyboard SCENE OUT.png [--every SECONDS]   a contact sheet of a story scene",
         &runStoryboard},
        {"export-epub", "export-epub EPISODE OUT.epub   a read-aloud e-book of episode 1 to 5",
         &runExportEpub},
    };
    return table;
}

const Subcommand* findSubcommand(int argc, const char* const* argv) {
    if (argc < 2) return nullptr;
    for (const Subcommand& s : subcommands()) {
        // The match is exact and case-sensitive, and leading dashes are part of a name.
        if (std::strcmp(argv[1], s.name) == 0) return &s;
    }
    return nullptr;
}

}  // namespace platform
