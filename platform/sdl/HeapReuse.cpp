#include "platform/sdl/HeapReuse.h"

// A C library header first: it is what defines __GLIBC__ (without it the setting below was never
// made).
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepFreedHeap() {
#if defined(__GLIBC__)
    // What a frame's draws allocate stays well under this; more freed at the top goes back.
    constexpr int kKept = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kKept);
#endif
}

}  // namespace platform
