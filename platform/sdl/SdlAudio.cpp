/*
 * Plays one music track and numbered sound effects through SDL_mixer. At tempo 1 the mixer streams
 * the music; at another tempo the whole track is decoded, stretched and played as a chunk on the
 * reserved voice channel, or streamed unstretched when no such copy can be made. Effects use the
 * remaining channels, with id, loop flag and pan kept in vectors indexed by channel. Seeking
 * within a chunk means cutting a new buffer that begins at the wanted position. Without an open
 * device, playing, stopping and seeking do nothing, but volume and pause state are still
 * remembered.
 */
#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Assets.h"
#include "engine/Trace.h"
#include "platform/sdl/TimeStretch.h"

namespace platform {

namespace {

// The mixer's own messages name its decoders; the report says what the file is not.
constexpr const char* kNotASound = "not a sound the player can play (a WAV or MP3 file)";

}  // namespace

// The destructor body runs before the members go, so the music is freed while the bytes it streams
// from still exist.
SdlAudio::MusicTrack::~MusicTrack() {
    if (music != nullptr) Mix_FreeMusic(music);
}

SdlAudio::SdlAudio(engine::AssetCache& assets, engine::Trace& trace, bool silent)
    : assets_(assets),
      trace_(trace),
      channelId_(kChannels + 1, 0),
      channelLoop_(kChannels + 1, false),
      channelPan_(kChannels + 1, 0.0f),
      seekSounds_(kChannels + 1) {
    // The driver is chosen when the audio subsystem starts, so the hint has to come before it.
    if (silent) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    audio_ = std::make_unique<SdlSubsystem>(SDL_INIT_AUDIO);
    std::string reason;
    if (!audio_->ok()) {
        reason = SDL_GetError();
    } else {
        Mix_Init(MIX_INIT_MP3);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
            open_ = true;
            // The first channel is the voice's at a reading speed other than 1.
            Mix_AllocateChannels(kChannels + 1);
            // Mix_PlayChannel(-1) skips reserved channels, so an effect is never put on the
            // voice's.
            Mix_ReserveChannels(1);
            Mix_VolumeMusic(musicVolume_);
            Uint16 format = 0;
            // The device may open with another rate or channel count than asked for. Frame sizes
            // and seek offsets use these actual values, and stretched copies are made only when
            // s16_ holds.
            Mix_QuerySpec(&rate_, &format, &outChannels_);
            s16_ = format == AUDIO_S16SYS && rate_ > 0 && outChannels_ > 0;
        } else {
            reason = Mix_GetError();
        }
    }
    if (!open_) trace_.event("audio.off", engine::Trace::quote(reason));
}

SdlAudio::~SdlAudio() {
    if (open_) {
        // Playback stops first, then the sounds are freed while the mixer is still open, and only
        // then is it closed. The SDL subsystem in audio_ goes last, after this body.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        chunks_.clear();
        tracks_.clear();
        seekSounds_.clear();
        tempoCopies_.clear();
        Mix_CloseAudio();
        Mix_Quit();
    }
}

Mix_Chunk* SdlAudio::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second.get();
    // The empty slot goes in before the read, so a file that fails is remembered as null and
    // neither read nor reported again.
    auto& slot = chunks_[file];
    auto bytes = assets_.read(file);
    if (!bytes) return nullptr;  // reported as missing or refused
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    // The WAV loader decodes everything at once and the 1 makes it close rw, so the local bytes
    // need not outlive this call.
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
    // Unlike a chunk, music is decoded while it plays, so the track has to own the file's bytes
    // for as long as the music exists.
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

// Bytes of one sample frame, two for each output channel: 4 in stereo.
size_t SdlAudio::frameBytes() const {
    return static_cast<size_t>(outChannels_) * 2;
}

// Returns the track stretched to the current tempo, making it on first use. A failure is kept as
// null, so callers fall back to streaming without another attempt until the entry is dropped. The
// pointer is valid only until setTempo() or prepareTempo() removes the entry.
const SdlAudio::OwnedSound* SdlAudio::tempoCopy(const std::string& file) {
    auto it = tempoCopies_.find(file);
    if (it != tempoCopies_.end()) return it->second.get();
    auto& slot = tempoCopies_[file];
    if (!s16_) return nullptr;
    engine::FileSource* files = assets_.files();
    auto bytes = files ? files->read(file) : std::nullopt;
    if (!bytes) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    std::unique_ptr<Mix_Chunk, ChunkFree> decoded(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!decoded) return nullptr;  // music() reports it when it plays
    const size_t frames = decoded->alen / frameBytes();
    const std::vector<int16_t> stretched = stretchTempo(
        reinterpret_cast<const int16_t*>(decoded->abuf), frames, outChannels_, rate_, tempo_);
    auto copy = std::make_unique<OwnedSound>();
    copy->bytes.resize(stretched.size() * sizeof(int16_t));
    std::memcpy(copy->bytes.data(), stretched.data(), copy->bytes.size());
    // Mix_QuickLoad_RAW does not copy the samples: the chunk points into copy->bytes, which must
    // not be resized or freed while the chunk is in use.
    copy->chunk.reset(
        Mix_QuickLoad_RAW(copy->bytes.data(), static_cast<Uint32>(copy->bytes.size())));
    if (!copy->chunk) return nullptr;
    slot = std::move(copy);
    return slot.get();
}

