// Skeleton data files: the input is an atlas text, a NUL byte, then the JSON data file (no NUL:
// all JSON, against an empty atlas). A file that loads is posed through every animation and
// drawn, since the loader promises that posing and drawing need no checks of their own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Render.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonInstance.h"

namespace {

// Page pictures exist and have no pixels; the page size comes from the atlas text.
std::shared_ptr<engine::Texture> anyPage(const std::string& name) {
    auto t = std::make_shared<engine::Texture>();
    t->name = name;
    t->width = 256;
    t->height = 256;
    return t;
}

void play(const std::shared_ptr<const skel::SkeletonData>& data) {
    skel::SkeletonInstance s(data);
    size_t drawn = 0;
    auto emit = [&](const skel::SlotTriangles& t) { drawn += t.indexCount; };
    // A bounded number of animations and steps keeps each input fast.
    size_t played = 0;
    for (const skel::Animation& a : data->animations) {
        if (++played > 8) break;
        s.setAnimation(a.name, true);
        s.addAnimation(a.name, false, 0.1f);
        for (double dt : {0.0, 0.016, 0.25, 1.0, 7.5}) {
            s.update(dt);
            s.buildTriangles({}, {}, emit);
        }
    }
    for (const skel::SlotData& slot : data->slots) s.hideSlot(slot.name);
    s.update(0.016);
    s.buildTriangles({}, {}, emit);
    (void)s.bounds();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const size_t split = input.find('\0');
    std::shared_ptr<const skel::Atlas> atlas;
    std::string_view json = input;
    std::string error, warning;
    if (split != std::string_view::npos) {
        atlas = skel::Atlas::parse(input.substr(0, split), anyPage, error, warning);
        json = input.substr(split + 1);
    }
    error.clear();
    warning.clear();
    for (float scale : {1.0f, 0.5f}) {
        auto data = skel::SkeletonData::parse(json, atlas, scale, error, warning);
        if (data) play(data);
    }
    return 0;
}
