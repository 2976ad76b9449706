/*
 * Adds up the playing time of MPEG audio without decoding any sound. The scan reads one four-byte
 * frame header at a time, adds that frame's samples divided by its sample rate, and jumps ahead by
 * the computed frame length. Length 0 means no usable header and moves the scan on by one byte.
 */
#include "engine/Mp3.h"

#include <cmath>

namespace engine {

namespace {

struct FrameHeader {
    size_t length = 0;  // bytes, 0 when not a frame header
    int samples = 0;
    int rate = 0;
};

FrameHeader readHeader(const std::vector<uint8_t>& d, size_t at) {
    FrameHeader h;
    if (at + 4 > d.size() || d[at] != 0xFF || (d[at + 1] & 0xE0) != 0xE0) return h;
    const int version = (d[at + 1] >> 3) & 3;      // 0: 2.5, 2: 2, 3: 1
    const int layer = 4 - ((d[at + 1] >> 1) & 3);  // 1, 2, 3 (4: reserved)
    const int bitrateIndex = d[at + 2] >> 4;
    const int rateIndex = (d[at + 2] >> 2) & 3;
    const int padding = (d[at + 2] >> 1) & 1;
    // Rate index 3 and bitrate index 15 would read past the table rows, and version 1 has rate 0,
    // which would make the divisions below divide by zero.
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return h;
    static const int rates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    static const int v1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int v2[2][15] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    const int kbps =
        version == 3 ? v1[layer - 1][bitrateIndex] : v2[layer == 1 ? 0 : 1][bitrateIndex];
    h.rate = rates[version][rateIndex];
    if (layer == 1) {
        h.samples = 384;
        h.length = static_cast<size_t>((12 * kbps * 1000 / h.rate + padding) * 4);
    } else {
        // Layer III of MPEG 2 and 2.5 has half the samples of MPEG 1.
        h.samples = (layer == 3 && version != 3) ? 576 : 1152;
        // With 1152 samples, 128 kbps and 44100 Hz, 144 * 128 * 1000 / 44100 gives 417 bytes in
        // integer division, 418 with padding.
        h.length = static_cast<size_t>(h.samples / 8 * kbps * 1000 / h.rate + padding);
    }
    return h;
}

}  // namespace

std::optional<long long> mp3DurationMs(const std::vector<uint8_t>& d) {
    size_t at = 0;
    if (d.size() >= 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3') {
        // The size holds seven bits per byte and leaves out the ten-byte tag header: size bytes 0,
        // 0, 2, 1 mean 257, so the scan starts at 267.
        at = 10 + (size_t(d[6] & 0x7F) << 21 | size_t(d[7] & 0x7F) << 14 |
                   size_t(d[8] & 0x7F) << 7 | size_t(d[9] & 0x7F));
    }
    double seconds = 0;
    bool any = false;
    while (at < d.size()) {
        const FrameHeader h = readHeader(d, at);
        // Bytes between frames (a trailing tag, junk) are stepped over one at a time.
        if (h.length == 0) {
            ++at;
            continue;
        }
        seconds += static_cast<double>(h.samples) / h.rate;
        any = true;
        // A last frame cut short still counts in full, as only its header has to be present.
        at += h.length;
    }
    if (!any) return std::nullopt;
    return static_cast<long long>(std::floor(seconds * 1000));
}

}  // namespace engine
