#pragma once
// What both shells set up the same way: the asset services (folder files, PNG pictures,
// FreeType fonts, the sound check), the director's wiring, the screen registry, the seed and
// continue mode.
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "platform/io/FolderFileSource.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "platform/sound/SoundCheck.h"
#include "player/CommandLine.h"

namespace player {

class ScreenshotTaker;
class TraceFile;

struct PlayerServices {
    explicit PlayerServices(std::filesystem::path assetsDir) : files(std::move(assetsDir)) {}
    platform::FolderFileSource files;
    platform::PngDecoder images;
    platform::FreeTypeFontLoader fonts;
    platform::SoundFileChecker sounds;
};

// The asset folder: --assets, else assets/ next to the executable.
std::filesystem::path assetsFolder(const Options& options, const char* argv0);

// Wires the services and the trace into the director, registers every screen, seeds the random
// source and sets the device frame size and continue mode.
void preparePlayer(engine::Director& director, PlayerServices& services, const Options& options);

// The checks that need the registry: --start and --until-scene name registered screens. False
// with a reason.
bool checkScreenNames(const engine::SceneRegistry& registry, const Options& options,
                      std::string& error);

}  // namespace player

namespace player {

// The end of a run in either shell, at trace time `now`: screenshots never reached are
// reported, the trace is flushed and closed. The exit status: `status` (what the run itself
// came to), unless an output failed (kExitOutputFailed, with a message on standard error).
int finishRun(engine::Director& director, TraceFile& trace, ScreenshotTaker& shots, double now,
              int status);

}  // namespace player
