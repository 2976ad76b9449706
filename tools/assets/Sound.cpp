/*
 * Computes sounds from arithmetic and reads and writes 16-bit WAV files. A name given to
 * synthesize selects a recipe, which allocates a silent buffer and lets tone, burst and glide add
 * layers at given start times; a layer that runs past the end is cut there. Looping recipes then
 * blend or fold their tail into their start, and normalize sets the peak last, so gains inside a
 * recipe count only relative to each other. The noise seeds are constants, so a name gives the
 * same samples on each run.
 */
#include "tools/assets/Sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace gen {

namespace {

// silence leaves Pcm::rate at its default, so this must stay equal to that default. If only one
// changed, the WAV header would state another rate than the one used here, and pitch and length
// would shift.
constexpr int kRate = 22050;

// Deterministic white noise.
class Noise {
  public:
    // Setting the lowest bit keeps the state from being zero, which the shifts and xors below
    // could never leave. It also means that seeds 2 and 3 give the same stream.
    explicit Noise(uint32_t seed) : s_(seed | 1) {}
    float next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(s_) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t s_;
};

class LowPass {
  public:
    // The smoothing share of a one-pole filter: a cutoff of 300 gives about 0.08, so the output
    // follows slowly, and 6000 gives about 0.82. The output is kept between calls, so one object
    // must see the samples of one stream in order.
    explicit LowPass(double cutoff) : a_(1 - std::exp(-2 * M_PI * cutoff / kRate)) {}
    float operator()(float x) {
        y_ += float(a_) * (x - y_);
        return y_;
    }

