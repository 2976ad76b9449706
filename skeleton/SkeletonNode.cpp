/*
 * Puts cached, read-only SkeletonData behind a scene node: create() takes the data from the shared
 * cache and builds the node's own SkeletonInstance, and later calls are handed on to that
 * instance. A failed load leaves the instance null, and the methods here test for that, so callers
 * can use the node without asking isLoaded() first. Playback requests are traced before they are
 * checked, so the trace also holds those that had no effect. Drawing and the bounding box both go
 * through withFlip(), which keeps the box on the picture when the node is mirrored.
 */
#include "skeleton/SkeletonNode.h"

#include "engine/Director.h"
#include "engine/Render.h"
#include "engine/Trace.h"
#include "skeleton/SharedCache.h"
#include "skeleton/SkeletonInstance.h"

namespace skel {

namespace {

engine::Trace& trace() {
    return engine::Director::get()->trace();
}

std::string bit(bool b) {
    return b ? "1" : "0";
}

}  // namespace

SkeletonNode::SkeletonNode() = default;
// Defined here because the header only forward-declares SkeletonInstance, and the unique_ptr
// member needs the complete type to delete it.
SkeletonNode::~SkeletonNode() = default;

std::shared_ptr<SkeletonNode> SkeletonNode::create(const std::string& dataFile,
                                                   const std::string& atlasFile, float scale) {
    auto node = std::make_shared<SkeletonNode>();
    node->dataFile_ = dataFile;
    std::shared_ptr<const SkeletonData> data = sharedCache().data(dataFile, atlasFile, scale);
    if (data) {
        node->instance_ = std::make_unique<SkeletonInstance>(std::move(data));
        // The setup pose stands until the first animation is set.
        node->instance_->update(0);
    }
    // Done for a node without an instance too; its update() then does nothing.
    node->scheduleUpdate();
    return node;
}

bool SkeletonNode::checkAnimation(const std::string& name) {
    if (!instance_) return false;  // the files did not load; that was reported already
    if (instance_->data().findAnimation(name)) return true;
    // insert() reports true only when the name was not yet in the set, which limits the event to
    // the first request.
    if (missingReported_.insert(name).second)
        trace().event("anim.missing", getName() + " " + engine::Trace::quote(name));
    return false;
}

void SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    trace().event("anim.set", getName() + " " + engine::Trace::quote(name) + " " + bit(loop));
    // Only track 0 plays.
    if (track != 0 || !checkAnimation(name)) return;
    instance_->setAnimation(name, loop);
}

void SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    trace().event("anim.add", getName() + " " + engine::Trace::quote(name) + " " + bit(loop) + " " +
                                  engine::Trace::num(delay));
    if (track != 0 || !checkAnimation(name)) return;
    instance_->addAnimation(name, loop, delay);
}

void SkeletonNode::clearTracks() {
    trace().event("anim.clear", getName());
    if (instance_) instance_->clearTracks();
}

void SkeletonNode::hideSlot(const std::string& slotName) {
    trace().event("slot.hide", getName() + " " + engine::Trace::quote(slotName));
    if (instance_) instance_->hideSlot(slotName);
}

bool SkeletonNode::isLoaded() const {
    return instance_ != nullptr;
}

std::string SkeletonNode::currentAnimation() const {
    if (!instance_) return "";
    const TrackEntry* entry = instance_->state().current();
    return entry ? entry->animation->name : "";
}

void SkeletonNode::update(float dt) {
    if (instance_) instance_->update(dt);
}

engine::Affine SkeletonNode::withFlip(const engine::Affine& m) const {
    if (!isFlippedX()) return m;
    // The matrix negates x about the node's origin and keeps y: (10, 5) becomes (-10, 5).
    return m * engine::Affine{-1, 0, 0, 1, 0, 0};
}

engine::Rect SkeletonNode::getBoundingBox() const {
    engine::Affine t = withFlip(getNodeToParentTransform());
    Bounds box = instance_ ? instance_->bounds() : Bounds{};
    if (box.empty) {
        // Nothing drawn: an empty box at the node's position.
        engine::Vec2 p = t.apply({0, 0});
        return engine::Rect{p, {0, 0}};
    }
    // All four corners are needed because a rotation can make any of them the extreme one. A box
    // from (0, 0) to (10, 4) turned a quarter counterclockwise has corners (0, 0), (0, 10), (-4,
    // 0) and (-4, 10), so the result starts at (-4, 0) and measures 4 by 10.
    const engine::Vec2 corners[4] = {t.apply({box.minX, box.minY}), t.apply({box.maxX, box.minY}),
                                     t.apply({box.minX, box.maxY}), t.apply({box.maxX, box.maxY})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const engine::Vec2& c : corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    return engine::Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

void SkeletonNode::draw(engine::RenderQueue& queue, const engine::Affine& world, float opacity) {
    if (!instance_) return;
    engine::Color3B c = getColor();
    // Colour bytes become fractions, 51 giving 0.2; opacity is already a fraction and is only
    // clamped to 0..1.
    Color tint{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, std::clamp(opacity, 0.0f, 1.0f)};
    instance_->buildTriangles(withFlip(world), tint, [&queue](const SlotTriangles& t) {
        queue.addTriangles(t.page->texture.get(), t.blend, t.page->premultiplied, t.vertices,
                           t.vertexCount, t.indices, t.indexCount);
    });
}

}  // namespace skel
