// The player as a whole process (build/ferndrift, headless), timed from spawn to exit: the cold
// start to the first title frame, trace-only and with a screenshot of it (GL start-up and the
// first shader compiles included), and an hour of continue-mode story with its peak resident
// memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct ProcessRun {
    bool ok = false;
    double wallSeconds = 0;
    double peakResidentMB = 0;
};

// Runs the player with `args`, its output to /dev/null; the wall time and the child's peak RSS.
ProcessRun runPlayer(const std::vector<std::string>& args) {
    ProcessRun result;
    const std::string exe = std::string(FERNDRIFT_BINARY_DIR) + "/ferndrift";
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return result;
    const auto t1 = std::chrono::steady_clock::now();
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.wallSeconds = std::chrono::duration<double>(t1 - t0).count();
    result.peakResidentMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB
    return result;
}

bool havePack(benchmark::State& state) {
    if (std::filesystem::exists(std::filesystem::path(FERNDRIFT_BINARY_DIR) / "assets"))
        return true;
    state.SkipWithError("no asset pack (run ./bench.sh, which makes it)");
    return false;
}

void timeRuns(benchmark::State& state, const std::vector<std::string>& args) {
    double peak = 0;
    for (auto _ : state) {
        const ProcessRun r = runPlayer(args);
        if (!r.ok) return state.SkipWithError("the player failed");
        state.SetIterationTime(r.wallSeconds);
        peak = std::max(peak, r.peakResidentMB);
    }
    state.counters["peak_rss_MB"] = peak;
}

// Process start to the end of the first frame of the title screen (t = 1/60 s).
void BM_ColdStartTraceOnly(benchmark::State& state) {
    if (!havePack(state)) return;
    timeRuns(state, {"--headless", "--until", "0.017", "--trace", "/dev/null"});
}
BENCHMARK(BM_ColdStartTraceOnly)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ColdStartWithShot(benchmark::State& state) {
    if (!havePack(state)) return;
    const std::string shot =
        (std::filesystem::temp_directory_path() / "ferndrift-bench-title.png").string();
    timeRuns(state,
             {"--headless", "--until", "0.017", "--trace", "/dev/null", "--shot", "0:" + shot});
    std::filesystem::remove(shot);
}
BENCHMARK(BM_ColdStartWithShot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The headless run's limit of 3600 s: the story loops about four times in continue mode.
void BM_StoryHourProcess(benchmark::State& state) {
    if (!havePack(state)) return;
    constexpr double kSeconds = 3600;
    timeRuns(state, {"--headless", "--continue-mode", "--start", "MowgliWithFather", "--until",
                     "3600", "--trace", "/dev/null"});
    state.counters["sim_per_wall"] = benchmark::Counter(
        kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoryHourProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
