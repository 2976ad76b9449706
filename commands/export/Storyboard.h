#pragma once
// `ferndrift storyboard SCENE OUT.png [--every SECONDS]`: a contact sheet of a scene, a grid of
// its frames every few seconds of scene time, each stamped with its time and the line being
// read then.
#include <string>

#include "commands/export/ExportPlayer.h"

namespace commands {

// The sheet's geometry: a title band, then rows of cells (a frame shrunk 4 times, the stamp
// band under it).
struct SheetLayout {
    static constexpr int kColumns = 5;
    static constexpr int kShrink = 4;
    static constexpr int kThumbWidth = kFrameWidth / kShrink;
    static constexpr int kThumbHeight = kFrameHeight / kShrink;
    static constexpr int kGap = 8;
    static constexpr int kTitleHeight = 40;
    static constexpr int kStampHeight = 64;
    static constexpr int kCellWidth = kThumbWidth;
    static constexpr int kCellHeight = kThumbHeight + kStampHeight;

    int frames = 0;
    int columns() const;
    int rows() const;
    int width() const;
    int height() const;
    // Top-left of cell i's frame.
    int cellX(int i) const;
    int cellY(int i) const;
};

// "m:ss" of a scene time, with tenths when `every` is not a whole number of seconds.
std::string storyboardTime(double seconds, double every);

int runStoryboard(int argc, const char* const* argv);

}  // namespace commands
