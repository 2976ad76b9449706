#pragma once
// A font for tests with fixed metrics: every printing character has the same advance and a
// glyph bitmap of fixed size; the space has an advance and no bitmap. By default the metrics
// give a line pitch of 72 with a line spacing of 5 (line height 67), like the narration font.
#include <set>

#include "engine/Platform.h"

namespace testsupport {

struct FakeFontMetrics {
    float ascender = 50;
    float descender = 17;
    float lineHeight = 67;
    float advance = 20;       // every printing character
    float spaceAdvance = 12;  // the space
    int glyphWidth = 16;
    int glyphHeight = 40;
    int bearingX = 2;
    int bearingY = 35;
    std::set<char32_t> missing;  // characters the font has no glyph for
};

class FakeFontFace : public engine::FontFace {
  public:
    explicit FakeFontFace(FakeFontMetrics m) : m_(std::move(m)) {}
    float ascender() const override { return m_.ascender; }
    float descender() const override { return m_.descender; }
    float lineHeight() const override { return m_.lineHeight; }
    bool hasGlyph(char32_t cp) const override { return !m_.missing.count(cp); }
    float advance(char32_t cp) const override {
        if (cp == U'\n') return 0;
        return cp == U' ' ? m_.spaceAdvance : (hasGlyph(cp) ? m_.advance : 0);
    }
    float kerning(char32_t, char32_t) const override { return 0; }
    bool render(char32_t cp, engine::GlyphBitmap& out) const override {
        if (!hasGlyph(cp)) return false;
        out = {};
        out.advance = advance(cp);
        if (cp == U' ' || cp == U'\n') return true;
        out.width = m_.glyphWidth;
        out.height = m_.glyphHeight;
        out.bearingX = m_.bearingX;
        out.bearingY = m_.bearingY;
        out.alpha.assign(static_cast<size_t>(out.width) * out.height, 255);
        return true;
    }

  private:
    FakeFontMetrics m_;
};

// Loads every font file as a FakeFontFace; a file whose content is "bad" fails to load.
class FakeFontLoader : public engine::FontLoader {
  public:
    std::unique_ptr<engine::FontFace> load(const std::vector<uint8_t>& data, float,
                                           std::string& error) override {
        ++loads;
        if (std::string(data.begin(), data.end()) == "bad") {
            error = "not a font";
            return nullptr;
        }
        return std::make_unique<FakeFontFace>(metrics);
    }
    FakeFontMetrics metrics;
    int loads = 0;
};

}  // namespace testsupport
