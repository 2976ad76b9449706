/*
 * Builds forest scenery from sprites, giving each one to a parent node and returning raw pointers
 * for further set-up. The tree and mushroom helpers call PanelStrip::addPieces for one panel at a
 * time, so positions from the tables are in panel coordinates and the strip works out the shift.
 */
#include "story/JungleDressing.h"

namespace story {

using engine::Sprite;

Sprite* addSky(engine::Node* screen, engine::Size visible) {
    auto sky = Sprite::create("MWF_Bg.png");
    sky->setPosition(visible.width / 2, visible.height / 2);
    return screen->add(std::move(sky));
}

// Walks the three lists by the index of `backdrops`, so `grass` and `roads` must be at least as
// long. Two panels give sky, backdrop 0, grass 0, road 0, backdrop 1, grass 1, road 1.
std::vector<engine::Node*> forestBackgrounds(engine::Node* sky, std::span<Sprite* const> backdrops,
                                             std::span<Sprite* const> grass,
                                             std::span<Sprite* const> roads) {
    std::vector<engine::Node*> nodes{sky};
    for (size_t i = 0; i < backdrops.size(); ++i) {
        nodes.push_back(backdrops[i]);
        nodes.push_back(grass[i]);
        nodes.push_back(roads[i]);
    }
    return nodes;
}

Sprite* addSetPiece(engine::Node* parent, const std::string& picture, engine::Vec2 position,
                    float scale, engine::Vec2 anchor, float globalZ) {
    auto sprite = Sprite::create(picture);
    sprite->setPosition(position);
    sprite->setAnchorPoint(anchor);
    sprite->setScale(scale);
    sprite->setGlobalZOrder(globalZ);
    return parent->add(std::move(sprite));
}

Sprite* addSwayingTree(const PanelStrip& strip, const std::string& picture, int panel,
                       const SetTree& tree, float swayDelay) {
    // One panel in the list means one sprite in the result, so [0] is valid.
    Sprite* piece = strip.addPieces(picture, {panel}, tree.x, tree.y)[0];
    // The pivot is a tenth of the way up the picture, so the sway moves the crown and hardly the
    // foot.
    piece->setAnchorPoint({0.5f, 0.1f});
    piece->setScale(tree.scale);
    Sway(piece, tree.sway, swayDelay);
    return piece;
}

std::vector<Sprite*> addSwayingTrees(const PanelStrip& strip, const std::string& picture,
                                     std::span<const SetTree> trees) {
    std::vector<Sprite*> out;
    for (int i = 0; i < strip.panelCount; ++i) {
        for (const SetTree& tree : trees) {
            // With five trees in the table, tree t of panel i ends up at index 5 x i + t.
            out.push_back(addSwayingTree(strip, picture, i, tree, 0.2f * i));
        }
    }
    return out;
}

std::vector<Sprite*> addMushrooms(const PanelStrip& strip, const std::string& picture,
                                  std::span<const SetMushroom> mushrooms, int localZ,
                                  float globalZ) {
    std::vector<Sprite*> out;
    for (int i = 0; i < strip.panelCount; ++i) {
        for (const SetMushroom& m : mushrooms) {
            // The empty list means no flipped panels; it is spelled out only to reach the globalZ
            // argument after it.
            Sprite* piece = strip.addPieces(picture, {i}, m.x, m.y, {}, globalZ)[0];
            piece->setLocalZOrder(localZ);
            piece->setScale(m.scale);
            out.push_back(piece);
        }
    }
    return out;
}

}  // namespace story
