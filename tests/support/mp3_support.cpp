/*
 * Turns a whole MP3 held in memory into mono floats: the data is fed to libmpg123 in one go, then
 * read back as 16-bit PCM until the input runs out. A build without the library keeps the same two
 * functions, but decoding then fails with a reason.
 */
#include "tests/support/mp3_support.h"

#ifdef FERNDRIFT_HAVE_MPG123
#include <mpg123.h>
#endif

namespace tests {

#ifdef FERNDRIFT_HAVE_MPG123

namespace {

// The decoder handle, closed and deleted with its scope.
class Handle {
  public:
    // mpg123_new may return null, so get() has to be checked before use.
    Handle() : h_(mpg123_new(nullptr, nullptr)) {}
    ~Handle() {
        if (h_) {
            mpg123_close(h_);
            mpg123_delete(h_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    mpg123_handle* get() const { return h_; }

  private:
    mpg123_handle* h_;
};

}  // namespace

bool mp3DecoderAvailable() {
    return true;
}

bool decodeMp3(const std::vector<uint8_t>& data, std::vector<float>& samples, int& rate,
               std::string& error) {
    Handle h;
    if (!h.get()) {
        error = "mpg123_new failed";
        return false;
    }
    // Gapless decoding drops the encoder's delay and padding, as players do.
    mpg123_param(h.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // Clears the accepted output formats so that just the 16-bit ones added below remain; the
    // sample loop reads the buffer as int16_t and depends on this.
    mpg123_format_none(h.get());
    for (long r : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(h.get(), r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(h.get()) != MPG123_OK ||
        mpg123_feed(h.get(), data.data(), data.size()) != MPG123_OK) {
        error = "cannot feed the decoder";
        return false;
    }
    long r = 0;
    int channels = 1, encoding = 0;
    std::vector<unsigned char> buffer(1 << 16);
    samples.clear();
    for (;;) {
        size_t got = 0;
        int status = mpg123_read(h.get(), buffer.data(), buffer.size(), &got);
        // The format is reported ahead of its samples; until it is fetched, channels is 1 and
        // stereo would be read as mono.
        if (status == MPG123_NEW_FORMAT) {
            mpg123_getformat(h.get(), &r, &channels, &encoding);
            continue;
        }
        const auto* pcm = reinterpret_cast<const int16_t*>(buffer.data());
        // Steps by whole frames and keeps the first channel: 8 bytes of stereo are 4 values, so i
        // is 0 and 2, giving two samples.
        for (size_t i = 0; i + channels <= got / 2; i += channels)
            samples.push_back(pcm[i] / 32768.0f);
        // All input was fed up front, so a request for more means the end, not an error.
        if (status == MPG123_NEED_MORE || status == MPG123_DONE) break;
        if (status != MPG123_OK) {
            error = mpg123_strerror(h.get());
            return false;
        }
    }
    rate = int(r);
    if (rate == 0 || samples.empty()) {
        error = "no audio decoded";
        return false;
    }
    return true;
}

#else

bool mp3DecoderAvailable() {
    return false;
}

bool decodeMp3(const std::vector<uint8_t>&, std::vector<float>&, int&, std::string& error) {
    error = "no MP3 decoder in this build";
    return false;
}

#endif

}  // namespace tests
