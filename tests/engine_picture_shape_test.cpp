// Picture outlines: the boxes of a picture that can show, found at decode time. Every texel
// that shows, and every texel next to one (bilinear sampling reaches it), lies in exactly one
// box; a fully transparent picture has none; large empty stretches are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/PictureShape.h"

namespace {

engine::Image blank(int w, int h) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    return img;
}

void paint(engine::Image& img, int x0, int y0, int x1, int y1, uint8_t alpha) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            p[0] = 200;
            p[1] = 100;
            p[2] = 50;
            p[3] = alpha;
        }
    }
}

bool shows(const engine::Image& img, int x, int y, bool premultiplied) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return p[3] != 0 || (premultiplied && (p[0] | p[1] | p[2]) != 0);
}

// Each texel within one texel of a showing one is in exactly one box, and no box reaches
// outside the picture.
void expectCovered(const engine::Image& img, const engine::PictureShape& shape,
                   bool premultiplied) {
    ASSERT_TRUE(shape.known);
    for (const engine::TexelBox& b : shape.boxes) {
        EXPECT_GE(b.x0, 0);
        EXPECT_GE(b.y0, 0);
        EXPECT_LE(b.x1, img.width);
        EXPECT_LE(b.y1, img.height);
        EXPECT_LT(b.x0, b.x1);
        EXPECT_LT(b.y0, b.y1);
    }
    int faults = 0;
    for (int y = 0; y < img.height && faults < 5; ++y) {
        for (int x = 0; x < img.width && faults < 5; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy) {
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    near = shows(img, x + dx, y + dy, premultiplied);
                }
            }
            int in = 0;
            for (const engine::TexelBox& b : shape.boxes) {
                in += x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1 ? 1 : 0;
            }
            if (in > 1 || (near && in == 0)) {
                ADD_FAILURE() << "texel (" << x << ", " << y << ") is in " << in << " boxes";
                ++faults;
            }
        }
    }
}

TEST(PictureShape, AFullyTransparentPictureShowsNowhere) {
    const engine::Image img = blank(300, 200);
    const engine::PictureShape shape = engine::outlinePicture(img, false);
    EXPECT_TRUE(shape.known);
    EXPECT_TRUE(shape.boxes.empty());
}

TEST(PictureShape, ASmallPictureIsOneBoxWithAMarginInsideThePicture) {
    engine::Image img = blank(64, 40);
    paint(img, 10, 5, 20, 30, 255);
    paint(img, 63, 39, 64, 40, 1);  // the last corner texel, barely there
    const engine::PictureShape shape = engine::outlinePicture(img, false);
    ASSERT_EQ(shape.boxes.size(), 1u);
    EXPECT_EQ(shape.boxes[0], (engine::TexelBox{9, 4, 64, 40}));
    expectCovered(img, shape, false);
}

TEST(PictureShape, PremultipliedLightWithNoCoverShows) {
    engine::Image img = blank(32, 32);
    uint8_t* p = &img.rgba[(static_cast<size_t>(16) * 32 + 8) * 4];
    p[0] = 40;  // additive light: colour, alpha 0
    EXPECT_TRUE(engine::outlinePicture(img, false).boxes.empty());
    const engine::PictureShape shape = engine::outlinePicture(img, true);
    ASSERT_EQ(shape.boxes.size(), 1u);
    EXPECT_EQ(shape.boxes[0], (engine::TexelBox{7, 15, 10, 18}));
}

TEST(PictureShape, AMostlyEmptyLargePictureIsSeveralBoxesOverItsParts) {
    // Two trees far apart on a wide picture, a thin branch between their crowns.
    engine::Image img = blank(1300, 768);
    paint(img, 100, 100, 400, 500, 255);
    paint(img, 200, 500, 260, 768, 255);
    paint(img, 900, 50, 1200, 450, 180);
    paint(img, 1020, 450, 1080, 768, 255);
    paint(img, 400, 300, 900, 304, 90);
    const engine::PictureShape shape = engine::outlinePicture(img, false);
    EXPECT_GT(shape.boxes.size(), 2u);
    EXPECT_LE(shape.boxes.size(), 12u);
    long area = 0;
    for (const engine::TexelBox& b : shape.boxes) area += b.area();
    // The single box around everything would be 1102 x 720 texels.
    EXPECT_LT(area, 1102L * 720 * 6 / 10);
    expectCovered(img, shape, false);
}

TEST(PictureShape, ScatteredTexelsAreAllCovered) {
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        const int w = 200 + static_cast<int>(random() % 600);
        const int h = 200 + static_cast<int>(random() % 400);
        engine::Image img = blank(w, h);
        const int spots = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < spots; ++i) {
            const int x = static_cast<int>(random() % w), y = static_cast<int>(random() % h);
            const int sw = 1 + static_cast<int>(random() % 60),
                      sh = 1 + static_cast<int>(random() % 60);
            paint(img, x, y, std::min(w, x + sw), std::min(h, y + sh),
                  static_cast<uint8_t>(1 + random() % 255));
        }
        SCOPED_TRACE(round);
        expectCovered(img, engine::outlinePicture(img, round % 2 == 1), round % 2 == 1);
    }
}

TEST(PictureShape, OpaqueBoxesReadOnlyOpaqueTexels) {
    // A hill: opaque below a slope, translucent along it, a translucent hole and a transparent
    // notch in the opaque part.
    engine::Image hill = blank(600, 300);
    for (int x = 0; x < 600; ++x) {
        const int edge = 40 + x / 5;
        paint(hill, x, edge, x + 1, edge + 6, 120);
        paint(hill, x, edge + 6, x + 1, 300, 255);
    }
    paint(hill, 300, 220, 340, 250, 200);
    paint(hill, 100, 280, 101, 300, 0);
    // A small tree's crown: an opaque disc with a translucent rim and a leaf gap.
    engine::Image crown = blank(80, 96);
    for (int y = 0; y < 96; ++y) {
        for (int x = 0; x < 80; ++x) {
            const double r = std::hypot(x - 40, y - 44);
            if (r < 38) paint(crown, x, y, x + 1, y + 1, r < 33 ? 255 : 90);
        }
    }
    paint(crown, 52, 54, 55, 57, 170);
    const struct {
        const char* name;
        const engine::Image& img;
        long found;  // at least this many texels inside the boxes
    } cases[] = {{"hill", hill, 600L * 100}, {"crown", crown, 1500}};
    for (const auto& c : cases) {
        const engine::Image& img = c.img;
        const engine::PictureShape shape = engine::outlinePicture(img, false);
        ASSERT_FALSE(shape.opaque.empty()) << c.name;
        long area = 0;
        for (const engine::TexelBox& b : shape.opaque) {
            area += b.area();
            // Bilinear sampling at a point inside reads the texels up to one beyond the box.
            for (int y = b.y0 - 1; y < b.y1 + 1; ++y) {
                for (int x = b.x0 - 1; x < b.x1 + 1; ++x) {
                    ASSERT_TRUE(x >= 0 && y >= 0 && x < img.width && y < img.height) << c.name;
                    ASSERT_EQ(img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3], 255)
                        << c.name << " texel (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_GT(area, c.found) << c.name;
    }
    // A translucent picture has none.
    engine::Image glass = blank(300, 300);
    paint(glass, 0, 0, 300, 300, 254);
    EXPECT_TRUE(engine::outlinePicture(glass, false).opaque.empty());
}

TEST(PictureShape, APictureWithoutPixelsHasNoOutline) {
    engine::Image img;
    img.width = 10;
    img.height = 10;  // no pixel data
    EXPECT_FALSE(engine::outlinePicture(img, false).known);
}

}  // namespace
