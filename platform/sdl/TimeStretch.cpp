#include "platform/sdl/TimeStretch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// How well the input at `candidate` continues the input at `natural` over `length` frames of
// the mono mix, looking at every `stride`-th frame: their correlation over the candidate's
// energy, so a loud stretch does not win for its loudness alone.
double likeness(const std::vector<float>& mono, size_t natural, size_t candidate, size_t length,
                size_t stride) {
    double dot = 0, energy = 1e-9;
    for (size_t i = 0; i < length; i += stride) {
        const double c = mono[candidate + i];
        dot += mono[natural + i] * c;
        energy += c * c;
    }
    return dot / std::sqrt(energy);
}

}  // namespace

std::vector<int16_t> stretchTempo(const int16_t* samples, size_t frames, int channels, int rate,
                                  double speed) {
    const size_t ch = static_cast<size_t>(std::max(1, channels));
    const size_t half = static_cast<size_t>(std::max(16.0, std::round(rate * 0.015)));
    const size_t n = 2 * half;
    if (!(speed > 0) || std::fabs(speed - 1) < 1e-9 || frames < 2 * n) {
        return std::vector<int16_t>(samples, samples + frames * ch);
    }
    const long tolerance = std::lround(rate * 0.008);
    const size_t outFrames = static_cast<size_t>(std::floor(static_cast<double>(frames) / speed));
    const size_t lastStart = frames - n;

    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (size_t c = 0; c < ch; ++c) sum += samples[f * ch + c];
        mono[f] = sum / static_cast<float>(ch);
    }
    // A periodic Hann window: two of them half a frame apart add up to one.
    std::vector<float> window(n);
    for (size_t i = 0; i < n; ++i) {
        window[i] =
            static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                    static_cast<double>(n)));
    }

    std::vector<float> mixed((outFrames + n) * ch, 0.0f);
    size_t previous = 0;
    for (size_t k = 0; k * half < outFrames; ++k) {
        const double nominal = static_cast<double>(k) * static_cast<double>(half) * speed;
        size_t start = std::min(lastStart, static_cast<size_t>(nominal));
        if (k > 0) {
            // Where the frame before would go on by itself, compared with the input about the
            // nominal place: coarsely first, then finely about the best.
            const size_t natural = std::min(lastStart, previous + half);
            const long lo = std::max(0L, static_cast<long>(start) - tolerance);
            const long hi =
                std::min(static_cast<long>(lastStart), static_cast<long>(start) + tolerance);
            long best = static_cast<long>(start);
            double bestScore = -1e300;
            for (long c = lo; c <= hi; c += 8) {
                const double s = likeness(mono, natural, static_cast<size_t>(c), half, 8);
                if (s > bestScore) bestScore = s, best = c;
            }
            const long fineLo = std::max(lo, best - 8), fineHi = std::min(hi, best + 8);
            bestScore = -1e300;
            for (long c = fineLo; c <= fineHi; ++c) {
                const double s = likeness(mono, natural, static_cast<size_t>(c), half, 2);
                if (s > bestScore) bestScore = s, best = c;
            }
            start = static_cast<size_t>(best);
        }
        float* out = &mixed[k * half * ch];
        const int16_t* in = &samples[start * ch];
        for (size_t i = 0; i < n; ++i) {
            for (size_t c = 0; c < ch; ++c) out[i * ch + c] += window[i] * in[i * ch + c];
        }
        previous = start;
    }
    // The first half frame had no frame before it to add up with.
    for (size_t i = 0; i < half && i < outFrames; ++i) {
        for (size_t c = 0; c < ch; ++c) {
            mixed[i * ch + c] = static_cast<float>(samples[i * ch + c]);
        }
    }

    std::vector<int16_t> result(outFrames * ch);
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = static_cast<int16_t>(std::clamp(std::lround(mixed[i]), -32768L, 32767L));
    }
    return result;
}

}  // namespace platform
