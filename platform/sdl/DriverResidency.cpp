#include "platform/sdl/DriverResidency.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERNDRIFT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FERNDRIFT_ASAN 1
#endif

#ifdef FERNDRIFT_ASAN
// Libraries are not unloaded: the process keeps every driver it loaded until it ends. The
// definition in the executable comes before libc's for every library, those loaded later too.
extern "C" int dlclose(void*) {
    return 0;
}
#endif

namespace platform {

void keepDriversResident() {}

}  // namespace platform
