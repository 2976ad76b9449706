/*
 * Decodes a texture's pixels on first request, and gathers a frame's triangles into shared vertex
 * and index arrays. Each non-empty add records its own item, then extends the last command or
 * starts a new one. Only the last command is a candidate for merging, so draw order is kept.
 */
#include "engine/Render.h"

#include "engine/Director.h"

namespace engine {

const Image* Texture::pixels() {
    if (decoded) return &image;
    // Failure is remembered: once failed is set, later calls return null without decoding or
    // reporting again.
    if (failed || !source) return nullptr;
    Director* d = Director::current();
    ImageDecoder* decoder = d ? d->assets().imageDecoder() : nullptr;
    std::string error;
    if (!decoder || !decoder->decode(*source, image, error)) {
        failed = true;
        if (d) d->assets().reportBad(name, decoder ? error : "no picture decoder");
        return nullptr;
    }
    decoded = true;
    // Drops this texture's hold on the encoded bytes; from here on the decoded flag answers every
    // call before source is looked at.
    source.reset();
    shape = outlinePicture(image, premultiplied);
    return &image;
}

void RenderQueue::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    items_.clear();
    clip_ = {};
}

void RenderQueue::addTriangles(Texture* texture, BlendMode blend, bool pma, const Vertex* verts,
                               size_t vertexCount, const uint16_t* indices, size_t indexCount) {
    add(texture, blend, pma, false, verts, vertexCount, indices, indexCount);
}

void RenderQueue::add(Texture* texture, BlendMode blend, bool pma, bool quad, const Vertex* verts,
                      size_t vertexCount, const uint16_t* indices, size_t indexCount) {
    if (vertexCount == 0 || indexCount == 0) return;
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const uint32_t first = static_cast<uint32_t>(indices_.size());
    vertices_.insert(vertices_.end(), verts, verts + vertexCount);
    // Incoming indices count from this call's first vertex: with 4 vertices already queued, 0, 1,
    // 2 are stored as 4, 5, 6.
    for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    items_.push_back({texture, blend, pma, quad, base, static_cast<uint32_t>(vertexCount), first,
                      static_cast<uint32_t>(indexCount), clip_});
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.texture == texture && last.blend == blend && last.premultipliedTexture == pma &&
            last.clip == clip_) {
            // Growing the count is enough, because the new indices were appended directly after
            // the range this command covers.
            last.indexCount += static_cast<uint32_t>(indexCount);
            return;
        }
    }
    commands_.push_back({texture, blend, pma, first, static_cast<uint32_t>(indexCount), clip_});
}

void RenderQueue::addQuad(Texture* texture, BlendMode blend, const Vertex quad[4]) {
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    static constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
    add(texture, blend, texture ? texture->premultiplied : false, true, quad, 4, kQuadIndices, 6);
}

}  // namespace engine
