#pragma once
// A small MP3 decoder for the voice-track tests (libmpg123 when the build found it).
#include <cstdint>
#include <string>
#include <vector>

namespace tests {

bool mp3DecoderAvailable();
// Decodes to mono float samples (the first channel); false with a reason.
bool decodeMp3(const std::vector<uint8_t>& data, std::vector<float>& samples, int& rate,
               std::string& error);

}  // namespace tests
