/*
 * Plays one scene, keeps a shrunken picture at each due time and lays them all out on one sheet,
 * saved as a PNG. The arguments, assets and fonts are checked before the scene plays, so a missing
 * font fails early. While it plays, a callback collects the cells; composing waits until the end
 * because the sheet's size depends on how many there are.
 */
#include "commands/export/Storyboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "commands/export/Drawing.h"
#include "commands/export/ExportArgs.h"
#include "commands/export/ExportPlayer.h"
#include "commands/export/StampFont.h"
#include "engine/Utf8.h"
#include "platform/files/FolderFileSource.h"
#include "platform/io/PngWriter.h"
#include "player/ExitStatus.h"

namespace commands {

namespace {

constexpr const char* kTool = "storyboard";
constexpr const char* kUsage = "storyboard SCENE OUT.png [--every SECONDS] [--assets DIR]";
constexpr const char* kStampFont = "SourceSansPro-Bold.otf";
constexpr Rgba kSheet{34, 34, 38, 255};
constexpr Rgba kStampBand{246, 241, 228, 255};
constexpr Rgba kStampText{40, 36, 30, 255};
constexpr Rgba kTimeBox{0, 0, 0, 170};
constexpr Rgba kWhite{255, 255, 255, 255};
// A frame is due at the first frame at or after its time.
constexpr double kTimeEpsilon = 1e-9;

struct Cell {
    double time = 0;      // scene seconds
    engine::Image thumb;  // the frame, already shrunk (a long scene has hundreds)
    std::string line;     // the line being read, "" when none
};

// Called once for each size, as a StampFont holds a single face at a fixed size.
bool loadFont(const std::string& assetsDir, float size, StampFont& font, std::string& error) {
    platform::FolderFileSource files(assetsDir);
    const auto data = files.read(kStampFont);
    if (!data) {
        error = std::string("the stamp font ") + kStampFont + " is not in " + assetsDir;
        return false;
    }
    return font.load(*data, size, error);
}

engine::Image composeSheet(const std::string& scene, double every, const std::vector<Cell>& cells,
                           const StampFont& titleFont, const StampFont& font) {
    SheetLayout layout;
    // Has to be set before any size is asked for, since the columns and rows are worked out from
    // it.
    layout.frames = static_cast<int>(cells.size());
    engine::Image sheet = makeImage(layout.width(), layout.height(), kSheet);
    char title[160];
    // A long scene name is cut to fit the buffer instead of overrunning it.
    std::snprintf(title, sizeof title, "%s - a frame every %g s", scene.c_str(), every);
    // The title's baseline in the middle of its band, a little below for the descenders.
    titleFont.draw(sheet, SheetLayout::kGap,
                   (SheetLayout::kTitleHeight + titleFont.ascender()) / 2 - 2,
                   engine::decodeUtf8(title), kWhite);
    for (int i = 0; i < layout.frames; ++i) {
        const Cell& cell = cells[i];
        const int x = layout.cellX(i), y = layout.cellY(i);
        // The factor is 1 because takeFrames already shrank the picture.
        blitShrunk(sheet, cell.thumb, 1, x, y);
        // The time in a dark box at the frame's top-left corner.
        const std::u32string time = engine::decodeUtf8(storyboardTime(cell.time, every));
        // The extra 10 and 4 pixels are the margins of 5 at each side and 2 above and below, which
        // the text's start at x + 5 and y + 2 must match.
        const int boxW = static_cast<int>(std::ceil(font.width(time))) + 10;
        const int boxH = static_cast<int>(std::ceil(font.lineHeight())) + 4;
        for (int by = 0; by < boxH; ++by) {
            for (int bx = 0; bx < boxW; ++bx) blendPixel(sheet, x + bx, y + by, kTimeBox, 255);
        }
        font.draw(sheet, x + 5, y + 2 + font.ascender(), time, kWhite);
        // The line under the frame, as much of it as fits in three lines.
        fillRect(sheet, x, y + SheetLayout::kThumbHeight, SheetLayout::kCellWidth,
                 SheetLayout::kStampHeight, kStampBand);
        // The 8 pixels are a margin of 4 at each side, matching x + 4 below. With no line being
        // read, the band stays empty.
        const auto lines = font.wrap(cell.line, SheetLayout::kCellWidth - 8, 3);
        float baseline = y + SheetLayout::kThumbHeight + 2 + font.ascender();
        for (const auto& l : lines) {
            font.draw(sheet, x + 4, baseline, l, kStampText);
            baseline += font.lineHeight();
        }
    }
    return sheet;
}

}  // namespace

int SheetLayout::columns() const {
    // Fewer frames than a full row make the sheet narrower, and no frames at all still leave room
    // for one column.
    return std::max(1, std::min(kColumns, frames));
}

int SheetLayout::rows() const {
    // Rounds up, so a partly filled last row counts: with 3 columns, 7 frames would need (7 + 2) /
    // 3 = 3 rows.
    return std::max(1, (frames + kColumns - 1) / kColumns);
}

int SheetLayout::width() const {
    return kGap + columns() * (kCellWidth + kGap);
}

int SheetLayout::height() const {
    return kTitleHeight + rows() * (kCellHeight + kGap);
}

int SheetLayout::cellX(int i) const {
    // Cells fill row by row. Using kColumns also works on a narrower sheet, where `i` stays below
    // it and the remainder is `i` itself.
    return kGap + (i % kColumns) * (kCellWidth + kGap);
}

int SheetLayout::cellY(int i) const {
    return kTitleHeight + (i / kColumns) * (kCellHeight + kGap);
}

std::string storyboardTime(double seconds, double every) {
    // Tenths are shown only when the interval is not a whole number of seconds; the tolerance
    // absorbs floating-point noise.
    const bool tenths = std::fabs(every - std::round(every)) > 1e-9;
    // Rounding comes before the split into minutes and seconds, so it carries over: 59.96 becomes
    // 600 tenths and prints "1:00.0", not "0:60.0". Negative times count as 0.
    const long long tenth = std::llround(std::max(0.0, seconds) * 10);
    const long long whole = tenth / 10;
    char buf[32];
    if (tenths) {
        std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", whole / 60, whole % 60, tenth % 10);
    } else {
        const long long s = std::llround(std::max(0.0, seconds));
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    }
    return buf;
}

int runStoryboard(int argc, const char* const* argv) {
    ExportArgs args;
    if (!openExport(kTool, kUsage, argc, argv, true, checkStorySceneName, args))
        return player::kExitUsage;
    std::string error;
    StampFont font, titleFont;
    // The checks stop at the first failure, so `error` holds its reason.
    if (!checkExportAssets(args.assetsDir, {args.subject}, error) ||
        !loadFont(args.assetsDir, 15, font, error) ||
        !loadFont(args.assetsDir, 20, titleFont, error)) {
        return exportFailed(kTool, error);
    }

    // One picture at scene times 0, every, 2 x every, ... while the scene plays.
    std::vector<Cell> cells;
    ExportPlayer player(args.assetsDir);
    const auto takeFrames = [&](ExportPlayer& p, double t, std::string& why) {
        const PlayedScene* scene = p.narration().current();
        const double sceneTime = t - scene->enter;
        // The number of cells taken is also the index of the next one: with an interval of 2 and
        // three cells, the next is due at 6. Multiplying avoids the drift of a running sum.
        // Returning true without a picture lets the scene play on.
        if (sceneTime + kTimeEpsilon < cells.size() * args.every) return true;
        Cell cell;
        cell.time = sceneTime;
        if (const ReadLine* line = p.narration().shownLine()) cell.line = line->text;
        engine::Image frame;
        if (!p.picture(frame, true, why)) return false;
        cell.thumb = makeImage(SheetLayout::kThumbWidth, SheetLayout::kThumbHeight, kSheet);
        blitShrunk(cell.thumb, frame, SheetLayout::kShrink, 0, 0);
        cells.push_back(std::move(cell));
        return true;
    };
    if (!player.play(args.subject, false, takeFrames, error)) return exportFailed(kTool, error);
    const engine::Image sheet = composeSheet(args.subject, args.every, cells, titleFont, font);
    // Holds the sheet by reference, which is fine because it outlives the saveExport call.
    const auto write = [&sheet](const std::string& path, std::string& why) {
        return platform::writePng(path, sheet, why);
    };
    return saveExport(kTool, args.output, write);
}

}  // namespace commands
