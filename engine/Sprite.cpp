/*
 * Turns a texture, or a rectangle of one, into a single quad for the render queue. Choosing a
 * texture sets the content size and clears any rectangle and quad offset, so those must be set
 * after it. Drawing then derives corners and texture coordinates from that state.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Render.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<Sprite> Sprite::create() {
    return std::make_shared<Sprite>();
}

std::shared_ptr<Sprite> Sprite::create(const std::string& pictureFile) {
    auto s = std::make_shared<Sprite>();
    s->setTexture(pictureFile);
    return s;
}

void Sprite::setTexture(const std::string& pictureFile) {
    file_ = pictureFile;
    setTexture(pictureFile.empty() ? nullptr : Director::get()->assets().texture(pictureFile));
    // The overload has just replaced the name with the texture's own, or with an empty one for
    // null; this puts back the name asked for, so a picture that was not found can still be
    // identified.
    file_ = pictureFile;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    file_ = texture_ ? texture_->name : std::string();
    hasRect_ = false;
    hasQuad_ = false;
    if (texture_) {
        setContentSize({static_cast<float>(texture_->width), static_cast<float>(texture_->height)});
    } else {
        // A missing picture draws nothing; the node keeps a size of its own (none).
        setContentSize({0, 0});
    }
}

void Sprite::setTextureRect(float x, float y, float w, float h) {
    rx_ = x;
    ry_ = y;
    rw_ = w;
    rh_ = h;
    hasRect_ = true;
    setContentSize({w, h});
}

void Sprite::setQuadOffset(Vec2 offset, Size quadSize) {
    quadOffset_ = offset;
    quadSize_ = quadSize;
    // The content size stays as it was: only the drawn quad moves and resizes.
    hasQuad_ = true;
}

void Sprite::draw(RenderQueue& queue, const Affine& world, float opacity) {
    if (!texture_ || texture_->width <= 0 || texture_->height <= 0) return;
    const Size cs = getContentSize();
    const Vec2 o = hasQuad_ ? quadOffset_ : Vec2{0, 0};
    const Size qs = hasQuad_ ? quadSize_ : cs;
    if (qs.width <= 0 || qs.height <= 0) return;
    const float tw = static_cast<float>(texture_->width);
    const float th = static_cast<float>(texture_->height);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (hasRect_) {
        // Pixels become fractions of the texture: in a 200 x 100 picture, a 100 x 40 rectangle at
        // (50, 20) gives u from 0.25 to 0.75 and v from 0.2 to 0.6.
        u0 = rx_ / tw;
        v0 = ry_ / th;
        u1 = (rx_ + rw_) / tw;
        v1 = (ry_ + rh_) / th;
    }
    // Mirrors the picture inside the quad by exchanging u alone; the corners stay where they are.
    if (isFlippedX()) std::swap(u0, u1);
    const Color3B c = getColor();
    // Clamped first, since a value outside 0 to 1 would not fit the byte; 0.5 gives 127.5, which
    // rounds to 128.
    const uint8_t a = static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    auto corner = [&](float x, float y, float u, float v) {
        const Vec2 p = world.apply({x, y});
        return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, a};
    };
    // v runs down the picture: the bottom edge of the quad takes v1.
    const Vertex quad[4] = {corner(o.x, o.y, u0, v1), corner(o.x + qs.width, o.y, u1, v1),
                            corner(o.x, o.y + qs.height, u0, v0),
                            corner(o.x + qs.width, o.y + qs.height, u1, v0)};
    queue.addQuad(texture_.get(), BlendMode::Normal, quad);
}

}  // namespace engine
