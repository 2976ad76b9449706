// Loader time against input size, on files generated here: every loader of outside files should
// grow linearly (or n log n) with its input. Each benchmark runs at growing sizes; the
// `per_item_ns` counter stays flat when the loader is linear. The largest sizes lie far above
// what the pack needs and well within the size limits of FileLimits.h.
//   BM_SkeletonChain/N   N bones, each the child of the one before (a chain N deep), N slots
//                        with a region attachment each, one animation keying every bone twice;
//                        parsed and posed once
//   BM_SkeletonKeys/N    one bone keyed N times (rotate, translate, scale)
//   BM_Atlas/N           an atlas of N regions
//   BM_AtlasLongLine/N   an atlas whose page name is one line of N bytes
//   BM_Png/N             an N x N picture decoded
//   BM_FontGlyphs        a font of a few thousand glyphs (DejaVu Sans where installed), every
//                        glyph rendered into the glyph atlas
//   BM_SoundWav/N        a WAV of N seconds decoded to its end and checked
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "platform/io/PngWriter.h"
#include "platform/sound/SoundCheck.h"
#include "skeleton/Atlas.h"
#include "skeleton/SkeletonData.h"
#include "skeleton/SkeletonInstance.h"

namespace {

// A name of a letter and a number ("b12"). Built by appending: gcc 12 at -O3 warns falsely of
// an overlapping copy when a literal is joined to a temporary string.
std::string numbered(char letter, int number) {
    std::string name(1, letter);
    name += std::to_string(number);
    return name;
}

// An atlas of `regions` regions of 4 x 4 pixels on one 4096 x 4096 page.
std::string makeAtlas(int regions, const std::string& page = "page.png") {
    std::string text = page + "\nsize: 4096,4096\nformat: RGBA8888\nfilter: Linear,Linear\n";
    for (int i = 0; i < regions; ++i) {
        const int x = (i % 1000) * 4, y = (i / 1000) % 1000 * 4;
        text += numbered('r', i) + "\n  rotate: false\n  xy: " + std::to_string(x) + ", " +
                std::to_string(y) + "\n  size: 4, 4\n  orig: 4, 4\n  offset: 0, 0\n  index: -1\n";
    }
    return text;
}

std::string makeChain(int bones) {
    using nlohmann::json;
    json root;
    json list = json::array(), slots = json::array(), skin = json::object();
    json boneKeys = json::object();
    for (int i = 0; i < bones; ++i) {
        const std::string name = numbered('b', i);
        json bone = {{"name", name}, {"length", 2}, {"x", 1}, {"rotation", 0.01}};
        if (i > 0) bone["parent"] = numbered('b', i - 1);
        list.push_back(bone);
        const std::string slot = numbered('s', i);
        slots.push_back({{"name", slot}, {"bone", name}, {"attachment", numbered('r', i)}});
        skin[slot] = {{numbered('r', i), {{"width", 4}, {"height", 4}}}};
        boneKeys[name] = {
            {"rotate", json::array({{{"time", 0}, {"angle", 0}}, {{"time", 1}, {"angle", 10}}})}};
    }
    root["bones"] = list;
    root["slots"] = slots;
    root["skins"] = {{"default", skin}};
    root["animations"] = {{"A", {{"bones", boneKeys}}}};
    return root.dump();
}

std::string makeKeys(int keys) {
    using nlohmann::json;
    json rotate = json::array(), translate = json::array(), scale = json::array();
    for (int i = 0; i < keys; ++i) {
        const double t = i * 0.01;
        rotate.push_back({{"time", t}, {"angle", i % 360}});
        translate.push_back({{"time", t}, {"x", i % 7}, {"y", i % 5}});
        scale.push_back({{"time", t}, {"x", 1}, {"y", 1 + (i % 3) * 0.1}});
    }
    json root;
    root["bones"] = json::array({{{"name", "root"}}});
    root["animations"] = {
        {"A",
         {{"bones",
           {{"root", {{"rotate", rotate}, {"translate", translate}, {"scale", scale}}}}}}}};
    return root.dump();
}

// Wall time per item of the input, in nanoseconds.
void perItem(benchmark::State& state, double items) {
    state.counters["per_item_ns"] = benchmark::Counter(
        items * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Parses `json` against `atlas` and poses its animation "A" at `time` in every iteration, with
// the time per item of the input and the input's size as counters.
void parseAndPose(benchmark::State& state, const std::string& json,
                  const std::shared_ptr<const skel::Atlas>& atlas, float time, double items) {
    std::string error, warning;
    for (auto _ : state) {
        auto data = skel::SkeletonData::parse(json, atlas, 1.0f, error, warning);
        if (!data) return state.SkipWithError(error.c_str());
        skel::SkeletonInstance pose(data);
        pose.setAnimation("A", true);
        pose.update(time);
        benchmark::DoNotOptimize(pose.bounds());
    }
    perItem(state, items);
    state.counters["json_MB"] = static_cast<double>(json.size()) / 1e6;
}

void BM_SkeletonChain(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string json = makeChain(n);
    std::string error, warning;
    auto atlas = skel::Atlas::parse(makeAtlas(n), nullptr, error, warning);
    if (!atlas) return state.SkipWithError(error.c_str());
    parseAndPose(state, json, atlas, 0.5f, n);
}
BENCHMARK(BM_SkeletonChain)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_SkeletonKeys(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string json = makeKeys(n);
    parseAndPose(state, json, nullptr, n * 0.005f, 3.0 * n);
}
BENCHMARK(BM_SkeletonKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Atlas(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = makeAtlas(n);
    std::string error, warning;
    for (auto _ : state) {
        auto atlas = skel::Atlas::parse(text, nullptr, error, warning);
        if (!atlas) return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(atlas->findRegion(numbered('r', n - 1)));
    }
    perItem(state, n);
}
BENCHMARK(BM_Atlas)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AtlasLongLine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = makeAtlas(10, std::string(static_cast<size_t>(n), 'p') + ".png");
    std::string error, warning;
    for (auto _ : state) {
        auto atlas = skel::Atlas::parse(text, nullptr, error, warning);
        benchmark::DoNotOptimize(atlas);
    }
    perItem(state, n);
}
BENCHMARK(BM_AtlasLongLine)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->Arg(1 << 24)
    ->Unit(benchmark::kMillisecond);

void BM_Png(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Image image;
    image.width = image.height = n;
    image.rgba.resize(static_cast<size_t>(n) * n * 4);
    for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = uint8_t((i * 2654435761u) >> 24);
    std::vector<uint8_t> png;
    std::string error;
    if (!platform::encodePng(image, platform::kFramePng, png, error))
        return state.SkipWithError(error.c_str());
    platform::PngDecoder decoder;
    for (auto _ : state) {
        engine::Image out;
        if (!decoder.decode(png, out, error)) return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.rgba.data());
    }
    perItem(state, double(n) * n);
}
BENCHMARK(BM_Png)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_FontGlyphs(benchmark::State& state) {
    const std::filesystem::path file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::ifstream in(file, std::ios::binary);
    if (!in) return state.SkipWithError("no DejaVu Sans installed");
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    platform::FreeTypeFontLoader loader;
    int glyphs = 0;
    for (auto _ : state) {
        std::string error;
        auto face = loader.load(data, 24, error);
        if (!face) return state.SkipWithError(error.c_str());
        engine::Font font;
        font.face_ = std::move(face);
        font.atlas_ = std::make_shared<engine::Texture>();
        font.atlas_->image.width = 1024;
        font.atlas_->image.height = 256;
        font.atlas_->image.rgba.assign(size_t(1024) * 256 * 4, 0);
        glyphs = 0;
        for (char32_t cp = 0x20; cp < 0x10000; ++cp) {
            if (!font.face()->hasGlyph(cp)) continue;
            ++glyphs;
            benchmark::DoNotOptimize(font.glyph(cp));
        }
    }
    perItem(state, glyphs);
    state.counters["glyphs"] = glyphs;
}
BENCHMARK(BM_FontGlyphs)->Unit(benchmark::kMillisecond);

void BM_SoundWav(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const uint32_t rate = 22050, samples = rate * static_cast<uint32_t>(seconds);
    std::vector<uint8_t> wav;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        wav.push_back(uint8_t(v));
        wav.push_back(uint8_t(v >> 8));
    };
    const std::string riff = "RIFF", wave = "WAVEfmt ", dataId = "data";
    wav.insert(wav.end(), riff.begin(), riff.end());
    put32(36 + samples * 2);
    wav.insert(wav.end(), wave.begin(), wave.end());
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.insert(wav.end(), dataId.begin(), dataId.end());
    put32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) put16(uint16_t(int16_t(8000 * std::sin(i * 0.05))));
    for (auto _ : state) {
        platform::SoundLength length;
        std::string error;
        if (!platform::checkSound("long.wav", wav, length, error))
            return state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(length.decodedFrames);
    }
    perItem(state, samples);
}
BENCHMARK(BM_SoundWav)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The pack's longest voice track, decoded to its end and checked against its Info frame.
void BM_SoundMp3(benchmark::State& state) {
    std::ifstream in(std::string(FERNDRIFT_BINARY_DIR) + "/assets/Episode1.mp3", std::ios::binary);
    if (!in) return state.SkipWithError("no asset pack");
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    platform::SoundLength length;
    for (auto _ : state) {
        std::string error;
        if (!platform::checkSound("Episode1.mp3", data, length, error))
            return state.SkipWithError(error.c_str());
    }
    state.counters["track_s"] = length.seconds();
    perItem(state, double(length.decodedFrames));
}
BENCHMARK(BM_SoundMp3)->Unit(benchmark::kMillisecond);

}  // namespace
