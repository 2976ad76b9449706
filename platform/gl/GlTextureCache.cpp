/*
 * Turns engine pictures into GL textures and hands out their names. A lookup stamps the entry with
 * the current frame and uploads only when the entry is new or its version is out of date; the
 * upload checks sizes, notes opacity and premultiplies straight pixels. The end-of-frame call
 * advances the frame count those stamps use and now and then drops entries long unused.
 * Construction and uploads need a current GL context.
 */
#include "platform/gl/GlTextureCache.h"

namespace platform {
namespace {

void setSampling() {
    // GL's default minifying filter reads mipmaps; with none made, the texture would be incomplete
    // and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlTextureCache::GlTextureCache() {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    white_ = makeTexture();
    glBindTexture(GL_TEXTURE_2D, white_.get());
    setSampling();
    const uint8_t px[4] = {255, 255, 255, 255};  // opaque, but drawn as any fill
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

GLuint GlTextureCache::get(engine::Texture& texture, bool premultipliedSource, bool* opaque) {
    Entry& e = entries_[{texture.id, premultipliedSource}];
    e.lastUsed = frame_;
    // A new entry's version is 0 and may equal the texture's, so the version alone cannot show
    // that nothing was uploaded yet.
    const bool fresh = !e.name && !e.empty;
    if (fresh || e.version != texture.version) {
        e.empty = !upload(texture, premultipliedSource, e);
        if (e.empty) e.name.reset();
    }
    if (opaque) *opaque = !e.empty && e.opaque;
    return e.empty ? 0 : e.name.get();
}

bool GlTextureCache::upload(engine::Texture& texture, bool premultipliedSource, Entry& e) {
    // Stored before anything can fail, so a failed picture is not tried again until its version
    // changes.
    e.version = texture.version;
    // The size from the picture's header: one the driver cannot take is not even decoded.
    if (texture.width > maxSize_ || texture.height > maxSize_) {
        if (bad_) {
            bad_(texture.name, "picture " + std::to_string(texture.width) + "x" +
                                   std::to_string(texture.height) +
                                   " is larger than the driver's " + std::to_string(maxSize_));
        }
        return false;
    }
    const engine::Image* img = texture.pixels();
    if (img == nullptr || img->width <= 0 || img->height <= 0 || img->width > maxSize_ ||
        img->height > maxSize_ ||
        img->rgba.size() < static_cast<size_t>(img->width) * img->height * 4) {
        return false;
    }
    const uint8_t* data = img->rgba.data();
    const size_t bytes = static_cast<size_t>(img->width) * img->height * 4;
    e.opaque = true;
    for (size_t i = 3; i < bytes && e.opaque; i += 4) e.opaque = data[i] == 255;
    if (!premultipliedSource) {
        const size_t n = static_cast<size_t>(img->width) * img->height * 4;
        scratch_.resize(n);
        for (size_t i = 0; i < n; i += 4) {
            const unsigned a = data[i + 3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
            scratch_[i] = static_cast<uint8_t>((data[i] * a + 127) / 255);
            scratch_[i + 1] = static_cast<uint8_t>((data[i + 1] * a + 127) / 255);
            scratch_[i + 2] = static_cast<uint8_t>((data[i + 2] * a + 127) / 255);
            scratch_[i + 3] = static_cast<uint8_t>(a);
        }
        data = scratch_.data();
    }
    if (!e.name) e.name = makeTexture();
    // The texture stays bound afterwards, so a caller that remembers its binding must allow for
    // that.
    glBindTexture(GL_TEXTURE_2D, e.name.get());
    setSampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data);
    ++uploads_;
    // GL has copied the pixels by now. Swapping releases the memory, which clear() would keep; a
    // 2048x2048 picture, exactly 16 MiB, keeps its buffer.
    if (scratch_.size() > (16u << 20)) std::vector<uint8_t>().swap(scratch_);
    return true;
}

void GlTextureCache::endFrame(uint64_t frames) {
    ++frame_;
    // Sweeping only every 600 frames lets entries outlive `frames`: at 1800, one last used at
    // frame 600 goes at 3000.
    if (frame_ % 600 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > frames) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
