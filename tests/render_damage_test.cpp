// The damage of a frame without GL: rectangles joined into a few disjoint ones that cover all
// that was added, the pairing of this frame's items with the last frame's (order kept, equal
// items only), and what a window copies for a back buffer of a given age.
#include <gtest/gtest.h>

#include <random>

#include "platform/gl/FrameDamage.h"

namespace {

using platform::PixelRect;

// Every pixel of `added` lies in exactly one of `rects`, and every rect is inside the frame.
void expectDisjointCover(const std::vector<PixelRect>& added, const std::vector<PixelRect>& rects,
                         int w, int h) {
    // One counter per frame pixel, with pixel (x, y) at y * w + x. The bounds checks in the next
    // loop have to run before the counting, because they keep that index inside the vector.
    std::vector<int> count(static_cast<size_t>(w) * h, 0);
    for (const PixelRect& r : rects) {
        ASSERT_FALSE(r.empty());
        ASSERT_GE(r.x0, 0);
        ASSERT_GE(r.y0, 0);
        ASSERT_LE(r.x1, w);
        ASSERT_LE(r.y1, h);
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) ++count[static_cast<size_t>(y) * w + x];
        }
    }
    for (int n : count) ASSERT_LE(n, 1) << "rectangles overlap";
    // Clipping first lets callers pass rectangles that hang over the frame. The rectangles may
    // also cover pixels nobody added, so a test that cares about extra area has to measure it
    // itself.
    for (const PixelRect& a : added) {
        const PixelRect c = platform::intersect(a, {0, 0, w, h});
        for (int y = c.y0; y < c.y1; ++y) {
            for (int x = c.x0; x < c.x1; ++x) {
                ASSERT_EQ(count[static_cast<size_t>(y) * w + x], 1)
                    << "pixel (" << x << ", " << y << ") not covered";
            }
        }
    }
}

TEST(FrameDamage, RectanglesJoinIntoAFewDisjointOnesCoveringAllAdded) {
    std::mt19937 random(11);
    const int w = 1024, h = 768;
    for (int round = 0; round < 40; ++round) {
        platform::DamageGrid grid;
        grid.reset(w, h);
        std::vector<PixelRect> added;
        // Rounds 0 to 19 add 1 to 6 rectangles and rounds 20 to 39 add 1 to 200, so both sparse
        // and crowded frames come up.
        const int n = 1 + static_cast<int>(random() % (round < 20 ? 6 : 200));
        for (int i = 0; i < n; ++i) {
            // x runs from -50 to 1073 and y from -50 to 817, so a rectangle can hang over an edge
            // or, starting at x = 1030, lie wholly outside.
            const int x = static_cast<int>(random() % (w + 100)) - 50;
            const int y = static_cast<int>(random() % (h + 100)) - 50;
            const int rw = 1 + static_cast<int>(random() % 300);
            const int rh = 1 + static_cast<int>(random() % 200);
            added.push_back({x, y, x + rw, y + rh});
            grid.add(added.back());
        }
        const std::vector<PixelRect>& rects = grid.rects();
        SCOPED_TRACE(round);
        EXPECT_LE(rects.size(), platform::DamageGrid::kMaxRects);
        expectDisjointCover(added, rects, w, h);
    }
}

TEST(FrameDamage, ASmallChangeStaysSmallAndNothingGivesNothing) {
    platform::DamageGrid grid;
    grid.reset(1024, 768);
    EXPECT_TRUE(grid.empty());
    EXPECT_TRUE(grid.rects().empty());
    grid.add({500, 300, 530, 340});
    grid.add({2000, 2000, 2100, 2100});  // off the frame
    ASSERT_EQ(grid.rects().size(), 1u);
    EXPECT_EQ(grid.rects()[0], (PixelRect{500, 300, 530, 340}));
    grid.addAll();
    ASSERT_EQ(grid.rects().size(), 1u);
    EXPECT_EQ(grid.rects()[0], (PixelRect{0, 0, 1024, 768}));
}

