#pragma once
// Fonts through FreeType: TrueType and OpenType faces at a pixel size, with their metrics and
// 8-bit glyph coverage bitmaps. Outlines are not hinted, so metrics are the font's own.
#include <memory>

#include "engine/Platform.h"

namespace platform {

class FreeTypeFontLoader : public engine::FontLoader {
  public:
    FreeTypeFontLoader();
    ~FreeTypeFontLoader() override;
    std::unique_ptr<engine::FontFace> load(const std::vector<uint8_t>& data, float pixelSize,
                                           std::string& error) override;

    struct Library;

  private:
    std::shared_ptr<Library> library_;
};

}  // namespace platform
