#pragma once
// What a page's picture shows, read from the running scene at the moment it is taken: the
// characters on screen (the skeletons) with the animation each one plays, where they stand in
// the frame, and which of the frame's pixels they cover.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace engine {
class Node;
}
namespace skel {
class SkeletonNode;
}

namespace commands {

class ExportPlayer;

struct OnScreen {
    std::string dataFile;   // "Mowgli.json"
    std::string node;       // "MowgliWithFather.mowgli"
    std::string animation;  // "Walk_EB"; "" when none is set
    std::string carrier;    // the data file of the skeleton it rides on (an ancestor), or ""
    // Its box in frame pixels (origin top-left, y down), clipped to the frame.
    float left = 0, top = 0, right = 0, bottom = 0;
    // How many of the frame's pixels are its own, once measured (-1 until then).
    long pixels = -1;
    // Far less of it is in sight than elsewhere in the book (behind the set, peeking out).
    bool mostlyHidden = false;
    engine::Node* source = nullptr;  // the node, while the frame is being read
    float centreX() const { return (left + right) / 2; }
};

struct FrameContent {
    // Every skeleton under the root that is drawn (visible, not faded out) and shows a fair part
    // of itself inside the frame, left to right.
    std::vector<OnScreen> cast;
    // The picture files of the sprites drawn inside the frame, sorted.
    std::vector<std::string> pictures;
    std::string scene;  // the screen's class, where the caller knows it
    bool shows(const std::string& picture) const;
};
FrameContent readFrame(engine::Node& root, int width, int height);

// The skeleton nodes under `root`, drawn or not.
std::vector<skel::SkeletonNode*> skeletonNodes(engine::Node& root);

// The frame's pixels that the given nodes cover: `picture` (the frame without its controls)
// against the same frame drawn without them. One byte a pixel, 1 where one of them is.
struct CoverMask {
    int width = 0, height = 0;
    std::vector<uint8_t> covered;
    // Covered pixels in the rows [top, bottom) and columns [left, right).
    long count(int left, int top, int right, int bottom) const;
};
bool coverMask(ExportPlayer& player, const engine::Image& picture,
               const std::vector<engine::Node*>& nodes, CoverMask& out, std::string& error);

// Measures how much of each character is in sight (the frame drawn once more without it, where
// its box meets another's; else from `mask`, the pixels all the characters cover) and leaves out
// the ones that show almost nothing (hidden behind the set). `named(dataFile)` says which
// characters are worth the extra drawing; the others are measured from the mask alone.
bool measureShown(ExportPlayer& player, const engine::Image& picture, const CoverMask& mask,
                  const std::function<bool(const std::string&)>& named, FrameContent& content,
                  std::string& error);

// Marks the characters for which `named` holds that show far fewer of their pixels in a frame
// than in their best frame of the same scene (below a fraction of their most): they are mostly
// hidden there (behind the set, peeking out). Each one is compared with itself only, as its
// size depends on its art and the scene's scale.
void markMostlyHidden(const std::vector<FrameContent*>& frames,
                      const std::function<bool(const std::string&)>& named);

}  // namespace commands
