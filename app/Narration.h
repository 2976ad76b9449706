#pragma once
// The story's words: one source file per scene in narration/<SceneClass>.txt, built into the
// program and read by the voice generator too, so no line is typed twice.
//
// Format (UTF-8, one record a line, fields separated by one TAB; '#' starts a comment line):
//   track <TAB> <file.mp3> <TAB> <start>
//       a voice track, played as music at scene time <start> (seconds since the scene's set-up)
//   line <TAB> <n> <TAB> <start> <TAB> <pace> <TAB> <narrator|-> <TAB> <file.mp3> <TAB> <text>
//       narration line n (from 1, in order), shown at scene time <start> with letter pace
//       <pace>, read by <narrator> ("-" for the plain narrator), spoken in voice track <file>
#include <string>
#include <vector>

namespace app {

struct VoiceTrack {
    std::string file;
    double start = 0;
};

struct NarrationLine {
    int number = 0;
    double start = 0;
    float pace = 0.085f;
    std::string narrator;  // "" for the plain narrator
    std::string track;
    std::string text;
};

struct SceneNarration {
    std::string scene;
    std::vector<VoiceTrack> tracks;
    std::vector<NarrationLine> lines;
};

// Parses one scene's source; false with "line <k>: <what>" on a malformed record.
bool parseNarration(const std::string& scene, const std::string& source, SceneNarration& out,
                    std::string& error);
// The built-in narration of a scene, or null.
const SceneNarration* narrationFor(const std::string& scene);
// Text of line n (1-based) of a scene; "" when there is none.
const std::string& narrationLine(const std::string& scene, int n);
std::vector<std::string> narrationScenes();
// Parse errors of the built-in sources, "<scene>: line <k>: <what>"; empty when all parse.
std::vector<std::string> narrationErrors();

}  // namespace app
