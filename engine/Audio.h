#pragma once
// The audio engine's front: one music channel and numbered sound effects. It traces every call,
// checks the file once (asset.missing), hands out effect ids (from 1, never reused; 0 is "no
// effect") and forwards to a backend. Calls made for a screen that has begun to leave are refused:
// they do nothing and are not traced.
//
// It also keeps what its calls left playing, with the frame each sound began in, so that a seek
// can start the sounds of the moment it went to at their positions (restartPlaying); while muted
// (a silent replay) calls change that record and hand out ids, and reach neither the trace nor
// the backend.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AssetCache;
class FileSource;
class SoundChecker;
class Trace;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void playEffect(int id, const std::string& file, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    // Background: pause everything at the platform level, then resume where it stopped.
    virtual void pauseAll() {}
    virtual void resumeAll() {}
    // Moves the music just started to `seconds` into its file (a seek restarting it mid-track).
    virtual void seekMusic(double /*seconds*/) {}
    // Moves effect `id`, just started, to `seconds` into its sound (a looping one wraps round).
    virtual void seekEffect(int /*id*/, double /*seconds*/) {}
    // The reading speed: the music (the voice) plays `speed` times as fast from now on; the
    // current track goes on from `musicSeconds` into it, after `files` (the tracks the screen on
    // show may play) are made ready at that tempo (see prepareTempo).
    virtual void setTempo(double /*speed*/, double /*musicSeconds*/,
                          const std::vector<std::string>& /*files*/) {}
    // Gets these music files ready at the tempo now (a backend that must make copies for it
    // makes them here, before the story needs them).
    virtual void prepareTempo(const std::vector<std::string>& /*files*/) {}
};

class Audio {
  public:
    void setBackend(AudioBackend* b) { backend_ = b; }
    void setTrace(Trace* t) { trace_ = t; }
    void setFiles(FileSource* f) { files_ = f; }
    // Shares the once-per-file asset reports (and, when no file source is set, its files).
    void setAssets(AssetCache* a) { assets_ = a; }
    // Checks each sound file once, before it first plays (with the assets set).
    void setSoundChecker(SoundChecker* c) { checker_ = c; }
    AudioBackend* backend() const { return backend_; }

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float v);
    float getBackgroundMusicVolume() const { return volume_; }
    // Returns the effect id (even for a missing file, or when the call is refused: 0 then).
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    // Id 0 (an unfilled slot) stops nothing and is not traced.
    void stopEffect(int id);
    void stopAllEffects();

    // Sets the frame counter the record of what plays is kept on (the director's).
    void setFrameCounter(const uint64_t* frames) { frames_ = frames; }
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }
    // Forgets what plays, without a call to anyone: a scene rebuilt for a seek starts in silence.
    void forgetPlaying();
    // After a seek: silences the backend (traced music.stop and effect.stopall), then starts what
    // the calls left playing now: the music at its position (music.play,
    // then music.seek "<file>" <seconds> when mid-track; a track that has ended stays silent),
    // the looping effects at theirs and the effects begun in this very frame (effect.play with
    // their ids); effects that would be half over are left out. Frames are 1/framesPerSecond s.
    void restartPlaying(double framesPerSecond);
    // The reading speed of the music (the voice), for the backend, with the tracks the screen on
    // show may play; not traced.
    void setTempo(double speed, double framesPerSecond, const std::vector<std::string>& files);
    // Tells the backend the music files the screen coming in may play (see prepareTempo).
    void prepareTempo(const std::vector<std::string>& files) {
        if (backend_ && !muted_) backend_->prepareTempo(files);
    }
    // The file of the music playing now ("" for none), as the calls left it.
    const std::string& currentMusic() const { return music_.file; }

  private:
    struct MusicRecord {
        std::string file;  // "" when none plays
        bool loop = false;
        uint64_t frame = 0;
    };
    struct EffectRecord {
        std::string file;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        uint64_t frame = 0;
    };
    uint64_t frame() const { return frames_ ? *frames_ : 0; }
    // Seconds the track of `file` lasts, read from the file once; nothing when unknown.
    std::optional<double> trackSeconds(const std::string& file);

    bool allowed() const;
    // False (and reported once) when the file is missing.
    bool checkFile(const std::string& file);

    AudioBackend* backend_ = nullptr;
    Trace* trace_ = nullptr;
    FileSource* files_ = nullptr;
    AssetCache* assets_ = nullptr;
    SoundChecker* checker_ = nullptr;
    float volume_ = 1.0f;
    float backendVolume_ = 1.0f;  // the volume last given to the backend
    int nextId_ = 1;
    std::set<std::string> checked_;
    const uint64_t* frames_ = nullptr;
    bool muted_ = false;
    MusicRecord music_;
    std::map<int, EffectRecord> effects_;  // by id; one-shots only until a later frame
    std::map<std::string, std::optional<double>> trackSeconds_;
};

}  // namespace engine
