#pragma once
// PNG pictures through libpng: any colour type and depth, decoded to 8-bit straight RGBA.
#include "engine/Platform.h"

namespace platform {

class PngDecoder : public engine::ImageDecoder {
  public:
    bool probe(const std::vector<uint8_t>& data, int& width, int& height,
               std::string& error) override;
    bool decode(const std::vector<uint8_t>& data, engine::Image& out, std::string& error) override;
};

}  // namespace platform