std::optional<double> SdlAudio::tempoCopySeconds(const std::string& file) {
    if (!open_ || tempo_ == 1) return std::nullopt;
    const OwnedSound* copy = tempoCopy(file);
    if (!copy) return std::nullopt;
    // With stereo at 44100 Hz, 1764000 bytes are 441000 frames, so 10 seconds.
    return static_cast<double>(copy->bytes.size() / frameBytes()) / rate_;
}

// Plays raw samples in the output format from a position, through a buffer of its own held in
// seekSounds_. The input must not be the channel's own seek buffer, which is replaced here.
void SdlAudio::playFrom(int channel, const uint8_t* bytes, size_t length, bool loop,
                        double seconds) {
    const size_t frame = frameBytes();
    const size_t total = length / frame;
    if (total == 0) return;
    // Counted in whole frames so that a cut never splits a sample or swaps left and right: 1.5 s
    // at 44100 Hz is frame 66150, byte 264600 in stereo.
    size_t offset = static_cast<size_t>(std::llround(std::max(0.0, seconds) * rate_));
    if (loop) {
        // With 10 frames in all, offset 23 becomes 3, and the buffer then holds frames 3 to 9
        // followed by 0 to 2.
        offset %= total;
    } else if (offset >= total) {
        Mix_HaltChannel(channel);
        return;  // over already
    }
    OwnedSound sound;
    const size_t at = offset * frame;
    if (loop) {
        // The loop turned round to begin at the position: it then goes on as the loop does.
        sound.bytes.assign(bytes + at, bytes + total * frame);
        sound.bytes.insert(sound.bytes.end(), bytes, bytes + at);
    } else {
        sound.bytes.assign(bytes + at, bytes + total * frame);
    }
    sound.chunk.reset(
        Mix_QuickLoad_RAW(sound.bytes.data(), static_cast<Uint32>(sound.bytes.size())));
    // The channel may still be playing the old seek buffer, so it is halted before that is
    // replaced. Moving the sound keeps its vector's storage, so the chunk's pointer stays good.
    Mix_HaltChannel(channel);
    seekSounds_[static_cast<size_t>(channel)] = std::move(sound);
    Mix_Chunk* chunk = seekSounds_[static_cast<size_t>(channel)].chunk.get();
    if (!chunk || Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) return;
    if (paused_) Mix_Pause(channel);
}

void SdlAudio::startVoice(const std::string& file, bool loop, double seconds) {
    const OwnedSound* copy = tempoCopy(file);
    if (!copy) return;
    Mix_HaltMusic();
    Mix_Volume(kVoiceChannel, musicVolume_);
    // The copy plays 1 / tempo times as long: the track's second s is its second s / tempo.
    if (seconds <= 0) {
        Mix_HaltChannel(kVoiceChannel);
        if (Mix_PlayChannel(kVoiceChannel, copy->chunk.get(), loop ? -1 : 0) == kVoiceChannel &&
            paused_) {
            Mix_Pause(kVoiceChannel);
        }
        return;
    }
    // At tempo 1.5, second 30 of the track is second 20 of the copy.
    playFrom(kVoiceChannel, copy->bytes.data(), copy->bytes.size(), loop, seconds / tempo_);
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    musicLoop_ = loop;
    if (tempo_ != 1 && tempoCopy(file)) {
        musicFile_ = file;
        startVoice(file, loop, 0);
        return;
    }
    // The voice channel may still hold a stretched track, which would sound along with the
    // streamed one.
    Mix_HaltChannel(kVoiceChannel);
    Mix_Music* m = music(file);
    if (m == nullptr) {
        // The call still replaces what played before.
        Mix_HaltMusic();
        musicFile_.clear();
        return;
    }
    // Mix_PlayMusic counts plays, so 1 is once; Mix_PlayChannel counts repeats, so 0 is once
    // there.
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
    Mix_HaltChannel(kVoiceChannel);
    musicFile_.clear();
}

// Takes seconds of the unstretched track, whatever the tempo. Zero or less leaves the music where
// it is.
void SdlAudio::seekMusic(double seconds) {
    if (!open_ || musicFile_.empty() || seconds <= 0) return;
    if (tempo_ != 1 && tempoCopy(musicFile_)) {
        startVoice(musicFile_, musicLoop_, seconds);
        return;
    }
    Mix_Music* m = music(musicFile_);
    if (m == nullptr) return;
    const double length = Mix_MusicDuration(m);
    // A 60 s loop asked for second 130 goes to second 10. When the mixer cannot tell the length it
    // is not positive, and the position is passed on as it is.
    if (musicLoop_ && length > 0) seconds = std::fmod(seconds, length);
    if (!musicLoop_ && length > 0 && seconds >= length) {
        Mix_HaltMusic();
        return;
    }
    Mix_SetMusicPosition(seconds);
}

