#pragma once
// The headless sound backend: plays nothing. The engine's audio front already traces every call
// and hands out the effect ids.
#include "engine/Audio.h"

namespace platform {

class HeadlessAudio : public engine::AudioBackend {
  public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(int, const std::string&, bool, float, float, float) override {}
    void stopEffect(int) override {}
    void stopAllEffects() override {}
};

}  // namespace platform
