#pragma once
// The command line the export tools share: "<tool> SUBJECT OUT [--assets DIR] [--every S]",
// the checks of their subject, assets and output made before anything is played, and the end of
// an export. Exit statuses are the player's (player/ExitStatus.h): 2 for bad input found before
// any work, 1 when the export cannot be made (missing or bad assets, no GL), 4 when its file
// cannot be written, 130 / 143 when stopped by SIGINT / SIGTERM.
#include <functional>
#include <string>
#include <vector>

#include "platform/io/ReplaceFile.h"

namespace commands {

struct ExportArgs {
    std::string subject;  // the episode ("1".."5") or the scene class
    std::string output;
    std::string assetsDir;
    double every = 5;  // storyboard: seconds between two frames
};

// Parses argv[1..] of a tool (argv[0] its name); `allowEvery` accepts --every. False with a
// reason on a malformed command line.
bool parseExportArgs(int argc, const char* const* argv, bool allowEvery, ExportArgs& out,
                     std::string& error);

// Prints "ferndrift <tool>: <message>" and the usage line on standard error.
void reportExportError(const char* tool, const std::string& message, const char* usage);

// Checks a scene name: a story scene, else false with a message listing them.
bool checkStorySceneName(const std::string& scene, std::string& error);

// The start of every export, after its arguments are checked: SIGINT and SIGTERM stop it at
// the next frame from now on.
void startExport();

// Checks an export's subject: false with a message naming what is wrong.
using SubjectCheck = std::function<bool(const std::string& subject, std::string& error)>;
// The opening of every export tool: parses its command line into `args`, checks the subject with
// `checkSubject` and then the output path, and starts the export. False when any of that fails,
// reported (a malformed command line with the usage line): the tool exits with kExitUsage.
bool openExport(const char* tool, const char* usage, int argc, const char* const* argv,
                bool allowEvery, const SubjectCheck& checkSubject, ExportArgs& args);
// Checks the files the screens named use, with the checks of --check-assets. False with a
// message naming each bad file.
bool checkExportAssets(const std::string& assetsDir, const std::vector<std::string>& screens,
                       std::string& error);
// A failure while exporting: reported, and its exit status (the stop's when a signal came).
int exportFailed(const char* tool, const std::string& error);
// Writes the output through platform::replaceFile; a signal caught by the end of `write`
// removes the temporary file and leaves the target as it was. The exit status, reported.
// `workFailed`, when given and set by `write`, marks a failure of the work rather than of the
// file (an e-book is written while its episode plays).
int saveExport(const char* tool, const std::string& target, const platform::WriteFile& write,
               const bool* workFailed = nullptr);

}  // namespace commands
