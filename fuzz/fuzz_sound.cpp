// Sound files through the checks of the asset check and the player: decoded to their end by
// libsndfile (WAV) and libmpg123 (MP3) and compared with their headers' declared lengths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound/SoundCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::vector<uint8_t> data(bytes, bytes + size);
    for (const char* name : {"sound.wav", "sound.mp3"}) {
        platform::SoundLength length;
        std::string error;
        if (!platform::checkSound(name, data, length, error) && error.empty()) std::abort();
        if (error.empty() && length.decodedFrames <= 0) std::abort();
    }
    return 0;
}
