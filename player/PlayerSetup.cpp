#include "player/PlayerSetup.h"

#include <cstdio>
#include <system_error>

#include "app/Globals.h"
#include "player/ExitStatus.h"
#include "player/Screens.h"

namespace player {

std::filesystem::path assetsFolder(const Options& options, const char* argv0) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : "ferndrift", ec);
    return exe.parent_path() / "assets";
}

void preparePlayer(engine::Director& director, PlayerServices& services, const Options& options) {
    engine::AssetCache& assets = director.assets();
    assets.setFiles(&services.files);
    assets.setImageDecoder(&services.images);
    assets.setFontLoader(&services.fonts);
    assets.setTrace(&director.trace());
    director.audio().setFiles(&services.files);
    director.audio().setAssets(&assets);
    director.audio().setTrace(&director.trace());
    director.random().setTrace(&director.trace());
    director.random().seed(options.seed);
    registerScreens(director.registry());
    director.setFrameSize(options.frameWidth, options.frameHeight);
    app::isContinueModeOn = options.continueMode;
}

bool checkScreenNames(const engine::SceneRegistry& registry, const Options& options,
                      std::string& error) {
    if (!options.start.empty() && !registry.has(options.start)) {
        error = "unknown screen class for --start: " + options.start;
        return false;
    }
    return true;
}

int startPlayer(engine::Director& director, TraceFile& trace, PlayerServices& services,
                const Options& options) {
    std::string error;
    if (!trace.open(options.trace, error)) {
        std::fprintf(stderr, "ferndrift: %s\n", error.c_str());
        return kExitUsage;
    }
    director.trace().setOutput(trace.get());
    director.trace().setTime(0);
    preparePlayer(director, services, options);
    if (!checkScreenNames(director.registry(), options, error)) {
        std::fprintf(stderr, "ferndrift: %s\n%s", error.c_str(), usageText().c_str());
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace player
