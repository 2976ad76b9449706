// Entry point of build/ferndrift: a built-in tool when the first argument names one, otherwise
// the player, in the shell the command line selects.
#include <cstdio>
#include <string>

#include "platform/cli_options.h"
#include "platform/headless_shell.h"
#include "platform/player_setup.h"
#include "platform/sdl_window_shell.h"
#include "platform/subcommands.h"

int main(int argc, char** argv) {
    if (const platform::Subcommand* tool = platform::findSubcommand(argc, argv)) {
        return tool->run(argc - 1, argv + 1);
    }

    platform::Options options;
    std::string error;
    if (!platform::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "ferndrift: %s\n%s", error.c_str(), platform::usageText().c_str());
        return platform::kExitUsage;
    }
    if (options.help) {
        std::fputs(platform::usageText().c_str(), stdout);
        for (const platform::Subcommand& tool : platform::subcommands()) {
            std::printf("       ferndrift %s\n", tool.usage);
        }
        return platform::kExitOk;
    }

    platform::PlayerServices services(platform::assetsFolder(options, argv[0]));
    if (options.headless) return platform::runHeadless(options, services);
    return platform::runWindow(options, services);
}
