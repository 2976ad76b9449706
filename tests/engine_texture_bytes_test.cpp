// The asset cache's count of picture memory: full-size RGBA of each cached picture, once per file.
#include <gtest/gtest.h>

#include "engine/Assets.h"
#include "tests/support/fake_image_support.h"
#include "tests/support/memory_files_support.h"

namespace {

TEST(AssetCacheTextureBytes, CountsEachCachedPictureOnceAtFullSize) {
    testsupport::MemoryFiles files;
    testsupport::FakeImageDecoder images;
    files.addPicture("wide.png", 80, 40);
    files.addPicture("small.png", 10, 10);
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
