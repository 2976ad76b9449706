// Sound files through the asset check's header probes (WAV chunks, MP3 frame headers).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/CheckAssets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::vector<uint8_t> data(bytes, bytes + size);
    std::string error;
    if (!commands::probeWav(data, error) && error.empty()) std::abort();
    error.clear();
    if (!commands::probeMp3(data, error) && error.empty()) std::abort();
    return 0;
}
