/*
 * Plays a scene without drawing it to a file and turns the narration lines recorded on the way
 * into WebVTT text. The export command checks the arguments, then the scene's assets, then plays,
 * formats and saves, stopping at the first step that fails.
 */
#include "commands/export/Captions.h"

#include <cmath>
#include <cstdio>

#include "commands/export/ExportArgs.h"
#include "commands/export/ExportPlayer.h"
#include "player/ExitStatus.h"

namespace commands {

namespace {

constexpr const char* kTool = "export-captions";
constexpr const char* kUsage = "export-captions SCENE OUT.vtt [--assets DIR]";

// Cue text: the three characters WebVTT gives a meaning.
std::string escapeCueText(const std::string& text) {
    std::string out;
    // Working on one character at a time keeps the & of a new entity from being escaped again:
    // "a<b" becomes "a&lt;b". Line breaks turn into spaces, as a blank line would end the cue.
    for (char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string vttTime(double seconds) {
    // Rounding to whole milliseconds comes before the split, so a carry reaches every field.
    // 3725.5 s is 3725500 ms and gives 01:02:05.500.
    const long long ms = std::max(0LL, std::llround(seconds * 1000));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return buf;
}

std::string formatWebVtt(const PlayedScene& scene) {
    std::string out = "WEBVTT\n\nNOTE " + scene.className + "\n";
    for (const ReadLine& line : scene.lines) {
        out += '\n';
        out += std::to_string(line.number) + "\n";
        // Line times and `enter` share one clock; a line shown at 12.5 in a scene entered at 10
        // starts at 00:00:02.500.
        out += vttTime(line.start - scene.enter) + " --> " + vttTime(line.end - scene.enter) + "\n";
        if (!line.narrator.empty()) out += "<v " + escapeCueText(line.narrator) + ">";
        out += escapeCueText(line.text) + "\n";
    }
    return out;
}

int runExportCaptions(int argc, const char* const* argv) {
    ExportArgs args;
    if (!openExport(kTool, kUsage, argc, argv, false, checkStorySceneName, args))
        return player::kExitUsage;
    std::string error;
    ExportPlayer player(args.assetsDir);
    if (!checkExportAssets(args.assetsDir, {args.subject}, error) ||
        !player.play(args.subject, false, nullptr, error)) {
        return exportFailed(kTool, error);
    }
    // Read only after a successful play, as front() needs a recorded scene.
    const std::string vtt = formatWebVtt(player.narration().scenes().front());
    const auto write = [&vtt](const std::string& path, std::string& why) {
        return platform::writeBytes(path, std::vector<uint8_t>(vtt.begin(), vtt.end()), why);
    };
    return saveExport(kTool, args.output, write);
}

}  // namespace commands
