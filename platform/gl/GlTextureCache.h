#pragma once
// GL textures of the engine's pictures: each engine::Texture is uploaded once (by id) and again
// only when its version changes (glyph atlases grow). Straight pixels are premultiplied on the
// way up, so every texture in GL is premultiplied and bilinear filtering leaves no dark fringes.
// Clamp-to-edge, bilinear, no mipmaps: pictures of any size are fine in GL ES 2.0.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Render.h"
#include "platform/gl/GlName.h"

namespace platform {

class GlTextureCache {
  public:
    // Called once per picture that cannot be drawn (too large for the driver).
    using BadPicture = std::function<void(const std::string& file, const std::string& reason)>;
    void setBadPictureHandler(BadPicture fn) { bad_ = std::move(fn); }

    GlTextureCache();
    // The GL name for the texture as drawn (premultiplied source or not), uploading it first
    // when needed; 0 when it has no pixels. `opaque` tells whether every pixel has alpha 255.
    GLuint get(engine::Texture& texture, bool premultipliedSource, bool* opaque = nullptr);
    // A 1x1 opaque white texture (the fade overlay and untextured fills).
    GLuint white() const { return white_.get(); }
    // Frees the GL copies of pictures not drawn for `frames` frames (their engine textures may
    // have gone; ids are never reused, so a kept entry would only hold memory).
    void endFrame(uint64_t frames = 1800);
    size_t size() const { return entries_.size(); }
    // Number of uploads so far (first uploads and re-uploads).
    uint64_t uploads() const { return uploads_; }

  private:
    struct Entry {
        GlTexture name;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
        bool empty = false;
        bool opaque = false;
    };
    bool upload(engine::Texture& texture, bool premultipliedSource, Entry& e);

    std::map<std::pair<uint32_t, bool>, Entry> entries_;
    std::vector<uint8_t> scratch_;
    GlTexture white_;
    GLint maxSize_ = 0;
    uint64_t frame_ = 0;
    uint64_t uploads_ = 0;
    BadPicture bad_;
};

}  // namespace platform
