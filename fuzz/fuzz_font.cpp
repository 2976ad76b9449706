// Font files through the FreeType loader: a face that loads answers its metrics and renders
// the letters the story uses with a bitmap of exactly width x height coverage bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/io/FreeTypeFontLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::vector<uint8_t> data(bytes, bytes + size);
    platform::FreeTypeFontLoader loader;
    std::string error;
    auto face = loader.load(data, 35, error);
    if (!face) return 0;
    (void)face->ascender();
    (void)face->descender();
    (void)face->lineHeight();
    const char32_t letters[] = {U'A', U'g', U'W', U' ', U'0', U'9', U',', U'\u2019', U'\u2026'};
    char32_t previous = 0;
    for (char32_t cp : letters) {
        (void)face->hasGlyph(cp);
        (void)face->advance(cp);
        (void)face->kerning(previous, cp);
        engine::GlyphBitmap glyph;
        if (face->render(cp, glyph)) {
            if (glyph.width < 0 || glyph.height < 0) std::abort();
            if (glyph.alpha.size() != size_t(glyph.width) * size_t(glyph.height)) std::abort();
        }
        previous = cp;
    }
    return 0;
}
