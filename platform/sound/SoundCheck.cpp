/*
 * Decodes whole sound files held in memory to learn how much sound they really contain, and
 * compares that with what their headers declare. checkSound() picks the MP3 or WAV path by name;
 * each path resets the result, opens a decoder over the bytes, counts frames to the end and then
 * looks for a shortfall. SoundFileChecker wraps this for the engine, once as a pass or fail and
 * once as a length. On failure the error text says why, and the result may hold a partial
 * measurement.
 */
#include "platform/sound/SoundCheck.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {

namespace {

// A file shorter than its header declares by more than this many frames (MPEG frames hold 1152
// samples at most) is cut short.
constexpr long long kLengthSlack = 1152;

std::string secondsText(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

// Divides by the rate, so callers must have found it to be above 0. With 441000 declared frames at
// 44100 a second, the second figure reads "10.00 s".
std::string cutShort(const SoundLength& l) {
    return "cut short: " + secondsText(l.seconds()) + " of sound where its header declares " +
           secondsText(double(l.declaredFrames) / l.rate);
}

struct Mpg123Free {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

// mpg123_init is needed once before any handle by the library's older versions.
bool mpg123Ready() {
    // A function-local static runs the initialisation once, on the first call, and keeps its
    // result, so a failure is not retried.
    static const bool ready = mpg123_init() == MPG123_OK;
    return ready;
}

}  // namespace

bool measureMp3(const std::vector<uint8_t>& data, SoundLength& out, std::string& error) {
    out = {};
    if (!mpg123Ready()) {
        error = "no MP3 decoder";
        return false;
    }
    std::unique_ptr<mpg123_handle, Mpg123Free> h(mpg123_new(nullptr, nullptr));
    if (!h) {
        error = "no MP3 decoder";
        return false;
    }
    // Gapless: the encoder's delay and padding are not part of the sound. Quiet: the reasons
    // are ours, not the library's messages on standard error.
    mpg123_param(h.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // The whole file is fed at once. No file size is given, so a length is known only where
    // the Info frame declares it (an estimate from the size would follow a cut).
    if (mpg123_open_feed(h.get()) != MPG123_OK ||
        mpg123_feed(h.get(), data.data(), data.size()) != MPG123_OK) {
        error = "not an MP3 file (no MPEG audio in it)";
        return false;
    }
    std::vector<unsigned char> buffer(1 << 16);
    long long bytes = 0;
    int frameBytes = 0;
    for (;;) {
        size_t got = 0;
        const int status = mpg123_read(h.get(), buffer.data(), buffer.size(), &got);
        // Counted before the status is examined, because a read can deliver sound together with a
        // status other than OK.
        bytes += static_cast<long long>(got);
        if (status == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
            out.rate = static_cast<int>(rate);
            // Bytes in one sample of every channel: 16-bit stereo gives 2 * 2 = 4. The byte total
            // is divided by this to get frames.
            frameBytes = channels * mpg123_encsize(encoding);
            continue;
        }
        if (status == MPG123_OK) continue;
        // With the whole file already fed, a request for more input means the data is used up, so
        // it is a normal end here.
        if (status == MPG123_NEED_MORE || status == MPG123_DONE) break;
        // A damaged frame the decoder cannot step over.
        error = "damaged MPEG audio after " +
                secondsText(out.rate > 0 && frameBytes > 0 ? double(bytes / frameBytes) / out.rate
                                                           : 0.0);
        return false;
    }
    // No format was ever reported, so no MPEG frame was found. This also guards the division
    // below.
    if (out.rate <= 0 || frameBytes <= 0) {
        error = "not an MP3 file (no MPEG audio in it)";
        return false;
    }
    out.decodedFrames = bytes / frameBytes;
    const off_t declared = mpg123_length(h.get());
    // mpg123 returns a negative value when it knows no length. That is stored as 0, and the
    // comparison below then cannot fail the file.
    out.declaredFrames = declared > 0 ? static_cast<long long>(declared) : 0;
    if (out.decodedFrames == 0) {
        error = "an MP3 file without sound";
        return false;
    }
    // Against 100000 declared frames, 98848 decoded ones still pass (exactly 1152 missing) and
    // 98847 do not.
    if (out.declaredFrames > out.decodedFrames + kLengthSlack) {
        error = cutShort(out);
        return false;
    }
    return true;
}

namespace {

// libsndfile reads the WAV from memory through these.
struct MemoryFile {
    // A reference, not a copy: the bytes must outlive the sound handle that reads through this.
    const std::vector<uint8_t>& data;
    sf_count_t at = 0;
};

sf_count_t memLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data.size());
}
sf_count_t memSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = memLength(user);
    sf_count_t to = whence == SEEK_SET   ? offset
                    : whence == SEEK_CUR ? f->at + offset
                                         : size + offset;
    // A target outside the data lands on its nearest end, so the position stays within 0 and the
    // size, which memRead relies on for its pointer.
    f->at = std::clamp<sf_count_t>(to, 0, size);
    return f->at;
}
sf_count_t memRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    // Near the end fewer bytes than asked are copied, and at the end none; the short count is how
    // libsndfile learns that the data is over.
    const sf_count_t n = std::clamp<sf_count_t>(memLength(user) - f->at, 0, count);
    if (n > 0) std::memcpy(ptr, f->data.data() + f->at, static_cast<size_t>(n));
    f->at += n;
    return n;
}
// The callback table has a slot for writing, but the file is opened for reading only, so this
// accepts nothing.
sf_count_t memWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t memTell(void* user) {
    return static_cast<MemoryFile*>(user)->at;
}

