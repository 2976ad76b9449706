#include "commands/export/PageContent.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "commands/export/ExportPlayer.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "skeleton/SkeletonNode.h"

namespace commands {

namespace {

// A character at less than this opacity (0..1) is fading out or not yet in.
constexpr float kMinOpacity = 0.35f;
// A character counts as on screen when this share of its box, and this many pixels, are inside.
constexpr float kMinShareInside = 0.2f;
constexpr float kMinPixelsInside = 600;
// A pixel is a character's when drawing without the characters changes it by more than this
// (the sum over its three colour channels).
constexpr int kCoverThreshold = 24;
// A character covering fewer of the frame's pixels than this is hidden behind the set.
constexpr long kMinPixelsShown = 150;

// A character showing fewer pixels than this part of its most in the scene is mostly hidden.
constexpr float kHiddenShare = 0.3f;

// Whether two RGBA pixels differ by more than kCoverThreshold.
bool differs(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > kCoverThreshold;
}

// A node's box in frame pixels (origin top-left), unclipped: its bounding box in the parent's
// space taken through the parent's transform into the world (design units, origin bottom-left).
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box frameBox(const engine::Node& node, int height) {
    const engine::Rect box = node.getBoundingBox();
    const engine::Node* parent = node.getParent();
    const engine::Affine toWorld = parent ? parent->getNodeToWorldTransform() : engine::Affine{};
    Box out;
    for (const engine::Vec2 corner :
         {engine::Vec2{box.minX(), box.minY()}, engine::Vec2{box.maxX(), box.minY()},
          engine::Vec2{box.minX(), box.maxY()}, engine::Vec2{box.maxX(), box.maxY()}}) {
        const engine::Vec2 p = toWorld.apply(corner);
        out.x0 = std::min(out.x0, p.x);
        out.x1 = std::max(out.x1, p.x);
        out.y0 = std::min(out.y0, height - p.y);
        out.y1 = std::max(out.y1, height - p.y);
    }
    return out;
}

// True (with `o`'s box) when a fair part of the node's box is inside the frame.
bool insideFrame(const engine::Node& node, int width, int height, OnScreen& o) {
    const Box b = frameBox(node, height);
    const float area = (b.x1 - b.x0) * (b.y1 - b.y0);
    o.left = std::clamp(b.x0, 0.0f, static_cast<float>(width));
    o.right = std::clamp(b.x1, 0.0f, static_cast<float>(width));
    o.top = std::clamp(b.y0, 0.0f, static_cast<float>(height));
    o.bottom = std::clamp(b.y1, 0.0f, static_cast<float>(height));
    const float inside = (o.right - o.left) * (o.bottom - o.top);
    return area > 0 && inside >= kMinPixelsInside && inside >= kMinShareInside * area;
}

struct Walk {
    int width, height;
    FrameContent& out;
    std::vector<skel::SkeletonNode*>* all = nullptr;  // every skeleton, drawn or not

    void visit(engine::Node& node, float opacity, const std::string& carrier) {
        auto* skeleton = dynamic_cast<skel::SkeletonNode*>(&node);
        if (all) {
            if (skeleton) all->push_back(skeleton);
            for (const auto& child : node.getChildren()) visit(*child, opacity, carrier);
            return;
        }
        if (!node.isVisible()) return;
        const float shown = opacity * node.getOpacity() / 255.0f;
        OnScreen o;
        if (shown >= kMinOpacity) {
            if (skeleton && skeleton->isLoaded() && insideFrame(node, width, height, o)) {
                o.dataFile = skeleton->dataFile();
                o.node = skeleton->getName();
                o.animation = skeleton->currentAnimation();
                o.carrier = carrier;
                o.source = skeleton;
                out.cast.push_back(std::move(o));
            } else if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) {
                if (!sprite->getPictureFile().empty() && insideFrame(node, width, height, o))
                    out.pictures.push_back(sprite->getPictureFile());
            }
        }
        const std::string& next = skeleton ? skeleton->dataFile() : carrier;
        for (const auto& child : node.getChildren()) visit(*child, shown, next);
    }
};

}  // namespace

bool FrameContent::shows(const std::string& picture) const {
    return std::binary_search(pictures.begin(), pictures.end(), picture);
}

