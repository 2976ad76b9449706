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
#include "player/TraceFile.h"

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

// The start both shells make: opens the run's trace (`trace`, which outlives the director),
// traces into it from time 0, prepares the director (preparePlayer) and checks the screen names.
// kExitOk, or kExitUsage after a message (with the usage for a bad name) on standard error.
int startPlayer(engine::Director& director, TraceFile& trace, PlayerServices& services,
                const Options& options);

}  // namespace player
