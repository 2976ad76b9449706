#pragma once
// The audio backend in the browser: Web Audio through the page's JavaScript (WebBackends.js). One
// music channel and the effects by the engine's ids, pitch as the playback rate, pan and gain; a
// file is handed over once and decoded by the browser, and one that does not decode is reported
// once as asset.bad (when the browser says so, a few frames later) and then plays nothing. The
// browser starts sound at the first touch, click or key; what was asked for before then starts
// at the place it has reached. Without Web Audio one trace line says so and all is silent.
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine {
class AssetCache;
class Trace;
}  // namespace engine

namespace platform {

class WebAudio : public engine::AudioBackend {
  public:
    WebAudio(engine::AssetCache& assets, engine::Trace& trace);
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float v) override;
    void playEffect(int id, const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;
    void seekMusic(double seconds) override;
    void seekEffect(int id, double seconds) override;
    // The page has no time stretch: the music plays at the reading speed's rate, its pitch with
    // it, and stays with the story's clock.
    void setTempo(double speed, double musicSeconds,
                  const std::vector<std::string>& files) override;
    // Reports the files the browser could not decode since the last call (once per frame).
    void poll();

  private:
    // Hands the file's bytes to the browser unless it has them. False when there are none.
    bool hand(const std::string& file);

    engine::AssetCache& assets_;
    bool open_ = false;
    double musicRate_ = 1;
};

}  // namespace platform
