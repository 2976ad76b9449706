#pragma once
// Painters of the set pieces, controls and portraits (each returns a finished picture).
#include <string>

#include "tools/assets/Canvas.h"

namespace gen {

enum class ButtonSymbol {
    Play,
    Cog,
    Home,
    Level,
    Cross,
    // The reading bar's.
    Pause,
    Previous,
    Next,
    Replay,
    Slower,
    Faster
};
enum class RowMark { Off, On, Star };
enum class Face { Wolf, Cat, Bear, Boy, Monkey, Snake, Tiger };

Canvas titleBackground();
Canvas titleBanner();
Canvas roundButton(int size, ButtonSymbol symbol, Colour base);
// The reading bar's strip, behind its buttons.
Canvas readingBar(int width, int height);
Canvas textPanel();
Canvas episodeEntry(int episode);
Canvas dimmer(int w, int h, double alpha);
Canvas board(int w, int h, const std::string& heading);
Canvas settingRow(const std::string& label, RowMark mark);
Canvas answerBox();
Canvas numberBox();
Canvas portrait(Face face, Colour fur, const std::string& initial);

Canvas skyPanel();
Canvas backTrees(int w, int h, Colour leaf, uint32_t seed);
Canvas roundTree(int w, int h, Colour leaf, uint32_t seed);
Canvas branchTree(int w, int h, Colour leaf, uint32_t seed);
Canvas broadTree(int w, int h, Colour leaf, uint32_t seed);
Canvas firTree(int w, int h);
Canvas dryTree(int w, int h);
Canvas dryBranch(int w, int h);
Canvas hangingBranch(int w, int h);
Canvas vine(int w, int h);
Canvas caveRock(int w, int h, bool frontOnly);
Canvas caveShadow(int w, int h, int caveWidth);
Canvas caveWithLedge(int w, int h, int caveWidth);
Canvas road(int w, int h, Colour earth, uint32_t seed);
Canvas grassStrip(int w, int h, Colour grass, uint32_t seed);
Canvas mushroom(Colour cap);
Canvas nightTint(int w, int h, uint32_t seed);
Canvas mountains(int w, int h);
Canvas logBridge(int w, int h);
Canvas splash(int w, int h);
Canvas leaves(int w, int h);
Canvas honeyComb(int w, int h);
Canvas stick(int w, int h);
Canvas templeFloor(int w, int h);
Canvas temple(int w, int h);
Canvas pillar(int w, int h, bool broken);
Canvas rock(int w, int h, uint32_t seed);
// The pebble that struck the rocks, at the middle of the picture, with its sparks flying up.
Canvas sparkingPebble(int w, int h);
Canvas flames(int w, int h, int frame);
Canvas pit(int w, int h);

// Small shared shapes, also used by the skeleton parts.
void drawLeafBall(Canvas& cv, double cx, double cy, double r, Colour leaf, uint32_t seed);
void drawHoneyComb(Canvas& cv, double x, double y, double w, double h);
void drawFlame(Canvas& cv, double cx, double baseY, double w, double h, double phase);

}  // namespace gen
