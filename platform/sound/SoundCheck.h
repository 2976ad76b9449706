#pragma once
// Sound files measured and checked by decoding them to their end with libraries: libmpg123 for
// MP3 (the voice tracks, music and most effects), libsndfile for WAV. A file passes when it is
// of its kind, decodes to its end without error, and its decoded length agrees with the length
// its header declares (an MP3's Info frame, a WAV's data chunk): a file cut short, which would
// play silently after its first seconds, does not. Reasons are in the player's words.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace platform {

struct SoundLength {
    int rate = 0;                  // samples per second
    long long declaredFrames = 0;  // what the header promises (0: it promises nothing)
    long long decodedFrames = 0;   // what decodes, the encoder's delay and padding left out
    double seconds() const { return rate > 0 ? double(decodedFrames) / rate : 0.0; }
};

// MP3: the decoded length (gapless: without the encoder's delay and padding) and the Info
// frame's declared one. False with a reason when it is no MPEG audio or stops decoding early.
bool measureMp3(const std::vector<uint8_t>& data, SoundLength& out, std::string& error);
// WAV: decoded against the data chunk's declared length. False with a reason likewise.
bool measureWav(const std::vector<uint8_t>& data, SoundLength& out, std::string& error);

// The check of a sound asset by its name's extension (".wav" is WAV, anything else MP3). False
// with a reason; the length measured goes to `out`.
bool checkSound(const std::string& name, const std::vector<uint8_t>& data, SoundLength& out,
                std::string& error);

// The player's check of each sound file before it first plays (engine::SoundChecker).
class SoundFileChecker : public engine::SoundChecker {
  public:
    bool check(const std::string& name, const std::vector<uint8_t>& data,
               std::string& error) override;
    std::optional<double> lengthSeconds(const std::string& name,
                                        const std::vector<uint8_t>& data) override;
};

}  // namespace platform
