// The platform's asset readers: folder files by bare name, PNG pictures, FreeType fonts. Bad
// input is refused with a reason, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files/FolderFileSource.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "platform/sound/SoundCheck.h"
#include "tests/support/bytes_support.h"

namespace {

namespace fs = std::filesystem;

using testsupport::readBytes;

const fs::path kData = FERNDRIFT_TEST_DATA;

// `exists` and `read` must agree on each name. A caller that asks first and reads later would
// otherwise get a yes followed by an empty result.
TEST(FolderFilesTest, ReadsByBareNameAndRefusesPaths) {
    platform::FolderFileSource files(kData);
    EXPECT_TRUE(files.exists("tiny_rgba.png"));
    auto bytes = files.read("tiny_rgba.png");
    // Stops the test here when the read failed, because the next line dereferences the optional.
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, readBytes(kData / "tiny_rgba.png"));
    // The names cover an empty string, the folder itself and its parent, a climb out of the
    // folder, an absolute path, a subfolder, and a plain name with no file behind it.
    for (const char* bad :
         {"", ".", "..", "../CMakeLists.txt", "/etc/passwd", "a/b.png", "missing.png"}) {
        EXPECT_FALSE(files.exists(bad)) << bad;
        EXPECT_FALSE(files.read(bad).has_value()) << bad;
    }
}

TEST(PngDecoderTest, DecodesToStraightRgba) {
    platform::PngDecoder png;
    const std::vector<uint8_t> data = readBytes(kData / "tiny_rgba.png");
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(png.probe(data, w, h, error)) << error;
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    engine::Image image;
    ASSERT_TRUE(png.decode(data, image, error)) << error;
    // 3 by 2 pixels at 4 bytes each is 24 bytes, so rows are packed with no padding between them.
    ASSERT_EQ(image.rgba.size(), 3u * 2 * 4);
    // The second pixel shows that the alpha is straight: green stays 255 beside an alpha of 128,
    // where premultiplied data would hold about 128 in both.
    const std::vector<uint8_t> firstTwo(image.rgba.begin(), image.rgba.begin() + 8);
    EXPECT_EQ(firstTwo, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128}));
    // Pixel 3 times 4 bytes gives offset 12, the red byte of the second row's first pixel.
    EXPECT_EQ(image.rgba[12], 10);  // second row starts at pixel 3
}

TEST(PngDecoderTest, RefusesNonPngAndTruncatedData) {
    platform::PngDecoder png;
    const std::vector<uint8_t> good = readBytes(kData / "tiny_rgba.png");
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool probes;  // the header alone is fine
    };
    std::vector<uint8_t> badCrc = good;
    // A PNG ends with a 12 byte IEND chunk, and the chunk before it ends with a 4 byte CRC. Those
    // fill the last 16 bytes, so size - 20 lands in that chunk's data and leaves the file's header
    // intact.
    badCrc[good.size() - 20] ^= 0xff;  // inside the compressed pixels
    // The cut at 33 keeps exactly the 8 byte signature and the 25 byte IHDR chunk (4 length, 4
    // type, 13 data, 4 CRC). That is enough for `probe` to report a size, while `decode` still
    // finds no pixels.
    const Case cases[] = {
        {"empty", {}, false},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, false},
        {"signature only", {good.begin(), good.begin() + 8}, false},
        {"header only", {good.begin(), good.begin() + 33}, true},
        {"cut in the pixels", {good.begin(), good.end() - 20}, true},
        {"corrupt pixels", badCrc, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        std::string error;
        EXPECT_EQ(png.probe(c.data, w, h, error), c.probes);
        engine::Image image;
        // A failed `probe` may have left its reason here. Clearing it makes the last check prove
        // that `decode` gives a reason of its own.
        error.clear();
        EXPECT_FALSE(png.decode(c.data, image, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(PngDecoderTest, RefusesAHugeDeclaredSize) {
    platform::PngDecoder png;
    std::vector<uint8_t> data = readBytes(kData / "tiny_rgba.png");
    // The width is a big-endian number after the 8 byte signature, the 4 byte chunk length and the
    // 4 byte chunk type, so byte 16 is its highest byte.
    data[16] = 0x7f;  // width 0x7f000003
    int w = 0, h = 0;
    std::string error;
    EXPECT_FALSE(png.probe(data, w, h, error));
    engine::Image image;
    EXPECT_FALSE(png.decode(data, image, error));
}

const char* systemFont() {
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
                          "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf"}) {
        // The pointer refers to a string literal, so it stays valid after the loop and the
        // function end.
        if (fs::exists(p)) return p;
    }
    return nullptr;
}

TEST(FreeTypeFontsTest, LoadsMetricsAndGlyphs) {
    const char* path = systemFont();
    if (!path) GTEST_SKIP() << "no system TrueType font installed";
    platform::FreeTypeFontLoader loader;
    std::string error;
    auto face = loader.load(readBytes(path), 55, error);
    ASSERT_NE(face, nullptr) << error;
    EXPECT_GT(face->ascender(), 0);
    // The descender is a positive distance below the baseline here, unlike FreeType's own value,
    // which is normally negative.
    EXPECT_GT(face->descender(), 0);
    // At size 55 the line must be taller than 49.5.
    EXPECT_GT(face->lineHeight(), 55 * 0.9);
    EXPECT_TRUE(face->hasGlyph(U'A'));
    EXPECT_GT(face->advance(U'W'), face->advance(U'i'));
    engine::GlyphBitmap glyph;
    ASSERT_TRUE(face->render(U'A', glyph));
    EXPECT_GT(glyph.width, 0);
    // One alpha byte per pixel with no row padding, so pixel (x, y) is at y * width + x.
    EXPECT_EQ(glyph.alpha.size(), static_cast<size_t>(glyph.width) * glyph.height);
    engine::GlyphBitmap space;
    // A space has no ink, yet rendering it must succeed because its advance moves the pen to the
    // next word.
    EXPECT_TRUE(face->render(U' ', space));
    EXPECT_GT(space.advance, 0);
}

TEST(FreeTypeFontsTest, RefusesBadFontsAndSizes) {
    platform::FreeTypeFontLoader loader;
    std::string error;
    EXPECT_EQ(loader.load({}, 30, error), nullptr);
    EXPECT_EQ(loader.load(readBytes(kData / "tiny_rgba.png"), 30, error), nullptr);
    EXPECT_FALSE(error.empty());
    const char* path = systemFont();
    // A plain return, not a skip: the checks above need no system font and have already counted.
    if (!path) return;
    const auto bytes = readBytes(path);
    EXPECT_EQ(loader.load(bytes, 0, error), nullptr);
    EXPECT_EQ(loader.load(bytes, -5, error), nullptr);
    // These 200 bytes begin like a real font, so the refusal has to come from what is cut off, not
    // from an unknown format.
    EXPECT_EQ(loader.load({bytes.begin(), bytes.begin() + 200}, 30, error), nullptr);
}

// A face keeps working after the loader that made it is gone.
TEST(FreeTypeFontsTest, FaceOutlivesItsLoader) {
    const char* path = systemFont();
    if (!path) GTEST_SKIP() << "no system TrueType font installed";
    // Declared outside the block so that the face is still held once the closing brace destroys
    // the loader. FreeType frees a library's faces along with the library, so the face depends on
    // something that must outlive the loader.
    std::unique_ptr<engine::FontFace> face;
    {
        platform::FreeTypeFontLoader loader;
        std::string error;
        // The byte vector is a temporary that is gone after this statement. FreeType reads a
        // memory font from its buffer for as long as the face is open, so the bytes must be kept
        // alive with the face.
        face = loader.load(readBytes(path), 30, error);
    }
    ASSERT_NE(face, nullptr);
    engine::GlyphBitmap glyph;
    EXPECT_TRUE(face->render(U'g', glyph));
}

}  // namespace