TEST(FrameDamage, TheAreaOfATriangleInsideARectangle) {
    const PixelRect r{0, 0, 100, 100};
    EXPECT_DOUBLE_EQ(platform::areaInside({10, 10}, {50, 10}, {10, 50}, r), 800);
    // The long side runs along x + y = 300, and the far corner of the square has a sum of only
    // 200, so the whole square lies inside: 100 * 100.
    EXPECT_DOUBLE_EQ(platform::areaInside({-100, 0}, {300, 0}, {-100, 400}, r), 10000);
    // Cut off at x = 100, what remains has two legs of 50: 50 * 50 / 2 = 1250.
    EXPECT_DOUBLE_EQ(platform::areaInside({50, 0}, {150, 0}, {150, 100}, r), 1250);
    EXPECT_DOUBLE_EQ(platform::areaInside({200, 200}, {300, 200}, {200, 300}, r), 0);
    EXPECT_DOUBLE_EQ(platform::areaInside({10, 10}, {10, 50}, {50, 10}, r), 800);  // clockwise
}

TEST(FrameDamage, AddingDisjointKeepsOnlyWhatIsNew) {
    std::mt19937 random(3);
    for (int round = 0; round < 30; ++round) {
        std::vector<PixelRect> rects, added;
        for (int i = 0; i < 8; ++i) {
            // A start of at most 89 plus a size of at most 40 ends at 129, inside the 130 x 130
            // area, so nothing is clipped and the sums below compare whole rectangles.
            const int x = static_cast<int>(random() % 90), y = static_cast<int>(random() % 90);
            added.push_back({x, y, x + 1 + static_cast<int>(random() % 40),
                             y + 1 + static_cast<int>(random() % 40)});
            platform::addDisjoint(rects, added.back());
        }
        SCOPED_TRACE(round);
        expectDisjointCover(added, rects, 130, 130);
        // The cover check would accept extra pixels, so the area is compared too: disjoint
        // rectangles add up to the area of the union only if they cover nothing beyond it.
        long area = 0;
        for (const PixelRect& r : rects) area += r.area();
        std::vector<uint8_t> any(130 * 130, 0);
        long union_ = 0;
        for (const PixelRect& r : added) {
            for (int y = r.y0; y < r.y1; ++y) {
                // A pixel counts only when its old counter was 0. Two 10 x 10 squares sharing a 5
                // x 10 strip give 100 + 50 = 150. Eight rectangles at most keep the byte from
                // overflowing.
                for (int x = r.x0; x < r.x1; ++x) union_ += any[y * 130 + x]++ == 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(area, union_);
    }
}

TEST(FrameDamage, JoiningNearRectanglesKeepsThemDisjointAndAddsAtMostTheSlackEach) {
    // Halves of a box join with no slack; two boxes on a diagonal do not join over a third in
    // their corner, which the box around them would draw twice.
    std::vector<PixelRect> halves{{0, 0, 10, 5}, {0, 5, 10, 10}};
    platform::joinNear(halves, 0);
    EXPECT_EQ(halves, (std::vector<PixelRect>{{0, 0, 10, 10}}));
    std::vector<PixelRect> corner{{0, 0, 20, 20}, {20, 20, 40, 40}, {30, 0, 40, 10}};
    // The box around the first two is 40 x 40 = 1600 against 400 + 400, a growth of 800 that a
    // slack of 900 would permit, so the slack alone does not prevent the overlap. The check leaves
    // open how many rectangles remain.
    platform::joinNear(corner, 900);
    expectDisjointCover({{0, 0, 20, 20}, {20, 20, 40, 40}, {30, 0, 40, 10}}, corner, 40, 40);
    std::mt19937 random(8);
    // A slack of 0 allows only joins that add no area, while 100000 exceeds the whole 130 x 130
    // area of 16900 and so sets no limit.
    for (const long slack : {0L, 60L, 400L, 100000L}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<PixelRect> rects;
            for (int i = 0; i < 12; ++i) {
                const int x = static_cast<int>(random() % 100),
                          y = static_cast<int>(random() % 100);
                platform::addDisjoint(rects, {x, y, x + 1 + static_cast<int>(random() % 20),
                                              y + 1 + static_cast<int>(random() % 20)});
            }
            const std::vector<PixelRect> before = rects;
            long areaBefore = 0;
            for (const PixelRect& r : rects) areaBefore += r.area();
            platform::joinNear(rects, slack);
            SCOPED_TRACE(testing::Message() << "slack " << slack << ", round " << round);
            expectDisjointCover(before, rects, 130, 130);
            long area = 0;
            for (const PixelRect& r : rects) area += r.area();
            // A join turns two rectangles into one, so the drop in number is the number of joins.
            // Going from 9 to 6 with a slack of 60 may add up to 180 pixels.
            const long joins = static_cast<long>(before.size() - rects.size());
            EXPECT_LE(area - areaBefore, slack * joins);
        }
    }
}

struct PairCase {
    const char* name;
    std::vector<int> previous, current;          // item contents; equal numbers are equal items
    std::vector<int> previousLeft, currentLeft;  // unpaired, by index
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class Pairing : public ::testing::TestWithParam<PairCase> {};

TEST_P(Pairing, PairsEqualItemsInOrder) {
    const PairCase& c = GetParam();
    platform::ItemPairing pairing;
    // The first index is into the previous items, the second into the current ones. Either count
    // may be 0, and then there is no valid index to ask about.
    pairing.pair(c.previous.size(), c.current.size(),
                 [&](size_t p, size_t q) { return c.previous[p] == c.current[q]; });
    std::vector<int> previousLeft, currentLeft;
    for (size_t i = 0; i < c.previous.size(); ++i) {
        if (!pairing.previousPaired(i)) previousLeft.push_back(static_cast<int>(i));
    }
    for (size_t i = 0; i < c.current.size(); ++i) {
        if (!pairing.currentPaired(i)) currentLeft.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(previousLeft, c.previousLeft);
    EXPECT_EQ(currentLeft, c.currentLeft);
}

// In the inserted case 2 and 3 pair with items one place further on, so only the 7 is left. In the
// swapped case keeping 1 and 2 would pair as many items as keeping 1 and 3; the expected indices
// settle on 1 and 3.
INSTANTIATE_TEST_SUITE_P(
    Render, Pairing,
    ::testing::Values(PairCase{"same", {1, 2, 3}, {1, 2, 3}, {}, {}},
                      PairCase{"changed_in_place", {1, 2, 3}, {1, 9, 3}, {1}, {1}},
                      PairCase{"inserted", {1, 2, 3}, {1, 7, 2, 3}, {}, {1}},
                      PairCase{"removed", {1, 2, 3}, {1, 3}, {1}, {}},
                      PairCase{"all_new", {1, 2}, {3, 4, 5}, {0, 1}, {0, 1, 2}},
                      // A swap of two items keeps one of them; the other changed place.
                      PairCase{"swapped", {1, 2, 3}, {1, 3, 2}, {1}, {2}},
                      PairCase{"grown_at_the_top", {1, 2}, {1, 2, 3}, {}, {2}},
                      PairCase{"shrunk_at_the_top", {1, 2, 3}, {1, 2}, {2}, {}},
                      PairCase{"from_nothing", {}, {1, 2}, {}, {0, 1}},
                      PairCase{"to_nothing", {1, 2}, {}, {0, 1}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SwapHistory, ABackBufferOfAgeNTakesTheDamageOfTheLastNFrames) {
    platform::SwapHistory history;
    history.reset(100, 100);
    const PixelRect whole{0, 0, 100, 100};
    // One complete frame: drawn() records its damage and shown() ends it, so the next drawn()
    // belongs to a new frame.
    auto show = [&](PixelRect damage) {
        history.drawn({damage});
        history.shown();
    };
    show(whole);
    show({10, 10, 20, 20});
    show({50, 50, 60, 60});
    // This frame is drawn but not yet shown, and it already counts as the newest: age 1 gives it
    // alone, age 2 adds the square at 50..60, age 3 the one at 10..20.
    history.drawn({{80, 0, 90, 10}});
    EXPECT_TRUE(history.pending());
    EXPECT_EQ(history.toCopy(1), (std::vector<PixelRect>{{80, 0, 90, 10}}));
    std::vector<PixelRect> two = history.toCopy(2);
    EXPECT_EQ(two.size(), 2u);
    expectDisjointCover({{80, 0, 90, 10}, {50, 50, 60, 60}}, two, 100, 100);
    EXPECT_EQ(history.toCopy(3).size(), 3u);
    // Unknown content, no age from the driver, or older than the history: everything.
    for (int age : {0, -1, 9}) EXPECT_EQ(history.toCopy(age), std::vector<PixelRect>{whole});
    history.shown();
    EXPECT_FALSE(history.pending());
}

}  // namespace
