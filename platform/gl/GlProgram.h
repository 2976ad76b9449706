#pragma once
// The renderer's shader programs: textured, vertex-coloured triangles whose output is
// premultiplied (textures are premultiplied at upload, vertex colours in the vertex shader), and
// the same for triangles without a tint (the texel as it is). Both take their attributes at the
// same locations.
#include <memory>
#include <string>

#include "platform/gl/GlName.h"

namespace platform {

class GlProgram {
  public:
    // Tinted: texel times vertex colour. Plain: the texel (the vertex colour is not read).
    enum class Shading { Tinted, Plain };
    // Compiles and links; null with the driver's message when that fails.
    static std::unique_ptr<GlProgram> create(std::string& error, Shading shading = Shading::Tinted);

    // Makes it the current program. The view size it holds stays set while it is not.
    void use() const;
    // Maps x in [0, w] and y in [0, h] (y up) to the whole target (sent only when it changes).
    void setViewSize(float w, float h) const;
    static GLint positionAttrib();
    static GLint texCoordAttrib();
    static GLint colorAttrib();

  private:
    GlProgramName program_;
    GLint scale_ = -1, sampler_ = -1;
    mutable float viewW_ = 0, viewH_ = 0;
};

}  // namespace platform
