/*
 * Carries out the music and effect calls while keeping a record of what should be sounding and
 * since which frame. The play, stop and volume calls first ask allowed(), then update the trace
 * and the record, and reach the backend only when not muted. restartPlaying() later rebuilds the
 * sound from that record, turning frames elapsed into seconds. The volume is kept twice, as asked
 * for and as last sent, so that a change made while muted can be caught up.
 */
#include "engine/Audio.h"

#include <cmath>

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Trace.h"

namespace engine {

// A screen that has begun to leave makes no audio calls (outside the leave's own steps).
bool Audio::allowed() const {
    // With no current director no screen can be leaving, so the call goes through.
    Director* d = Director::current();
    return !d || d->actingAllowed();
}

bool Audio::checkFile(const std::string& file) {
    // Only files that were found are remembered; a missing one is looked for again at each play.
    // With no file source every file counts as present.
    if (checked_.count(file)) return true;
    FileSource* files = files_ ? files_ : (assets_ ? assets_->files() : nullptr);
    if (!files || files->exists(file)) {
        checked_.insert(file);
        // A file that is there but does not play to its end (cut short, damaged) is reported
        // once; what it holds still plays.
        if (checker_ && assets_) {
            std::string error;
            // When read() gives nothing it has already reported the file, so only a failed check
            // is reported here.
            if (auto data = assets_->read(file); data && !checker_->check(file, *data, error)) {
                assets_->reportBad(file, error);
            }
        }
        return true;
    }
    if (assets_) {
        assets_->reportMissing(file);
    } else if (trace_) {
        trace_->report("asset.missing", Trace::quote(file));
    }
    return false;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!allowed()) return;
    const bool present = checkFile(file);
    if (trace_) trace_->event("music.play", Trace::quote(file) + (loop ? " 1" : " 0"));
    // One music channel: a missing track still ends the one playing.
    music_ = present ? MusicRecord{file, loop, frame()} : MusicRecord{};
    // While muted, the record set above is what restartPlaying() later starts from.
    if (!backend_ || muted_) return;
    if (present) {
        backend_->playMusic(file, loop);
    } else {
        backend_->stopMusic();
    }
}

void Audio::stopBackgroundMusic() {
    if (!allowed()) return;
    if (trace_) trace_->event("music.stop");
    music_ = {};
    if (backend_ && !muted_) backend_->stopMusic();
}

void Audio::setBackgroundMusicVolume(float v) {
    if (!allowed()) return;
    volume_ = v;
    if (trace_) trace_->event("music.volume", Trace::num(v));
    if (backend_ && !muted_) {
        backend_->setMusicVolume(v);
        // Set only when the backend really got the value; restartPlaying() compares it with
        // volume_.
        backendVolume_ = v;
    }
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // A refused call returns before an id is taken, so it does not shift the later ones.
    if (!allowed()) return 0;
    const bool present = checkFile(file);
    // Every play gets its own id, a missing file too, so later ids never shift.
    const int id = nextId_++;
    if (trace_) {
        trace_->event("effect.play", Trace::quote(file) + (loop ? " 1 " : " 0 ") + Trace::num(id));
    }
    // One-shots are kept only for the frame they begin in: a later seek leaves them out.
    const uint64_t now = frame();
    std::erase_if(effects_,
                  [now](const auto& e) { return !e.second.loop && e.second.frame < now; });
    // A missing file has its id and trace line but no record, so a restart does not try to play
    // it.
    if (present) effects_[id] = {file, loop, pitch, pan, gain, now};
    if (backend_ && present && !muted_) backend_->playEffect(id, file, loop, pitch, pan, gain);
    return id;
}

// Id 0 is "no effect": stopping it stops nothing and is not traced.
void Audio::stopEffect(int id) {
    if (id <= 0 || !allowed()) return;
    if (trace_) trace_->event("effect.stop", Trace::num(id));
    effects_.erase(id);
    if (backend_ && !muted_) backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    if (!allowed()) return;
    if (trace_) trace_->event("effect.stopall");
    effects_.clear();
    if (backend_ && !muted_) backend_->stopAllEffects();
}

