#include "player/PlayerSetup.h"

#include <system_error>

#include "app/Globals.h"
#include "player/Screens.h"

namespace player {

std::filesystem::path assetsFolderBeside(const Options& options,
                                         const std::filesystem::path& exeFolder) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    const std::filesystem::path beside = exeFolder / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    const std::filesystem::path installed =
        exeFolder.parent_path() / "share" / "ferndrift" / "assets";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return beside;
}

std::filesystem::path assetsFolder(const Options& options, const char* argv0) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : "ferndrift", ec);
    return assetsFolderBeside(options, exe.parent_path());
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

}  // namespace player
