/*
 * Connects a director to the caller's services and then tests the screen names given as options,
 * in that order, because checkScreenNames looks in the registry that registerScreens fills.
 */
#include "player/StorySetup.h"

#include "app/Globals.h"
#include "player/Screens.h"

namespace player {

void preparePlayer(engine::Director& director, const AssetServices& services,
                   const Options& options) {
    engine::AssetCache& assets = director.assets();
    assets.setFiles(&services.files);
    assets.setImageDecoder(&services.images);
    assets.setFontLoader(&services.fonts);
    assets.setTrace(&director.trace());
    director.audio().setFiles(&services.files);
    director.audio().setAssets(&assets);
    director.audio().setSoundChecker(services.sounds);
    director.audio().setTrace(&director.trace());
    // The random source gets its trace before it is seeded, so the trace is already attached when
    // the seed is set.
    director.random().setTrace(&director.trace());
    director.random().seed(options.seed);
    registerScreens(director.registry());
    director.setFrameSize(options.frameWidth, options.frameHeight);
    app::isContinueModeOn = options.continueMode;
}

bool checkScreenNames(const engine::SceneRegistry& registry, const Options& options,
                      std::string& error) {
    // An empty name means no screen was asked for and passes. When both names are unknown, only
    // this first one is reported.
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

}  // namespace player
