#pragma once
// A small, fully controlled platform for the app and story tests: in-memory files, pictures whose
// file holds their size ("80x80"), a fixed-pitch font (every glyph 25 wide, lines 67 apart, so
// 72 with the narration's line spacing 5), and a director whose trace lines are collected.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Globals.h"
#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

namespace testing_frame {

class FakeFiles : public engine::FileSource {
  public:
    std::optional<std::vector<uint8_t>> read(const std::string& name) override {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    bool exists(const std::string& name) override { return files.count(name) != 0; }
    void add(const std::string& name, const std::string& content) { files[name] = content; }
    std::map<std::string, std::string> files;
};

// A "picture" file holds its size as text: "80x40".
class FakeImages : public engine::ImageDecoder {
  public:
    bool probe(const std::vector<uint8_t>& data, int& width, int& height,
               std::string& error) override {
        std::string text(data.begin(), data.end());
        if (std::sscanf(text.c_str(), "%dx%d", &width, &height) != 2) {
            error = "not a fake picture";
            return false;
        }
        return true;
    }
    bool decode(const std::vector<uint8_t>& data, engine::Image& out, std::string& error) override {
        if (!probe(data, out.width, out.height, error)) return false;
        out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 255);
        return true;
    }
};

constexpr float kGlyphAdvance = 25;
constexpr float kLineHeight = 67;

class FakeFace : public engine::FontFace {
  public:
    float ascender() const override { return 50; }
    float descender() const override { return 17; }
    float lineHeight() const override { return kLineHeight; }
    bool hasGlyph(char32_t cp) const override { return cp >= 32; }
    float advance(char32_t) const override { return kGlyphAdvance; }
    float kerning(char32_t, char32_t) const override { return 0; }
    bool render(char32_t cp, engine::GlyphBitmap& out) const override {
        out = {};
        out.advance = kGlyphAdvance;
        if (cp == ' ') return true;
        out.width = out.height = 10;
        out.bearingY = 40;
        out.alpha.assign(100, 255);
        return true;
    }
};

class FakeFonts : public engine::FontLoader {
  public:
    std::unique_ptr<engine::FontFace> load(const std::vector<uint8_t>&, float,
                                           std::string&) override {
        return std::make_unique<FakeFace>();
    }
};

class SilentAudio : public engine::AudioBackend {
  public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(int, const std::string&, bool, float, float, float) override {}
    void stopEffect(int) override {}
    void stopAllEffects() override {}
};

// One director per test, wired to the fakes, with the trace collected in `lines`.
class Harness {
  public:
    explicit Harness(bool designResolution = true) {
        app::resetGlobals();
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
        files.add("Common_LevelBtn.png", "80x80");
        files.add("Common_Panel.png", "900x90");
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

    FakeFiles files;
    FakeImages images;
    FakeFonts fonts;
    SilentAudio audio;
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
