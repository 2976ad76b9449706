#pragma once
// `ferndrift export-captions SCENE OUT.vtt`: WebVTT captions of a scene's narration, one cue per
// line from its showing to its clearing, on the scene's clock (the voice tracks' clock).
#include <string>

#include "commands/export/Timeline.h"

namespace commands {

// "HH:MM:SS.mmm" of a time in seconds (negative times are 0).
std::string vttTime(double seconds);
// The WebVTT file of a played scene: cue n is line n, its times in scene seconds; a line read by
// a named narrator carries a voice span.
std::string formatWebVtt(const PlayedScene& scene);

int runExportCaptions(int argc, const char* const* argv);

}  // namespace commands
