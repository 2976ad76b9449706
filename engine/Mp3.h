#pragma once
// The playing time of an MPEG audio file (a voice track), counted frame by frame: where the
// e-book's clips end, and whether a voice track is still playing after a seek.
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// Milliseconds of audio in the file (an ID3v2 tag first is skipped); nothing when no frames.
std::optional<long long> mp3DurationMs(const std::vector<uint8_t>& data);

}  // namespace engine
