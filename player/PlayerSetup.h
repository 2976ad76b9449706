#pragma once
// The desktop's asset services (folder files, PNG pictures through libpng, FreeType fonts, the
// sound check through libmpg123 and libsndfile), the asset folder, the shared set-up of
// player/StorySetup.h on them, and the end of a desktop run.
#include <filesystem>

#include "platform/files/FolderFileSource.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "platform/sound/SoundCheck.h"
#include "player/StorySetup.h"
#include "player/TraceFile.h"

namespace player {

struct PlayerServices {
    explicit PlayerServices(std::filesystem::path assetsDir) : files(std::move(assetsDir)) {}
    platform::FolderFileSource files;
    platform::PngDecoder images;
    platform::FreeTypeFontLoader fonts;
    platform::SoundFileChecker sounds;
};

// The asset folder: --assets, else assets/ next to the executable, else, for an installed
// program, ../share/ferndrift/assets from the executable's folder when that exists (so an install
// under any prefix finds its pack); with neither, assets/ next to the executable.
std::filesystem::path assetsFolder(const Options& options, const char* argv0);
// The same choice for an executable in `exeFolder`.
std::filesystem::path assetsFolderBeside(const Options& options,
                                         const std::filesystem::path& exeFolder);

inline void preparePlayer(engine::Director& director, PlayerServices& services,
                          const Options& options) {
    preparePlayer(director,
                  AssetServices{services.files, services.images, services.fonts, &services.sounds},
                  options);
}

// The start both desktop shells make: opens the run's trace (`trace`, which outlives the
// director), traces into it from time 0, prepares the director (preparePlayer) and checks the
// screen names. kExitOk, or kExitUsage after a message (with the usage for a bad name) on standard
// error.
int startPlayer(engine::Director& director, TraceFile& trace, PlayerServices& services,
                const Options& options);

class ScreenshotTaker;

// The end of a run in either desktop shell, at trace time `now`: screenshots never reached are
// reported, the trace is flushed and closed. The exit status: `status` (what the run itself
// came to), unless an output failed (kExitOutputFailed, with a message on standard error).
int finishRun(engine::Director& director, TraceFile& trace, ScreenshotTaker& shots, double now,
              int status);

}  // namespace player
