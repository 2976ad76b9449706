/*
 * Loads fonts with stb_truetype while computing sizes and metrics in FreeType's fixed-point steps,
 * so that text measures the same way. The loader validates the request, gives a face its own copy
 * of the font bytes and calls open(), which must succeed before anything else is used: it fixes
 * the scale and line metrics and reads the kerning pairs. Advances, kerning and glyph bitmaps are
 * then all derived from that one scale. Metrics are kept as integers in 64ths of a pixel and
 * become floats only when returned.
 */
#include "platform/web/StbFontLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace platform {

namespace {

// FreeType's 16.16 and 26.6 fixed-point steps, rounding as it rounds.
int64_t mulFix(int64_t a, int64_t b) {
    // Halves round away from zero on both sides: a product of 0x8000 gives 1 and -0x8000 gives -1.
    // The extra 1 taken off negatives is needed because the shift rounds down.
    const int64_t ab = a * b;
    return (ab + 0x8000 - (ab < 0 ? 1 : 0)) >> 16;
}

int64_t divFix(int64_t a, int64_t b) {
    // Works on magnitudes and puts the sign back, so rounding is symmetrical. A size of 1024 (16
    // pixels) over 2048 units gives 32768, which is 0.5 in 16.16. A zero divisor gives the largest
    // 32-bit value in place of a division.
    const bool negative = (a < 0) != (b < 0);
    const uint64_t ua = static_cast<uint64_t>(a < 0 ? -a : a);
    const uint64_t ub = static_cast<uint64_t>(b < 0 ? -b : b);
    const int64_t q = ub > 0 ? static_cast<int64_t>(((ua << 16) + (ub >> 1)) / ub) : 0x7fffffff;
    return negative ? -q : q;
}

// Clears the six fraction bits, which rounds down for negatives too: -70 becomes -128.
// pixCeil(-70) is -64, and pixRound(100) is 128.
int64_t pixFloor(int64_t x) {
    return x & ~int64_t(63);
}
int64_t pixCeil(int64_t x) {
    return pixFloor(x + 63);
}
int64_t pixRound(int64_t x) {
    return pixFloor(x + 32);
}

// Font files store numbers with the high byte first, whatever the machine's own order.
int16_t readS16(const uint8_t* p) {
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// stb_truetype takes no data size: every table the directory lists must lie inside the data.
// (It trusts the tables' contents; the web build loads fonts only from the asset pack served
// with the program.)
bool tablesInside(const std::vector<uint8_t>& data) {
    // The directory is a 12-byte header followed by 16 bytes for each table, and it must itself
    // fit before its entries are read.
    if (data.size() < 12) return false;
    const size_t tables = readU16(data.data() + 4);
    if (tables == 0 || 12 + tables * 16 > data.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        const uint8_t* entry = data.data() + 12 + i * 16;
        // Offset and length are 32-bit values held in 64 bits, so their sum below cannot wrap
        // round and pass.
        const uint64_t at = (uint64_t(readU16(entry + 8)) << 16) | readU16(entry + 10);
        const uint64_t length = (uint64_t(readU16(entry + 12)) << 16) | readU16(entry + 14);
        if (at + length > data.size()) return false;
    }
    return true;
}

class StbFace : public engine::FontFace {
  public:
    explicit StbFace(std::vector<uint8_t> data) : data_(std::move(data)) {}

    bool open(float pixelSize, std::string& error) {
        const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
        // Only a face at offset 0 is accepted, because tablesInside reads the directory from
        // there. The order matters: the bounds are checked before stb_truetype follows any table.
        if (offset != 0 || !tablesInside(data_) || !stbtt_InitFont(&info_, data_.data(), offset)) {
            error = "not a font stb_truetype can read";
            return false;
        }
        // A result of 0 means the table is absent.
        const uint32_t head = stbtt__find_table(info_.data, static_cast<uint32_t>(offset), "head");
        const uint32_t hhea = stbtt__find_table(info_.data, static_cast<uint32_t>(offset), "hhea");
        if (head == 0 || hhea == 0) {
            error = "not a scalable font";
            return false;
        }
        const uint8_t* d = info_.data;
        const int64_t unitsPerEm = readU16(d + head + 18);
        const uint16_t headFlags = readU16(d + head + 16);
        if (unitsPerEm < 16 || unitsPerEm > 16384) {
            error = "bad units per em";
            return false;
        }
        // The vertical metrics FreeType takes: hhea's, or the OS/2 typographic ones when the
        // font says to use them or hhea has none.
        int ascender = readS16(d + hhea + 4), descender = readS16(d + hhea + 6);
        int lineGap = readS16(d + hhea + 8);
        const uint32_t os2 = stbtt__find_table(info_.data, static_cast<uint32_t>(offset), "OS/2");
        if (os2 != 0) {
            const bool useTypo = (readU16(d + os2 + 62) & 0x80) != 0;
            if (useTypo || (ascender == 0 && descender == 0)) {
                ascender = readS16(d + os2 + 68);
                descender = readS16(d + os2 + 70);
                lineGap = readS16(d + os2 + 72);
            }
        }
        // The descender is normally negative, so subtracting it adds: 800, -200 and a gap of 90
        // give 1090.
        const int height = ascender - descender + lineGap;

        // FreeType at 72 dpi: the size in 26.6, the scale in 16.16; a TrueType font that asks for
        // whole pixels per em (head flag 3) is scaled by the rounded size, with its metrics
        // rounded to whole pixels.
        const int64_t size = static_cast<int64_t>(pixelSize * 64.0f + 0.5f);
        int64_t scale = divFix(size, unitsPerEm);
        const bool truetype = info_.cff.size == 0;
        if (truetype && (headFlags & 8) != 0) {
            // At 16.4 pixels and 2048 units, size is 1050 and scale 33600; the em comes back as
            // 1050, and (1050 + 32) >> 6 gives 16 whole pixels. The scale is then recomputed from
            // 16 as 32768. A size that rounds to 0 is refused.
            const int64_t ppem = (mulFix(unitsPerEm, scale) + 32) >> 6;
            if (ppem < 1) {
                error = "cannot set the font size";
                return false;
            }
            scale = divFix(ppem << 6, unitsPerEm);
            ascender_ = pixRound(mulFix(ascender, scale));
            descender_ = pixRound(mulFix(descender, scale));
            height_ = pixRound(mulFix(height, scale));
        } else {
            // Both round away from the baseline, so the line has room for the whole glyph. With
            // scale 32768, an ascender of 1900 is 950, raised to 960 (15 pixels); a descender of
            // -500 is -250, lowered to -256 (4 pixels).
            ascender_ = pixCeil(mulFix(ascender, scale));
            descender_ = pixFloor(mulFix(descender, scale));
            height_ = pixRound(mulFix(height, scale));
        }
        scale_ = scale;
        readKernTable(static_cast<uint32_t>(offset));
        // Takes out both fixed-point factors for stb_truetype's float scale: 32768 becomes
        // 0.0078125, which is 16 / 2048.
        pixelsPerUnit_ = static_cast<float>(static_cast<double>(scale) / (65536.0 * 64.0));
        return true;
    }

    float ascender() const override { return ascender_ / 64.0f; }
    // The sign is turned, so callers get a positive distance below the baseline.
    float descender() const override { return -descender_ / 64.0f; }
    float lineHeight() const override { return height_ / 64.0f; }
    bool hasGlyph(char32_t cp) const override {
        return stbtt_FindGlyphIndex(&info_, static_cast<int>(cp)) != 0;
    }

    float advance(char32_t cp) const override {
        // Filled on demand from a const method, so calls on one face must not overlap between
        // threads. A character the font lacks gets glyph 0's advance.
        auto it = advances_.find(cp);
        if (it != advances_.end()) return it->second;
        const float value = glyphAdvance(glyphIndex(cp));
        advances_.emplace(cp, value);
        return value;
    }

    float kerning(char32_t left, char32_t right) const override {
        if (kernPairs_.empty()) return 0;
        const int l = glyphIndex(left), r = glyphIndex(right);
        // Glyph 0 stands for any missing character, so a pair with it has no meaningful kerning.
        if (l == 0 || r == 0) return 0;
        const uint32_t key = (static_cast<uint32_t>(l) << 16) | static_cast<uint32_t>(r);
        int units = 0;
        // Tables apply in file order. Values of -40 and -20 add up to -60; a replacing table with
        // -50 then makes it -50. A table without the pair leaves the total alone. The sum is in
        // font units and is scaled once at the end, so there is one rounding.
        for (const KernTable& table : kernTables_) {
            const auto first = kernPairs_.begin() + static_cast<long>(table.first);
            const auto last = first + static_cast<long>(table.count);
            const auto it = std::lower_bound(
                first, last, key, [](const KernPair& p, uint32_t k) { return p.key < k; });
            if (it == last || it->key != key) continue;
            units = table.replaces ? it->value : units + it->value;
        }
        return static_cast<float>(mulFix(units, scale_)) / 64.0f;
    }

    bool render(char32_t cp, engine::GlyphBitmap& out) const override {
        // An unknown character renders glyph 0, the missing-glyph box, as FreeType does.
        const int glyph = glyphIndex(cp);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const float s = pixelsPerUnit_;
        // The box has y pointing down from the baseline. With y0 = -12 and y1 = 3, the height is
        // 15 and bearingY, measured upwards, is 12.
        stbtt_GetGlyphBitmapBox(&info_, glyph, s, s, &x0, &y0, &x1, &y1);
        out.width = std::max(0, x1 - x0);
        out.height = std::max(0, y1 - y0);
        out.bearingX = x0;
        out.bearingY = -y0;
        out.advance = glyphAdvance(glyph);
        out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
        // A glyph without ink, such as a space, is a success: it has an empty bitmap but keeps the
        // advance set above.
        if (out.width == 0 || out.height == 0) {
            out.width = out.height = 0;
            out.bearingX = out.bearingY = 0;
            out.alpha.clear();
            return true;
        }
        stbtt_MakeGlyphBitmap(&info_, out.alpha.data(), out.width, out.height, out.width, s, s,
                              glyph);
        return true;
    }

  private:
    struct KernPair {
        uint32_t key;  // left glyph << 16 | right glyph
        int16_t value;
    };
    // Marks a run inside the shared kernPairs_ list, by index, so it stays valid while the list
    // grows.
    struct KernTable {
        size_t first, count;
        bool replaces;  // its value replaces the sum of the tables before
    };

    // The pairs FreeType's kerning reads: the horizontal format 0 subtables of the kern table,
    // each cut to the pairs its length holds (a large table's 16-bit length may leave some out).
    void readKernTable(uint32_t fontStart) {
        const uint32_t kern = stbtt__find_table(info_.data, fontStart, "kern");
        if (kern == 0) return;
        const uint8_t* d = data_.data();
        const size_t end = data_.size();
        if (kern + 4 > end || readU16(d + kern) != 0) return;
        const int tables = readU16(d + kern + 2);
        size_t at = kern + 4;
        for (int t = 0; t < tables && at + 6 <= end; ++t) {
            const size_t length = readU16(d + at + 2);
            const uint16_t coverage = readU16(d + at + 4);
            const size_t next = at + length;
            const size_t limit = std::min(next, end);
            // The mask ignores the replace bit; the other coverage bits must say plain horizontal
            // kerning in format 0. The 14 bytes are the subtable's headers, with pairs of 6 bytes
            // after them.
            if (length > 14 && (coverage & ~8u) == 0x0001 && at + 14 <= limit) {
                size_t pairs = readU16(d + at + 6);
                const size_t p = at + 14;
                // A subtable of 74 bytes holds (74 - 14) / 6 = 10 pairs, even if its count says
                // 12.
                pairs = std::min(pairs, (limit - p) / 6);
                KernTable table{kernPairs_.size(), pairs, (coverage & 8u) != 0};
                for (size_t i = 0; i < pairs; ++i) {
                    const uint8_t* e = d + p + i * 6;
                    kernPairs_.push_back(
                        {(uint32_t(readU16(e)) << 16) | readU16(e + 2), readS16(e + 4)});
                }
                // kerning() searches each run by halves, so it must be in key order. The stable
                // sort keeps duplicates in file order, and the search finds the first.
                std::stable_sort(
                    kernPairs_.begin() + static_cast<long>(table.first), kernPairs_.end(),
                    [](const KernPair& a, const KernPair& b) { return a.key < b.key; });
                kernTables_.push_back(table);
            }
            // A zero length would leave the position where it is and read the same subtable again.
            if (length == 0) break;
            at = next;
        }
    }

    int glyphIndex(char32_t cp) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(cp)); }