struct SndFileClose {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

bool measureWav(const std::vector<uint8_t>& data, SoundLength& out, std::string& error) {
    out = {};
    // The size is tested first, because the two comparisons read the first 12 bytes.
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    // Declared before the handle so that it is destroyed after it: the handle keeps a pointer to
    // this object.
    MemoryFile file{data};
    SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileClose> sf(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!sf || (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV) {
        error = "a WAV file the player cannot play (no format it knows, or no sound data)";
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames <= 0) {
        error = "a WAV file without sound";
        return false;
    }
    out.rate = info.samplerate;
    // The channel count is capped for the allocation only; perRead is then worked out from the
    // real count, so a read cannot overrun the buffer. Stereo gets 8192 floats and 4096 frames a
    // read; 128 channels get 262144 floats and 2048 frames.
    std::vector<float> buffer(4096 * static_cast<size_t>(std::min(info.channels, 64)));
    const sf_count_t perRead = static_cast<sf_count_t>(buffer.size()) / info.channels;
    for (sf_count_t got = 0; (got = sf_readf_float(sf.get(), buffer.data(), perRead)) > 0;) {
        out.decodedFrames += got;
    }
    // A read that returns 0 ends the loop both at the end of the sound and on a failure; only the
    // error state tells them apart.
    if (sf_error(sf.get()) != SF_ERR_NO_ERROR) {
        error = "damaged WAV sound after " + secondsText(out.seconds());
        return false;
    }
    // libsndfile plays what is there; the RIFF header says how long the file was written.
    const uint64_t declaredBytes = 8 + (uint64_t(data[4]) | uint64_t(data[5]) << 8 |
                                        uint64_t(data[6]) << 16 | uint64_t(data[7]) << 24);
    // The missing frames are estimated from the average size of those present. With 1000 bytes
    // holding 250 frames, a frame is 4 bytes; if the header declares 1400, the missing 400 count
    // as 100 more, so 350 are declared. Bytes beyond the declared end do not fail the file.
    if (declaredBytes > data.size() && out.decodedFrames > 0) {
        const double bytesPerFrame = double(data.size()) / double(out.decodedFrames);
        out.declaredFrames = out.decodedFrames +
                             static_cast<long long>((declaredBytes - data.size()) / bytesPerFrame);
        error = cutShort(out);
        return false;
    }
    out.declaredFrames = out.decodedFrames;
    return true;
}

bool checkSound(const std::string& name, const std::vector<uint8_t>& data, SoundLength& out,
                std::string& error) {
    // Only the all-lower and all-upper spellings count, and something must come before the
    // extension; other names take the MP3 path.
    const bool wav = name.size() > 4 && (name.compare(name.size() - 4, 4, ".wav") == 0 ||
                                         name.compare(name.size() - 4, 4, ".WAV") == 0);
    return wav ? measureWav(data, out, error) : measureMp3(data, out, error);
}

bool SoundFileChecker::check(const std::string& name, const std::vector<uint8_t>& data,
                             std::string& error) {
    SoundLength length;
    return checkSound(name, data, length, error);
}

std::optional<double> SoundFileChecker::lengthSeconds(const std::string& name,
                                                      const std::vector<uint8_t>& data) {
    SoundLength length;
    std::string error;
    // A file that fails the check has no length, even if part of it was decoded; the reason is
    // dropped here.
    if (!checkSound(name, data, length, error) || length.rate <= 0) return std::nullopt;
    return length.seconds();
}

}  // namespace platform
