/*
 * Turns an export tool's command line into checked arguments and its outcome into a printed
 * message and an exit status. openExport parses, then checks the subject, then the output path,
 * and only then starts catching stop signals. saveExport runs the caller's write inside
 * platform::replaceFile and sorts a failure into a signal, failed work or an unwritable file.
 * Reasons travel up as strings and are printed through reportExportError.
 */
#include "commands/export/ExportArgs.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands/CheckAssets.h"
#include "commands/export/ExportPlayer.h"
#include "player/ExitStatus.h"
#include "player/StopSignal.h"
#include "story/HandOff.h"

namespace commands {

bool parseExportArgs(int argc, const char* const* argv, bool allowEvery, ExportArgs& out,
                     std::string& error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Without allowEvery, "--every" falls through to the unknown option branch. The next
        // argument is taken as the value whatever it looks like, even when it starts with two
        // dashes.
        if (arg == "--assets" || (allowEvery && arg == "--every")) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            const std::string value = argv[++i];
            if (arg == "--assets") {
                out.assetsDir = value;
                continue;
            }
            // strtod stops at the first character it cannot use, so "5s" leaves end on the "s" and
            // is refused. Empty text needs its own test, as end would then rest on the terminator.
            // The range is written as a negation so that NaN, which fails both comparisons, is
            // refused too.
            char* end = nullptr;
            out.every = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !(out.every >= 0.5 && out.every <= 600)) {
                error = "--every needs a number of seconds from 0.5 to 600: " + value;
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            error = "unknown option: " + arg;
            return false;
        } else {
            // Only a double dash marks an option: "-" and "-x" count as positional arguments.
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        error = "expects two arguments, got " + std::to_string(positional.size());
        return false;
    }
    out.subject = positional[0];
    out.output = positional[1];
    if (out.assetsDir.empty())
        out.assetsDir = player::assetsFolder(player::Options{}, nullptr).string();
    return true;
}

void reportExportError(const char* tool, const std::string& message, const char* usage) {
    std::fprintf(stderr, "ferndrift %s: %s\n", tool, message.c_str());
    if (usage) std::fprintf(stderr, "usage: ferndrift %s\n", usage);
}

bool checkStorySceneName(const std::string& scene, std::string& error) {
    if (story::isStoryScene(scene)) return true;
    error = "unknown scene: " + scene + " (the story scenes:";
    for (const std::string& name : story::storyScenes()) error += " " + name;
    error += ")";
    return false;
}

void startExport() {
    player::catchStopSignals();
}

bool openExport(const char* tool, const char* usage, int argc, const char* const* argv,
                bool allowEvery, const SubjectCheck& checkSubject, ExportArgs& args) {
    std::string error;
    if (!parseExportArgs(argc, argv, allowEvery, args, error)) {
        reportExportError(tool, error, usage);
        return false;
    }
    // The output path is looked at only once the subject has passed, so one reason is reported at
    // a time.
    if (!checkSubject(args.subject, error) || !platform::checkOutputPath(args.output, error)) {
        reportExportError(tool, error, nullptr);
        return false;
    }
    startExport();
    return true;
}

bool checkExportAssets(const std::string& assetsDir, const std::vector<std::string>& screens,
                       std::string& error) {
    int checked = 0;
    // The scenes' own files and those of the frame every story scene shares.
    std::vector<std::string> withFrame = screens;
    withFrame.push_back("StoryScene");
    const std::vector<AssetProblem> problems = checkAssets(assetsDir, withFrame, checked);
    if (problems.empty()) return true;
    error = "the asset files it uses are missing or bad in " + assetsDir + ":";
    for (const AssetProblem& p : problems) error += "\n  " + describeProblem(p);
    return false;
}

int exportFailed(const char* tool, const std::string& error) {
    // The signal is looked at before the message, because a stopped run also arrives here as an
    // ordinary failure with a reason of its own.
    if (player::stopSignal()) {
        reportExportError(tool,
                          "stopped by signal " + std::to_string(player::stopSignal()) +
                              "; the output was not made",
                          nullptr);
        return player::stopExitStatus();
    }
    reportExportError(tool, error, nullptr);
    return player::kExitFailed;
}

int saveExport(const char* tool, const std::string& target, const platform::WriteFile& write,
               const bool* workFailed) {
    // The caller's write may finish without noticing a signal, so it is asked for once more before
    // the file can take the target's place.
    const auto writeUnlessStopped = [&write](const std::string& path, std::string& why) {
        if (!write(path, why)) return false;
        if (player::stopSignal()) {
            why = "stopped";
            return false;
        }
        return true;
    };
    std::string error;
    if (platform::replaceFile(target, writeUnlessStopped, error)) return player::kExitOk;
    // workFailed is read only after replaceFile has returned, since the write sets it while
    // running.
    if (player::stopSignal() || (workFailed && *workFailed)) return exportFailed(tool, error);
    reportExportError(tool, error, nullptr);
    return player::kExitOutputFailed;
}

}  // namespace commands
