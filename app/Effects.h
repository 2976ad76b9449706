#pragma once
// Small effect helpers used by the menus and the story scenes.
#include <string>

namespace engine {
class Sprite;
class Node;
}  // namespace engine
namespace skel {
class SkeletonNode;
}

namespace app {

// Stops the music, plays `file` looping as background music, sets the music volume.
void PlayBgSound(const std::string& file, float volume);
// Plays "TapSound.mp3" once; the id is not kept.
void TapSound();
// Scale to 1.1 in 0.3 s, then to 1 in 0.3 s.
void ScaleInOutOnce(engine::Node* sprite);
// Stops the timer's actions, then forever: clear tracks, set A (not looping); wait interval;
// clear tracks, set B (not looping); wait interval.
void EyeBlink(engine::Node* timer, skel::SkeletonNode* skeleton, const std::string& a,
              const std::string& b, float interval);
// Removes the attachment of the named slot; an unknown slot changes nothing.
void HideSlot(skel::SkeletonNode* skeleton, const char* slot);

}  // namespace app
