// Header checks of the sound files (the audio back end decodes them in full when played).
#include <cstdint>

#include "commands/CheckAssets.h"

namespace commands {

namespace {

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
           uint32_t(d[at + 3]) << 24;
}

// The length in bytes of the MPEG audio frame whose header starts at `at`, or 0 when the four
// bytes there are not a valid layer III (or II / I) frame header.
size_t frameLength(const std::vector<uint8_t>& d, size_t at) {
    if (at + 4 > d.size()) return 0;
    if (d[at] != 0xFF || (d[at + 1] & 0xE0) != 0xE0) return 0;
    const int version = (d[at + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (d[at + 1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = d[at + 2] >> 4;
    const int rateIndex = (d[at + 2] >> 2) & 3;
    const int padding = (d[at + 2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static const int rates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int v1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};     // layer III
    static const int v2[2][15] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},  // layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};      // layers II, III
    const int layerNo = 4 - layer;                                            // 1, 2, 3
    const int kbps =
        version == 3 ? v1[layerNo - 1][bitrateIndex] : v2[layerNo == 1 ? 0 : 1][bitrateIndex];
    const int rate = rates[version][rateIndex];
    if (layerNo == 1) return size_t((12 * kbps * 1000 / rate + padding) * 4);
    const int perFrame = (layerNo == 3 && version != 3) ? 72 : 144;
    return size_t(perFrame * kbps * 1000 / rate + padding);
}

}  // namespace

bool probeWav(const std::vector<uint8_t>& d, std::string& error) {
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 12) != "WAVE") {
        error = "not a WAV file";
        return false;
    }
    bool format = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id(d.begin() + long(at), d.begin() + long(at) + 4);
        const uint32_t size = le32(d, at + 4);
        if (id == "fmt ") {
            if (size < 16 || at + 8 + 16 > d.size()) break;
            const int tag = d[at + 8] | d[at + 9] << 8;
            const int channels = d[at + 10] | d[at + 11] << 8;
            if ((tag != 1 && tag != 3 && tag != 0xFFFE) || channels < 1) {
                error = "unsupported WAV format";
                return false;
            }
            format = true;
        } else if (id == "data") {
            if (!format) break;
            if (size == 0 || at + 8 >= d.size()) {
                error = "WAV file without samples";
                return false;
            }
            return true;
        }
        // In size_t: a chunk size near 4 GiB must not wrap the step to zero (an endless loop).
        at += 8 + size_t(size) + (size & 1);
    }
    error = "WAV file without format or data chunk";
    return false;
}

bool probeMp3(const std::vector<uint8_t>& d, std::string& error) {
    size_t at = 0;
    // An ID3v2 tag first: "ID3", version, flags, then a 28-bit size.
    if (d.size() >= 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3')
        at = 10 + (size_t(d[6] & 0x7F) << 21 | size_t(d[7] & 0x7F) << 14 |
                   size_t(d[8] & 0x7F) << 7 | size_t(d[9] & 0x7F));
    // The first frame header, then a second one right after it.
    for (size_t limit = std::min(d.size(), at + 4096); at < limit; ++at) {
        const size_t len = frameLength(d, at);
        if (len == 0) continue;
        if (at + len == d.size() || frameLength(d, at + len) != 0) return true;
    }
    error = "no MPEG audio frames";
    return false;
}

}  // namespace commands
