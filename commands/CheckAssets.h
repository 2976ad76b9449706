#pragma once
// `ferndrift --check-assets DIR`: loads every file of the asset table from DIR with the player's
// own decoders (sounds decoded to their end) and what the pack's files promise each other (an
// atlas page's declared size against its picture, animation lengths), and prints one line per
// missing or unreadable file, then a summary line. The exports run the same checks on the files
// they use.
#include <string>
#include <vector>

namespace commands {

struct AssetProblem {
    std::string file;
    std::string reason;  // "missing", or why it does not load
};

// Every problem of the pack in `folder`, of the screens named (every screen when none are); the
// number of files checked goes to `checked`.
std::vector<AssetProblem> checkAssets(const std::string& folder,
                                      const std::vector<std::string>& screens, int& checked);
std::vector<AssetProblem> checkAssets(const std::string& folder, int& checked);
// One line of the report: "missing: FILE" or "unreadable: FILE: REASON", the reason cut to a
// readable length.
std::string describeProblem(const AssetProblem& problem);
// The sub-command: argv[0] is "--check-assets", argv[1] the folder. 0 when every file loads.
int runCheckAssets(int argc, const char* const* argv);

// Animations longer than this are refused as absurd (the longest scene is a few minutes).
constexpr float kMaxAnimationSeconds = 3600;

}  // namespace commands
