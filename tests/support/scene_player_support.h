#pragma once
// One story scene played in process with the real asset folder (pictures and skeletons that are
// missing simply draw nothing), stepped frame by frame like the headless player, for the tests
// that look at where the set and the cast stand through the timeline.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/Globals.h"
#include "engine/Director.h"
#include "platform/headless/HeadlessAudio.h"
#include "player/PlayerSetup.h"

namespace inprocess {

template <class Screen>
class ScenePlayer {
  public:
    // The screen `className` on the wide (2280 x 1080) or the standard profile.
    ScenePlayer(const char* className, bool wide)
        : services_(std::filesystem::path(FERNDRIFT_BINARY_DIR) / "assets") {
        player::preparePlayer(director_, services_, player::Options{});
        director_.audio().setBackend(&audio_);
        director_.setDesignResolutionExactFit(1024, 768);
        app::resetGlobals();
        (wide ? app::isIphoneXS : app::isIphone5) = true;
        app::i5Width = wide ? 220 : 130;
        auto screen = engine::makeScreen<Screen>(className);
        scene = static_cast<Screen*>(screen->getChildren()[0].get());
        director_.runWithScene(std::move(screen));
    }
    ~ScenePlayer() { app::resetGlobals(); }
    ScenePlayer(const ScenePlayer&) = delete;
    ScenePlayer& operator=(const ScenePlayer&) = delete;

    // Steps whole frames of 1/60 s until scene time `t`.
    void runTo(double t) {
        while (frame_ < std::lround(t * 60)) {
            ++frame_;
            director_.stepFrame(1.0 / 60, frame_ / 60.0);
        }
    }
    // A touch at a point of the scene layer, began now and ended a frame later.
    void tap(engine::Vec2 layerPoint) {
        const engine::Vec2 world = scene->convertToWorldSpace(layerPoint);
        director_.queueTouchBegan({world.x, 768 - world.y});
        runTo((frame_ + 1) / 60.0);
        director_.queueTouchEnded({world.x, 768 - world.y});
        runTo((frame_ + 1) / 60.0);
    }
    // Where a node stands in the scene layer's coordinates, whatever layer holds it.
    engine::Vec2 onLayer(const engine::Node* n) const {
        return scene->convertToNodeSpace(n->getParent()->convertToWorldSpace(n->getPosition()));
    }

    Screen* scene = nullptr;

  private:
    engine::Director director_;
    player::PlayerServices services_;
    platform::HeadlessAudio audio_;
    long frame_ = 0;
};

// The names of the in-process tests run on both profiles (the parameter is "wide").
inline std::string profileName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Wide" : "Standard";
}

}  // namespace inprocess
