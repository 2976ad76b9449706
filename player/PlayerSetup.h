#pragma once
// What both shells set up the same way: the asset services (folder files, PNG pictures,
// FreeType fonts), the director's wiring, the screen registry, the seed and continue mode.
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "player/CommandLine.h"
#include "platform/io/FolderFileSource.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"

namespace player {

struct PlayerServices {
    explicit PlayerServices(std::filesystem::path assetsDir) : files(std::move(assetsDir)) {}
    platform::FolderFileSource files;
    platform::PngDecoder images;
    platform::FreeTypeFontLoader fonts;
};

// The asset folder: --assets, else assets/ next to the executable.
std::filesystem::path assetsFolder(const Options& options, const char* argv0);

// Wires the services and the trace into the director, registers every screen, seeds the random
// source and sets the device frame size and continue mode.
void preparePlayer(engine::Director& director, PlayerServices& services, const Options& options);

// The checks that need the registry: --start names a registered screen. False with a reason.
bool checkScreenNames(const engine::SceneRegistry& registry, const Options& options,
                      std::string& error);

}  // namespace player
