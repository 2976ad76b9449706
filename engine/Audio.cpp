#include "engine/Audio.h"

#include "engine/Assets.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Trace.h"

namespace engine {

// A screen that has begun to leave makes no audio calls (outside the leave's own steps).
bool Audio::allowed() const {
    Director* d = Director::current();
    return !d || d->actingAllowed();
}

bool Audio::checkFile(const std::string& file) {
    if (checked_.count(file)) return true;
    FileSource* files = files_ ? files_ : (assets_ ? assets_->files() : nullptr);
    if (!files || files->exists(file)) {
        checked_.insert(file);
        // A file that is there but does not play to its end (cut short, damaged) is reported
        // once; what it holds still plays.
        if (checker_ && assets_) {
            std::string error;
            if (auto data = assets_->read(file); data && !checker_->check(file, *data, error)) {
                assets_->reportBad(file, error);
            }
        }
        return true;
    }
    if (assets_) {
        assets_->reportMissing(file);
    } else if (trace_) {
        trace_->event("asset.missing", Trace::quote(file));
    }
    return false;
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!allowed()) return;
    const bool present = checkFile(file);
    if (trace_) trace_->event("music.play", Trace::quote(file) + (loop ? " 1" : " 0"));
    if (!backend_) return;
    // One music channel: a missing track still ends the one playing.
    if (present) {
        backend_->playMusic(file, loop);
    } else {
        backend_->stopMusic();
    }
}

void Audio::stopBackgroundMusic() {
    if (!allowed()) return;
    if (trace_) trace_->event("music.stop");
    if (backend_) backend_->stopMusic();
}

void Audio::setBackgroundMusicVolume(float v) {
    if (!allowed()) return;
    volume_ = v;
    if (trace_) trace_->event("music.volume", Trace::num(v));
    if (backend_) backend_->setMusicVolume(v);
}

int Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!allowed()) return 0;
    const bool present = checkFile(file);
    // Every play gets its own id, a missing file too, so later ids never shift.
    const int id = nextId_++;
    if (trace_) {
        trace_->event("effect.play", Trace::quote(file) + (loop ? " 1 " : " 0 ") + Trace::num(id));
    }
    if (backend_ && present) backend_->playEffect(id, file, loop, pitch, pan, gain);
    return id;
}

// Id 0 is "no effect": stopping it stops nothing and is not traced.
void Audio::stopEffect(int id) {
    if (id <= 0 || !allowed()) return;
    if (trace_) trace_->event("effect.stop", Trace::num(id));
    if (backend_) backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    if (!allowed()) return;
    if (trace_) trace_->event("effect.stopall");
    if (backend_) backend_->stopAllEffects();
}

}  // namespace engine
