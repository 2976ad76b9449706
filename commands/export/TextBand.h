#pragma once
// Where a page's text band goes: over the part of the picture the characters leave free, page by
// page, from the frame's own content. The band is as wide as the story's narration area and as
// tall as its line needs in the narration font; it keeps to the bottom (where the story shows its
// line) when that is clear, else to the top (the sky), else wherever it covers least.
#include <memory>
#include <string>
#include <vector>

#include "commands/export/ExportPlayer.h"
#include "commands/export/PageContent.h"

namespace engine {
class FontFace;
}

namespace commands {

// The band's layout on the page (the frame at full size), in CSS pixels.
inline constexpr int kPageWidth = kFrameWidth;
inline constexpr int kPageHeight = kFrameHeight;
inline constexpr int kBandSide = 64;        // left and right of the band
inline constexpr int kBandEdge = 18;        // from the page's top or bottom edge
inline constexpr int kBandPadX = 24;        // inside the band, left and right of the text
inline constexpr int kBandPadY = 10;        // above and below the text
inline constexpr int kTextSize = 30;        // font size
inline constexpr int kTextLineHeight = 39;  // 1.3 x the font size

// Covered pixels of each row across the band's width, for every row of the frame.
struct RowCover {
    std::vector<long> rows;
    static RowCover of(const CoverMask& mask);
    long between(int top, int bottom) const;
};

struct BandPlace {
    bool atBottom = true;  // placed by its bottom edge (else by its top)
    int top = 0;           // its top edge in page pixels
    int height = 0;
    long covered = 0;  // character pixels under it (0: none)
    // "bottom: 18px" or "top: 120px".
    std::string css() const;
};

// The band of `height` pixels placed on a picture whose characters cover `cover`.
BandPlace placeBand(const RowCover& cover, int height);

// Measures lines in the narration font as the page sets them (greedy word wrap at the band's
// text width); without the font, an estimate from the number of characters.
class TextMeasure {
  public:
    explicit TextMeasure(std::unique_ptr<engine::FontFace> font);
    ~TextMeasure();
    int lines(const std::string& text) const;
    // The band's height for the text.
    int bandHeight(const std::string& text) const {
        return lines(text) * kTextLineHeight + 2 * kBandPadY;
    }

  private:
    std::unique_ptr<engine::FontFace> font_;
};

}  // namespace commands
