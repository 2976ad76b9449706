// Memory freed by one frame's draws stays in the heap for the next one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/sdl/HeapReuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERNDRIFT_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FERNDRIFT_TEST_ASAN 1
#endif

namespace {

TEST(HeapReuse, BlocksFreedAtTheTopOfTheHeapAreKept) {
#if !defined(__GLIBC__) || defined(FERNDRIFT_TEST_ASAN)
    GTEST_SKIP() << "only the C library's own heap has the setting";
#else
    platform::keepFreedHeap();
    // 16 MB in blocks of the size a software GL driver takes for a frame's draws (below the size
    // the C library maps on its own), freed the way a frame ends.
    // The list is made first, so that nothing else lands between the blocks and splits them.
    std::vector<void*> blocks;
    blocks.reserve(256);
    for (int i = 0; i < 256; ++i) blocks.push_back(std::malloc(64 << 10));
    for (void* b : blocks) std::free(b);
    // The default trimming would have handed all but about 128 KB of it back.
    EXPECT_GE(mallinfo2().keepcost, size_t{8} << 20);
#endif
}

}  // namespace
