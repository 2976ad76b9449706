#pragma once
// `ferndrift --check-assets DIR`: loads every file of the asset table from DIR with the player's
// own decoders and prints one line per missing or unreadable file, then a summary line.
#include <string>
#include <vector>

namespace commands {

struct AssetProblem {
    std::string file;
    std::string reason;  // "missing", or why it does not load
};

// Every problem of the pack in `folder`; the number of files checked goes to `checked`.
std::vector<AssetProblem> checkAssets(const std::string& folder, int& checked);
// The sub-command: argv[0] is "--check-assets", argv[1] the folder. 0 when every file loads.
int runCheckAssets(int argc, const char* const* argv);

// Sound files are checked to their first frames: a WAV's format and data chunks, an MP3's first
// two frame headers. False with a reason.
bool probeWav(const std::vector<uint8_t>& data, std::string& error);
bool probeMp3(const std::vector<uint8_t>& data, std::string& error);

}  // namespace commands
