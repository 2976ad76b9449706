// The GL renderer on a heavy frame at 1024 x 768, offscreen (llvmpipe), against the same
// triangles drawn by a bare GL loop: one vertex buffer, one draw call per texture, no state
// tracking, no blend changes. Both end with glFinish, so the time is the rasteriser's too.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/StoryApplication.h"
#include "engine/Director.h"
#include "engine/Render.h"
#include "offscreen_gl.h"
#include "platform/gl/GlFrameTarget.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/sdl/SdlGlContext.h"
#include "player/PlayerSetup.h"
#include "player/Screens.h"

namespace {

constexpr int kW = 1024, kH = 768;

struct HeavyFrame {
    std::vector<std::unique_ptr<engine::Texture>> textures;
    engine::RenderQueue queue;
};

std::unique_ptr<engine::Texture> makeTexture(uint32_t id, int w, int h, uint8_t shade) {
    auto t = std::make_unique<engine::Texture>();
    t->id = id;
    t->name = "bench" + std::to_string(id) + ".png";
    t->width = t->image.width = w;
    t->height = t->image.height = h;
    t->image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &t->image.rgba[(static_cast<size_t>(y) * w + x) * 4];
            const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            p[0] = shade;
            p[1] = static_cast<uint8_t>(x * 255 / w);
            p[2] = static_cast<uint8_t>(y * 255 / h);
            p[3] = dx * dx + dy * dy < 0.25f ? 255 : 0;  // a disc: alpha edges as in paintings
        }
    }
    t->decoded = true;
    return t;
}

void addQuad(engine::RenderQueue& q, engine::Texture* t, engine::BlendMode b, float cx, float cy,
             float size, float degrees, uint8_t alpha) {
    const float r = degrees * 3.14159265f / 180, c = std::cos(r) * size / 2,
                s = std::sin(r) * size / 2;
    const engine::Vertex v[4] = {{cx - c + s, cy - s - c, 0, 1, 255, 255, 255, alpha},
                                 {cx + c + s, cy + s - c, 1, 1, 255, 255, 255, alpha},
                                 {cx + c - s, cy + s + c, 1, 0, 255, 255, 255, alpha},
                                 {cx - c - s, cy - s + c, 0, 0, 255, 255, 255, alpha}};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    q.addTriangles(t, b, false, v, 4, idx, 6);
}

// A set of four painted panels, 2,000 rotated 64 px pictures over eight textures in runs of 25
// (about the count of a busy scene's cast, leaves and letters), some additive.
HeavyFrame heavyFrame() {
    HeavyFrame f;
    for (uint32_t i = 0; i < 4; ++i) f.textures.push_back(makeTexture(i + 1, kW, kH, 40));
    for (uint32_t i = 0; i < 8; ++i) f.textures.push_back(makeTexture(i + 10, 128, 128, 200));
    engine::Vertex bg[4];
    for (int p = 0; p < 4; ++p) {
        const uint8_t a = p == 0 ? 255 : 160;
        bg[0] = {0, 0, 0, 1, 255, 255, 255, a};
        bg[1] = {kW, 0, 1, 1, 255, 255, 255, a};
        bg[2] = {kW, kH, 1, 0, 255, 255, 255, a};
        bg[3] = {0, kH, 0, 0, 255, 255, 255, a};
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        f.queue.addTriangles(f.textures[static_cast<size_t>(p)].get(), engine::BlendMode::Normal,
                             false, bg, 4, idx, 6);
    }
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 2000; ++i) {
        engine::Texture* t = f.textures[4 + static_cast<size_t>((i / 25) % 8)].get();
        const auto blend =
            (i / 25) % 8 == 7 ? engine::BlendMode::Additive : engine::BlendMode::Normal;
        addQuad(f.queue, t, blend, static_cast<float>(next() % kW), static_cast<float>(next() % kH),
                64, static_cast<float>(next() % 360), 230);
    }
    return f;
}

struct Offscreen {
    std::string error;  // before the context, which is made with it
    std::unique_ptr<platform::SdlGlContext> context = bench::offscreenContext(kW, kH, error);
};

