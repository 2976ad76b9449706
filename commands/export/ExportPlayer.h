#pragma once
// Plays story scenes in-process for the exports, headless as the player does (steps of 1/60 s,
// the default seed, continue mode off), recording their narration as it is read and letting the
// export take pictures of the frames it wants.
#include <functional>
#include <string>
#include <vector>

#include "commands/export/Timeline.h"
#include "engine/Platform.h"
#include "platform/sdl/OffscreenFrame.h"
#include "player/PlayerSetup.h"

namespace engine {
class Director;
class Node;
}  // namespace engine
namespace story {
class StoryScene;
}

namespace commands {

// The first scene of episode "1" to "5", or "" for anything else.
std::string episodeFirstScene(const std::string& episode);
// The story scenes an episode plays from its first one, in order (the hand-off road without
// continue mode, while it stays on story scenes).
std::vector<std::string> episodeScenes(const std::string& firstScene);

// The size of the frames the exports take: the story's standard 1024 x 768 screen. The e-book's
// pages and the storyboard's cells are laid out on it.
inline constexpr int kFrameWidth = 1024;
inline constexpr int kFrameHeight = 768;

class ExportPlayer {
  public:
    // Called after every frame while a story scene is recorded, with the frame's trace time;
    // false (with a reason) stops the run as a failure.
    using FrameHook = std::function<bool(ExportPlayer& player, double t, std::string& error)>;

    explicit ExportPlayer(const std::string& assetsDir);

    // Plays from story scene `firstScene` until it is replaced, or, with `wholeEpisode`, until
    // the screen that follows is not a story scene (the end of the episode). False with a reason,
    // also when SIGINT or SIGTERM came (it stops at the next frame).
    bool play(const std::string& firstScene, bool wholeEpisode, const FrameHook& hook,
              std::string& error);

    const NarrationRecorder& narration() const { return recorder_; }
    // Inside the hook: the frame as it stands now, kFrameWidth x kFrameHeight. Without the frame's
    // controls (the level button, the narration area: text panel, narrator portrait, narration
    // label) the picture is the story's alone, for an export that sets the line as text itself.
    bool picture(engine::Image& out, bool withControls, std::string& error);
    // Inside the hook: the frame without its controls and without the given nodes as well.
    bool pictureWithout(const std::vector<engine::Node*>& nodes, engine::Image& out,
                        std::string& error);
    // Inside the hook: the running screen's root node (null when none).
    engine::Node* runningRoot() const;

  private:
    story::StoryScene* runningStoryScene() const;
    bool grabHiding(std::vector<engine::Node*> nodes, bool hideControls, engine::Image& out,
                    std::string& error);

    player::PlayerServices services_;
    platform::OffscreenFrame frame_;
    NarrationRecorder recorder_;
    engine::Director* director_ = nullptr;  // during play()
};

}  // namespace commands
