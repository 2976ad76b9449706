/*
 * Measures, breaks and draws short texts with one loaded face. Until load succeeds, the measures
 * are 0 and draw does nothing. width and draw step through a text with the same advances and
 * kerning, so a line that wrap found to fit takes the same room when drawn.
 */
#include "commands/export/StampFont.h"

#include <cmath>

#include "engine/Utf8.h"

namespace commands {

bool StampFont::load(const std::vector<uint8_t>& data, float pixelSize, std::string& error) {
    // A failed load leaves no face, even if an earlier one had succeeded.
    face_ = loader_.load(data, pixelSize, error);
    return face_ != nullptr;
}

float StampFont::lineHeight() const {
    return face_ ? face_->lineHeight() : 0;
}

float StampFont::ascender() const {
    return face_ ? face_->ascender() : 0;
}

float StampFont::width(const std::u32string& text) const {
    if (!face_) return 0;
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        w += face_->advance(text[i]);
        // Kerning belongs to a pair, so the last character adds none.
        if (i + 1 < text.size()) w += face_->kerning(text[i], text[i + 1]);
    }
    return w;
}

std::vector<std::u32string> StampFont::wrap(const std::string& utf8, float maxWidth,
                                            int maxLines) const {
    const std::u32string text = engine::decodeUtf8(utf8);
    std::vector<std::u32string> words;
    std::u32string word;
    for (char32_t c : text) {
        if (c == U' ' || c == U'\n') {
            // Runs of spaces or line breaks yield no empty words.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);

    std::vector<std::u32string> lines;
    std::u32string line;
    bool leftOut = false;
    for (size_t i = 0; i < words.size(); ++i) {
        std::u32string w = words[i];
        while (!w.empty() && width(w) > maxWidth) w.pop_back();
        const std::u32string joined = line.empty() ? w : line + U' ' + w;
        // The first word of a line needs no measuring, as it was already cut to fit.
        if (line.empty() || width(joined) <= maxWidth) {
            line = joined;
            continue;
        }
        lines.push_back(line);
        line = w;
        // Reached only with `w` still waiting for a line, so some text is certainly left out.
        if (static_cast<int>(lines.size()) == maxLines) {
            leftOut = true;
            line.clear();
            break;
        }
    }
    if (!line.empty()) lines.push_back(line);
    if (leftOut && !lines.empty()) {
        // Letters are dropped until the dots fit as well.
        std::u32string& last = lines.back();
        while (!last.empty() && width(last + U"...") > maxWidth) last.pop_back();
        last += U"...";
    }
    return lines;
}

void StampFont::draw(engine::Image& img, float x, float baseline, const std::u32string& text,
                     Rgba colour) const {
    if (!face_) return;
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        engine::GlyphBitmap g;
        if (face_->render(text[i], g)) {
            // Each glyph is rounded from the exact pen position, so rounding errors do not add up
            // along the line.
            const int left = static_cast<int>(std::lround(pen)) + g.bearingX;
            const int top = static_cast<int>(std::lround(baseline)) - g.bearingY;
            for (int gy = 0; gy < g.height; ++gy) {
                for (int gx = 0; gx < g.width; ++gx) {
                    blendPixel(img, left + gx, top + gy, colour,
                               g.alpha[static_cast<size_t>(gy) * g.width + gx]);
                }
            }
        }
        // The pen moves on even when render yields no bitmap.
        pen += face_->advance(text[i]);
        if (i + 1 < text.size()) pen += face_->kerning(text[i], text[i + 1]);
    }
}

}  // namespace commands
