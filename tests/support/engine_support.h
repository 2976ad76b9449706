#pragma once
// A director wired to in-memory doubles (files, pictures, fonts, audio) that records the trace,
// steps frames of 1/60 s and registers screens by class name. Make one per test, before any node.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "tests/support/fake_font_support.h"
#include "tests/support/fake_image_support.h"
#include "tests/support/memory_files_support.h"
#include "tests/support/recording_audio_support.h"

namespace testsupport {

class EngineHarness {
  public:
    static constexpr double kFrame = 1.0 / 60;

    EngineHarness() : director_(std::make_unique<engine::Director>()) {
        engine::Director& d = *director_;
        d.setFrameSize(1024, 768);
        d.setDesignResolutionExactFit(1024, 768);
        d.assets().setFiles(&files);
        d.assets().setImageDecoder(&images);
        d.assets().setFontLoader(&fonts);
        d.audio().setBackend(&audio);
        d.trace().setObserver([this](const std::string& line) { lines.push_back(line); });
    }
    ~EngineHarness() { director_.reset(); }

    engine::Director& director() { return *director_; }

    // Steps `frames` frames of 1/60 s; the trace time is the frame count over 60.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            director_->stepFrame(kFrame, now());
        }
    }
    // Steps until the trace time has advanced by `seconds` (rounded to whole frames).
    void run(double seconds) { step(static_cast<int>(std::llround(seconds * 60))); }
    double now() const { return static_cast<double>(frame_) / 60; }
    long frame() const { return frame_; }

    template <class T>
    void registerScreen(const std::string& className) {
        director_->registry().add(className,
                                  [className] { return engine::makeScreen<T>(className); });
    }
    // Creates a registered screen and runs it as the first scene.
    engine::Scene* start(const std::string& className) {
        auto scene = director_->registry().create(className);
        engine::Scene* raw = scene.get();
        director_->runWithScene(std::move(scene));
        return raw;
    }

    // The trace lines whose event is `event`, without their time: "scene.enter Title".
    std::vector<std::string> events(std::string_view event) const {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            std::string rest = withoutTime(line);
            if (rest == event || rest.rfind(std::string(event) + " ", 0) == 0) out.push_back(rest);
        }
        return out;
    }
    // The trace lines without their times, in order.
    std::vector<std::string> untimed() const {
        std::vector<std::string> out;
        for (const auto& line : lines) out.push_back(withoutTime(line));
        return out;
    }
    static std::string withoutTime(const std::string& line) {
        const size_t space = line.find(' ');
        return space == std::string::npos ? line : line.substr(space + 1);
    }

    MemoryFiles files;
    FakeImageDecoder images;
    FakeFontLoader fonts;
    RecordingAudio audio;
    std::vector<std::string> lines;

  private:
    std::unique_ptr<engine::Director> director_;
    long frame_ = 0;
};

// A fresh harness running the scene "Stage" with one plain node on it: the fixture of the tests
// that step actions, timers and input.
class StageTest : public ::testing::Test {
  protected:
    StageTest() {
        auto s = engine::Scene::create("Stage");
        scene = s.get();
        node = scene->add(engine::Node::create());
        h.director().runWithScene(std::move(s));
    }
    EngineHarness h;
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
};

}  // namespace testsupport
