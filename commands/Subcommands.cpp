/*
 * Holds the table of built-in tools, finds the one named on the command line and runs it with the
 * log switched to suit. Lookup and run expect different argument arrays: findSubcommand takes the
 * name at argv[1], runSubcommand at argv[0].
 */
#include "commands/Subcommands.h"

#include <cstdio>
#include <cstring>

#include "app/Log.h"
#include "commands/CheckAssets.h"
#include "commands/SkeletonProbe.h"
#include "commands/export/Captions.h"
#include "commands/export/Epub.h"
#include "commands/export/Storyboard.h"

namespace commands {

const std::vector<Subcommand>& subcommands() {
    // Add one entry per tool: {"name", "usage line", &runFunction}.
    static const std::vector<Subcommand> table = {
        {"skeleton",
         "skeleton DATA.json ATLAS.atlas (--animation NAME --time T [--png OUT.png] | --list)   "
         "a skeleton posed at a time, or its animations",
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

int runSubcommand(const Subcommand& tool, int argc, const char* const* argv) {
    std::vector<const char*> args;
    bool verbose = false;
    for (int i = 0; i < argc; ++i) {
        // Starting at 1 keeps the name in place. "storyboard --verbose A B" reaches the tool as
        // three arguments.
        if (i > 0 && std::strcmp(argv[i], "--verbose") == 0) {
            verbose = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    app::setLogOutput(verbose ? stderr : nullptr);
    // `args` has no null pointer after its last element, so a tool must stop at argc.
    const int status = tool.run(static_cast<int>(args.size()), args.data());
    // The log goes back to standard error whether or not it was silenced.
    app::setLogOutput(stderr);
    return status;
}

const Subcommand* findSubcommand(int argc, const char* const* argv) {
    if (argc < 2) return nullptr;
    for (const Subcommand& s : subcommands()) {
        if (std::strcmp(argv[1], s.name) == 0) return &s;
    }
    return nullptr;
}

}  // namespace commands