namespace {

// The story's narration font from the asset pack, at 55 with line spacing 5, steps 72 units per
// line: the scroll of the letter effect moves by that pitch.
TEST(FreeTypeFontsTest, NarrationFontOfThePackHasTheStoryLinePitch) {
    const fs::path font = fs::path(FERNDRIFT_BINARY_DIR) / "assets" / "ANTQUAB.TTF";
    if (!fs::exists(font)) GTEST_SKIP() << "no asset pack in the build folder";
    platform::FreeTypeFontLoader loader;
    std::string error;
    auto face = loader.load(readBytes(font), 55, error);
    ASSERT_NE(face, nullptr) << error;
    // With the spacing of 5 taken off, the font's own line height has to lie between 66.5 and
    // 67.5.
    EXPECT_NEAR(face->lineHeight() + 5, 72, 0.5);
}

// A face whose glyphs have rows but no bitmap buffer renders them empty instead of copying
// from nowhere (found by fuzzing the font loader).
TEST(FreeTypeFontsTest, GlyphsWithoutABufferRenderEmpty) {
    platform::FreeTypeFontLoader loader;
    std::string error;
    auto face = loader.load(readBytes(kData / "font_empty_glyph_rows.otf"), 35, error);
    ASSERT_NE(face, nullptr) << error;
    for (char32_t cp : {U'A', U'g', U'0', U','}) {
        engine::GlyphBitmap glyph;
        // Refusing such a glyph is accepted too. Only a successful render has to return a buffer
        // that matches its size, and a width or height of 0 matches an empty one.
        if (!face->render(cp, glyph)) continue;
        EXPECT_EQ(glyph.alpha.size(), static_cast<size_t>(glyph.width) * glyph.height);
    }
}

// The sound header probes refuse broken files with a reason and always finish.
TEST(SoundProbeTest, RefusesBrokenHeaders) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        bool wav, mp3;  // what each probe says
    };
    const std::vector<uint8_t> tap = readBytes(kData / "audio_tone.mp3");
    const std::vector<uint8_t> beep = readBytes(kData / "audio_beep.wav");
    // Twelve bytes of WAV hold only the RIFF tag, the size and the WAVE tag, with no format or
    // data chunk. As for the wrap, an 8 byte chunk header plus a size of 0xFFFFFFF8 is 0 in 32
    // bits, and a walk by that step would stay on the same chunk forever.
    const Case cases[] = {
        {"empty", {}, false, false},
        {"good WAV", beep, true, false},
        {"good MP3", tap, false, true},
        {"WAV header only", {beep.begin(), beep.begin() + 12}, false, false},
        {"chunk size that wraps the step to zero", readBytes(kData / "audio_chunk_size_wraps.wav"),
         false, false},
        {"bad MP3", readBytes(kData / "audio_bad.mp3"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        platform::SoundLength length;
        EXPECT_EQ(platform::measureWav(c.data, length, error), c.wav);
        // A reason is present exactly when the probe refuses, so success must leave the string
        // empty.
        EXPECT_EQ(error.empty(), c.wav);
        // Needed for the good MP3: the WAV probe has just refused it and left a reason, which
        // would fail the check after `measureMp3`.
        error.clear();
        EXPECT_EQ(platform::measureMp3(c.data, length, error), c.mp3);
        EXPECT_EQ(error.empty(), c.mp3);
    }
}

}  // namespace
