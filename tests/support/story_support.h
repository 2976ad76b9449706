#pragma once
// A small story scene for the frame tests: the frame of any of the seven classes around a
// carrier node that plays a scripted "timeline" (music, effects, a hand-off), plus stub screens
// for every class a hand-off or a level button can replace to.
#include <functional>
#include <memory>
#include <string>

#include "app/Effects.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "story/HandOff.h"
#include "story/StoryScene.h"
#include "tests/support/frame_support.h"

namespace testing_frame {

class FrameFixture : public story::StoryScene {
  public:
    explicit FrameFixture(story::FrameConfig config) : StoryScene(std::move(config)) {}
    bool init() override {
        if (!Screen::init()) return false;
        addLevelButton();
        auto node = engine::Sprite::create();
        carrier = add(std::move(node));
        addNarrationArea();
        finishSetup({});
        return true;
    }
    // The node the scripted timeline runs on (like worldLayer or a character: not the layer).
    engine::Sprite* carrier = nullptr;
    using StoryScene::finishSetup;
};

// A screen that does nothing: the targets of replaces.
class StubScreen : public app::Screen {
  public:
    StubScreen() : Screen("Stub") {}
    bool init() override {
        if (!Screen::init()) return false;
        addListeners();
        return true;
    }
};

// The episode select stand-in: like the real one, its set-up starts the menu music.
class MenuStub : public StubScreen {
  public:
    bool init() override {
        if (!StubScreen::init()) return false;
        app::PlayBgSound("BackgroundSound.mp3", 0.3f);
        return true;
    }
};

inline void registerStubs(engine::SceneRegistry& registry) {
    registry.add("LevelScreen", [] { return engine::makeScreen<MenuStub>("LevelScreen"); });
    for (const std::string& cls : story::storyScenes()) {
        registry.add(cls, [cls] { return engine::makeScreen<StubScreen>(cls); });
    }
}

inline story::FrameConfig configFor(const std::string& className) {
    story::FrameConfig c;
    c.className = className;
    const bool plain = className == "MowgliWithFather" || className == "AllAnimalsHappy";
    c.portraitPicture = className == "MowgliWithFather" ? "" : "Narrator_Raksha.png";
    c.centredLabel = plain;
    c.perFrameUpdate = !plain;
    c.endGap = className == "TempleView" ? 0.2f : 0.5f;
    return c;
}

// Runs a fixture scene of `className` as the first scene; returns it.
inline FrameFixture* startFixture(Harness& h, const std::string& className,
                                  story::FrameConfig config) {
    registerStubs(h.director->registry());
    auto layer = std::make_shared<FrameFixture>(std::move(config));
    auto scene = engine::Scene::create(className);
    if (!layer->init()) return nullptr;
    FrameFixture* raw = layer.get();
    scene->addChild(layer);
    h.director->runWithScene(scene);
    return raw;
}

inline FrameFixture* startFixture(Harness& h, const std::string& className) {
    return startFixture(h, className, configFor(className));
}

}  // namespace testing_frame
