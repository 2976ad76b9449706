#include "app/Effects.h"

#include <memory>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "skeleton/SkeletonNode.h"

namespace app {

using namespace engine;

void PlayBgSound(const std::string& file, float volume) {
    Audio& audio = Director::get()->audio();
    audio.stopBackgroundMusic();
    audio.playBackgroundMusic(file, true);
    audio.setBackgroundMusicVolume(volume);
}

void TapSound() {
    Director::get()->audio().playEffect("TapSound.mp3", false, 1.0f, 0.0f, 1.0f);
}

void ScaleInOutOnce(Node* sprite) {
    if (!sprite) return;
    sprite->runAction(act::sequence({act::scaleTo(0.3, 1.1f), act::scaleTo(0.3, 1.0f)}));
}

void EyeBlink(Node* timer, skel::SkeletonNode* skeleton, const std::string& a, const std::string& b,
              float interval) {
    if (!timer) return;
    timer->stopAllActions();
    if (!skeleton) return;
    // The skeleton is part of the same screen as the timer and outlives the cycle; a weak
    // reference still guards against a skeleton removed on its own while the timer runs on.
    std::weak_ptr<Node> weak = skeleton->weak_from_this();
    auto play = [weak](const std::string& name) {
        return [weak, name]() {
            auto node = std::static_pointer_cast<skel::SkeletonNode>(weak.lock());
            if (!node) return;
            node->clearTracks();
            node->setAnimation(0, name, false);
        };
    };
    timer->runAction(act::repeatForever(act::sequence(
        {act::call(play(a)), act::wait(interval), act::call(play(b)), act::wait(interval)})));
}

void HideSlot(skel::SkeletonNode* skeleton, const char* slot) {
    if (!skeleton || !slot) return;
    skeleton->hideSlot(slot);
}

}  // namespace app
