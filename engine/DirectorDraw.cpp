// The director's drawing: one queue of triangles per frame from the screen on show.
#include <algorithm>

#include "engine/Director.h"
#include "engine/DirectorImpl.h"
#include "engine/Scene.h"

namespace engine {

namespace {
// The node's clip rectangle in design coordinates, met with the clip it inherits.
ClipBox meet(const ClipBox& outer, const Rect& local, const Affine& world) {
    const Vec2 corners[4] = {
        world.apply({local.minX(), local.minY()}), world.apply({local.maxX(), local.minY()}),
        world.apply({local.minX(), local.maxY()}), world.apply({local.maxX(), local.maxY()})};
    ClipBox box{true, corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) {
        box.minX = std::min(box.minX, c.x);
        box.maxX = std::max(box.maxX, c.x);
        box.minY = std::min(box.minY, c.y);
        box.maxY = std::max(box.maxY, c.y);
    }
    if (outer.on) {
        box.minX = std::max(box.minX, outer.minX);
        box.minY = std::max(box.minY, outer.minY);
        box.maxX = std::max(box.minX, std::min(box.maxX, outer.maxX));
        box.maxY = std::max(box.minY, std::min(box.maxY, outer.maxY));
    }
    return box;
}

void collect(Node* node, const Affine& parentWorld, float parentOpacity, const ClipBox& parentClip,
             std::vector<Director::Impl::DrawItem>& out) {
    if (!node->isVisible()) return;
    const float opacity = parentOpacity * (node->getOpacity() / 255.0f);
    // Every node draws with its displayed opacity, and a child's is its parent's times its own:
    // a node at opacity 0 and its whole subtree cannot show.
    if (opacity <= 0) return;
    const Affine world = parentWorld * node->getNodeToParentTransform();
    const ClipBox clip =
        node->hasClipRect() ? meet(parentClip, node->getClipRect(), world) : parentClip;
    node->sortChildren();
    const auto& kids = node->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        collect(kids[i].get(), world, opacity, clip, out);
    out.push_back(
        {node, world, opacity, node->getGlobalZOrder(), static_cast<uint32_t>(out.size()), clip});
    for (; i < kids.size(); ++i) collect(kids[i].get(), world, opacity, clip, out);
}
}  // namespace

void Director::drawFrame() {
    if (!renderer_) return;
    Scene* scene = running_.get();
    float fade = 0;
    if (outgoing_) {
        // Fade to black over the first half (outgoing screen), back in over the second.
        const double d = impl_->fadeDuration;
        const double p = d > 0 ? std::clamp(impl_->fadeElapsed / d, 0.0, 1.0) : 1.0;
        if (p < 0.5) {
            scene = outgoing_.get();
            fade = static_cast<float>(p * 2);
        } else {
            fade = static_cast<float>((1 - p) * 2);
        }
    }
    RenderQueue& queue = impl_->queue;
    queue.clear();
    std::vector<Impl::DrawItem>& items = impl_->drawItems;
    using Item = Impl::DrawItem;
    auto before = [](const Item& l, const Item& r) {
        return l.globalZ < r.globalZ || (l.globalZ == r.globalZ && l.visit < r.visit);
    };
    if (scene) {
        // The list is kept between frames; equal global z keeps tree order through the visit
        // index, so the in-place sort orders as a stable one would, without its buffer.
        items.clear();
        collect(scene, Affine{}, 1.0f, ClipBox{}, items);
        if (!std::is_sorted(items.begin(), items.end(), before)) {
            std::sort(items.begin(), items.end(), before);
        }
        for (auto& item : items) {
            queue.setClip(item.clip);
            item.node->draw(queue, item.world, item.opacity);
        }
        items.clear();
    }
    if (overlay_) {
        // In front of the whole screen, in its own global z order.
        collect(overlay_, Affine{}, 1.0f, ClipBox{}, items);
        std::sort(items.begin(), items.end(), before);
        for (auto& item : items) {
            queue.setClip(item.clip);
            item.node->draw(queue, item.world, item.opacity);
        }
        items.clear();
    }
    renderer_->drawFrame(queue, fade);
}

}  // namespace engine
