#pragma once
// What the engine reads from outside, as small interfaces that platform/ implements (libpng,
// FreeType, libmpg123 and libsndfile, the file system; desktop and headless).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileSource {
  public:
    virtual ~FileSource() = default;
    // Whole file by asset name (no folder), or nothing when missing or unreadable.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& name) = 0;
    virtual bool exists(const std::string& name) = 0;
    // As read(), and when it gives nothing for a file that is there, why in `refusal` (a file
    // too large for its kind or not of its kind by its first bytes is refused unread); ""
    // when the file is missing or unreadable.
    virtual std::optional<std::vector<uint8_t>> readChecked(const std::string& name,
                                                            std::string& refusal) {
        refusal.clear();
        return read(name);
    }
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
};

class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;
    // Size only (cheap: the header). False with a reason when the data is not a picture.
    virtual bool probe(const std::vector<uint8_t>& data, int& width, int& height,
                       std::string& error) = 0;
    virtual bool decode(const std::vector<uint8_t>& data, Image& out, std::string& error) = 0;
};

struct GlyphBitmap {
    int width = 0, height = 0;
    int bearingX = 0, bearingY = 0;  // from the pen position to the bitmap's top-left, y up
    float advance = 0;
    std::vector<uint8_t> alpha;  // rows top to bottom
};

class FontFace {
  public:
    virtual ~FontFace() = default;
    virtual float ascender() const = 0;    // pixels above the baseline
    virtual float descender() const = 0;   // pixels below the baseline (positive)
    virtual float lineHeight() const = 0;  // baseline-to-baseline distance without extra spacing
    virtual bool hasGlyph(char32_t cp) const = 0;
    virtual float advance(char32_t cp) const = 0;
    virtual float kerning(char32_t left, char32_t right) const = 0;
    virtual bool render(char32_t cp, GlyphBitmap& out) const = 0;
};

// The application's handlers of the platform's lifecycle, as a shell calls them.
class AppLifecycle {
  public:
    virtual ~AppLifecycle() = default;
    virtual void enteredBackground() = 0;
    virtual void enteringForeground() = 0;
};

// Checks a sound file before it first plays: false with a reason (reported once as asset.bad)
// when it is not a sound the player can play to its end.
class SoundChecker {
  public:
    virtual ~SoundChecker() = default;
    virtual bool check(const std::string& name, const std::vector<uint8_t>& data,
                       std::string& error) = 0;
    // How long the sound plays, in seconds, or nothing when that is not known.
    virtual std::optional<double> lengthSeconds(const std::string& name,
                                                const std::vector<uint8_t>& data) = 0;
};

class FontLoader {
  public:
    virtual ~FontLoader() = default;
    // The face at a pixel size, or null with a reason.
    virtual std::unique_ptr<FontFace> load(const std::vector<uint8_t>& data, float pixelSize,
                                           std::string& error) = 0;
};

// What every font loader refuses before it opens a face: a size outside (0, 1024] pixels, and no
// data. False with a reason.
inline bool fontRequestValid(const std::vector<uint8_t>& data, float pixelSize,
                             std::string& error) {
    constexpr float kMaxPixelSize = 1024;
    if (!(pixelSize > 0 && pixelSize <= kMaxPixelSize)) {
        error = "bad font size";
        return false;
    }
    if (data.empty()) {
        error = "empty font file";
        return false;
    }
    return true;
}

}  // namespace engine
