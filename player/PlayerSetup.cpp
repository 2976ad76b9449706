#include "player/PlayerSetup.h"

#include <cstdio>
#include <system_error>

#include "app/Globals.h"
#include "player/ExitStatus.h"
#include "player/Screens.h"
#include "player/ScreenshotTaker.h"
#include "player/TraceFile.h"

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
    director.audio().setSoundChecker(&services.sounds);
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
    if (!options.untilScene.empty() && !registry.has(options.untilScene)) {
        error = "unknown screen class for --until-scene: " + options.untilScene;
        return false;
    }
    return true;
}

int finishRun(engine::Director& director, TraceFile& trace, ScreenshotTaker& shots, double now,
              int status) {
    shots.runEnded(now);
    std::string error;
    const bool traced = trace.finish(director.trace(), error);
    if (!traced) std::fprintf(stderr, "ferndrift: %s\n", error.c_str());
    if (!traced || shots.failures() > 0) return kExitOutputFailed;
    return status;
}

}  // namespace player
