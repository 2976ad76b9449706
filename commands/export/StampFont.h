#pragma once
// Small text written into pictures (the storyboard's times and lines), with one of the asset
// pack's fonts through FreeType.
#include <memory>
#include <string>
#include <vector>

#include "commands/export/Drawing.h"
#include "platform/io/FreeTypeFontLoader.h"

namespace commands {

class StampFont {
  public:
    // The face at `pixelSize` from font file bytes. False with a reason.
    bool load(const std::vector<uint8_t>& data, float pixelSize, std::string& error);

    float lineHeight() const;
    float ascender() const;
    // Advance width of a text, kerning included.
    float width(const std::u32string& text) const;
    // The text broken at spaces into lines no wider than `maxWidth`; at most `maxLines`, the
    // last one ending in "..." when text was left out. A word wider than a line is cut.
    std::vector<std::u32string> wrap(const std::string& utf8, float maxWidth, int maxLines) const;
    // Writes `text` with its first baseline point at (x, baseline).
    void draw(engine::Image& img, float x, float baseline, const std::u32string& text,
              Rgba colour) const;

  private:
    platform::FreeTypeFontLoader loader_;
    std::unique_ptr<engine::FontFace> face_;
};

}  // namespace commands
