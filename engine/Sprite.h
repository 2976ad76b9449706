#pragma once
// A textured quad from a picture file (or an empty sprite with no picture: timers, placeholder
// portraits). The content size is the picture's size; a missing picture draws nothing and is
// reported once in the trace as asset.missing.
#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

class Texture;

class Sprite : public Node {
  public:
    Sprite();
    static std::shared_ptr<Sprite> create();  // empty
    static std::shared_ptr<Sprite> create(const std::string& pictureFile);
    // Changes the picture (portraits, toggles, frame animations); keeps position and scale, takes
    // the new picture's size as content size.
    void setTexture(const std::string& pictureFile);
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }
    const std::string& getPictureFile() const { return file_; }

    // Sub-rectangle of the texture in pixels (glyph letters use this), y down from the top-left;
    // the content size becomes the rectangle's size.
    void setTextureRect(float x, float y, float w, float h);
    // Draw offset of the quad inside the content box (letters place their glyph inside the cell).
    void setQuadOffset(Vec2 offset, Size quadSize);

    void draw(RenderQueue& queue, const Affine& world, float opacity) override;

  private:
    std::shared_ptr<Texture> texture_;
    std::string file_;
    float rx_ = 0, ry_ = 0, rw_ = 0, rh_ = 0;
    bool hasRect_ = false;
    Vec2 quadOffset_;
    Size quadSize_;
    bool hasQuad_ = false;
};

}  // namespace engine
