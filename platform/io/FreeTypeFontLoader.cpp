/*
 * Turns font bytes into faces that answer metrics, advances, kerning and coverage bitmaps through
 * FreeType. load() copies the bytes into a new face and opens it at one pixel size; only an opened
 * face is returned, so the query methods use face_ without testing it. FreeType's lengths are 26.6
 * fixed point, so they are divided by 64 to give pixels. Glyph loads overwrite the single slot of
 * the face, so each result is read out before the next load.
 */
#include "platform/io/FreeTypeFontLoader.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <map>

namespace platform {

// The FreeType library handle, shared by the loader and every face it made (faces may outlive
// the loader).
struct FreeTypeFontLoader::Library {
    FT_Library handle = nullptr;
    Library() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    // Runs when the last holder of the shared pointer goes, be it the loader or a face. A failed
    // init leaves the handle null and there is nothing to release.
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

namespace {

// Used by both advance() and render(), so the measured advance agrees with the drawn glyph.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING;

class FreeTypeFace : public engine::FontFace {
  public:
    FreeTypeFace(std::shared_ptr<FreeTypeFontLoader::Library> library, std::vector<uint8_t> data)
        : library_(std::move(library)), data_(std::move(data)) {}
    // The body runs before the members are destroyed, so the face is released while its byte
    // buffer and the library still exist.
    ~FreeTypeFace() override {
        if (face_) FT_Done_Face(face_);
    }
    // A copy would release the same FT_Face twice.
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool open(float pixelSize, std::string& error) {
        // FreeType reads the face from this buffer for the face's whole life.
        if (FT_New_Memory_Face(library_->handle, data_.data(), static_cast<FT_Long>(data_.size()),
                               0, &face_) != 0) {
            face_ = nullptr;
            error = "not a font FreeType can read";
            return false;
        }
        if (!FT_IS_SCALABLE(face_)) {
            error = "not a scalable font";
            return false;
        }
        // Pixels to 26.6, rounded to the nearest unit: 10.51 * 64 + 0.5 = 673.14, so 673. At 72
        // dpi a point is one pixel, and the zero width means "same as the height".
        FT_F26Dot6 size = static_cast<FT_F26Dot6>(pixelSize * 64.0f + 0.5f);
        if (FT_Set_Char_Size(face_, 0, size, 72, 72) != 0) {
            error = "cannot set the font size";
            return false;
        }
        return true;
    }

    float ascender() const override { return face_->size->metrics.ascender / 64.0f; }
    // FreeType gives a negative value below the baseline; the sign is turned so that -256 becomes
    // 4 pixels.
    float descender() const override { return -face_->size->metrics.descender / 64.0f; }
    float lineHeight() const override { return face_->size->metrics.height / 64.0f; }
    bool hasGlyph(char32_t cp) const override { return FT_Get_Char_Index(face_, cp) != 0; }

    float advance(char32_t cp) const override {
        auto it = advances_.find(cp);
        if (it != advances_.end()) return it->second;
        // A character that fails to load is cached with advance 0 as well, so it is not tried
        // again.
        float value = 0;
        if (FT_Load_Char(face_, cp, kLoadFlags) == 0) value = face_->glyph->advance.x / 64.0f;
        advances_.emplace(cp, value);
        return value;
    }

    float kerning(char32_t left, char32_t right) const override {
        if (!FT_HAS_KERNING(face_)) return 0;
        FT_Vector delta{0, 0};
        FT_UInt l = FT_Get_Char_Index(face_, left), r = FT_Get_Char_Index(face_, right);
        // Index 0 is the font's missing glyph, which stands for many characters, so it gets no
        // pair adjustment.
        if (l == 0 || r == 0) return 0;
        // Unfitted keeps the scaled value off the pixel grid, in line with the unhinted advances.
        if (FT_Get_Kerning(face_, l, r, FT_KERNING_UNFITTED, &delta) != 0) return 0;
        return delta.x / 64.0f;
    }

    bool render(char32_t cp, engine::GlyphBitmap& out) const override {
        if (FT_Load_Char(face_, cp, kLoadFlags | FT_LOAD_RENDER) != 0) return false;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // Only 8-bit coverage can be copied below. A glyph without rows, such as a space, passes
        // whatever its pixel mode and still delivers its advance.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) return false;
        out.width = static_cast<int>(bitmap.width);
        out.height = static_cast<int>(bitmap.rows);
        out.bearingX = slot->bitmap_left;
        out.bearingY = slot->bitmap_top;
        out.advance = slot->advance.x / 64.0f;
        out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
        // A broken font can give rows of zero width and no buffer: nothing to copy then.
        if (!bitmap.buffer || out.width == 0) return true;
        for (int row = 0; row < out.height; ++row) {
            // Rows are stepped by pitch, which may exceed the width. A negative pitch means the
            // bottom row is stored first: with 3 rows and pitch -8, row 0 is read at offset 16.
            const unsigned char* src = bitmap.pitch >= 0
                                           ? bitmap.buffer + row * bitmap.pitch
                                           : bitmap.buffer + (out.height - 1 - row) * -bitmap.pitch;
            std::memcpy(out.alpha.data() + static_cast<size_t>(row) * out.width, src,
                        static_cast<size_t>(out.width));
        }
        return true;
    }

  private:
    std::shared_ptr<FreeTypeFontLoader::Library> library_;
    std::vector<uint8_t> data_;
    FT_Face face_ = nullptr;
    mutable std::map<char32_t, float> advances_;
};

}  // namespace

FreeTypeFontLoader::FreeTypeFontLoader() : library_(std::make_shared<Library>()) {}
FreeTypeFontLoader::~FreeTypeFontLoader() = default;

std::unique_ptr<engine::FontFace> FreeTypeFontLoader::load(const std::vector<uint8_t>& data,
                                                           float pixelSize, std::string& error) {
    if (!library_->handle) {
        error = "FreeType did not start";
        return nullptr;
    }
    if (!engine::fontRequestValid(data, pixelSize, error)) return nullptr;
    auto face = std::make_unique<FreeTypeFace>(library_, data);
    // On failure the unique_ptr destroys the face, which copes with face_ being null or already
    // open.
    if (!face->open(pixelSize, error)) return nullptr;
    return face;
}

}  // namespace platform
