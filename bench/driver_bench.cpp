// What the GL driver charges for the kinds of work the renderer gives it, at 1024 x 768 offscreen
// (llvmpipe here): a screen of pixels copied or blended, nearest or bilinear, into the renderer's
// frame target, into one of BGRA pixels and into one with a depth and stencil buffer attached;
// and a draw whose state (texture, scissor or blending) differs from the last one's. The
// renderer's costs in pixels (what a cut-out part, a joined part or a solid part must save) rest
// on these figures; they tell, on another driver, whether those still hold.
//
// Counters: wall and CPU milliseconds per screen (the CPU is the whole process's: a software
// rasteriser's threads are most of it); for state changes, microseconds per draw that changes
// state, over the same draws in one state.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "offscreen_gl.h"
#include "platform/gl/GlFrameTarget.h"
#include "platform/gl/GlName.h"
#include "platform/gl/GlProgram.h"
#include "platform/sdl/SdlGlContext.h"

namespace {

constexpr int kW = 1024, kH = 768;

struct Vertex {
    float x, y, u, v;
    uint8_t rgba[4];
};

// An offscreen context, a painted picture the frame's size (alpha varying, premultiplied) and
// the programs, bound as the renderer binds them.
struct DriverRig {
    std::unique_ptr<platform::SdlGlContext> context;
    std::unique_ptr<platform::GlProgram> plain, tinted;
    std::unique_ptr<platform::GlFrameTarget> frame;
    platform::GlTexture picture, bgra;
    platform::GlFramebuffer bgraFbo, depthFbo;
    platform::GlTexture depthColor;
    platform::GlRenderbuffer depthStencil;
    std::string error;

    DriverRig() {
        context = bench::offscreenContext(kW, kH, error);
        if (!context) return;
        plain = platform::GlProgram::create(error, platform::GlProgram::Shading::Plain);
        tinted = platform::GlProgram::create(error, platform::GlProgram::Shading::Tinted);
        frame = platform::GlFrameTarget::create(kW, kH, error);
        std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
                const int a = (x * 7 + y * 3) % 256;
                p[0] = static_cast<uint8_t>(x * a / kW);
                p[1] = static_cast<uint8_t>(y * a / kH);
                p[2] = static_cast<uint8_t>(a / 2);
                p[3] = static_cast<uint8_t>(a);
            }
        }
        picture = texture(GL_RGBA, px.data());
        bgra = texture(GL_BGRA_EXT, nullptr);
        bgraFbo = framebuffer(bgra.get());
        depthColor = texture(GL_RGBA, nullptr);
        depthFbo = framebuffer(depthColor.get());
        depthStencil = platform::makeRenderbuffer();
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil.get());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, kW, kH);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencil.get());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencil.get());
        if (!plain || !tinted || !frame) error = "no programs or frame target: " + error;
    }

    static platform::GlTexture texture(GLenum format, const void* pixels) {
        platform::GlTexture t = platform::makeTexture();
        glBindTexture(GL_TEXTURE_2D, t.get());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, format, kW, kH, 0, format, GL_UNSIGNED_BYTE, pixels);
        return t;
    }
    static platform::GlFramebuffer framebuffer(GLuint color) {
        platform::GlFramebuffer f = platform::makeFramebuffer();
        glBindFramebuffer(GL_FRAMEBUFFER, f.get());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        return f;
    }

    // 0: the renderer's frame target, 1: BGRA pixels, 2: with depth and stencil attached, 3: the
    // context's own framebuffer (a hidden window's back buffer under a display).
    void bindTarget(int which) {
        const GLuint fbo[] = {0, bgraFbo.get(), depthFbo.get(), 0};
        if (which == 0) {
            frame->bind();
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo[which]);
            glViewport(0, 0, kW, kH);
        }
    }
};

// `n` x `n` quads over the whole frame, in frame pixels (the programs' view), texels 1:1.
std::vector<Vertex> tiles(int n, uint8_t alpha) {
    std::vector<Vertex> v;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float x0 = kW * i / static_cast<float>(n),
                        x1 = kW * (i + 1) / static_cast<float>(n);
            const float y0 = kH * j / static_cast<float>(n),
                        y1 = kH * (j + 1) / static_cast<float>(n);
            const auto at = [&](float x, float y) {
                v.push_back({x, y, x / kW, y / kH, {alpha, alpha, alpha, alpha}});
            };
            at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y0), at(x1, y1), at(x0, y1);
        }
    }
    return v;
}

