/*
 * Plays the story on simulated time for benchmarks. Construction prepares the director, attaches
 * the headless audio and rating objects, then launches the application at the first scene. Each
 * step advances a clock derived from the frame count, so story time never depends on machine
 * speed.
 */
#include "story_run.h"

#include <unistd.h>

#include <cstdio>

#include "app/StoryApplication.h"
#include "engine/Scene.h"

namespace bench {

std::filesystem::path assetPack() {
    return std::filesystem::path(FERNDRIFT_BINARY_DIR) / "assets";
}

StoryRun::StoryRun(const std::string& first, bool continueMode) : services_(assetPack()) {
    player::Options options;
    options.start = first;
    options.continueMode = continueMode;
    director_.trace().setTime(0);
    player::preparePlayer(director_, services_, options);
    director_.audio().setBackend(&audio_);
    director_.setRatingService(&rating_);
    app::StoryApplication& application = app::StoryApplication::start();
    application.setFirstScreen(first);
    application.launchFinished();
}

// Members are destroyed in reverse order, so audio_ and rating_ go before director_; clearing its
// pointers keeps it from holding dead objects.
StoryRun::~StoryRun() {
    app::StoryApplication::shutdown();
    director_.audio().setBackend(nullptr);
    director_.setRatingService(nullptr);
}

// The count rises first, so the first step runs at 1/60 s, not 0.
bool StoryRun::step() {
    const engine::Scene* before = director_.getRunningScene();
    ++frame_;
    rating_.poll();
    director_.stepFrame(1.0 / 60, seconds());
    return director_.getRunningScene() != before;
}

// The limit is compared with the run's total clock: called at 100 s with 160, it steps about 60 s
// at most.
long StoryRun::stepToNextScene(double limit) {
    long frames = 0;
    while (!director_.hasEnded() && seconds() < limit) {
        ++frames;
        if (step()) break;
    }
    return frames;
}

std::string StoryRun::sceneName() const {
    const engine::Scene* s = director_.getRunningScene();
    return s ? s->getClassName() : std::string();
}

// Counts the root too: a root with two leaves gives 3, null gives 0.
size_t treeNodes(const engine::Node* root) {
    if (root == nullptr) return 0;
    size_t count = 1;
    for (const auto& child : root->getChildren()) count += treeNodes(child.get());
    return count;
}

// The second statm field counts pages, hence the multiplication; 0 means the reading failed.
size_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (read != 2) return 0;
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace bench
