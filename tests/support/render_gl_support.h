#pragma once
// Shared set-up of the renderer tests: an offscreen GL ES 2.0 context (no display needed) and
// small helpers for textures, quads and pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/Render.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlGlContext.h"

namespace rendertest {

struct Gl {
    std::unique_ptr<platform::SdlGlContext> context;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::string error;
};

inline Gl makeGl(int frameW, int frameH, float designW, float designH) {
    Gl gl;
    platform::SdlGlContext::Options o;
    o.offscreen = true;
    o.width = frameW;
    o.height = frameH;
    o.vsync = false;
    gl.context = platform::SdlGlContext::create(o, gl.error);
    if (gl.context)
        gl.renderer = platform::GlRenderer::create(frameW, frameH, gl.error, designW, designH);
    return gl;
}

// A decoded texture of one colour (or of the given pixels).
inline std::unique_ptr<engine::Texture> texture(uint32_t id, int w, int h,
                                                std::array<uint8_t, 4> rgba,
                                                bool premultiplied = false) {
    auto t = std::make_unique<engine::Texture>();
    t->id = id;
    // Printed, not joined: gcc 12 warns falsely (-Wrestrict) where a joined string is inlined.
    char name[32];
    std::snprintf(name, sizeof name, "t%u.png", static_cast<unsigned>(id));
    t->name = name;
    t->width = w;
    t->height = h;
    t->premultiplied = premultiplied;
    t->image.width = w;
    t->image.height = h;
    for (int i = 0; i < w * h; ++i)
        t->image.rgba.insert(t->image.rgba.end(), rgba.begin(), rgba.end());
    t->decoded = true;
    return t;
}

// An axis-aligned quad in design units, whole texture, one colour.
inline void addRect(engine::RenderQueue& q, engine::Texture* t, engine::BlendMode blend, float x0,
                    float y0, float x1, float y1, std::array<uint8_t, 4> c = {255, 255, 255, 255},
                    bool pma = false) {
    const engine::Vertex v[4] = {{x0, y0, 0, 1, c[0], c[1], c[2], c[3]},
                                 {x1, y0, 1, 1, c[0], c[1], c[2], c[3]},
                                 {x1, y1, 1, 0, c[0], c[1], c[2], c[3]},
                                 {x0, y1, 0, 0, c[0], c[1], c[2], c[3]}};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    q.addTriangles(t, blend, pma, v, 4, idx, 6);
}

// Pixel at (x, y), y from the top row.
inline std::array<int, 4> pixel(const engine::Image& img, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

inline ::testing::AssertionResult near(std::array<int, 4> got, std::array<int, 3> want,
                                       int tolerance = 2) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(got[i] - want[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << ", " << got[1] << ", " << got[2] << "), want ("
                   << want[0] << ", " << want[1] << ", " << want[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace rendertest

#define REQUIRE_GL(gl) ASSERT_TRUE((gl).renderer) << "no offscreen GL ES 2.0: " << (gl).error