void bindVertices(const std::vector<Vertex>& v, bool tinted) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(platform::GlProgram::positionAttrib(), 2, GL_FLOAT, GL_FALSE,
                          sizeof(Vertex), &v[0].x);
    glVertexAttribPointer(platform::GlProgram::texCoordAttrib(), 2, GL_FLOAT, GL_FALSE,
                          sizeof(Vertex), &v[0].u);
    glVertexAttribPointer(platform::GlProgram::colorAttrib(), 4, GL_UNSIGNED_BYTE, GL_TRUE,
                          sizeof(Vertex), v[0].rgba);
    glEnableVertexAttribArray(platform::GlProgram::positionAttrib());
    glEnableVertexAttribArray(platform::GlProgram::texCoordAttrib());
    if (tinted) {
        glEnableVertexAttribArray(platform::GlProgram::colorAttrib());
    } else {
        glDisableVertexAttribArray(platform::GlProgram::colorAttrib());
    }
}

// Wall and process CPU milliseconds of `draw` (finished), over `frames` runs.
struct Cost {
    double wallMs = 0, cpuMs = 0;
};
Cost measure(const std::function<void()>& draw, int frames) {
    for (int i = 0; i < 5; ++i) draw();  // the driver makes its code for the state first
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    for (int i = 0; i < frames; ++i) draw();
    glFinish();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = 1000.0 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    return {wall / frames, cpu / frames};
}

// A screen of one kind of pixels into one target. Arguments: kind (0 copied nearest, 1 copied
// bilinear, 2 blended nearest, 3 blended bilinear, 4 tinted and blended bilinear), target (see
// DriverRig::bindTarget).
void BM_DriverScreen(benchmark::State& state) {
    DriverRig rig;
    if (!rig.error.empty()) return state.SkipWithError(rig.error.c_str());
    const int kind = static_cast<int>(state.range(0));
    const bool tinted = kind == 4, blended = kind >= 2, bilinear = kind % 2 == 1 || kind == 4;
    rig.bindTarget(static_cast<int>(state.range(1)));
    const platform::GlProgram& program = tinted ? *rig.tinted : *rig.plain;
    program.use();
    program.setViewSize(kW, kH);
    glBindTexture(GL_TEXTURE_2D, rig.picture.get());
    const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    const std::vector<Vertex> quad = tiles(1, tinted ? 200 : 255);
    bindVertices(quad, tinted);
    Cost sum;
    int rounds = 0;
    for (auto _ : state) {
        const Cost c = measure([&] { glDrawArrays(GL_TRIANGLES, 0, 6); }, 20);
        sum.wallMs += c.wallMs;
        sum.cpuMs += c.cpuMs;
        ++rounds;
    }
    state.counters["wall_ms_per_screen"] = sum.wallMs / rounds;
    state.counters["cpu_ms_per_screen"] = sum.cpuMs / rounds;
}
BENCHMARK(BM_DriverScreen)
    ->ArgNames({"kind", "target"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 256 quads tiling the frame, blended bilinear, drawn one draw each: in one state, and with the
// texture, the scissor box or blending changed before every draw. Argument: what changes
// (0 texture, 1 scissor, 2 blending).
void BM_DriverStateChange(benchmark::State& state) {
    DriverRig rig;
    if (!rig.error.empty()) return state.SkipWithError(rig.error.c_str());
    rig.bindTarget(0);
    rig.plain->use();
    rig.plain->setViewSize(kW, kH);
    const GLuint textures[2] = {rig.picture.get(), rig.depthColor.get()};
    for (GLuint t : textures) {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, rig.picture.get());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    constexpr int kSide = 16, kDraws = kSide * kSide;
    const std::vector<Vertex> quads = tiles(kSide, 255);
    bindVertices(quads, false);
    const int what = static_cast<int>(state.range(0));
    const auto same = [&] {
        for (int q = 0; q < kDraws; ++q) glDrawArrays(GL_TRIANGLES, q * 6, 6);
    };
    const auto changing = [&] {
        glEnable(GL_SCISSOR_TEST);
        for (int q = 0; q < kDraws; ++q) {
            const int odd = q % 2;
            if (what == 0) glBindTexture(GL_TEXTURE_2D, textures[odd]);
            // Both boxes hold every pixel the quads cover: only the state differs.
            glScissor(0, 0, what == 1 ? kW - odd : kW, kH);
            if (what == 2) odd ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            glDrawArrays(GL_TRIANGLES, q * 6, 6);
        }
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
    };
    double wall = 0, cpu = 0;
    int rounds = 0;
    for (auto _ : state) {
        const Cost a = measure(same, 10);
        const Cost b = measure(changing, 10);
        wall += b.wallMs - a.wallMs;
        cpu += b.cpuMs - a.cpuMs;
        ++rounds;
    }
    state.counters["wall_us_per_change"] = 1000 * wall / rounds / kDraws;
    state.counters["cpu_us_per_change"] = 1000 * cpu / rounds / kDraws;
}
BENCHMARK(BM_DriverStateChange)
    ->ArgName("changes")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
