/*
 * Passes the engine's audio calls to the page's JavaScript functions. The constructor asks once
 * whether the page has audio and keeps the answer in `open_`; without it the calls return before
 * reaching the page. To play a file, its bytes first go through `hand`, then a play call names the
 * file and the id. Decoding failures come back later: `poll` drains them and passes them to the
 * asset cache. The music rate outlives a track, so music started after a tempo change plays at
 * that tempo.
 */
#include "platform/web/WebAudio.h"

#include <algorithm>

#include "engine/Assets.h"
#include "engine/Platform.h"
#include "engine/Trace.h"

extern "C" {
int ferndrift_audio_open();
int ferndrift_audio_known(const char* name);
void ferndrift_audio_load(const char* name, const uint8_t* data, int size);
void ferndrift_audio_play(int id, const char* name, int loop, float pitch, float pan, float gain);
void ferndrift_audio_stop(int id);
void ferndrift_audio_stop_effects();
void ferndrift_audio_music_volume(float v);
void ferndrift_audio_pause();
void ferndrift_audio_seek(int id, double seconds);
void ferndrift_audio_music_rate(double rate, double seconds);
void ferndrift_audio_resume();
int ferndrift_audio_take_failure(char* out, int size);
}

namespace platform {

namespace {

// `playEffect`, `stopEffect` and `seekEffect` refuse ids of 0 and below, because 0 would act on
// the music.
constexpr int kMusic = 0;  // the music's id on the page's side; effects have ids from 1

}  // namespace

WebAudio::WebAudio(engine::AssetCache& assets, engine::Trace& trace) : assets_(assets) {
    open_ = ferndrift_audio_open() != 0;
    if (!open_) trace.event("audio.off", engine::Trace::quote("the browser has no Web Audio"));
}

WebAudio::~WebAudio() {
    if (!open_) return;
    ferndrift_audio_stop(kMusic);
    ferndrift_audio_stop_effects();
}

// Returns true when the page has the bytes, which does not yet mean they decode.
bool WebAudio::hand(const std::string& file) {
    if (ferndrift_audio_known(file.c_str())) return true;
    engine::FileSource* files = assets_.files();
    auto bytes = files ? files->read(file) : std::nullopt;
    if (!bytes) return false;  // the audio front reports a missing file
    // `bytes` is freed when this function returns, so the pointer is good only during the call.
    ferndrift_audio_load(file.c_str(), bytes->data(), static_cast<int>(bytes->size()));
    return true;
}

void WebAudio::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // The call replaces what played before, even when the new file is not there.
    ferndrift_audio_stop(kMusic);
    if (hand(file)) {
        // The pitch argument carries the current music rate. Pan and gain stay neutral, since the
        // music's loudness is set apart through `setMusicVolume`.
        ferndrift_audio_play(kMusic, file.c_str(), loop ? 1 : 0, static_cast<float>(musicRate_),
                             0.0f, 1.0f);
    }
}

void WebAudio::stopMusic() {
    if (open_) ferndrift_audio_stop(kMusic);
}

void WebAudio::setMusicVolume(float v) {
    if (open_) ferndrift_audio_music_volume(std::clamp(v, 0.0f, 1.0f));
}

void WebAudio::playEffect(int id, const std::string& file, bool loop, float pitch, float pan,
                          float gain) {
    if (!open_ || id <= 0 || !hand(file)) return;
    ferndrift_audio_play(id, file.c_str(), loop ? 1 : 0, pitch, std::clamp(pan, -1.0f, 1.0f),
                         std::clamp(gain, 0.0f, 1.0f));
}

void WebAudio::stopEffect(int id) {
    if (open_ && id > 0) ferndrift_audio_stop(id);
}

void WebAudio::stopAllEffects() {
    if (open_) ferndrift_audio_stop_effects();
}

void WebAudio::pauseAll() {
    if (open_) ferndrift_audio_pause();
}

void WebAudio::resumeAll() {
    if (open_) ferndrift_audio_resume();
}

void WebAudio::seekMusic(double seconds) {
    if (open_) ferndrift_audio_seek(kMusic, seconds);
}

void WebAudio::seekEffect(int id, double seconds) {
    if (open_ && id > 0) ferndrift_audio_seek(id, seconds);
}

void WebAudio::setTempo(double speed, double musicSeconds, const std::vector<std::string>&) {
    // Written as !(speed > 0) so that NaN is refused along with zero and negative speeds.
    if (!open_ || !(speed > 0)) return;
    musicRate_ = speed;
    ferndrift_audio_music_rate(speed, musicSeconds);
}

void WebAudio::poll() {
    if (!open_) return;
    char text[512];
    // Each turn takes one failure, as file name, tab, reason. Without a tab, `substr(0, npos)`
    // yields the whole line as the name and a general reason is used.
    while (ferndrift_audio_take_failure(text, sizeof text) > 0) {
        const std::string line = text;
        const size_t tab = line.find('\t');
        assets_.reportBad(line.substr(0, tab),
                          tab == std::string::npos ? "cannot decode" : line.substr(tab + 1));
    }
}

}  // namespace platform
