#pragma once
// The exit statuses of the player and of every sub-command, one rule for all (listed in the
// README):
//   0    done
//   1    the work could not be done: no window, an export or check that finds missing or bad
//        asset files, no offscreen GL, a skeleton the probe cannot read or draw
//   2    a malformed command line, an unknown name (screen, scene, episode), or an output path
//        that cannot be used, found before any work starts (with a message or the usage)
//   3    the --until-scene screen was never entered
//   4    an output could not be written whole while or after working (a trace, a screenshot, an
//        export's file: a full disk, a device that refuses the bytes)
//   130  stopped by SIGINT, 143 stopped by SIGTERM (128 + the signal), no output left behind
namespace player {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitSceneNotEntered = 3;
constexpr int kExitOutputFailed = 4;
constexpr int kExitSignalBase = 128;

}  // namespace player
