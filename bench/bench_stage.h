#pragma once
// A director wired to the real asset pack (build/assets) and the headless services, standard
// profile, no drawing: what the per-episode benchmarks set their screens up on.
#include <filesystem>

#include "app/Globals.h"
#include "engine/Director.h"
#include "platform/headless_audio.h"
#include "platform/player_setup.h"

namespace bench {

struct Stage {
    engine::Director director;
    platform::PlayerServices services{std::filesystem::path(FERNDRIFT_BINARY_DIR) / "assets"};
    platform::HeadlessAudio audio;
    Stage() {
        platform::Options options;
        platform::preparePlayer(director, services, options);
        director.audio().setBackend(&audio);
        director.setDesignResolutionExactFit(1024, 768);
        app::resetGlobals();
        app::isIphone5 = true;
        app::i5Width = 130;
    }
};

}  // namespace bench
