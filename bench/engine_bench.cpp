// The engine's frame step: a screen of 2,000 nodes with 500 running actions (moves, fades,
// sequences of waits and call-backs), stepped at 1/60 s, with and without building the
// frame's triangles, and the heap allocations per frame in that steady state.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

class NullRenderer : public engine::Renderer {
  public:
    void drawFrame(const engine::RenderQueue& queue, float) override {
        benchmark::DoNotOptimize(queue.vertices().data());
    }
};

// 2,000 nodes: 40 layers of 49 sprites each (plus the layers and the scene).
std::shared_ptr<engine::Scene> makeStage(int& calls) {
    using namespace engine;
    auto scene = Scene::create("Bench");
    auto picture = std::make_shared<Texture>();
    picture->width = picture->height = 32;
    picture->decoded = true;
    std::vector<Node*> nodes;
    for (int l = 0; l < 40; ++l) {
        auto layer = scene->add(std::make_shared<Layer>());
        nodes.push_back(layer);
        for (int s = 0; s < 49; ++s) {
            auto sprite = layer->add(Sprite::create(), s % 7);
            sprite->setTexture(picture);
            sprite->setPosition(static_cast<float>(s * 20), static_cast<float>(l * 19));
            nodes.push_back(sprite);
        }
    }
    for (int i = 0; i < 500; ++i) {
        Node* n = nodes[(i * 7) % nodes.size()];
        switch (i % 4) {
            case 0:
                n->runAction(act::repeatForever(
                    act::sequence({act::moveBy(0.5, {10, 0}), act::moveBy(0.5, {-10, 0})})));
                break;
            case 1:
                n->runAction(act::repeatForever(
                    act::sequence({act::fadeTo(0.3, 40), act::fadeTo(0.3, 255)})));
                break;
            case 2:
                n->runAction(act::repeatForever(
                    act::sequence({act::wait(0.085), act::call([&calls] { ++calls; })})));
                break;
            default:
                n->runAction(act::repeatForever(
                    act::spawn({act::rotateBy(1.0, 90), act::bounceOut(act::scaleTo(1.0, 1.2f))})));
                break;
        }
    }
    return scene;
}

void BM_FrameStep(benchmark::State& state) {
    engine::Director director;
    NullRenderer renderer;
    const bool draw = state.range(0) != 0;
    if (draw) director.setRenderer(&renderer);
    int calls = 0;
    director.runWithScene(makeStage(calls));
    double t = 0;
    // The first frames start the actions and size the frame's buffers.
    for (int f = 0; f < 10; ++f) {
        t += 1.0 / 60;
        director.stepFrame(1.0 / 60, t);
        if (draw) director.drawFrame();
    }
    const uint64_t allocs = bench::allocations();
    for (auto _ : state) {
        t += 1.0 / 60;
        director.stepFrame(1.0 / 60, t);
        if (draw) director.drawFrame();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations() - allocs) /
                                         static_cast<double>(state.iterations());
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_FrameStep)->Arg(0)->Arg(1)->ArgNames({"draw"})->Unit(benchmark::kMicrosecond);

}  // namespace
