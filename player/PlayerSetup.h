#pragma once
// What both shells set up the same way: the asset services (folder files, PNG pictures,
// FreeType fonts), the director's wiring, the screen registry, the seed and continue mode.
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "platform/io/FolderFileSource.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "player/CommandLine.h"

namespace player {

struct PlayerServices {
    explicit PlayerServices(std::filesystem::path assetsDir) : files(std::move(assetsDir)) {}
    platform::FolderFileSource files;
    platform::PngDecoder images;
    platform::FreeTypeFontLoader fonts;
};

// The asset folder: --assets, else assets/ next to the executable, else, for an installed
// program, ../share/ferndrift/assets from the executable's folder when that exists (so an install
// under any prefix finds its pack); with neither, assets/ next to the executable.
std::filesystem::path assetsFolder(const Options& options, const char* argv0);
// The same choice for an executable in `exeFolder`.
std::filesystem::path assetsFolderBeside(const Options& options,
                                         const std::filesystem::path& exeFolder);

// Wires the services and the trace into the director, registers every screen, seeds the random
// source and sets the device frame size and continue mode.
void preparePlayer(engine::Director& director, PlayerServices& services, const Options& options);

// The checks that need the registry: --start names a registered screen. False with a reason.
bool checkScreenNames(const engine::SceneRegistry& registry, const Options& options,
                      std::string& error);

}  // namespace player