std::vector<skel::SkeletonNode*> skeletonNodes(engine::Node& root) {
    FrameContent unused;
    std::vector<skel::SkeletonNode*> found;
    Walk walk{0, 0, unused, &found};
    walk.visit(root, 1, "");
    return found;
}

FrameContent readFrame(engine::Node& root, int width, int height) {
    FrameContent content;
    Walk walk{width, height, content};
    walk.visit(root, 1, "");
    std::stable_sort(
        content.cast.begin(), content.cast.end(),
        [](const OnScreen& a, const OnScreen& b) { return a.centreX() < b.centreX(); });
    std::sort(content.pictures.begin(), content.pictures.end());
    content.pictures.erase(std::unique(content.pictures.begin(), content.pictures.end()),
                           content.pictures.end());
    return content;
}

namespace {

bool meets(const OnScreen& a, const OnScreen& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Pixels in o's box where `a` and `b` differ.
long differing(const engine::Image& a, const engine::Image& b, const OnScreen& o) {
    long n = 0;
    for (int y = static_cast<int>(o.top); y < static_cast<int>(o.bottom); ++y) {
        for (int x = static_cast<int>(o.left); x < static_cast<int>(o.right); ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
            n += differs(&a.rgba[i], &b.rgba[i]) ? 1 : 0;
        }
    }
    return n;
}

}  // namespace

bool measureShown(ExportPlayer& player, const engine::Image& picture, const CoverMask& mask,
                  const std::function<bool(const std::string&)>& named, FrameContent& content,
                  std::string& error) {
    std::vector<OnScreen> kept;
    for (OnScreen& o : content.cast) {
        long own = mask.count(static_cast<int>(o.left), static_cast<int>(o.top),
                              static_cast<int>(o.right), static_cast<int>(o.bottom));
        const bool crowded =
            std::any_of(content.cast.begin(), content.cast.end(),
                        [&](const OnScreen& p) { return &p != &o && meets(o, p); });
        if (crowded && named(o.dataFile) && o.source) {
            engine::Image without;
            if (!player.pictureWithout({o.source}, without, error)) return false;
            own = differing(picture, without, o);
        }
        o.pixels = own;
        if (own >= kMinPixelsShown) kept.push_back(o);
    }
    content.cast = std::move(kept);
    return true;
}

void markMostlyHidden(const std::vector<FrameContent*>& frames,
                      const std::function<bool(const std::string&)>& named) {
    std::map<std::pair<std::string, std::string>, long> best;  // scene, data file -> most pixels
    for (const FrameContent* f : frames) {
        for (const OnScreen& o : f->cast) {
            long& most = best[{f->scene, o.dataFile}];
            most = std::max(most, o.pixels);
        }
    }
    for (FrameContent* f : frames) {
        for (OnScreen& o : f->cast) {
            o.mostlyHidden = named(o.dataFile) && o.pixels >= 0 &&
                             o.pixels < kHiddenShare * best[{f->scene, o.dataFile}];
        }
    }
}

long CoverMask::count(int left, int top, int right, int bottom) const {
    left = std::max(0, left);
    top = std::max(0, top);
    right = std::min(width, right);
    bottom = std::min(height, bottom);
    long n = 0;
    for (int y = top; y < bottom; ++y) {
        const uint8_t* row = &covered[static_cast<size_t>(y) * width];
        for (int x = left; x < right; ++x) n += row[x];
    }
    return n;
}

bool coverMask(ExportPlayer& player, const engine::Image& picture,
               const std::vector<engine::Node*>& nodes, CoverMask& out, std::string& error) {
    engine::Image bare;
    if (!player.pictureWithout(nodes, bare, error)) return false;
    if (bare.width != picture.width || bare.height != picture.height) {
        error = "the frame changed size";
        return false;
    }
    out.width = picture.width;
    out.height = picture.height;
    out.covered.assign(static_cast<size_t>(out.width) * out.height, 0);
    for (size_t i = 0; i < out.covered.size(); ++i) {
        const uint8_t* a = &picture.rgba[i * 4];
        const uint8_t* b = &bare.rgba[i * 4];
        out.covered[i] = differs(a, b) ? 1 : 0;
    }
    return true;
}

}  // namespace commands
