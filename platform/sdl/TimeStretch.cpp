#include "platform/sdl/TimeStretch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// How well `candidate` continues `natural` (`length` samples of a mono mix each): their
// correlation over the candidate's energy, so a loud stretch does not win for its loudness alone.
float likeness(const float* natural, const float* candidate, size_t length) {
    // Eight running sums side by side, which the compiler keeps in one vector register.
    constexpr size_t kLanes = 8;
    float dot[kLanes] = {}, energy[kLanes] = {};
    size_t i = 0;
    for (; i + kLanes <= length; i += kLanes) {
        for (size_t k = 0; k < kLanes; ++k) {
            dot[k] += natural[i + k] * candidate[i + k];
            energy[k] += candidate[i + k] * candidate[i + k];
        }
    }
    float d = 0, e = 1e-3f;
    for (size_t k = 0; k < kLanes; ++k) d += dot[k], e += energy[k];
    for (; i < length; ++i) {
        d += natural[i] * candidate[i];
        e += candidate[i] * candidate[i];
    }
    return d / std::sqrt(e);
}

constexpr size_t kCoarse = 8;  // the coarse search looks at every 8th frame of a smoothed mix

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
    // The mix averaged over runs of 8 frames, for the coarse search.
    std::vector<float> coarse(frames / kCoarse);
    for (size_t i = 0; i < coarse.size(); ++i) {
        float sum = 0;
        for (size_t k = 0; k < kCoarse; ++k) sum += mono[i * kCoarse + k];
        coarse[i] = sum / kCoarse;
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
            float bestScore = -1e30f;
            const size_t coarseLength = half / kCoarse;
            for (long c = lo; c <= hi; c += static_cast<long>(kCoarse)) {
                const size_t a = natural / kCoarse, b = static_cast<size_t>(c) / kCoarse;
                if (std::max(a, b) + coarseLength > coarse.size()) continue;
                const float score = likeness(&coarse[a], &coarse[b], coarseLength);
                if (score > bestScore) bestScore = score, best = c;
            }
            const long fineLo = std::max(lo, best - static_cast<long>(kCoarse));
            const long fineHi = std::min(hi, best + static_cast<long>(kCoarse));
            bestScore = -1e30f;
            for (long c = fineLo; c <= fineHi; ++c) {
                const float score =
                    likeness(&mono[natural], &mono[static_cast<size_t>(c)], half / 2);
                if (score > bestScore) bestScore = score, best = c;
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
        const float v = std::clamp(mixed[i], -32768.0f, 32767.0f);
        result[i] = static_cast<int16_t>(v < 0 ? v - 0.5f : v + 0.5f);
    }
    return result;
}

}  // namespace platform
