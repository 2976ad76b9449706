#pragma once
// A scrolling set: a world layer holding panels side by side, panel i shifted by i x step
// (step = -(276 + W + panelExtra), so the strip extends to the left of the screen).
#include <string>
#include <vector>

#include "app/Screen.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace story {

// The x distance from one panel to the next: -1300 standard, -1680 with panelExtra 380.
float panelStep(float visibleWidth, float panelExtra);

struct PanelStrip {
    engine::Layer* worldLayer = nullptr;
    int panelCount = 0;
    float panelExtra = 0;
    float step = 0;

    // x of `localX` in panel i.
    float x(int panel, float localX) const { return localX + panel * step; }
    // Adds one picture per listed panel at (localX + i x step, y), horizontally flipped for
    // the panels in `flipped`; returns the sprites in panel order.
    std::vector<engine::Sprite*> addPieces(const std::string& picture,
                                           const std::vector<int>& panels, float localX, float y,
                                           const std::vector<int>& flipped = {},
                                           float globalZ = 0) const;
    // The same world layer with the panels one panel width apart (no extra distance): where a
    // scene's trees stand on both profiles while its road-level items keep this strip's step.
    PanelStrip atPanelWidth(float visibleWidth) const;
    // addPieces for panels 0 .. panelCount - 1.
    std::vector<engine::Sprite*> addToEveryPanel(const std::string& picture, float localX, float y,
                                                 const std::vector<int>& flipped = {},
                                                 float globalZ = 0) const;
};

// Makes the world layer, adds it to `screen` and returns the strip.
PanelStrip makePanelStrip(engine::Node* screen, int panelCount, float panelExtra,
                          float visibleWidth);
// The strip of a story screen at its profile: the panels 380 further apart on the wide profile.
PanelStrip makePanelStrip(app::Screen& screen, int panelCount);

// Sway of a set tree: after `delay`, forever: rotate to a in 2 s, to -a in 2 s, to 0 in 2 s
// (repeated 4294967295 times).
void Sway(engine::Node* tree, float degrees, float delay);

}  // namespace story
