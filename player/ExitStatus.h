#pragma once
// The player's exit statuses (listed in the README).
namespace player {

constexpr int kExitOk = 0;
constexpr int kExitNoWindow = 1;  // the window could not open
constexpr int kExitUsage = 2;     // a malformed command line, or a trace that cannot be opened
constexpr int kExitSceneNotEntered = 3;

}  // namespace player
