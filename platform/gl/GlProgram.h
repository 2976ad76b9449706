#pragma once
// The one shader program of the renderer: textured, vertex-coloured triangles whose output is
// premultiplied (textures are premultiplied at upload, vertex colours in the vertex shader).
#include <memory>
#include <string>

#include "platform/gl/GlName.h"

namespace platform {

class GlProgram {
  public:
    // Compiles and links; null with the driver's message when that fails.
    static std::unique_ptr<GlProgram> create(std::string& error);

    void use() const;
    // Maps x in [0, w] and y in [0, h] (y up) to the whole target.
    void setViewSize(float w, float h) const;
    GLint positionAttrib() const { return position_; }
    GLint texCoordAttrib() const { return texCoord_; }
    GLint colorAttrib() const { return color_; }

  private:
    GlProgramName program_;
    GLint position_ = -1, texCoord_ = -1, color_ = -1;
    GLint scale_ = -1, sampler_ = -1;
};

}  // namespace platform
