#pragma once
// The forest set the story panels repeat: the tables of swaying trees and road mushrooms of one
// forest panel, and helpers that dress the panels of a strip with them.
#include <span>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "story/PanelStrip.h"

namespace story {

// A swaying set tree: its place in the panel, its size and the first angle of its sway.
struct SetTree {
    float x, y, scale, sway;
};
// A mushroom by the road: its place in the panel and its size.
struct SetMushroom {
    float x, y, scale;
};

// One forest panel: five round trees, three branch trees and eight mushrooms along the road.
inline constexpr SetTree kForestRoundTrees[] = {{401, 199, 0.7f, -1},
                                                {890, 183, 0.7f, -1},
                                                {200, 185, 1.0f, 1},
                                                {678, 241, 0.8f, 1},
                                                {1070, 233, 1.0f, 1}};
inline constexpr SetTree kForestBranchTrees[] = {
    {68, 165, 1.0f, 1}, {478, 155, 0.85f, -1}, {857, 204, 0.7f, 1}};
inline constexpr SetMushroom kForestMushrooms[] = {
    {145, 211, 0.9f}, {194, 212, 1.0f}, {385, 214, 0.8f}, {498, 210, 0.9f},
    {602, 213, 1.0f}, {748, 211, 0.9f}, {882, 212, 0.8f}, {982, 213, 1.0f}};

// The jungle sky (MWF_Bg.png) over the whole screen, at the back of `screen`'s own nodes.
engine::Sprite* addSky(engine::Node* screen, engine::Size visible);

// What a forest scene's screen fit stretches on the wide profile: the sky, then each panel's
// backdrop trees, grass and road.
std::vector<engine::Node*> forestBackgrounds(engine::Node* sky,
                                             std::span<engine::Sprite* const> backdrops,
                                             std::span<engine::Sprite* const> grass,
                                             std::span<engine::Sprite* const> roads);

// A set picture on `parent` at `position`, with its scale, anchor and global z (sets drawn
// whole at global z 1 take the default).
engine::Sprite* addSetPiece(engine::Node* parent, const std::string& picture, engine::Vec2 position,
                            float scale = 1, engine::Vec2 anchor = {0.5f, 0.5f}, float globalZ = 1);

// `picture` as `tree` of panel `panel`: standing on its foot, at its size, swaying by its angle
// after `swayDelay`.
engine::Sprite* addSwayingTree(const PanelStrip& strip, const std::string& picture, int panel,
                               const SetTree& tree, float swayDelay);

// `picture` as every tree of `trees` in every panel of the strip; the trees of panel i start
// their sway together, 0.2 s x i after the start. Returns them panel by panel, in table order.
std::vector<engine::Sprite*> addSwayingTrees(const PanelStrip& strip, const std::string& picture,
                                             std::span<const SetTree> trees);

// `picture` as every mushroom of `mushrooms` in every panel of the strip, at local z `localZ`
// and global z `globalZ`. Returns them panel by panel, in table order.
std::vector<engine::Sprite*> addMushrooms(const PanelStrip& strip, const std::string& picture,
                                          std::span<const SetMushroom> mushrooms, int localZ = 0,
                                          float globalZ = 0);

}  // namespace story
