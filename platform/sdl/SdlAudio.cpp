#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/Assets.h"
#include "engine/Trace.h"

namespace platform {

namespace {

// The mixer's own messages name its decoders; the report says what the file is not.
constexpr const char* kNotASound = "not a sound the player can play (a WAV or MP3 file)";

}  // namespace

SdlAudio::MusicTrack::~MusicTrack() {
    if (music != nullptr) Mix_FreeMusic(music);
}

SdlAudio::SdlAudio(engine::AssetCache& assets, engine::Trace& trace, bool silent)
    : assets_(assets), trace_(trace), channelId_(kChannels, 0) {
    if (silent) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    audio_ = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    std::string reason;
    if (!audio_->ok()) {
        reason = SDL_GetError();
    } else {
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
            open_ = true;
            Mix_AllocateChannels(kChannels);
            Mix_VolumeMusic(musicVolume_);
        } else {
            reason = Mix_GetError();
        }
    }
    if (!open_) trace_.event("audio.off", engine::Trace::quote(reason));
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        chunks_.clear();
        tracks_.clear();
        Mix_CloseAudio();
        Mix_Quit();
    }
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second.get();
    auto& slot = chunks_[file];
    auto bytes = assets_.read(file);
    if (!bytes) return nullptr;  // reported as missing or refused
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    slot.reset(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!slot) assets_.reportBad(file, kNotASound);
    return slot.get();
}

Mix_Music* SdlAudio::music(const std::string& file) {
    auto it = tracks_.find(file);
    if (it != tracks_.end()) return it->second ? it->second->music : nullptr;
    auto& slot = tracks_[file];
    auto bytes = assets_.read(file);
    if (!bytes) return nullptr;
    auto track = std::make_unique<MusicTrack>();
    track->bytes = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(track->bytes.data(), static_cast<int>(track->bytes.size()));
    track->music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (track->music == nullptr) {
        assets_.reportBad(file, kNotASound);
        return nullptr;
    }
    slot = std::move(track);
    return slot->music;
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    Mix_Music* m = music(file);
    if (m == nullptr) {
        // The call still replaces what played before.
        Mix_HaltMusic();
        musicFile_.clear();
        return;
    }
    if (Mix_PlayMusic(m, loop ? -1 : 1) == 0) {
        musicFile_ = file;
        Mix_VolumeMusic(musicVolume_);
        if (paused_) Mix_PauseMusic();
    } else {
        musicFile_.clear();
    }
}

void SdlAudio::stopMusic() {
    if (!open_) return;
    Mix_HaltMusic();
    musicFile_.clear();
}

void SdlAudio::setMusicVolume(float v) {
    musicVolume_ = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (open_) Mix_VolumeMusic(musicVolume_);
}

void SdlAudio::playEffect(int id, const std::string& file, bool loop, float /*pitch*/, float pan,
                          float gain) {
    if (!open_ || id <= 0) return;
    Mix_Chunk* c = chunk(file);
    if (c == nullptr) return;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelId_.size())) return;  // dropped
    channelId_[static_cast<size_t>(channel)] = id;
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning of an earlier effect
    if (paused_) Mix_Pause(channel);
}

void SdlAudio::stopEffect(int id) {
    if (!open_ || id <= 0) return;
    for (size_t c = 0; c < channelId_.size(); ++c) {
        if (channelId_[c] != id) continue;
        channelId_[c] = 0;
        if (Mix_Playing(static_cast<int>(c))) Mix_HaltChannel(static_cast<int>(c));
    }
}

void SdlAudio::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelId_.begin(), channelId_.end(), 0);
}

void SdlAudio::pauseAll() {
    paused_ = true;
    if (!open_) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudio::resumeAll() {
    paused_ = false;
    if (!open_) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

bool SdlAudio::effectPlaying(int id) const {
    if (!open_ || id <= 0) return false;
    for (size_t c = 0; c < channelId_.size(); ++c) {
        if (channelId_[c] == id && Mix_Playing(static_cast<int>(c))) return true;
    }
    return false;
}

bool SdlAudio::musicPlaying() const {
    return open_ && Mix_PlayingMusic() && !musicFile_.empty();
}

}  // namespace platform
