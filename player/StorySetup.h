#pragma once
// What every shell sets up the same way, whatever its backends: the director's wiring of the
// asset services and the trace, the screen registry, the seed, the device frame size and
// continue mode.
#include <string>

#include "engine/Director.h"
#include "engine/Platform.h"
#include "player/CommandLine.h"

namespace player {

// The asset services a shell brings (they outlive the director).
struct AssetServices {
    engine::FileSource& files;
    engine::ImageDecoder& images;
    engine::FontLoader& fonts;
    // Checks each sound before it first plays (null: none, as in the web build).
    engine::SoundChecker* sounds = nullptr;
};

// Wires the services and the trace into the director, registers every screen, seeds the random
// source and sets the device frame size and continue mode.
void preparePlayer(engine::Director& director, const AssetServices& services,
                   const Options& options);

// The checks that need the registry: --start and --until-scene name registered screens. False
// with a reason.
bool checkScreenNames(const engine::SceneRegistry& registry, const Options& options,
                      std::string& error);

}  // namespace player
