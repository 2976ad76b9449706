#pragma once
// The voice tracks: each narration line spoken at its offset from its track's start, by festival's
// HTS voice (each speaking character in its own pitch and pace), or by espeak-ng where festival
// is missing.
#include <string>
#include <vector>

namespace gen {

struct SpokenLine {
    std::string scene;
    int number = 0;
    double offset = 0;    // seconds from the track's start
    double duration = 0;  // of the speech
    double tempo = 1;     // the pace the speech was played at, against its natural one
    std::string engine;   // "festival" or "espeak-ng"
    std::string voices;   // the speakers, in order
    bool cut = false;     // the speech did not fit before the next line and was cut short
};

struct VoiceTrackPlan {
    std::string file;  // "Episode1.mp3"
    std::vector<SpokenLine> lines;
    double length = 0;
};

// Speaks every track of the built-in narration into WAV files in `scratch` (one per track,
// "<file>.wav"); tracks of `wanted` with no lines get a short silence. The plans say where each
// line's speech was placed.
bool makeVoiceTracks(const std::vector<std::string>& wanted, const std::string& scratch,
                     int parallel, std::vector<VoiceTrackPlan>& plans, std::string& error);

}  // namespace gen
