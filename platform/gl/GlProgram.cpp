#include "platform/gl/GlProgram.h"

#include <string>
#include <vector>

namespace platform {
namespace {

const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_scale;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_scale - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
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

GlShader compile(GLenum kind, const char* source, std::string& error) {
    GlShader shader(glCreateShader(kind));
    GLuint s = shader.get();
    glShaderSource(s, 1, &source, nullptr);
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

std::unique_ptr<GlProgram> GlProgram::create(std::string& error) {
    GlShader vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return nullptr;
    GlShader fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) return nullptr;
    auto p = std::make_unique<GlProgram>();
    p->program_ = GlProgramName(glCreateProgram());
    GLuint name = p->program_.get();
    glAttachShader(name, vs.get());
    glAttachShader(name, fs.get());
    glLinkProgram(name);
    GLint ok = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "program: " + infoLog(name, glGetProgramiv, glGetProgramInfoLog);
        return nullptr;
    }
    glDetachShader(name, vs.get());
    glDetachShader(name, fs.get());
    p->position_ = glGetAttribLocation(name, "a_position");
    p->texCoord_ = glGetAttribLocation(name, "a_texCoord");
    p->color_ = glGetAttribLocation(name, "a_color");
    p->scale_ = glGetUniformLocation(name, "u_scale");
    p->sampler_ = glGetUniformLocation(name, "u_texture");
    if (p->position_ < 0 || p->texCoord_ < 0 || p->color_ < 0) {
        error = "program: attribute missing";
        return nullptr;
    }
    return p;
}

void GlProgram::use() const {
    glUseProgram(program_.get());
    glUniform1i(sampler_, 0);
}

void GlProgram::setViewSize(float w, float h) const {
    glUniform2f(scale_, 2.0f / w, 2.0f / h);
}

}  // namespace platform
