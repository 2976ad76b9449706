/*
 * Loads pictures and fonts on first request and hands out the same shared object afterwards. Both
 * lookups get their bytes through read(), which also does the reporting, and both remember a
 * failure as a null entry. A font starts with an empty atlas, which glyph() fills as characters
 * are first asked for. Pictures and atlases take their texture ids from one counter, so the ids
 * never clash.
 */
#include "engine/Assets.h"

#include <algorithm>

#include "engine/Trace.h"

namespace engine {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 256;
// One pixel stays free to the right of each cell and below each row, so neighbouring glyphs never
// touch.
constexpr int kGlyphPadding = 1;

bool isBlank(char32_t cp) {
    return cp == U' ' || cp == U'\n' || cp == U'\r' || cp == U'\t' || cp == 0x00A0 ||
           cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B);
}
}  // namespace

// Every answer is kept, also for a character the face lacks, so each is worked out once. The
// reference stays valid as more glyphs are added, because map entries do not move.
const Font::Glyph& Font::glyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    GlyphBitmap bm;
    if (face_ && !isBlank(cp) && face_->hasGlyph(cp) && face_->render(cp, bm)) {
        g.width = bm.width;
        g.height = bm.height;
        g.bearingX = bm.bearingX;
        g.bearingY = bm.bearingY;
        g.advance = bm.advance;
        // The copy loop below reads width * height alpha bytes, so a shorter bitmap must not count
        // as present.
        g.present = bm.width > 0 && bm.height > 0 &&
                    bm.alpha.size() >= static_cast<size_t>(bm.width) * bm.height;
    } else if (face_) {
        // Blank, unknown or unrenderable characters get no cell, but still move the pen by their
        // advance.
        g.advance = face_->advance(cp);
    }
    if (g.present && atlas_) {
        Image& img = atlas_->image;
        // Shelf packing: a new row when this one is full, a taller atlas when the rows are.
        if (penX_ + g.width + kGlyphPadding > img.width) {
            // At penX_ 1000 a glyph 30 wide needs 1031 of 1024 pixels, so it starts a new row;
            // after a row 40 high, penY_ grows by 41.
            penX_ = 0;
            penY_ += rowH_ + kGlyphPadding;
            rowH_ = 0;
        }
        while (penY_ + g.height + kGlyphPadding > img.height) {
            // Only the height grows: the row stride stays the same, so pixels already drawn keep
            // their offsets and the new rows are appended transparent.
            img.height *= 2;
            img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4, 0);
            atlas_->height = img.height;
        }
        // A glyph wider than the atlas is cut at the right edge; the bitmap is still read with its
        // full width as stride.
        const int w = std::min(g.width, img.width);
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t* px =
                    &img.rgba[(static_cast<size_t>(penY_ + y) * img.width + penX_ + x) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = bm.alpha[static_cast<size_t>(y) * g.width + x];
            }
        }
        // Cells are in pixels, not fractions of the atlas, so they stay right when it grows
        // taller.
        g.u0 = static_cast<float>(penX_);
        g.v0 = static_cast<float>(penY_);
        g.u1 = static_cast<float>(penX_ + w);
        g.v1 = static_cast<float>(penY_ + g.height);
        penX_ += w + kGlyphPadding;
        rowH_ = std::max(rowH_, g.height);
        ++atlas_->version;
    }
    return glyphs_.emplace(cp, g).first->second;
}

std::shared_ptr<Texture> AssetCache::texture(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    std::shared_ptr<Texture> tex;
    auto data = read(file);
    if (data) {
        int w = 0, h = 0;
        std::string error;
        // The probe only finds the size; the encoded bytes are kept in source. Without a decoder
        // the texture is still made, with size 0 x 0.
        if (images_ && !images_->probe(*data, w, h, error)) {
            reportBad(file, error);
        } else {
            tex = std::make_shared<Texture>();
            tex->id = nextTextureId_++;
            tex->name = file;
            tex->width = w;
            tex->height = h;
            tex->source = std::make_shared<std::vector<uint8_t>>(std::move(*data));
        }
    }
    // Null is stored too, so a bad file is not read again at the next request.
    textures_[file] = tex;
    return tex;
}

std::shared_ptr<Font> AssetCache::font(const std::string& file, float pixelSize) {
    // Each pixel size of a file is a font of its own, with its own face and atlas.
    const auto key = std::make_pair(file, pixelSize);
    auto it = fontCache_.find(key);
    if (it != fontCache_.end()) return it->second;
    std::shared_ptr<Font> font;
    auto data = read(file);
    if (!data) {
        // Reported by read().
    } else if (!fonts_) {
        reportBad(file, "no font loader");
    } else {
        std::string error;
        auto face = fonts_->load(*data, pixelSize, error);
        if (!face) {
            reportBad(file, error);
        } else {
            font = std::make_shared<Font>();
            font->face_ = std::move(face);
            auto atlas = std::make_shared<Texture>();
            atlas->id = nextTextureId_++;
            atlas->name = file + "#" + Trace::num(pixelSize);
            atlas->width = kAtlasWidth;
            atlas->height = kAtlasStartHeight;
            atlas->image.width = kAtlasWidth;
            atlas->image.height = kAtlasStartHeight;
            atlas->image.rgba.assign(static_cast<size_t>(kAtlasWidth) * kAtlasStartHeight * 4, 0);
            // The pixels are made here, so there are no source bytes to decode.
            atlas->decoded = true;
            font->atlas_ = std::move(atlas);
        }
    }
    fontCache_[key] = font;
    return font;
}

std::optional<std::vector<uint8_t>> AssetCache::read(const std::string& file) {
    std::string refusal;
    auto data = files_ ? files_->readChecked(file, refusal) : std::nullopt;
    if (data) return data;
    // An empty refusal means the file is absent; having no file source at all counts the same.
    if (refusal.empty()) {
        reportMissing(file);
    } else {
        reportBad(file, refusal);
    }
    return std::nullopt;
}

void AssetCache::reportMissing(const std::string& file) {
    // Both kinds of report share this set, so a file gets one or the other, never both.
    if (!reported_.insert(file).second) return;
    if (trace_) trace_->report("asset.missing", Trace::quote(file));
}

void AssetCache::reportBad(const std::string& file, const std::string& reason) {
    if (!reported_.insert(file).second) return;
    if (trace_) trace_->report("asset.bad", Trace::quote(file) + " " + Trace::quote(reason));
}

size_t AssetCache::texturePixelBytes() const {
    size_t bytes = 0;
    for (const auto& [name, t] : textures_) {
        if (t) bytes += static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4;
    }
    return bytes;
}

// A use count of 1 means that only the cache holds the entry. Null entries stay, so failed files
// are not tried again.
void AssetCache::purgeUnused() {
    std::erase_if(textures_,
                  [](const auto& kv) { return kv.second && kv.second.use_count() == 1; });
    std::erase_if(fontCache_,
                  [](const auto& kv) { return kv.second && kv.second.use_count() == 1; });
}

}  // namespace engine
