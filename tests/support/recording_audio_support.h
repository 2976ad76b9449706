/*
 * Plays no sound: each call appends one line to a public list in call order, so a test can compare
 * the whole sequence. Music and effect starts end in 1 when looping and 0 when not.
 */
#pragma once
// An audio backend for tests that records every call as a line ("effect 3 Tap.mp3 0").
#include <sstream>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace testsupport {

class RecordingAudio : public engine::AudioBackend {
  public:
    void playMusic(const std::string& file, bool loop) override {
        calls.push_back("music " + file + (loop ? " 1" : " 0"));
    }
    void stopMusic() override { calls.push_back("music.stop"); }
    // std::to_string writes six decimals, so 0.5 is recorded as "volume 0.500000", unlike the
    // times and speeds that go through number().
    void setMusicVolume(float v) override { calls.push_back("volume " + std::to_string(v)); }
    // The three unnamed floats are left out of the line, so tests cannot tell calls apart by them.
    void playEffect(int id, const std::string& file, bool loop, float, float, float) override {
        calls.push_back("effect " + std::to_string(id) + " " + file + (loop ? " 1" : " 0"));
    }
    void stopEffect(int id) override { calls.push_back("effect.stop " + std::to_string(id)); }
    void stopAllEffects() override { calls.push_back("effect.stopall"); }
    void seekMusic(double seconds) override { calls.push_back("music.seek " + number(seconds)); }
    void seekEffect(int id, double seconds) override {
        calls.push_back("effect.seek " + std::to_string(id) + " " + number(seconds));
    }
    void setTempo(double speed, double seconds, const std::vector<std::string>&) override {
        calls.push_back("tempo " + number(speed) + " " + number(seconds));
    }
    std::vector<std::string> calls;

  private:
    // Default stream formatting drops trailing zeros and keeps six significant digits: 2.0 becomes
    // "2" and 1.5 stays "1.5".
    static std::string number(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
};

}  // namespace testsupport
