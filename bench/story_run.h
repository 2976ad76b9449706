#pragma once
// The headless player inside the benchmark binary: the real asset pack (build/assets), no
// drawing, the same set-up as the headless shell, stepped at 1/60 s. The story runs from
// `first` in continue mode, so the last scene hands back to episode 1 and it loops.
#include <cstddef>
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessRating.h"
#include "player/PlayerSetup.h"

namespace bench {

std::filesystem::path assetPack();

class StoryRun {
  public:
    explicit StoryRun(const std::string& first, bool continueMode = true);
    ~StoryRun();
    StoryRun(const StoryRun&) = delete;
    StoryRun& operator=(const StoryRun&) = delete;

    // One frame; returns whether the running scene changed during it.
    bool step();
    // Steps until the running scene is another object than the one running now (a hand-off,
    // once its fade is over) or `limit` simulated seconds pass. Returns the frames stepped.
    long stepToNextScene(double limit = 3600);
    double seconds() const { return static_cast<double>(frame_) / 60; }
    engine::Director& director() { return director_; }
    const engine::Scene* scene() const { return director_.getRunningScene(); }
    std::string sceneName() const;

  private:
    engine::Director director_;
    player::PlayerServices services_;
    platform::HeadlessAudio audio_;
    platform::HeadlessRating rating_{engine::RatingAnswer::Later};
    long frame_ = 0;
};

// Nodes in the running scene's tree.
size_t treeNodes(const engine::Node* root);

// Resident memory of this process in bytes (/proc/self/statm).
size_t residentBytes();

}  // namespace bench
