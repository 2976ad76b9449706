// Writing one 1024 x 768 screenshot as PNG: the title screen's frame (drawn headless by the
// player once, then decoded), as --shot writes it at the end of a cold start.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/io/PngDecoder.h"
#include "platform/io/PngWriter.h"

namespace {

void BM_ScreenshotPng(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string source = (dir / "ferndrift-bench-title-src.png").string();
    const std::string command = std::string(FERNDRIFT_BINARY_DIR) +
                                "/ferndrift --headless --until 0.017 --shot 0:" + source +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return state.SkipWithError("the player failed");
    std::ifstream in(source, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    engine::Image image;
    std::string error;
    platform::PngDecoder png;
    if (!png.decode(bytes, image, error)) return state.SkipWithError(error.c_str());
    const std::string out = (dir / "ferndrift-bench-title-out.png").string();
    for (auto _ : state) {
        if (!platform::writePng(out, image, error)) return state.SkipWithError(error.c_str());
    }
    state.counters["file_kB"] = static_cast<double>(std::filesystem::file_size(out)) / 1024;
    std::filesystem::remove(out);
    std::filesystem::remove(source);
}
BENCHMARK(BM_ScreenshotPng)->Unit(benchmark::kMillisecond);

}  // namespace
