#pragma once
// Picture and font caches: each file is read once per run and shared by every node that uses it.
// A missing or unreadable file gives null and is reported once: asset.missing "<file>" (absent)
// or asset.bad "<file>" "<reason>" (present but not loadable).
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "engine/Render.h"

namespace engine {

class Trace;

// A font at one pixel size, with the glyph atlas the renderer draws its letters from.
class Font {
  public:
    FontFace* face() const { return face_.get(); }
    // The atlas texture and the glyph's cell in it; rasterised on first use.
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // pixels in the atlas
        int width = 0, height = 0, bearingX = 0, bearingY = 0;
        float advance = 0;
        bool present = false;
    };
    const Glyph& glyph(char32_t cp);
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    // Engine internal.
    std::unique_ptr<FontFace> face_;
    std::shared_ptr<Texture> atlas_;
    std::map<char32_t, Glyph> glyphs_;
    int penX_ = 0, penY_ = 0, rowH_ = 0;
};

class AssetCache {
  public:
    void setFiles(FileSource* f) { files_ = f; }
    void setImageDecoder(ImageDecoder* d) { images_ = d; }
    void setFontLoader(FontLoader* f) { fonts_ = f; }
    void setTrace(Trace* t) { trace_ = t; }
    FileSource* files() const { return files_; }
    ImageDecoder* imageDecoder() const { return images_; }

    std::shared_ptr<Texture> texture(const std::string& file);
    std::shared_ptr<Font> font(const std::string& file, float pixelSize);
    // The bytes of `file`, or nothing with the file reported once (missing, or refused unread:
    // too large for its kind, not of its kind). Shared with audio and the skeleton loader.
    std::optional<std::vector<uint8_t>> read(const std::string& file);
    // Reports a file once (shared with audio and the skeleton loader).
    void reportMissing(const std::string& file);
    void reportBad(const std::string& file, const std::string& reason);
    size_t textureCount() const { return textures_.size(); }
    // RGBA bytes of every cached picture at its full size: what they take once decoded.
    size_t texturePixelBytes() const;
    // Drops cached entries nobody else holds.
    void purgeUnused();
    // A cache that a higher layer (the skeleton loader) keeps for as long as this one lives,
    // by name; null until the layer stores one. Not touched by purgeUnused.
    std::shared_ptr<void>& layerCache(const std::string& name) { return layerCaches_[name]; }

  private:
    FileSource* files_ = nullptr;
    ImageDecoder* images_ = nullptr;
    FontLoader* fonts_ = nullptr;
    Trace* trace_ = nullptr;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::pair<std::string, float>, std::shared_ptr<Font>> fontCache_;
    std::set<std::string> reported_;
    uint32_t nextTextureId_ = 1;
    std::map<std::string, std::shared_ptr<void>> layerCaches_;
};

}  // namespace engine
