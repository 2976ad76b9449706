// build/ferndrift-monkey --seed N --hours H: hours of random input on the headless player, with
// the app's invariants checked after every frame. Exit status 0 with no violation, 1 with some,
// 2 on a bad command line.
#include <cstdio>
#include <string>

#include "player/CommandLine.h"
#include "player/PlayerSetup.h"
#include "tools/monkey/MonkeyRun.h"

int main(int argc, char** argv) {
    monkey::Options options;
    std::string error;
    if (!monkey::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "ferndrift-monkey: %s\n%s", error.c_str(),
                     monkey::usageText().c_str());
        return 2;
    }
    if (options.traceFrom >= 0) options.traceOut = stdout;
    player::Options player;
    player.assetsDir = options.assetsDir;
    const std::string assets = player::assetsFolder(player, argv[0]).string();
    const monkey::Report report = monkey::run(options, assets);
    // With a trace on standard output the report goes to standard error.
    monkey::printReport(report, options, options.traceOut ? stderr : stdout);
    return report.violationCount == 0 ? 0 : 1;
}
