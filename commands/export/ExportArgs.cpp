#include "commands/export/ExportArgs.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands/export/ExportPlayer.h"
#include "story/HandOff.h"

namespace commands {

bool parseExportArgs(int argc, const char* const* argv, bool allowEvery, ExportArgs& out,
                     std::string& error) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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

}  // namespace commands