  private:
    double a_;
    float y_ = 0;
};

Pcm silence(double seconds) {
    Pcm p;
    p.samples.assign(size_t(seconds * kRate), 0.0f);
    return p;
}

double env(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

void normalize(Pcm& p, float peak) {
    float m = 0;
    for (float s : p.samples) m = std::max(m, std::fabs(s));
    if (m <= 0) return;
    for (float& s : p.samples) s *= peak / m;
}

// Adds a decaying tone (with a touch of its octave) at time t0.
void tone(Pcm& p, double t0, double freq, double length, double gain, double decay = 0.25) {
    size_t start = size_t(t0 * kRate), n = size_t(length * kRate);
    for (size_t i = 0; i < n && start + i < p.samples.size(); ++i) {
        double t = double(i) / kRate;
        double e = env(t, 0.005, decay) * gain;
        p.samples[start + i] +=
            float(e * (std::sin(2 * M_PI * freq * t) + 0.3 * std::sin(4 * M_PI * freq * t)));
    }
}

// A short noise burst through a low-pass filter.
void burst(Pcm& p, double t0, double length, double cutoff, double gain, uint32_t seed,
           double decay = 0.05) {
    Noise noise(seed);
    LowPass lp(cutoff);
    size_t start = size_t(t0 * kRate), n = size_t(length * kRate);
    for (size_t i = 0; i < n && start + i < p.samples.size(); ++i) {
        double t = double(i) / kRate;
        p.samples[start + i] += float(lp(noise.next()) * env(t, 0.002, decay) * gain);
    }
}

// A glide from f0 to f1 with vibrato, for howls, roars and chirps.
void glide(Pcm& p, double t0, double length, double f0, double f1, double gain, double vibrato,
           double harmonics, double attack) {
    size_t start = size_t(t0 * kRate), n = size_t(length * kRate);
    double phase = 0;
    for (size_t i = 0; i < n && start + i < p.samples.size(); ++i) {
        double t = double(i) / kRate, u = t / length;
        // The quarter sine moves quickly at first and levels off at f1: from 95 to 140, half the
        // time already brings about 127. The vibrato swings the pitch five times a second by that
        // many hertz either way.
        double f = f0 + (f1 - f0) * std::sin(u * M_PI / 2) + vibrato * std::sin(2 * M_PI * 5 * t);
        // The phase is summed step by step because the pitch changes; computing it from f * t
        // would make the wave jump whenever f moves.
        phase += 2 * M_PI * f / kRate;
        // Fades in over attack seconds and out over the last 30 percent of the length, so both
        // ends meet silence.
        double e = std::min(1.0, t / attack) * std::min(1.0, (length - t) / (length * 0.3));
        double s = std::sin(phase);
        for (int h = 2; h <= 5; ++h) s += harmonics / h * std::sin(h * phase);
        p.samples[start + i] += float(s * e * gain);
    }
}

// Joins the end to the start so that the sound loops without a click.
void makeLoop(Pcm& p, double fade) {
    size_t f = size_t(fade * kRate);
    if (p.samples.size() <= 2 * f) return;
    // The last f samples are mixed into the first f and dropped. At i = 0 the weight w is 0, so
    // the sound starts with sample n, the natural successor of the last one kept, n - 1. The
    // result is shorter by the fade: 12.5 s with a fade of 0.5 becomes 12 s.
    size_t n = p.samples.size() - f;
    for (size_t i = 0; i < f; ++i) {
        float w = float(i) / f;
        p.samples[i] = p.samples[i] * w + p.samples[n + i] * (1 - w);
    }
    p.samples.resize(n);
}

Pcm roar(double length, double f0, double f1, uint32_t seed) {
    Pcm p = silence(length);
    glide(p, 0, length, f0, f1, 0.5, 8, 0.9, 0.25);
    Noise noise(seed);
    LowPass lp(900);
    for (size_t i = 0; i < p.samples.size(); ++i) {
        double t = double(i) / kRate;
        double e = std::min(1.0, t / 0.2) * std::min(1.0, (length - t) / 0.6);
        p.samples[i] += float(lp(noise.next()) * e * 1.2);
    }
    return p;
}

Pcm crackle(double length, uint32_t seed, double rumble) {
    Pcm p = silence(length);
    Noise noise(seed);
    LowPass lp(300);
    for (size_t i = 0; i < p.samples.size(); ++i) p.samples[i] = lp(noise.next()) * float(rumble);
    // A second generator times the pops. Each pop draws a gain between 0.3 and 0.6, then a gap of
    // 0.03 to 0.15 s. Stopping 0.05 s before the end leaves room for a whole pop of 0.03 s.
    Noise when(seed + 7);
    for (double t = 0.02; t < length - 0.05; t += 0.03 + 0.12 * (when.next() + 1) / 2)
        burst(p, t, 0.03, 6000, 0.6 * (0.5 + (when.next() + 1) / 4), seed + uint32_t(t * 1000),
              0.006);
    makeLoop(p, 0.05);
    return p;
}

Pcm menuMusic() {
    // Eight bars of a pentatonic tune over a walking bass, 112 beats a minute.
    const double beat = 60.0 / 112;
    const int bars = 8;
    // The extra second holds what the last note leaves over: it starts on beat 31 and rings for
    // 1.5 beats, about 0.27 s past the 32 beats of the loop.
    Pcm p = silence(bars * 4 * beat + 1.0);
    const double scale[] = {261.6, 293.7, 329.6, 392.0, 440.0, 523.3, 587.3, 659.3};
    const int melody[] = {0, 2, 4, 2, 3, 4, 5, 4, 2, 1, 2, 4, 3, 2, 1, 0,
                          4, 5, 7, 5, 6, 5, 4, 2, 3, 4, 2, 1, 2, 1, 0, 0};
    for (int i = 0; i < 32; ++i) tone(p, i * beat, scale[melody[i]], beat * 1.5, 0.35, 0.3);
    const double bass[] = {130.8, 196.0, 174.6, 196.0};
    for (int bar = 0; bar < bars; ++bar)
        for (int b = 0; b < 4; ++b)
            tone(p, (bar * 4 + b) * beat, bass[(bar + b / 2) % 4], beat, 0.3, 0.18);
    // Wrap the ringing tail onto the start, then cut at the loop length.
    size_t n = size_t(bars * 4 * beat * kRate);
    // Adding keeps the opening notes at full strength, where a crossfade would dull them. The tail
    // is far shorter than the loop, so i - n stays in range.
    for (size_t i = n; i < p.samples.size(); ++i) p.samples[i - n] += p.samples[i];
    p.samples.resize(n);
    return p;
}

Pcm ambience() {
    // Wind and birds, twelve seconds, looping.
    Pcm p = silence(12.5);
    Noise noise(11);
    LowPass lp(400);
    for (size_t i = 0; i < p.samples.size(); ++i) {
        double t = double(i) / kRate;
        p.samples[i] = lp(noise.next()) * float(0.8 + 0.4 * std::sin(2 * M_PI * t / 6.25));
    }
    const double calls[] = {0.6, 1.9, 3.1, 4.4, 6.0, 7.2, 8.1, 9.7, 10.9, 11.6};
    // Each call is three chirps 0.12 s apart. The calls lie between 0.6 s and about 11.93 s, clear
    // of the first and last 0.5 s that makeLoop blends, so none is doubled or faded.
    for (int i = 0; i < 10; ++i) {
        double t = calls[i], f = 2200 + 400 * (i % 3);
        for (int c = 0; c < 3; ++c) glide(p, t + c * 0.12, 0.09, f, f * 1.4, 0.12, 0, 0.1, 0.01);
    }
    makeLoop(p, 0.5);
    return p;
}

Pcm effect(const std::string& name) {
    if (name == "TapSound.mp3") {
        Pcm p = silence(0.12);
        tone(p, 0, 1250, 0.1, 0.6, 0.02);
        burst(p, 0, 0.02, 5000, 0.3, 1, 0.004);
        return p;
    }
    if (name == "lion_roar.mp3") return roar(2.5, 95, 140, 2);
    if (name == "Wolf roar.mp3") {
        Pcm p = silence(3.0);
        glide(p, 0, 2.8, 420, 720, 0.5, 10, 0.3, 0.4);
        makeLoop(p, 0.1);
        return p;
    }
    if (name == "BounceEffect.mp3") {
        Pcm p = silence(0.6);
        glide(p, 0, 0.55, 180, 620, 0.6, 30, 0.2, 0.01);
        return p;
    }
    if (name == "Fire.mp3") return crackle(3.0, 3, 0.8);
    if (name == "FireAttack.mp3") {
        Pcm p = crackle(2.0, 4, 1.6);
        return p;
    }
    if (name == "body-fall-in-grass.mp3" || name == "NEW_put.mp3") {
        Pcm p = silence(0.6);
        tone(p, 0, 70, 0.5, 0.8, 0.12);
        burst(p, 0, 0.3, 1200, 0.6, 5, 0.08);
        return p;
    }
    if (name == "NEW_clap-single.mp3") {
        Pcm p = silence(0.5);
        burst(p, 0, 0.08, 7000, 1.0, 6, 0.012);
        return p;
    }
    if (name == "WaterJump.mp3") {
        Pcm p = silence(1.2);
        burst(p, 0, 1.0, 2500, 1.0, 7, 0.25);
        for (int i = 0; i < 6; ++i)
            glide(p, 0.2 + i * 0.12, 0.06, 500 + 90 * i, 900 + 90 * i, 0.15, 0, 0, 0.005);
        return p;
    }
    if (name == "bees-1.mp3") {
        Pcm p = silence(3.0);
        // The 220 saw cycles and three loudness swells a second both fit whole numbers into 3 s
        // (660 and 9), so the end meets the start in phase without makeLoop.
        for (size_t i = 0; i < p.samples.size(); ++i) {
            double t = double(i) / kRate;
            double saw = std::fmod(t * 220, 1.0) * 2 - 1;
            p.samples[i] = float(saw * 0.3 * (0.8 + 0.2 * std::sin(2 * M_PI * 3 * t)));
        }
        return p;
    }
    if (name == "Hitting.mp3") {
        Pcm p = silence(0.3);
        tone(p, 0, 320, 0.25, 0.7, 0.04);
        burst(p, 0, 0.1, 3000, 0.6, 8, 0.02);
        return p;
    }
    if (name == "throwing.mp3" || name == "StoneThrow.mp3") {
        Pcm p = silence(name == "StoneThrow.mp3" ? 0.9 : 0.5);
        Noise noise(9);
        LowPass lp(1800);
        // This loop has no test against the buffer size, so the buffer must be longer than 0.45 s;
        // the shorter of the two here is 0.5 s. The half sine is zero at both ends of the swish.
        for (size_t i = 0; i < size_t(0.45 * kRate); ++i) {
            double t = double(i) / kRate;
            p.samples[i] = float(lp(noise.next()) * std::sin(M_PI * t / 0.45) * 1.5);
        }
        if (name == "StoneThrow.mp3") {
            tone(p, 0.6, 900, 0.2, 0.5, 0.03);
            burst(p, 0.6, 0.1, 5000, 0.5, 10, 0.015);
        }
        return p;
    }
    if (name == "NEW_eating.mp3") {
        Pcm p = silence(2.0);
        for (int i = 0; i < 8; ++i) burst(p, i * 0.25, 0.12, 1500, 0.8, 20 + i, 0.04);
        return p;
    }
    if (name == "SnakeHiss.mp3") {
        Pcm p = silence(1.5);
        Noise noise(12);
        LowPass lp(3500);
        for (size_t i = 0; i < p.samples.size(); ++i) {
            double t = double(i) / kRate;
            float x = noise.next();
            p.samples[i] =
                float((x - lp(x)) * std::min(1.0, t / 0.15) * std::min(1.0, (1.5 - t) / 0.5));
        }
        return p;
    }
    if (name == "StoneRub.mp3") {
        Pcm p = silence(0.6);
        Noise noise(13);
        LowPass lp(2500);
        for (size_t i = 0; i < p.samples.size(); ++i) {
            double t = double(i) / kRate;
            p.samples[i] = float(lp(noise.next()) * (0.5 + 0.5 * std::sin(2 * M_PI * 18 * t)) *
                                 std::sin(M_PI * t / 0.6));
        }
        burst(p, 0.4, 0.05, 8000, 0.7, 14, 0.01);
        return p;
    }
    if (name == "broken.mp3") {
        Pcm p = silence(0.8);
        burst(p, 0, 0.2, 8000, 1.0, 15, 0.03);
        tone(p, 0.02, 160, 0.6, 0.5, 0.15);
        burst(p, 0.15, 0.3, 2000, 0.5, 16, 0.08);
        return p;
    }
    // A soft chime for a sound the generator has no recipe for yet.
    Pcm p = silence(0.6);
    tone(p, 0, 880, 0.5, 0.5, 0.15);
    return p;
}

}  // namespace

Pcm synthesize(const std::string& name) {
    Pcm p;
    if (name == "BackgroundSound.mp3")
        p = menuMusic();
    else if (name == "BgSound.wav")
        p = ambience();
    else
        p = effect(name);
    normalize(p, name == "BgSound.wav" ? 0.35f : 0.8f);
    return p;
}

bool writeWav(const std::string& path, const Pcm& pcm) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(uint32_t(pcm.rate));
    u32(uint32_t(pcm.rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : pcm.samples) {
        // Clamping comes first so that a louder sample saturates instead of wrapping in 16 bits;
        // -1 becomes -32767.
        int v = int(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
        u16(uint16_t(int16_t(v)));
    }
    return bool(out);
}

bool readWav(const std::string& path, Pcm& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // These readers do not check the size of the data, so the range has to be tested before each
    // use. They put the low byte first whatever the host's order.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(data[at + i]);
        return v;
    };
    auto u16 = [&](size_t at) {
        return uint16_t(uint8_t(data[at]) | (uint8_t(data[at + 1]) << 8));
    };
    if (data.size() < 12 || std::string(data.data(), 4) != "RIFF" ||
        std::string(data.data() + 8, 4) != "WAVE") {
        error = path + ": not a WAV file";
        return false;
    }
    int channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= data.size();) {
        std::string id(data.data() + at, 4);
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        if (id == "fmt " && body + 16 <= data.size()) {
            channels = u16(body + 2);
            out.rate = int(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            // Both stay 0 until a format chunk is seen, so a data chunk that comes before it is
            // refused too.
            if (channels < 1 || bits != 16) {
                error = path + ": not 16-bit PCM";
                return false;
            }
            // espeak-ng streams to a pipe-style file whose sizes may be left unset.
            size_t end =
                size == 0 || size == 0xffffffffu ? data.size() : std::min(data.size(), body + size);
            out.samples.clear();
            for (size_t i = body; i + 2 * channels <= end; i += 2 * channels)
                out.samples.push_back(int16_t(u16(i)) / 32768.0f);
            return true;
        }
        // Chunks start on even offsets: a body of 5 bytes is followed by one pad byte, so the next
        // header is 14 bytes on.
        at = body + size + (size & 1);
    }
    error = path + ": no data chunk";
    return false;
}

std::vector<std::string> mp3Command(const std::string& wav, const std::string& mp3) {
    return {"lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "64", "-q", "5", wav, mp3};
}

}  // namespace gen
