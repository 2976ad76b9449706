#include "platform/web/StbImageDecoder.h"

#include <array>
#include <cstring>
#include <memory>

#include "engine/PngHeader.h"

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace platform {

namespace {

static_assert(STBI_MAX_DIMENSIONS == engine::kMaxPictureSide);

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

uint32_t crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) c = crcTable()[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// stb_image reads past a damaged chunk that libpng refuses: every whole critical chunk (an
// upper-case first letter) up to IEND must match its CRC. Ancillary chunks are skipped as libpng
// skips a damaged one. Data cut short is left to the decoder, which fails where pixels are
// missing; `whole` is the length of the whole chunks, up to IEND or the last one before the cut.
bool chunksIntact(const std::vector<uint8_t>& data, size_t& whole, bool& ended,
                  std::string& error) {
    size_t at = 8;
    ended = false;
    whole = at;
    while (at + 12 <= data.size()) {
        const uint32_t length = be32(data.data() + at);
        const uint8_t* type = data.data() + at + 4;
        if (length > data.size() - at - 12) return true;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && crc(type, length + 4) != be32(type + 4 + length)) {
            error = std::string(reinterpret_cast<const char*>(type), 4) + ": CRC error";
            return false;
        }
        at += 12 + length;
        whole = at;
        if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
            return true;
        }
    }
    return true;
}

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

}  // namespace

bool StbImageDecoder::probe(const std::vector<uint8_t>& data, int& width, int& height,
                            std::string& error) {
    return engine::readPngHeader(data, width, height, error);
}

bool StbImageDecoder::decode(const std::vector<uint8_t>& data, engine::Image& out,
                             std::string& error) {
    int w = 0, h = 0;
    size_t whole = 0;
    bool ended = false;
    if (!probe(data, w, h, error) || !chunksIntact(data, whole, ended, error)) return false;
    // libpng takes pixels that are all there without the closing IEND chunk; stb_image wants one.
    std::vector<uint8_t> closed;
    const std::vector<uint8_t>* input = &data;
    if (!ended) {
        static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
        closed.assign(data.begin(), data.begin() + static_cast<long>(whole));
        closed.insert(closed.end(), kEnd, kEnd + 12);
        input = &closed;
    }
    int dw = 0, dh = 0, channels = 0;
    std::unique_ptr<unsigned char, StbFree> pixels(stbi_load_from_memory(
        input->data(), static_cast<int>(input->size()), &dw, &dh, &channels, 4));
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = why ? why : "corrupt PNG data";
        return false;
    }
    if (dw != w || dh != h) {
        error = "inconsistent PNG size";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(w) * h * 4);
    return true;
}

}  // namespace platform
