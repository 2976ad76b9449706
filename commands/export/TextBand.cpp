#include "commands/export/TextBand.h"

#include <algorithm>
#include <climits>

#include "engine/Platform.h"
#include "engine/Utf8.h"

namespace commands {

namespace {

// The text may set a little wider than measured here (hinting, the browser's own shaping):
// lines are broken as if the width were this much smaller.
constexpr float kWidthMargin = 0.95f;
// The band keeps this many pixels clear of the characters above and below it.
constexpr int kClearance = 6;
constexpr int kStep = 6;

}  // namespace

RowCover RowCover::of(const CoverMask& mask) {
    RowCover c;
    c.rows.resize(static_cast<size_t>(std::max(0, mask.height)));
    for (int y = 0; y < mask.height; ++y) {
        c.rows[static_cast<size_t>(y)] = mask.count(kBandSide, y, mask.width - kBandSide, y + 1);
    }
    return c;
}

long RowCover::between(int top, int bottom) const {
    long n = 0;
    for (int y = std::max(0, top); y < std::min(static_cast<int>(rows.size()), bottom); ++y)
        n += rows[static_cast<size_t>(y)];
    return n;
}

std::string BandPlace::css() const {
    return atBottom ? "bottom: " + std::to_string(kBandEdge) + "px"
                    : "top: " + std::to_string(top) + "px";
}

BandPlace placeBand(const RowCover& cover, int height) {
    const auto at = [&](int top, bool atBottom) {
        BandPlace p;
        p.atBottom = atBottom;
        p.top = top;
        p.height = height;
        p.covered = cover.between(top - kClearance, top + height + kClearance);
        return p;
    };
    const int lowest = kPageHeight - kBandEdge - height;
    const BandPlace bottom = at(lowest, true);
    if (bottom.covered == 0) return bottom;
    const BandPlace top = at(kBandEdge, false);
    if (top.covered == 0) return top;
    // Wherever it covers least; of equal places, the one nearer an edge of the page.
    BandPlace best = bottom.covered <= top.covered ? bottom : top;
    for (int y = kBandEdge + kStep; y < lowest; y += kStep) {
        const BandPlace p = at(y, false);
        const int edge = std::min(y - kBandEdge, lowest - y);
        const int bestEdge = std::min(best.top - kBandEdge, lowest - best.top);
        if (p.covered < best.covered || (p.covered == best.covered && edge < bestEdge)) best = p;
    }
    return best;
}

TextMeasure::TextMeasure(std::unique_ptr<engine::FontFace> font) : font_(std::move(font)) {}
TextMeasure::~TextMeasure() = default;

int TextMeasure::lines(const std::string& text) const {
    const float width = (kPageWidth - 2 * kBandSide - 2 * kBandPadX) * kWidthMargin;
    const std::u32string s = engine::decodeUtf8(text);
    const auto advance = [&](char32_t c) {
        // Without the font: an average letter of a bold serif at this size.
        return font_ ? font_->advance(c) : 0.55f * kTextSize;
    };
    const float space = advance(U' ');
    int lines = 1;
    float x = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == U' ' || s[i] == U'\n') {
            ++i;
            continue;
        }
        float word = 0;
        size_t j = i;
        for (; j < s.size() && s[j] != U' ' && s[j] != U'\n'; ++j) word += advance(s[j]);
        if (x > 0 && x + space + word > width) {
            ++lines;
            x = word;
        } else {
            x += (x > 0 ? space : 0) + word;
        }
        i = j;
    }
    return lines;
}

}  // namespace commands
