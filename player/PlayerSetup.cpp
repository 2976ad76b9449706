/*
 * Finds the asset folder and brackets a desktop run. startPlayer has to return kExitOk before
 * frames are played, and finishRun turns what the run came to into the exit status.
 */
#include "player/PlayerSetup.h"

#include <cstdio>
#include <system_error>

#include "player/ExitStatus.h"
#include "player/ScreenshotTaker.h"
#include "player/TraceFile.h"

namespace player {

std::filesystem::path assetsFolderBeside(const Options& options,
                                         const std::filesystem::path& exeFolder) {
    // A folder named in the options is returned unchecked, so a wrong one is not replaced by a
    // fallback here.
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    const std::filesystem::path beside = exeFolder / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    // For an executable in /usr/bin this is /usr/share/ferndrift/assets.
    const std::filesystem::path installed =
        exeFolder.parent_path() / "share" / "ferndrift" / "assets";
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return beside;
}

std::filesystem::path assetsFolder(const Options& options, const char* argv0) {
    if (!options.assetsDir.empty()) return options.assetsDir;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link, argv0 is resolved against the current directory; PATH is not
    // searched.
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 ? argv0 : "ferndrift", ec);
    return assetsFolderBeside(options, exe.parent_path());
}

int startPlayer(engine::Director& director, TraceFile& trace, PlayerServices& services,
                const Options& options) {
    std::string error;
    if (!trace.open(options.trace, error)) {
        std::fprintf(stderr, "ferndrift: %s\n", error.c_str());
        return kExitUsage;
    }
    director.trace().setOutput(trace.get());
    director.trace().setTime(0);
    preparePlayer(director, services, options);
    if (!checkScreenNames(director.registry(), options, error)) {
        std::fprintf(stderr, "ferndrift: %s\n%s", error.c_str(), usageText().c_str());
        return kExitUsage;
    }
    return kExitOk;
}

int finishRun(engine::Director& director, TraceFile& trace, ScreenshotTaker& shots, double now,
              int status) {
    // Must come before the trace is finished, since each screenshot missed is written to it as an
    // event.
    shots.runEnded(now);
    std::string error;
    const bool traced = trace.finish(director.trace(), error);
    if (!traced) std::fprintf(stderr, "ferndrift: %s\n", error.c_str());
    // A failed output outranks the run's own status: a run that ended with 3 exits with 4.
    if (!traced || shots.failures() > 0) return kExitOutputFailed;
    return status;
}

}  // namespace player
