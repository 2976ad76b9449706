#pragma once
// A small, fully controlled platform for the app and story tests, on the shared fakes: in-memory
// files and pictures, a fixed-pitch font (every glyph 25 wide, lines 67 apart, so 72 with the
// narration's line spacing 5), and a director whose trace lines are collected.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Globals.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "tests/support/fake_font_support.h"
#include "tests/support/fake_image_support.h"
#include "tests/support/memory_files_support.h"
#include "tests/support/recording_audio_support.h"

namespace testing_frame {

// The narration font's pitch with fixed glyphs: every character 25 wide (the space too), lines 67
// apart (72 with the narration's line spacing 5), no glyph below U+0020.
inline testsupport::FakeFontMetrics frameFontMetrics() {
    testsupport::FakeFontMetrics m;
    m.advance = 25;
    m.spaceAdvance = 25;
    m.glyphWidth = m.glyphHeight = 10;
    m.bearingX = 0;
    m.bearingY = 40;
    for (char32_t cp = 0; cp < 32; ++cp) m.missing.insert(cp);
    return m;
}

// One director per test, wired to the fakes, with the trace collected in `lines`.
class Harness {
  public:
    explicit Harness(bool designResolution = true) {
        app::resetGlobals();
        fonts.metrics = frameFontMetrics();
        director = std::make_unique<engine::Director>();
        engine::AssetCache& assets = director->assets();
        assets.setFiles(&files);
        assets.setImageDecoder(&images);
        assets.setFontLoader(&fonts);
        assets.setTrace(&director->trace());
        director->audio().setFiles(&files);
        director->audio().setAssets(&assets);
        director->audio().setTrace(&director->trace());
        director->audio().setBackend(&audio);
        director->random().setTrace(&director->trace());
        director->trace().setObserver([this](const std::string& line) {
            std::string l = line;
            while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
            lines.push_back(l);
        });
        director->trace().setTime(0);
        if (designResolution) director->setDesignResolutionExactFit(1024, 768);
        files.addPicture("Common_LevelBtn.png", 80, 80);
        files.addPicture("Common_Panel.png", 900, 90);
        files.add("ANTQUAB.TTF", "font");
        files.add("TapSound.mp3", "sound");
        files.add("BackgroundSound.mp3", "sound");
    }
    ~Harness() { app::resetGlobals(); }

    // Steps whole frames of 1/60 s until the trace clock has reached `seconds` more.
    void run(double seconds) {
        const long frames = static_cast<long>(seconds * 60 + 0.5);
        for (long i = 0; i < frames; ++i) step();
    }
    void step() {
        ++frame;
        now = static_cast<double>(frame) / 60;
        director->trace().setTime(now);
        director->stepFrame(1.0 / 60, now);
    }
    // A touch at a design point: began in the next frame, ended in the one after.
    void tap(engine::Vec2 design) {
        engine::Vec2 pixel{design.x, 768 - design.y};
        director->queueTouchBegan(pixel);
        step();
        director->queueTouchEnded(pixel);
        step();
    }
    void backKey() {
        director->queueKeyReleased(engine::kKeyBack);
        step();
    }

    // Trace lines whose event is `name` (the second field).
    std::vector<std::string> events(std::string_view name) const {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            if (eventOf(l) == name) out.push_back(l);
        }
        return out;
    }
    size_t count(std::string_view name) const { return events(name).size(); }
    // The fields after the event name.
    static std::string fieldsOf(const std::string& line) {
        size_t a = line.find(' ');
        if (a == std::string::npos) return "";
        size_t b = line.find(' ', a + 1);
        return b == std::string::npos ? "" : line.substr(b + 1);
    }
    static std::string eventOf(const std::string& line) {
        size_t a = line.find(' ');
        if (a == std::string::npos) return "";
        size_t b = line.find(' ', a + 1);
        return line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    }
    static double timeOf(const std::string& line) {
        return std::stod(line.substr(0, line.find(' ')));
    }
    // Trace lines from index `from` on.
    std::vector<std::string> since(size_t from) const {
        return {lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end()};
    }

    testsupport::MemoryFiles files;
    testsupport::FakeImageDecoder images;
    testsupport::FakeFontLoader fonts;
    testsupport::RecordingAudio audio;
    std::unique_ptr<engine::Director> director;
    std::vector<std::string> lines;
    long frame = 0;
    double now = 0;
};

// The frame index (1-based, 60 per second) of the first frame at or after t seconds.
inline long firstFrameAtOrAfter(double t) {
    long f = static_cast<long>(t * 60);
    while (static_cast<double>(f) / 60 < t - 1e-6) ++f;
    return f;
}

}  // namespace testing_frame
