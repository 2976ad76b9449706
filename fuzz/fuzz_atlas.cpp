// Atlas text files, with page pictures present (of a fixed size) and missing: every region that
// is kept must lie inside its page and have texture coordinates within 0..1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Render.h"
#include "skeleton/Atlas.h"

namespace {

std::shared_ptr<engine::Texture> page(const std::string& name) {
    auto t = std::make_shared<engine::Texture>();
    t->name = name;
    t->width = 512;
    t->height = 256;
    return t;
}

std::shared_ptr<engine::Texture> noPage(const std::string&) {
    return nullptr;
}

void checkRegions(const skel::Atlas& atlas) {
    for (const skel::AtlasRegion& r : atlas.regions()) {
        if (r.page < 0 || size_t(r.page) >= atlas.pages().size()) std::abort();
        const skel::AtlasPage& p = atlas.pages()[size_t(r.page)];
        if (p.width > 0 && p.height > 0) {
            for (float c : {r.u, r.v, r.u2, r.v2})
                if (!(c >= 0 && c <= 1)) std::abort();
        }
        (void)atlas.findRegion(r.name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    for (auto provider : {skel::TextureProvider(page), skel::TextureProvider(noPage)}) {
        std::string error, warning;
        auto atlas = skel::Atlas::parse(text, provider, error, warning);
        if (atlas) checkRegions(*atlas);
    }
    return 0;
}
