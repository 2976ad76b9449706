/*
 * Places sprites in a row of panels by adding a multiple of one step to each panel's local x. The
 * step is worked out once when a strip is made and kept with it, and the sprites go into the
 * strip's world layer, which the screen owns. A PanelStrip can be copied freely, and its copies
 * add to the same layer.
 */
#include "story/PanelStrip.h"

#include <algorithm>
#include <cstdint>

#include "app/Globals.h"
#include "engine/Action.h"

namespace story {

using namespace engine;

float panelStep(float visibleWidth, float panelExtra) {
    return -(276 + visibleWidth + panelExtra);
}

// Panel numbers are not checked against panelCount, and a number listed twice gives two sprites.
// With step -1300, localX 401 in panel 2 lands at 401 - 2600 = -2199.
std::vector<Sprite*> PanelStrip::addPieces(const std::string& picture,
                                           const std::vector<int>& panels, float localX, float y,
                                           const std::vector<int>& flipped, float globalZ) const {
    std::vector<Sprite*> out;
    for (int panel : panels) {
        auto piece = Sprite::create(picture);
        piece->setPosition(x(panel, localX), y);
        piece->setGlobalZOrder(globalZ);
        if (std::find(flipped.begin(), flipped.end(), panel) != flipped.end()) {
            piece->setFlippedX(true);
        }
        out.push_back(worldLayer->add(std::move(piece)));
    }
    return out;
}

std::vector<Sprite*> PanelStrip::addToEveryPanel(const std::string& picture, float localX, float y,
                                                 const std::vector<int>& flipped,
                                                 float globalZ) const {
    std::vector<int> panels;
    for (int i = 0; i < panelCount; ++i) panels.push_back(i);
    return addPieces(picture, panels, localX, y, flipped, globalZ);
}

// Changes a copy, so this strip keeps its own step. At a visible width of 1024, panel 2 is shifted
// by -2600 in the copy, against -3360 in a strip with 380 extra.
PanelStrip PanelStrip::atPanelWidth(float visibleWidth) const {
    PanelStrip strip = *this;
    strip.panelExtra = 0;
    strip.step = panelStep(visibleWidth, 0);
    return strip;
}

PanelStrip makePanelStrip(Node* screen, int panelCount, float panelExtra, float visibleWidth) {
    PanelStrip strip;
    strip.worldLayer = screen->add(Layer::create());
    strip.panelCount = panelCount;
    strip.panelExtra = panelExtra;
    strip.step = panelStep(visibleWidth, panelExtra);
    return strip;
}

PanelStrip makePanelStrip(app::Screen& screen, int panelCount) {
    return makePanelStrip(&screen, panelCount, app::isIphoneXS ? 380 : 0, screen.visibleSize.width);
}

void Sway(Node* tree, float degrees, float delay) {
    if (!tree) return;
    // The swing ends at 0, so each repeat starts upright and joins the last without a jump. A
    // negative angle swings the other way first.
    auto swing =
        act::sequence({act::rotateTo(2, degrees), act::rotateTo(2, -degrees), act::rotateTo(2, 0)});
    // The wait stays outside the repeat, so it delays only the first swing.
    tree->runAction(act::sequence({act::wait(delay), act::repeat(std::move(swing), UINT32_MAX)}));
}

}  // namespace story
