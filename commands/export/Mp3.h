#pragma once
// The playing time of an MPEG audio file (a voice track), counted frame by frame, so that the
// e-book's clips end where the track ends.
#include <cstdint>
#include <optional>
#include <vector>

namespace commands {

// Milliseconds of audio in the file (an ID3v2 tag first is skipped); nothing when no frames.
std::optional<long long> mp3DurationMs(const std::vector<uint8_t>& data);

}  // namespace commands