// The bare loop: the same vertices in one buffer, the indices grouped by texture.
class BareLoop {
  public:
    explicit BareLoop(const HeavyFrame& f) : frame_(f) {
        std::string error;
        program_ = platform::GlProgram::create(error);
        target_ = platform::GlFrameTarget::create(kW, kH, error);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        std::map<engine::Texture*, std::vector<uint16_t>> byTexture;
        const auto& idx = f.queue.indices();
        for (const auto& c : f.queue.commands()) {
            auto& out = byTexture[c.texture];
            for (uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
                out.push_back(static_cast<uint16_t>(idx[i]));
            }
        }
        for (auto& [t, list] : byTexture) {
            GLuint name = 0;
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            const uint8_t white[4] = {255, 255, 255, 255};
            const bool empty = t == nullptr || t->image.rgba.empty();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, empty ? 1 : t->image.width,
                         empty ? 1 : t->image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         empty ? white : t->image.rgba.data());
            runs_.push_back(
                {name, static_cast<GLsizei>(indices_.size()), static_cast<GLsizei>(list.size())});
            indices_.insert(indices_.end(), list.begin(), list.end());
        }
    }
    ~BareLoop() {
        for (auto& r : runs_) glDeleteTextures(1, &r.texture);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
    void draw() {
        target_->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program_->use();
        program_->setViewSize(kW, kH);
        const auto& v = frame_.queue.vertices();
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(engine::Vertex)),
                     v.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)), indices_.data(),
                     GL_STREAM_DRAW);
        const GLsizei stride = sizeof(engine::Vertex);
        glEnableVertexAttribArray(program_->positionAttrib());
        glEnableVertexAttribArray(program_->texCoordAttrib());
        glEnableVertexAttribArray(program_->colorAttrib());
        glVertexAttribPointer(program_->positionAttrib(), 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(program_->texCoordAttrib(), 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(8));
        glVertexAttribPointer(program_->colorAttrib(), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(16));
        for (const auto& r : runs_) {
            glBindTexture(GL_TEXTURE_2D, r.texture);
            glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(r.first * sizeof(uint16_t)));
        }
    }
    int drawCalls() const { return static_cast<int>(runs_.size()); }

  private:
    struct Run {
        GLuint texture;
        GLsizei first, count;
    };
    const HeavyFrame& frame_;
    std::unique_ptr<platform::GlProgram> program_;
    std::unique_ptr<platform::GlFrameTarget> target_;
    GLuint vbo_ = 0, ibo_ = 0;
    std::vector<uint16_t> indices_;
    std::vector<Run> runs_;
};

std::string llvmpipeThreads() {
    const char* env = std::getenv("LP_NUM_THREADS");
    if (env != nullptr) return std::string("LP_NUM_THREADS=") + env;
    return "default (" + std::to_string(std::thread::hardware_concurrency()) + " cores)";
}

// The rasteriser threads llvmpipe starts: LP_NUM_THREADS, else one per core.
double llvmpipeThreadCount() {
    const char* env = std::getenv("LP_NUM_THREADS");
    if (env != nullptr) return std::atof(env);
    return std::thread::hardware_concurrency();
}

void warmUp(const std::function<void()>& draw) {
    // llvmpipe compiles its shader variants on the first frames.
    for (int i = 0; i < 10; ++i) {
        draw();
        glFinish();
    }
}

double msPerFrame(const std::function<void()>& draw, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        draw();
        glFinish();
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
}

// One frame drawn and finished per iteration, after the warm-up.
void timeFrames(benchmark::State& state, const std::function<void()>& draw) {
    warmUp(draw);
    for (auto _ : state) {
        draw();
        glFinish();
    }
}

// Ours against the bare loop, warmed up and then interleaved ten frames each per round: their
// mean milliseconds per frame and the ratio (ours / bare) as the benchmark's counters.
void interleave(benchmark::State& state, const std::function<void()>& ours,
                const std::function<void()>& theirs) {
    warmUp(ours);
    warmUp(theirs);
    double oursMs = 0, bareMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        oursMs += msPerFrame(ours, 10);
        bareMs += msPerFrame(theirs, 10);
        ++rounds;
    }
    state.counters["ours_ms"] = oursMs / rounds;
    state.counters["bare_ms"] = bareMs / rounds;
    state.counters["ratio"] = oursMs / bareMs;
}

