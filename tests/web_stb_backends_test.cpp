// The web build's picture and font backends (stb) against the desktop's (libpng, FreeType): the
// same pictures, refusals and header checks, and fonts with the same metrics, advances and
// kerning (so text is laid out and broken into lines the same way) and glyph bitmaps within a
// pixel and a little coverage.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "platform/web/StbFontLoader.h"
#include "platform/web/StbImageDecoder.h"
#include "tests/support/bytes_support.h"

namespace {

namespace fs = std::filesystem;

using testsupport::readBytes;

const fs::path kData = FERNDRIFT_TEST_DATA;
const fs::path kPack = fs::path(FERNDRIFT_BINARY_DIR) / "assets";

// Every PNG of the pack and of the fixtures, and damaged copies of one: both decoders accept
// the same files with the same pixels and refuse the same ones.
TEST(StbImageDecoder, DecodesAndRefusesWhatLibpngDoes) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    for (const fs::path& dir : {kData, fs::path(FERNDRIFT_SOURCE_DIR) / "fuzz/corpus/png", kPack}) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().extension() == ".png")
                files.emplace_back(e.path().string(), readBytes(e.path()));
        }
    }
    ASSERT_GT(files.size(), 10u);
    const std::vector<uint8_t> good = readBytes(kData / "tiny_rgba.png");
    auto damaged = [&](const char* name, size_t at, int delta) {
        std::vector<uint8_t> d = good;
        d[at] = static_cast<uint8_t>(d[at] + delta);
        files.emplace_back(name, d);
    };
    damaged("IHDR CRC", 29, 1);
    damaged("IDAT byte", good.size() - 20, 1);
    damaged("IHDR width", 19, 7);
    files.emplace_back("cut before IEND", std::vector<uint8_t>(good.begin(), good.end() - 12));
    files.emplace_back("cut in IDAT", std::vector<uint8_t>(good.begin(), good.end() - 20));

    platform::PngDecoder png;
    platform::StbImageDecoder stb;
    int decoded = 0;
    for (const auto& [name, data] : files) {
        int pw = 0, ph = 0, sw = 0, sh = 0;
        std::string pe, se;
        ASSERT_EQ(png.probe(data, pw, ph, pe), stb.probe(data, sw, sh, se)) << name;
        EXPECT_EQ(pe, se) << name;
        EXPECT_EQ(pw, sw) << name;
        EXPECT_EQ(ph, sh) << name;
        engine::Image pi, si;
        const bool pok = png.decode(data, pi, pe);
        const bool sok = stb.decode(data, si, se);
        ASSERT_EQ(pok, sok) << name << ": libpng " << pe << ", stb " << se;
        if (!pok) continue;
        ++decoded;
        EXPECT_EQ(pi.width, si.width) << name;
        EXPECT_EQ(pi.height, si.height) << name;
        EXPECT_TRUE(pi.rgba == si.rgba) << name << ": other pixels";
    }
    EXPECT_GT(decoded, 5);
}

// The characters the story shows: ASCII and the punctuation of the narration.
std::u32string storyCharacters() {
    std::u32string s;
    for (char32_t c = 32; c < 127; ++c) s += c;
    s += U"\u2019\u201c\u201d\u2014\u2026";
    return s;
}

struct FontCase {
    const char* file;
    float size;
};

class StbFontCases : public ::testing::TestWithParam<FontCase> {};

TEST_P(StbFontCases, MeasuresAsFreeTypeAndDrawsWithinAPixel) {
    const FontCase c = GetParam();
    const fs::path path = kPack / c.file;
    if (!fs::exists(path)) GTEST_SKIP() << "no asset pack in the build folder";
    const std::vector<uint8_t> data = readBytes(path);
    platform::FreeTypeFontLoader freetype;
    platform::StbFontLoader stb;
    std::string error;
    auto ft = freetype.load(data, c.size, error);
    ASSERT_NE(ft, nullptr) << error;
    auto st = stb.load(data, c.size, error);
    ASSERT_NE(st, nullptr) << error;
    EXPECT_EQ(ft->ascender(), st->ascender());
    EXPECT_EQ(ft->descender(), st->descender());
    EXPECT_EQ(ft->lineHeight(), st->lineHeight());
    const std::u32string chars = storyCharacters();
    long coverageDiff = 0, pixels = 0;
    for (char32_t cp : chars) {
        ASSERT_EQ(ft->hasGlyph(cp), st->hasGlyph(cp)) << uint32_t(cp);
        if (!ft->hasGlyph(cp)) continue;
        ASSERT_EQ(ft->advance(cp), st->advance(cp)) << uint32_t(cp);
        for (char32_t right : chars) {
            ASSERT_EQ(ft->kerning(cp, right), st->kerning(cp, right))
                << uint32_t(cp) << " " << uint32_t(right);
        }
        engine::GlyphBitmap fg, sg;
        ASSERT_TRUE(ft->render(cp, fg));
        ASSERT_TRUE(st->render(cp, sg));
        EXPECT_EQ(fg.advance, sg.advance);
        EXPECT_NEAR(fg.bearingX, sg.bearingX, 1) << uint32_t(cp);
        EXPECT_NEAR(fg.bearingY, sg.bearingY, 1) << uint32_t(cp);
        EXPECT_NEAR(fg.width, sg.width, 1) << uint32_t(cp);
        EXPECT_NEAR(fg.height, sg.height, 1) << uint32_t(cp);
        // Coverage where the two boxes meet, each pixel placed at its pen position.
        for (int y = 0; y < fg.height; ++y) {
            for (int x = 0; x < fg.width; ++x) {
                const int sx = x + fg.bearingX - sg.bearingX, sy = y - fg.bearingY + sg.bearingY;
                const int s = (sx >= 0 && sy >= 0 && sx < sg.width && sy < sg.height)
                                  ? sg.alpha[static_cast<size_t>(sy * sg.width + sx)]
                                  : 0;
                coverageDiff += std::abs(int(fg.alpha[static_cast<size_t>(y * fg.width + x)]) - s);
                ++pixels;
            }
        }
    }
    // Mean coverage difference per pixel of the glyph boxes, in levels of 255.
    EXPECT_LT(static_cast<double>(coverageDiff) / std::max(1L, pixels), 6.0);
}

INSTANTIATE_TEST_SUITE_P(PackFonts, StbFontCases,
                         ::testing::Values(FontCase{"ANTQUAB.TTF", 55}, FontCase{"ANTQUAB.TTF", 30},
                                           FontCase{"ERASBD.TTF", 35},
                                           FontCase{"ERASBD.TTF", 21.5f},
                                           FontCase{"SourceSansPro-Bold.otf", 40},
                                           FontCase{"SourceSansPro-Bold.otf", 13}));

TEST(StbFontLoader, RefusesBadFontsAndSizes) {
    platform::StbFontLoader loader;
    std::string error;
    EXPECT_EQ(loader.load(readBytes(kData / "tiny_rgba.png"), 30, error), nullptr);
    EXPECT_EQ(loader.load(readBytes(kData / "font_bad.ttf"), 30, error), nullptr);
    EXPECT_EQ(loader.load({}, 30, error), nullptr);
    const fs::path font = kPack / "ANTQUAB.TTF";
    if (!fs::exists(font)) return;
    std::vector<uint8_t> data = readBytes(font);
    EXPECT_EQ(loader.load(data, 0, error), nullptr);
    EXPECT_EQ(loader.load(data, 5000, error), nullptr);
    // A table said to reach past the end of the file.
    data.resize(data.size() / 2);
    EXPECT_EQ(loader.load(data, 30, error), nullptr);
}

}  // namespace
