#pragma once
// A change of tempo that keeps the pitch, for the voice at a reading speed other than 1:
// waveform-similarity overlap-add. The output is cut into frames of 30 ms that overlap by half;
// each takes the stretch of input due at its time, moved by up to 8 ms to where it best
// continues the frame before, so the voice's waves join up and it sounds at its own pitch. What
// is heard at input time t is heard at about t / speed (within 8 ms).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// `frames` frames of interleaved 16-bit samples (`channels` a frame, `rate` a second) at
// `speed` times the tempo: about frames / speed frames. Speed 1 gives the input back.
std::vector<int16_t> stretchTempo(const int16_t* samples, size_t frames, int channels, int rate,
                                  double speed);

}  // namespace platform
