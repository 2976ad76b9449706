#pragma once
// The one picture format of the tests: a picture file is the text "IMG <width> <height>" (opaque
// white) or "HALF <width> <height>" (the left half red, the right half blue, both opaque);
// anything else is not a picture. MemoryFiles::addPicture writes the first kind.
#include <sstream>

#include "engine/Platform.h"

namespace testsupport {

class FakeImageDecoder : public engine::ImageDecoder {
  public:
    bool probe(const std::vector<uint8_t>& data, int& width, int& height,
               std::string& error) override {
        ++probes;
        bool halves = false;
        return parse(data, width, height, halves, error);
    }
    bool decode(const std::vector<uint8_t>& data, engine::Image& out, std::string& error) override {
        ++decodes;
        int w = 0, h = 0;
        bool halves = false;
        if (!parse(data, w, h, halves, error)) return false;
        out.width = w;
        out.height = h;
        out.rgba.clear();
        out.rgba.reserve(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool left = x < w / 2;
                const uint8_t px[4] = {static_cast<uint8_t>(!halves || left ? 255 : 0),
                                       static_cast<uint8_t>(!halves ? 255 : 0),
                                       static_cast<uint8_t>(!halves || !left ? 255 : 0), 255};
                out.rgba.insert(out.rgba.end(), px, px + 4);
            }
        }
        return true;
    }
    int probes = 0;
    int decodes = 0;

  private:
    static bool parse(const std::vector<uint8_t>& data, int& w, int& h, bool& halves,
                      std::string& error) {
        std::istringstream in(std::string(data.begin(), data.end()));
        std::string magic;
        if (!(in >> magic >> w >> h) || (magic != "IMG" && magic != "HALF") || w < 0 || h < 0) {
            error = "not a picture";
            return false;
        }
        halves = magic == "HALF";
        return true;
    }
};

}  // namespace testsupport
