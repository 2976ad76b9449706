#pragma once
// Drawing: the engine turns the scene graph into one batch of textured triangles per frame;
// platform/ draws the batch (GL ES 2.0). Headless runs with no renderer build no batch at all.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PictureShape.h"
#include "engine/Platform.h"
#include "engine/Types.h"

namespace engine {

// A picture known to the engine. Its size is read at load; its pixels are decoded only when a
// renderer asks for them (a trace-only run never decodes pixels).
class Texture {
  public:
    uint32_t id = 0;  // unique per run, never reused
    std::string name;
    int width = 0, height = 0;
    bool premultiplied = false;
    // Filled on first use by the renderer (or directly, for generated textures like glyph atlases).
    const Image* pixels();
    // Bumped when generated pixels change (glyph atlases grow); the renderer re-uploads.
    uint32_t version = 0;
    // Where the decoded picture can show (unknown for generated pictures).
    PictureShape shape;

    // Engine internal.
    std::shared_ptr<std::vector<uint8_t>> source;  // undecoded file bytes
    Image image;
    bool decoded = false;
    bool failed = false;
};

enum class BlendMode : uint8_t { Normal, Additive, Multiply, Screen };

struct Vertex {
    float x, y;          // world (design) coordinates
    float u, v;          // texture coordinates, 0..1, v down
    uint8_t r, g, b, a;  // straight colour; the renderer premultiplies as the blend mode needs
};

// An axis-aligned box in design coordinates outside which a command draws nothing.
struct ClipBox {
    bool on = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool operator==(const ClipBox&) const = default;
};

// The triangles of one call to the queue (one sprite's quad, one skeleton slot's mesh), kept
// apart for a renderer that compares frames; commands merge them.
struct RenderItem {
    Texture* texture;
    BlendMode blend;
    bool premultipliedTexture;
    bool quad;  // a picture's quad from addQuad: corners bottom-left, bottom-right, top-left,
                // top-right
    uint32_t firstVertex, vertexCount;
    uint32_t firstIndex, indexCount;
    ClipBox clip;
};

struct DrawCommand {
    Texture* texture;
    BlendMode blend;
    bool premultipliedTexture;
    uint32_t firstIndex;
    uint32_t indexCount;
    ClipBox clip = {};
};

// Triangles of one frame in draw order (32-bit indices; the renderer splits at 65,535 vertices).
class RenderQueue {
  public:
    void clear();
    // Appends triangles; merges with the previous command when texture and blend match.
    void addTriangles(Texture* texture, BlendMode blend, bool pma, const Vertex* verts,
                      size_t vertexCount, const uint16_t* indices, size_t indexCount);
    void addQuad(Texture* texture, BlendMode blend, const Vertex quad[4]);
    // The clip of the triangles added from now on (the director sets it for each node it draws).
    void setClip(const ClipBox& clip) { clip_ = clip; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<RenderItem>& items() const { return items_; }

  private:
    void add(Texture* texture, BlendMode blend, bool pma, bool quad, const Vertex* verts,
             size_t vertexCount, const uint16_t* indices, size_t indexCount);

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<RenderItem> items_;
    ClipBox clip_;
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    // Draws one frame: clear to black, then the queue (design coordinates 1024 x 768 mapped to
    // the whole frame, exact fit). `fade` is the black overlay of a running transition, 0..1.
    virtual void drawFrame(const RenderQueue& queue, float fade) = 0;
};

}  // namespace engine
