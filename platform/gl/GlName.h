/*
 * Wraps a GL name in a move-only handle, where 0 means empty. The make functions generate a name
 * and put it straight into a handle; a move passes it on and leaves 0 behind, so the emptied
 * handle deletes nothing.
 */
#pragma once
// Owning handles for GL object names: each deletes its name when it goes, and only while the
// context that made it is current (the owners destroy them before the context).
#include <GLES2/gl2.h>

#include <utility>

namespace platform {

// The deleter is part of the type, so a texture handle cannot be assigned to a buffer handle, and
// no function pointer is stored.
template <void (*Delete)(GLuint)>
class GlName {
  public:
    GlName() = default;
    // Takes ownership: a name held by two handles would be deleted twice.
    explicit GlName(GLuint name) : name_(name) {}
    ~GlName() { reset(); }
    GlName(GlName&& o) noexcept : name_(std::exchange(o.name_, 0)) {}
    GlName& operator=(GlName&& o) noexcept {
        // Without this test, moving a handle onto itself would delete its own name and leave it
        // empty.
        if (this != &o) {
            reset();
            name_ = std::exchange(o.name_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    // Only lends the name; the handle still deletes it.
    GLuint get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void reset() {
        if (name_ != 0) Delete(name_);
        name_ = 0;
    }

  private:
    GLuint name_ = 0;
};

namespace gldelete {
// Gives the GL call, which wants a count and a pointer, the one-name signature the template needs.
inline void texture(GLuint n) {
    glDeleteTextures(1, &n);
}
inline void buffer(GLuint n) {
    glDeleteBuffers(1, &n);
}
inline void framebuffer(GLuint n) {
    glDeleteFramebuffers(1, &n);
}
inline void renderbuffer(GLuint n) {
    glDeleteRenderbuffers(1, &n);
}
inline void program(GLuint n) {
    glDeleteProgram(n);
}
inline void shader(GLuint n) {
    glDeleteShader(n);
}
}  // namespace gldelete

using GlTexture = GlName<gldelete::texture>;
using GlBuffer = GlName<gldelete::buffer>;
using GlFramebuffer = GlName<gldelete::framebuffer>;
using GlRenderbuffer = GlName<gldelete::renderbuffer>;
using GlProgramName = GlName<gldelete::program>;
using GlShader = GlName<gldelete::shader>;

// If generating fails, n stays 0 and the handle comes back empty.
inline GlTexture makeTexture() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return GlTexture(n);
}
inline GlBuffer makeBuffer() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return GlBuffer(n);
}
inline GlFramebuffer makeFramebuffer() {
    GLuint n = 0;
    glGenFramebuffers(1, &n);
    return GlFramebuffer(n);
}
inline GlRenderbuffer makeRenderbuffer() {
    GLuint n = 0;
    glGenRenderbuffers(1, &n);
    return GlRenderbuffer(n);
}

}  // namespace platform
