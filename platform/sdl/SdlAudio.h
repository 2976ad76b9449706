#pragma once
// The audio backend on SDL2_mixer: one music stream (mp3; a new one replaces the current, the
// volume stays as last set) and effects (wav, mp3) on 32 mixer channels, known by the engine's
// ids. An effect that finds no free channel is dropped; stopping its id does nothing. When no
// audio device opens, one trace line says so and everything stays silent.
//
// Each sound file is read and decoded once per run and kept; a file that does not decode is
// reported once as asset.bad and then plays nothing. Pitch is not supported by the mixer: every
// call of the story asks for pitch 1.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "platform/sdl/SdlGlContext.h"

namespace engine {
class AssetCache;
class Trace;
}  // namespace engine

namespace platform {

class SdlAudio : public engine::AudioBackend {
  public:
    static constexpr int kChannels = 32;
    // `assets` gives the files and reports bad ones; `trace` gets the one line of a missing
    // device. Both must outlive the backend. `silent` mixes into SDL's dummy device: every
    // sound is still opened and decoded as in the window (so a headless run reports the same
    // bad files), and nothing is heard.
    SdlAudio(engine::AssetCache& assets, engine::Trace& trace, bool silent = false);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool isOpen() const { return open_; }

    void playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float v) override;
    void playEffect(int id, const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;

    // Inspection (tests): whether the effect of `id` still sounds, and whether music plays.
    bool effectPlaying(int id) const;
    bool musicPlaying() const;
    const std::string& currentMusic() const { return musicFile_; }

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    };
    struct MusicTrack {
        std::vector<uint8_t> bytes;  // the mixer streams from them while the music plays
        Mix_Music* music = nullptr;
        ~MusicTrack();
    };
    Mix_Chunk* chunk(const std::string& file);
    Mix_Music* music(const std::string& file);

    engine::AssetCache& assets_;
    engine::Trace& trace_;
    std::unique_ptr<SdlSubsystem> audio_;
    bool open_ = false;
    bool paused_ = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;  // null: bad file
    std::map<std::string, std::unique_ptr<MusicTrack>> tracks_;            // null: bad file
    std::vector<int> channelId_;  // the effect id each channel was last given
    std::string musicFile_;
    int musicVolume_ = MIX_MAX_VOLUME;
};

}  // namespace platform
