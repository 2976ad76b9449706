#pragma once
// The audio engine's front: one music channel and numbered sound effects. It traces every call,
// checks the file once (asset.missing), hands out effect ids (from 1, never reused; 0 is "no
// effect") and forwards to a backend. Calls made for a screen that has begun to leave are refused:
// they do nothing and are not traced.
#include <memory>
#include <set>
#include <string>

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

  private:
    bool allowed() const;
    // False (and reported once) when the file is missing.
    bool checkFile(const std::string& file);

    AudioBackend* backend_ = nullptr;
    Trace* trace_ = nullptr;
    FileSource* files_ = nullptr;
    AssetCache* assets_ = nullptr;
    SoundChecker* checker_ = nullptr;
    float volume_ = 1.0f;
    int nextId_ = 1;
    std::set<std::string> checked_;
};

}  // namespace engine
