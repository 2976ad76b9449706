#pragma once
// A picture decoder for tests. A "picture" is the text "IMG <width> <height>"; anything else is
// not a picture. Decoding gives opaque white pixels.
#include <sstream>

#include "engine/Platform.h"

namespace testsupport {

class FakeImageDecoder : public engine::ImageDecoder {
  public:
    bool probe(const std::vector<uint8_t>& data, int& width, int& height,
               std::string& error) override {
        ++probes;
        return parse(data, width, height, error);
    }
    bool decode(const std::vector<uint8_t>& data, engine::Image& out, std::string& error) override {
        ++decodes;
        int w = 0, h = 0;
        if (!parse(data, w, h, error)) return false;
        out.width = w;
        out.height = h;
        out.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
        return true;
    }
    int probes = 0;
    int decodes = 0;

  private:
    static bool parse(const std::vector<uint8_t>& data, int& w, int& h, std::string& error) {
        std::istringstream in(std::string(data.begin(), data.end()));
        std::string magic;
        if (!(in >> magic >> w >> h) || magic != "IMG" || w < 0 || h < 0) {
            error = "not a picture";
            return false;
        }
        return true;
    }
};

}  // namespace testsupport
