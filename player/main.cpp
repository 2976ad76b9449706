// Entry point of build/ferndrift: a built-in tool when the first argument names one, otherwise
// the player, in the shell the command line selects.
#include <cstdio>
#include <string>

#include "commands/Subcommands.h"
#include "player/CommandLine.h"
#include "player/HeadlessShell.h"
#include "player/PlayerSetup.h"
#include "player/WindowShell.h"

// Tries the tools first, then the options that only print, and starts a shell last. Each path
// returns its own exit status.
int main(int argc, char** argv) {
    if (const commands::Subcommand* tool = commands::findSubcommand(argc, argv)) {
        // The program's name is dropped, so the tool finds its own name at index 0: three
        // arguments become two.
        return commands::runSubcommand(*tool, argc - 1, argv + 1);
    }

    player::Options options;
    std::string error;
    if (!player::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "ferndrift: %s\n%s", error.c_str(), player::usageText().c_str());
        return player::kExitUsage;
    }
    // Tested before help, so the version alone is printed when both are asked for.
    if (options.version) {
        std::fputs(player::versionText().c_str(), stdout);
        return player::kExitOk;
    }
    if (options.help) {
        std::fputs(player::usageText().c_str(), stdout);
        std::printf("\nBuilt-in tools (the first argument names one):\n");
        for (const commands::Subcommand& tool : commands::subcommands()) {
            std::printf("  ferndrift %s\n", tool.usage);
        }
        std::puts(
            "       (each tool also takes --verbose: the player's start-up log on standard error)");
        return player::kExitOk;
    }

    // Made only after the printing options have returned, so version and help need no assets
    // folder. Both shells borrow these services by reference, and they live until main returns.
    player::PlayerServices services(player::assetsFolder(options, argv[0]));
    if (options.headless) return player::runHeadless(options, services);
    return player::runWindow(options, services);
}