// The volume and the id counter stay: ids given out before are not used again.
void Audio::forgetPlaying() {
    music_ = {};
    effects_.clear();
}

std::optional<double> Audio::trackSeconds(const std::string& file) {
    // The empty entry goes in first, so an unknown length is remembered as well and the file is
    // not read again. The checker must therefore be set before the first call for a file.
    auto [it, added] = trackSeconds_.try_emplace(file);
    if (!added) return it->second;
    if (!checker_) return it->second;
    FileSource* files = files_ ? files_ : (assets_ ? assets_->files() : nullptr);
    if (auto bytes = files ? files->read(file) : std::nullopt) {
        it->second = checker_->lengthSeconds(file, *bytes);
    }
    return it->second;
}

// Looks at neither muted_ nor allowed(): the backend is called in any case. Everything is stopped
// first, so no sound runs twice.
void Audio::restartPlaying(double framesPerSecond) {
    const uint64_t now = frame();
    auto secondsSince = [&](uint64_t start) {
        // The comparison keeps the unsigned subtraction from wrapping. 150 frames at 60 per second
        // give 2.5 seconds.
        return now > start ? static_cast<double>(now - start) / framesPerSecond : 0.0;
    };
    if (trace_) trace_->event("music.stop");
    if (backend_) backend_->stopMusic();
    if (trace_) trace_->event("effect.stopall");
    if (backend_) backend_->stopAllEffects();
    if (volume_ != backendVolume_) {
        if (trace_) trace_->event("music.volume", Trace::num(volume_));
        if (backend_) backend_->setMusicVolume(volume_);
        backendVolume_ = volume_;
    }
    if (!music_.file.empty()) {
        double at = secondsSince(music_.frame);
        const std::optional<double> length = trackSeconds(music_.file);
        // A 10 second track begun 25 seconds ago goes on at 5 when it loops; when it does not, it
        // has ended and its record is cleared. With the length unknown, the plain 25 is used.
        if (length && *length > 0 && music_.loop) at = std::fmod(at, *length);
        if (length && !music_.loop && at >= *length) {
            music_ = {};  // the track has ended by itself
        } else {
            const std::string quoted = Trace::quote(music_.file);
            if (trace_) trace_->event("music.play", quoted + (music_.loop ? " 1" : " 0"));
            if (backend_) backend_->playMusic(music_.file, music_.loop);
            if (at > 0) {
                if (trace_) trace_->event("music.seek", quoted + " " + Trace::num(at));
                if (backend_) backend_->seekMusic(at);
            }
        }
    }
    // Of the one-shots, those begun in this very frame remain, and they start from their
    // beginning.
    std::erase_if(effects_,
                  [now](const auto& e) { return !e.second.loop && e.second.frame < now; });
    for (const auto& [id, e] : effects_) {
        if (trace_) {
            trace_->event("effect.play",
                          Trace::quote(e.file) + (e.loop ? " 1 " : " 0 ") + Trace::num(id));
        }
        if (!backend_) continue;
        // The old id is used again, so a caller that kept it can still stop the effect.
        backend_->playEffect(id, e.file, e.loop, e.pitch, e.pan, e.gain);
        // Only looping effects can be past 0 here; wrapping round the sound's length is left to
        // the backend.
        if (const double at = secondsSince(e.frame); at > 0) backend_->seekEffect(id, at);
    }
}

void Audio::setTempo(double speed, double framesPerSecond, const std::vector<std::string>& files) {
    if (!backend_ || muted_) return;
    const uint64_t now = frame();
    // This is the plain time since the track began, not wrapped for a looping one, and 0 when no
    // music plays.
    const double at = !music_.file.empty() && now > music_.frame
                          ? static_cast<double>(now - music_.frame) / framesPerSecond
                          : 0.0;
    backend_->setTempo(speed, at, files);
}

}  // namespace engine
