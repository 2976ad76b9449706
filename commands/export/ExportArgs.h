#pragma once
// The command line the export tools share: "<tool> SUBJECT OUT [--assets DIR] [--every S]",
// and the checks of their subject and output made before anything is played.
#include <string>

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

}  // namespace commands