void SdlAudio::setTempo(double speed, double musicSeconds, const std::vector<std::string>& files) {
    // Written as a negation so that NaN is refused too.
    if (!open_ || !(speed > 0) || speed == tempo_) return;
    // Read before the halts below, which would make it false. A paused track still counts as
    // playing, so it is started again and paused again by playMusic().
    const bool playing = musicPlaying();
    const std::string file = musicFile_;
    Mix_HaltMusic();
    Mix_HaltChannel(kVoiceChannel);
    tempo_ = speed;
    // The voice channel plays straight from a copy's bytes, so this is safe only after the halt
    // above.
    tempoCopies_.clear();
    // The copies first, so the voice goes on without a gap once it starts again.
    prepareTempo(files);
    if (!playing) {
        musicFile_.clear();
        return;
    }
    playMusic(file, musicLoop_);
    seekMusic(musicSeconds);
}

void SdlAudio::prepareTempo(const std::vector<std::string>& files) {
    if (!open_ || tempo_ == 1) return;
    // Only the coming screen's tracks and the one playing are kept: a copy is large.
    std::erase_if(tempoCopies_, [&](const auto& entry) {
        // The playing track's copy stays even when it is not in the list, since the voice channel
        // may be reading it.
        return entry.first != musicFile_ &&
               std::find(files.begin(), files.end(), entry.first) == files.end();
    });
    for (const std::string& file : files) tempoCopy(file);
}

void SdlAudio::setMusicVolume(float v) {
    // Stored even without a device. Stream and voice channel get the same value, so a tempo change
    // does not alter the loudness; 0.5 gives 64 of 128.
    musicVolume_ = static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (!open_) return;
    Mix_VolumeMusic(musicVolume_);
    Mix_Volume(kVoiceChannel, musicVolume_);
}

int SdlAudio::channelOf(int id) const {
    if (id <= 0) return -1;
    for (size_t c = 1; c < channelId_.size(); ++c) {
        // An id stays in its slot after the sound has ended by itself, so the mixer is asked
        // whether the channel still plays.
        if (channelId_[c] == id && Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    }
    return -1;
}

void SdlAudio::applyPan(int channel, float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Only the side turned away from is lowered: pan 0.5 gives left 128 and right 255, pan -1
    // gives 255 and 0.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);  // 255/255 removes the panning of an earlier effect
}

void SdlAudio::seekEffect(int id, double seconds) {
    if (!open_) return;
    const int channel = channelOf(id);
    if (channel < 0 || seconds <= 0) return;
    Mix_Chunk* playing = Mix_GetChunk(channel);
    if (playing == nullptr) return;
    // The sound's bytes are copied before the channel lets go of it.
    const std::vector<uint8_t> bytes(playing->abuf, playing->abuf + playing->alen);
    const auto c = static_cast<size_t>(channel);
    playFrom(channel, bytes.data(), bytes.size(), channelLoop_[c], seconds);
    // A halted channel loses its panning.
    applyPan(channel, channelPan_[c]);
}

void SdlAudio::playEffect(int id, const std::string& file, bool loop, float /*pitch*/, float pan,
                          float gain) {
    if (!open_ || id <= 0) return;
    Mix_Chunk* c = chunk(file);
    if (c == nullptr) return;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // The result is -1 when no unreserved channel is free; the effect is then dropped.
    if (channel <= kVoiceChannel || channel >= static_cast<int>(channelId_.size())) return;
    const auto at = static_cast<size_t>(channel);
    channelId_[at] = id;
    channelLoop_[at] = loop;
    channelPan_[at] = pan;
    seekSounds_[at] = {};  // what a seek left on the channel has ended
    Mix_Volume(channel,
               static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    applyPan(channel, pan);
    if (paused_) Mix_Pause(channel);
}

void SdlAudio::stopEffect(int id) {
    if (!open_ || id <= 0) return;
    // Goes through every slot, so ids left behind by ended sounds are cleared as well.
    for (size_t c = 1; c < channelId_.size(); ++c) {
        if (channelId_[c] != id) continue;
        channelId_[c] = 0;
        if (Mix_Playing(static_cast<int>(c))) Mix_HaltChannel(static_cast<int>(c));
    }
}

void SdlAudio::stopAllEffects() {
    if (!open_) return;
    // Starts at 1 to leave the voice channel, and with it stretched music, playing.
    for (int c = 1; c < static_cast<int>(channelId_.size()); ++c) Mix_HaltChannel(c);
    std::fill(channelId_.begin(), channelId_.end(), 0);
}

void SdlAudio::pauseAll() {
    // Set even without a device. Sounds started while it holds are paused at once, so they wait
    // for resumeAll().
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
    return open_ && channelOf(id) >= 0;
}

bool SdlAudio::musicPlaying() const {
    // Music may be on the stream or on the voice channel, depending on the tempo, so both are
    // asked.
    return open_ && !musicFile_.empty() && (Mix_PlayingMusic() || Mix_Playing(kVoiceChannel));
}

}  // namespace platform