void BM_RendererHeavyFrame(benchmark::State& state) {
    Offscreen gl;
    if (!gl.context) return state.SkipWithError(gl.error.c_str());
    std::string error;
    auto renderer = platform::GlRenderer::create(kW, kH, error);
    HeavyFrame f = heavyFrame();
    timeFrames(state, [&] { renderer->drawFrame(f.queue, 0); });
    state.counters["draw_calls"] = renderer->lastDrawCalls();
    state.counters["triangles"] = static_cast<double>(f.queue.indices().size() / 3);
    state.SetLabel("llvmpipe threads: " + llvmpipeThreads());
}
BENCHMARK(BM_RendererHeavyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareGlHeavyFrame(benchmark::State& state) {
    Offscreen gl;
    if (!gl.context) return state.SkipWithError(gl.error.c_str());
    HeavyFrame f = heavyFrame();
    BareLoop bare(f);
    timeFrames(state, [&] { bare.draw(); });
    state.counters["draw_calls"] = bare.drawCalls();
    state.SetLabel("llvmpipe threads: " + llvmpipeThreads());
}
BENCHMARK(BM_BareGlHeavyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in one context, interleaved, and their ratio (ours / bare).
void BM_RendererVsBareRatio(benchmark::State& state) {
    Offscreen gl;
    if (!gl.context) return state.SkipWithError(gl.error.c_str());
    std::string error;
    auto renderer = platform::GlRenderer::create(kW, kH, error);
    HeavyFrame f = heavyFrame();
    BareLoop bare(f);
    auto ours = [&] { renderer->drawFrame(f.queue, 0); };
    auto theirs = [&] { bare.draw(); };
    interleave(state, ours, theirs);
    state.SetLabel("llvmpipe threads: " + llvmpipeThreads());
}
BENCHMARK(BM_RendererVsBareRatio)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Keeps the batch the director hands to the renderer.
class CaptureRenderer : public engine::Renderer {
  public:
    void drawFrame(const engine::RenderQueue& queue, float) override { queue_ = queue; }
    engine::RenderQueue queue_;
};

// A story scene run headless to second `seconds`, with the batch of that frame. The director
// and its pictures stay alive as long as this does.
class SceneFrame {
  public:
    explicit SceneFrame(const std::string& scene, double seconds)
        : services_(std::filesystem::path(FERNDRIFT_BINARY_DIR) / "assets") {
        player::Options o;
        o.start = scene;
        player::preparePlayer(director_, services_, o);
        director_.audio().setBackend(&audio_);
        app::StoryApplication& application = app::StoryApplication::start();
        application.setFirstScreen(scene);
        application.launchFinished();
        const long frames = std::lround(seconds * 60);
        for (frame_ = 1; frame_ <= frames && !director_.hasEnded(); ++frame_) {
            director_.stepFrame(1.0 / 60, static_cast<double>(frame_) / 60);
        }
        frame_ = frames;
        director_.setRenderer(&capture_);
        director_.drawFrame();
        director_.setRenderer(nullptr);
    }
    ~SceneFrame() {
        director_.audio().setBackend(nullptr);
        app::StoryApplication::shutdown();
    }
    const engine::RenderQueue& queue() const { return capture_.queue_; }
    size_t triangles() const { return capture_.queue_.indices().size() / 3; }
    // The mean update (input, actions, per-frame updates with skeleton poses, calls) of the
    // next `frames` frames, in milliseconds.
    double meanUpdateMs(int frames) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames && !director_.hasEnded(); ++i) {
            ++frame_;
            director_.stepFrame(1.0 / 60, static_cast<double>(frame_) / 60);
        }
        const auto t1 = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
    }
    // Full-size RGBA bytes of the pictures this frame draws, and of all the scene has loaded.
    double frameTextureMB() const {
        std::set<const engine::Texture*> seen;
        double bytes = 0;
        for (const auto& c : capture_.queue_.commands()) {
            if (c.texture == nullptr || !seen.insert(c.texture).second) continue;
            bytes += static_cast<double>(c.texture->width) * c.texture->height * 4;
        }
        return bytes / (1024.0 * 1024.0);
    }
    double loadedTextureMB() {
        return static_cast<double>(director_.assets().texturePixelBytes()) / (1024.0 * 1024.0);
    }

  private:
    player::PlayerServices services_;
    platform::HeadlessAudio audio_;
    CaptureRenderer capture_;
    engine::Director director_;
    long frame_ = 0;
};

// The scene whose frame at 30 s has the most triangles (the heaviest to draw).
std::string heaviestScene(size_t& triangles) {
    engine::SceneRegistry registry;
    player::registerScreens(registry);
    std::string best;
    triangles = 0;
    for (const std::string& name : registry.names()) {
        SceneFrame f(name, 30);
        if (f.triangles() > triangles) {
            triangles = f.triangles();
            best = name;
        }
    }
    return best;
}

// The heaviest scene's frame in one run: ours against the bare loop, interleaved in one
// context, with the scene's update time, its picture memory and llvmpipe's thread count.
void BM_HeaviestSceneFrame(benchmark::State& state) {
    if (!std::filesystem::exists(std::filesystem::path(FERNDRIFT_BINARY_DIR) / "assets")) {
        return state.SkipWithError("no asset pack (run ./test.sh or ./play.sh first)");
    }
    Offscreen gl;
    if (!gl.context) return state.SkipWithError(gl.error.c_str());
    size_t triangles = 0;
    const std::string scene = heaviestScene(triangles);
    if (scene.empty()) return state.SkipWithError("no scene draws anything");
    SceneFrame frame(scene, 30);
    std::string error;
    auto renderer = platform::GlRenderer::create(kW, kH, error);
    HeavyFrame copy;
    // The bare loop draws the same triangles from pixels the renderer has decoded.
    renderer->drawFrame(frame.queue(), 0);
    copy.queue = frame.queue();
    BareLoop bare(copy);
    auto ours = [&] { renderer->drawFrame(frame.queue(), 0); };
    auto theirs = [&] { bare.draw(); };
    interleave(state, ours, theirs);
    // The same scene's update, the second after the drawn frame, and its picture memory.
    state.counters["update_ms"] = frame.meanUpdateMs(60);
    state.counters["frame_tex_MB"] = frame.frameTextureMB();
    state.counters["scene_tex_MB"] = frame.loadedTextureMB();
    state.counters["threads"] = llvmpipeThreadCount();
    state.counters["triangles"] = static_cast<double>(frame.triangles());
    state.counters["draw_calls"] = renderer->lastDrawCalls();
    state.counters["bare_draw_calls"] = bare.drawCalls();
    state.SetLabel(scene + " at 30 s; llvmpipe threads: " + llvmpipeThreads());
}
BENCHMARK(BM_HeaviestSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
