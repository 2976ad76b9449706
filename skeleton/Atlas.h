#pragma once
// A text atlas: page pictures and the named regions packed into them. Parsed once and shared by
// every skeleton made with it; the page pictures come from the engine's texture cache.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture;
}

namespace skel {

struct AtlasPage {
    std::string name;
    int width = 0, height = 0;
    bool premultiplied = false;
    // Null when the picture is missing: its regions keep their geometry but draw nothing.
    std::shared_ptr<engine::Texture> texture;
};

struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0, y = 0;                   // top-left in the page, y down
    int width = 0, height = 0;          // packed size, unrotated
    int origWidth = 0, origHeight = 0;  // size before whitespace was stripped
    float offsetX = 0, offsetY = 0;     // packed part inside orig, from the bottom-left
    int index = -1;
    bool rotated = false;                // stored turned 90 degrees clockwise
    float u = 0, v = 0, u2 = 0, v2 = 0;  // texture rectangle of the stored pixels
};

// Gives the texture of a page picture, or null when it is missing (the provider reports it).
using TextureProvider = std::function<std::shared_ptr<engine::Texture>(const std::string& name)>;

class Atlas {
  public:
    // Parses atlas text. False with a reason when the text is not an atlas; regions that lie
    // outside their page are dropped and named in `warning` (the rest still loads).
    static std::shared_ptr<const Atlas> parse(std::string_view text,
                                              const TextureProvider& textures, std::string& error,
                                              std::string& warning);

    const AtlasRegion* findRegion(std::string_view name) const;
    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }

  private:
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    // The first region of each name, so that many attachments find theirs in constant time.
    std::unordered_map<std::string, size_t> regionIndex_;
};

}  // namespace skel
