#pragma once
// PNG pictures through stb_image, for the web build (no libpng there): the same header checks and
// size limit as the libpng decoder, the CRC of every critical chunk checked as libpng checks it,
// and the pixels decoded to 8-bit straight RGBA.
#include "engine/Platform.h"

namespace platform {

class StbImageDecoder : public engine::ImageDecoder {
  public:
    bool probe(const std::vector<uint8_t>& data, int& width, int& height,
               std::string& error) override;
    bool decode(const std::vector<uint8_t>& data, engine::Image& out, std::string& error) override;
};

}  // namespace platform
