#include "platform/gl/GlProgram.h"

#include <string>
#include <vector>

namespace platform {
namespace {

// Attribute locations, the same in both programs, so one set of vertex pointers serves both.
constexpr GLuint kPosition = 0, kTexCoord = 1, kColor = 2;

// One source for both programs: TINTED (defined for the tinted one) multiplies each texel by the
// vertex colour. The plain one, for triangles whose vertices are all white at full alpha, gives
// the texel as it is, which is what the tinted one gives them (a product with 1.0 is exact), with
// less work per pixel in a software rasteriser (no colour to interpolate and multiply: about a
// quarter less for a picture over the whole frame on llvmpipe).
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_scale;
varying vec2 v_texCoord;
#ifdef TINTED
attribute vec4 a_color;
varying vec4 v_color;
#endif
void main() {
    gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
#ifdef TINTED
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
#endif
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
#ifdef TINTED
varying vec4 v_color;
#endif
void main() {
#ifdef TINTED
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
#else
    gl_FragColor = texture2D(u_texture, v_texCoord);
#endif
}
)";

// The info log of a shader or program (`getiv` and `getLog` the GL calls for its kind).
template <class GetIv, class GetLog>
std::string infoLog(GLuint name, GetIv getiv, GetLog getLog) {
    GLint len = 0;
    getiv(name, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    getLog(name, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

// `defines` goes before the source (lines of #define).
GlShader compile(GLenum kind, const char* defines, const char* source, std::string& error) {
    GlShader shader(glCreateShader(kind));
    GLuint s = shader.get();
    const char* parts[2] = {defines, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "shader: " + infoLog(s, glGetShaderiv, glGetShaderInfoLog);
        return GlShader();
    }
    return shader;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::create(std::string& error, Shading shading) {
    const bool tinted = shading == Shading::Tinted;
    const char* defines = tinted ? "#define TINTED 1\n" : "";
    GlShader vs = compile(GL_VERTEX_SHADER, defines, kVertexShader, error);
    if (!vs) return nullptr;
    GlShader fs = compile(GL_FRAGMENT_SHADER, defines, kFragmentShader, error);
    if (!fs) return nullptr;
    auto p = std::make_unique<GlProgram>();
    p->program_ = GlProgramName(glCreateProgram());
    GLuint name = p->program_.get();
    glAttachShader(name, vs.get());
    glAttachShader(name, fs.get());
    glBindAttribLocation(name, kPosition, "a_position");
    glBindAttribLocation(name, kTexCoord, "a_texCoord");
    if (tinted) glBindAttribLocation(name, kColor, "a_color");
    glLinkProgram(name);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "program: " + infoLog(name, glGetProgramiv, glGetProgramInfoLog);
        return nullptr;
    }
    glDetachShader(name, vs.get());
    glDetachShader(name, fs.get());
    if (glGetAttribLocation(name, "a_position") != static_cast<GLint>(kPosition) ||
        glGetAttribLocation(name, "a_texCoord") != static_cast<GLint>(kTexCoord) ||
        (tinted && glGetAttribLocation(name, "a_color") != static_cast<GLint>(kColor))) {
        error = "program: attribute missing";
        return nullptr;
    }
    p->scale_ = glGetUniformLocation(name, "u_scale");
    p->sampler_ = glGetUniformLocation(name, "u_texture");
    return p;
}

GLint GlProgram::positionAttrib() {
    return kPosition;
}

GLint GlProgram::texCoordAttrib() {
    return kTexCoord;
}

GLint GlProgram::colorAttrib() {
    return kColor;
}

void GlProgram::use() const {
    glUseProgram(program_.get());
    glUniform1i(sampler_, 0);
}

void GlProgram::setViewSize(float w, float h) const {
    if (w == viewW_ && h == viewH_) return;
    viewW_ = w;
    viewH_ = h;
    glUniform2f(scale_, 2.0f / w, 2.0f / h);
}

}  // namespace platform
