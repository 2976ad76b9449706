#pragma once
// Fonts through stb_truetype, for the web build (no FreeType there): TrueType and OpenType (CFF)
// faces sized as the FreeType loader sizes them (the em square at the pixel size, 72 dpi, in
// FreeType's fixed-point steps), so metrics, advances and kerning are the same numbers and text
// is laid out and broken into lines the same way; glyph coverage comes from stb's rasterizer
// (edges within about a level of FreeType's).
#include "engine/Platform.h"

namespace platform {

class StbFontLoader : public engine::FontLoader {
  public:
    std::unique_ptr<engine::FontFace> load(const std::vector<uint8_t>& data, float pixelSize,
                                           std::string& error) override;
};

}  // namespace platform
