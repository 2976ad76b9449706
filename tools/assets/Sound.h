#pragma once
// Mono PCM sound: synthesized effects and loops, WAV files, MP3 encoding through lame.
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Pcm {
    int rate = 22050;
    std::vector<float> samples;  // -1..1
    double seconds() const { return double(samples.size()) / rate; }
};

// 16-bit mono WAV.
bool writeWav(const std::string& path, const Pcm& pcm);
// A 16-bit PCM WAV (mono, or the first channel of more); false with a reason.
bool readWav(const std::string& path, Pcm& out, std::string& error);

// The sound of an effect or loop by its asset name; unknown names get a soft chime.
Pcm synthesize(const std::string& name);
// The lame command that encodes a WAV file into an MP3 file.
std::vector<std::string> mp3Command(const std::string& wav, const std::string& mp3);

}  // namespace gen