    float glyphAdvance(int glyph) const {
        int advanceWidth = 0, leftBearing = 0;
        stbtt_GetGlyphHMetrics(&info_, glyph, &advanceWidth, &leftBearing);
        // Uses the same fixed-point scale as the line metrics, then turns 64ths of a pixel into
        // pixels.
        return static_cast<float>(mulFix(advanceWidth, scale_)) / 64.0f;
    }

    std::vector<uint8_t> data_;  // stb_truetype reads the face from it for the face's whole life
    stbtt_fontinfo info_{};
    int64_t scale_ = 0;  // 16.16: font units to 26.6 pixels
    float pixelsPerUnit_ = 0;
    int64_t ascender_ = 0, descender_ = 0, height_ = 0;  // 26.6
    std::vector<KernPair> kernPairs_;
    std::vector<KernTable> kernTables_;
    mutable std::map<char32_t, float> advances_;
};

}  // namespace

std::unique_ptr<engine::FontFace> StbFontLoader::load(const std::vector<uint8_t>& data,
                                                      float pixelSize, std::string& error) {
    if (!engine::fontRequestValid(data, pixelSize, error)) return nullptr;
    // The face keeps its own copy of the bytes, so the caller's data need not outlive this call.
    auto face = std::make_unique<StbFace>(data);
    if (!face->open(pixelSize, error)) return nullptr;
    return face;
}

}  // namespace platform
