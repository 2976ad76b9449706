// The asset cache's count of picture memory: full-size RGBA of each cached picture, once per file.
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "tests/support/frame_support.h"

namespace {

TEST(AssetCacheTextureBytes, CountsEachCachedPictureOnceAtFullSize) {
    testing_frame::FakeFiles files;
    testing_frame::FakeImages images;
    files.add("wide.png", "80x40");
    files.add("small.png", "10x10");
    engine::AssetCache cache;
    cache.setFiles(&files);
    cache.setImageDecoder(&images);
    EXPECT_EQ(cache.texturePixelBytes(), 0u);
    auto wide = cache.texture("wide.png");
    auto again = cache.texture("wide.png");
    auto small = cache.texture("small.png");
    ASSERT_TRUE(wide && small);
    EXPECT_EQ(cache.textureCount(), 2u);
    EXPECT_EQ(cache.texturePixelBytes(), (80u * 40u + 10u * 10u) * 4u);
    // A missing file is not a picture.
    EXPECT_EQ(cache.texture("absent.png"), nullptr);
    EXPECT_EQ(cache.texturePixelBytes(), (80u * 40u + 10u * 10u) * 4u);
}

}  // namespace
