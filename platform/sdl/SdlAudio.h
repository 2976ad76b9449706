#pragma once
// The audio backend on SDL2_mixer: one music stream (mp3; a new one replaces the current, the
// volume stays as last set) and effects (wav, mp3) on 32 mixer channels, known by the engine's
// ids. An effect that finds no free channel is dropped; stopping its id does nothing. When no
// audio device opens, one trace line says so and everything stays silent.
//
// Each sound file is read and decoded once per run and kept; a file that does not decode is
// reported once as asset.bad and then plays nothing. Pitch is not supported by the mixer: every
// call of the story asks for pitch 1.
//
// A seek starts the music at a position (the mixer seeks in an mp3) and a looping effect at its
// place in the loop (a copy of its sound turned round to begin there). At a reading speed other
// than 1 the music plays from tempo-changed copies (TimeStretch: the voice keeps its pitch) on a
// channel of its own, made when the speed is chosen for the files the screen may play, or when
// a track first plays at that speed; the mixer has no speed of its own for music.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <optional>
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
    void seekMusic(double seconds) override;
    void seekEffect(int id, double seconds) override;
    void setTempo(double speed, double musicSeconds,
                  const std::vector<std::string>& files) override;
    void prepareTempo(const std::vector<std::string>& files) override;

    // Inspection (tests): whether the effect of `id` still sounds, and whether music plays.
    bool effectPlaying(int id) const;
    bool musicPlaying() const;
    const std::string& currentMusic() const { return musicFile_; }
    // The tempo-changed copy of a track, made at the tempo now (tests): its length in seconds,
    // or nothing at tempo 1 or for a file that does not decode.
    std::optional<double> tempoCopySeconds(const std::string& file);

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
    };
    // Sound the mixer plays from bytes of ours: a tempo copy, or a sound turned round or cut to
    // begin at a seek's position.
    struct OwnedSound {
        std::vector<uint8_t> bytes;
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk;
    };
    static constexpr int kVoiceChannel = 0;  // reserved: effects take the channels after it
    struct MusicTrack {
        std::vector<uint8_t> bytes;  // the mixer streams from them while the music plays
        Mix_Music* music = nullptr;
        ~MusicTrack();
    };
    Mix_Chunk* chunk(const std::string& file);
    Mix_Music* music(const std::string& file);
    // The copy of `file` at the tempo now, made on first use; null when it does not decode.
    const OwnedSound* tempoCopy(const std::string& file);
    // Plays `bytes` of the mixer's format on `channel` from `seconds` in: turned round for a
    // loop, cut for once.
    void playFrom(int channel, const uint8_t* bytes, size_t length, bool loop, double seconds);
    // Bytes of one frame (all channels) of the mixer's output, and its frames a second.
    size_t frameBytes() const;
    // The channel playing effect `id` now, or -1.
    int channelOf(int id) const;
    void applyPan(int channel, float pan);
    void startVoice(const std::string& file, bool loop, double seconds);

    engine::AssetCache& assets_;
    engine::Trace& trace_;
    std::unique_ptr<SdlSubsystem> audio_;
    bool open_ = false;
    bool paused_ = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;  // null: bad file
    std::map<std::string, std::unique_ptr<MusicTrack>> tracks_;            // null: bad file
    bool s16_ = false;            // the mixer's samples are 16-bit: tempo copies can be made
    std::vector<int> channelId_;  // the effect id each channel was last given
    std::vector<bool> channelLoop_;
    std::vector<float> channelPan_;
    std::vector<OwnedSound> seekSounds_;  // by channel: what a seek started there
    std::map<std::string, std::unique_ptr<OwnedSound>> tempoCopies_;  // at tempo_; null: bad
    std::string musicFile_;
    bool musicLoop_ = false;
    int musicVolume_ = MIX_MAX_VOLUME;
    double tempo_ = 1;
    int rate_ = 44100;
    int outChannels_ = 2;
};

}  // namespace platform
