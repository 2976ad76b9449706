// Storyboard export: the sheet's geometry, the stamps' times and text wrapping, and a real sheet
// of episode 1 checked cell by cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "commands/export/Drawing.h"
#include "commands/export/StampFont.h"
#include "commands/export/Storyboard.h"
#include "engine/Utf8.h"
#include "platform/io/PngDecoder.h"
#include "tests/support/export_support.h"

namespace {

using commands::SheetLayout;

// The columns stop at five and the rows are frames divided by five, rounded up. The row of 57
// shows the rounding: 11 full rows hold 55 frames and the last 2 need a twelfth.
TEST(ExportStoryboard, LayoutGrowsByRowsOfFive) {
    struct Case {
        int frames, columns, rows;
    };
    const std::vector<Case> cases = {{1, 1, 1}, {4, 4, 1}, {5, 5, 1}, {6, 5, 2}, {57, 5, 12}};
    for (const Case& c : cases) {
        SheetLayout l;
        l.frames = c.frames;
        EXPECT_EQ(l.columns(), c.columns) << c.frames;
        EXPECT_EQ(l.rows(), c.rows) << c.frames;
        // Each cell is followed by its own 8 pixels, so the width is one leading kGap plus a cell
        // and 8 for each column. Six frames are therefore exactly as wide as five. In the height,
        // kTitleHeight stands where the width has its leading gap.
        EXPECT_EQ(l.width(), SheetLayout::kGap + c.columns * (SheetLayout::kCellWidth + 8));
        EXPECT_EQ(l.height(), SheetLayout::kTitleHeight + c.rows * (SheetLayout::kCellHeight + 8));
        // The last cell lies inside the sheet.
        const int last = c.frames - 1;
        EXPECT_LE(l.cellX(last) + SheetLayout::kCellWidth, l.width());
        EXPECT_LE(l.cellY(last) + SheetLayout::kCellHeight, l.height());
    }
}

TEST(ExportStoryboard, Times) {
    // Each row holds a time in seconds, the interval between frames and the expected text. The
    // interval, not the time, chooses the format: whole intervals show whole seconds, while 2.5
    // and 0.5 add one decimal, so 62.53 s becomes 1:02.5.
    const std::vector<std::tuple<double, double, std::string>> cases = {
        {0.0167, 5, "0:00"}, {5.0, 5, "0:05"},     {65.0, 5, "1:05"},
        {600, 10, "10:00"},  {2.5, 2.5, "0:02.5"}, {62.53, 0.5, "1:02.5"},
    };
    for (const auto& [t, every, text] : cases) {
        EXPECT_EQ(commands::storyboardTime(t, every), text) << t << " every " << every;
    }
}

TEST(ExportStoryboard, BlitShrinkAveragesBlocks) {
    // A 4x2 black picture with a coloured left column is shrunk by 2 into a 2x1 one and put at
    // (1,1) of a 3x3 sheet. Only (1,1) and (2,1) may change.
    engine::Image src = commands::makeImage(4, 2, {0, 0, 0, 255});
    commands::fillRect(src, 0, 0, 1, 2, {200, 100, 40, 255});  // first column
    engine::Image dst = commands::makeImage(3, 3, {9, 9, 9, 255});
    commands::blitShrunk(dst, src, 2, 1, 1);
    const auto px = [&](int x, int y, int c) { return dst.rgba[(y * 3 + x) * 4 + c]; };
    // The left 2x2 block holds two pixels of 200 and two of 0, so its mean is 400 / 4 = 100. The
    // right block is all black and gives 0.
    EXPECT_EQ(px(1, 1, 0), 100);  // half of 200
    EXPECT_EQ(px(1, 1, 1), 50);
    EXPECT_EQ(px(2, 1, 0), 0);
    EXPECT_EQ(px(0, 0, 0), 9);  // untouched
    EXPECT_EQ(px(1, 2, 0), 9);
}

std::optional<std::vector<uint8_t>> stampFontData() {
    const std::string data =
        exporttest::readFile(std::string(FERNDRIFT_BINARY_DIR) + "/assets/SourceSansPro-Bold.otf");
    // An empty read counts as having no font, so the tests that need it skip instead of failing.
    if (data.empty()) return std::nullopt;
    return std::vector<uint8_t>(data.begin(), data.end());
}

TEST(ExportStamp, WrapKeepsLinesWithinTheWidthAndMarksWhatIsLeftOut) {
    const auto data = stampFontData();
    if (!data) GTEST_SKIP() << "no asset pack";
    commands::StampFont font;
    std::string error;
    ASSERT_TRUE(font.load(*data, 15, error)) << error;
    const std::string text =
        "Long ago, deep in the green jungle, a little boy named Mowgli walked with his father "
        "through the dark night. His father held a big torch.";
    const auto all = font.wrap(text, 248, 10);
    // At least three lines are needed here, or the limit of two further down would leave nothing
    // out.
    ASSERT_GE(all.size(), 3u);
    std::u32string joined;
    for (const auto& l : all) {
        EXPECT_LE(font.width(l), 248);
        // The space at each break is dropped by the wrapping, so joining the lines with single
        // spaces must give the whole text back.
        joined += (joined.empty() ? U"" : U" ") + l;
    }
    EXPECT_EQ(joined, engine::decodeUtf8(text));
    const auto cut = font.wrap(text, 248, 2);
    ASSERT_EQ(cut.size(), 2u);
    // The dots count towards the width: the shortened line has to fit in 248 together with them.
    EXPECT_EQ(cut[1].substr(cut[1].size() - 3), U"...");
    EXPECT_LE(font.width(cut[1]), 248);
    EXPECT_TRUE(font.wrap("", 248, 3).empty());
    // A word wider than the line is cut to it.
    const auto narrow = font.wrap("Mowgli", 20, 1);
    ASSERT_EQ(narrow.size(), 1u);
    EXPECT_LE(font.width(narrow[0]), 20);
}

// Episode 1 (127.7 s) every 25 s: frames at 0, 25, ..., 125, two rows; every cell has a picture
// and its time; the cells at 25 s and 50 s are read during a line and carry its text.
TEST(ExportStoryboardSlow, EpisodeOneSheet) {
    if (!stampFontData()) GTEST_SKIP() << "no asset pack";
    exporttest::ScratchFolder folder("storyboard");
    const auto png = folder.path() / "ep1.png";
    const auto run =
        exporttest::runTool("storyboard MowgliWithFather " + png.string() + " --every 25");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(folder.entries(), 1);  // no temporary file left
    const std::string bytes = exporttest::readFile(png);
    engine::Image sheet;
    std::string error;
    platform::PngDecoder decoder;
    ASSERT_TRUE(decoder.decode(std::vector<uint8_t>(bytes.begin(), bytes.end()), sheet, error))
        << error;
    // The cell positions below come from this layout, so the size is asserted first; on a smaller
    // sheet the pixel reads could run past the buffer.
    SheetLayout layout;
    layout.frames = 6;
    ASSERT_EQ(sheet.width, layout.width());
    ASSERT_EQ(sheet.height, layout.height());
    const auto pixel = [&](int x, int y) {
        const uint8_t* p = &sheet.rgba[(static_cast<size_t>(y) * sheet.width + x) * 4];
        return p[0] + p[1] * 256 + p[2] * 65536;
    };
    // Distinct colours in a region, up to a few.
    const auto variety = [&](int x0, int y0, int w, int h) {
        // Every third pixel is sampled and the search ends at eight colours, so 8 is the highest
        // result and means "eight or more".
        std::vector<int> seen;
        for (int y = y0; y < y0 + h && seen.size() < 8; y += 3) {
            for (int x = x0; x < x0 + w && seen.size() < 8; x += 3) {
                if (std::find(seen.begin(), seen.end(), pixel(x, y)) == seen.end())
                    seen.push_back(pixel(x, y));
            }
        }
        return seen.size();
    };
    for (int i = 0; i < layout.frames; ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        const int x = layout.cellX(i), y = layout.cellY(i);
        // The picture is sampled 40 pixels in from the corner, which keeps the time stamp's 40x18
        // area out of the count.
        EXPECT_GE(variety(x + 40, y + 40, 200, 140), 8u);  // a picture, not a blank
        EXPECT_GE(variety(x, y, 40, 18), 2u);              // the time stamp
    }
    for (int i : {1, 2}) {
        SCOPED_TRACE("cell " + std::to_string(i));
        // The text strip starts kThumbHeight below the top of the cell.
        const int stampTop = layout.cellY(i) + SheetLayout::kThumbHeight;
        EXPECT_GE(variety(layout.cellX(i), stampTop, SheetLayout::kCellWidth, 20), 2u);
    }
}

TEST(ExportStoryboard, BadInput) {
    exporttest::ScratchFolder folder("storyboard-bad");
    const std::string out = (folder.path() / "out.png").string();
    // Each run is paired with words its error must hold. An --every with a bad value and one with
    // no value at all are told apart by their messages.
    const std::vector<exporttest::RefusedRun> cases = {
        {"storyboard Nowhere " + out, "unknown scene"},
        {"storyboard MowgliWithFather " + out + " --every 0", "--every"},
        {"storyboard MowgliWithFather " + out + " --every x", "--every"},
        {"storyboard MowgliWithFather " + out + " --every", "needs a value"},
        {"storyboard MowgliWithFather /nonexistent-folder/out.png", "does not exist"},
    };
    exporttest::expectRefused(folder, cases);
}

}  // namespace
