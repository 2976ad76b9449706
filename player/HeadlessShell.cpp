#include "player/HeadlessShell.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/StoryApplication.h"
#include "engine/Scene.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessRating.h"
#include "player/ExitStatus.h"
#include "player/ScreenshotTaker.h"
#include "player/StopSignal.h"
#include "player/TraceFile.h"

namespace player {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr double kFrameStep = 1.0 / kFramesPerSecond;
constexpr double kMaxRunSeconds = 3600;
// A scripted time T is reached by the first frame whose time is at or after T.
constexpr double kTimeEpsilon = 1e-9;

// The scripted input, each list in time order, consumed as the trace clock reaches it.
struct Script {
    std::vector<TapEvent> taps;
    std::vector<double> backs;
    std::vector<BackgroundSpan> backgrounds;
    size_t nextTap = 0, nextBack = 0, nextBackground = 0;
    std::vector<TapEvent> touchesDown;  // began last frame, end this frame

    explicit Script(const Options& o) : taps(o.taps), backs(o.backs), backgrounds(o.backgrounds) {
        auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
        std::stable_sort(taps.begin(), taps.end(), byTime);
        std::stable_sort(backgrounds.begin(), backgrounds.end(), byTime);
        std::stable_sort(backs.begin(), backs.end());
    }
};

bool reached(double scripted, double now) {
    return scripted <= now + kTimeEpsilon;
}

bool sceneIs(const engine::Director& director, const std::string& className) {
    const engine::Scene* running = director.getRunningScene();
    return running && running->getClassName() == className;
}

}  // namespace

int runHeadless(const Options& options, PlayerServices& services) {
    catchStopSignals();
    TraceFile traceFile;
    std::string error;
    if (!traceFile.open(options.trace, error)) {
        std::fprintf(stderr, "ferndrift: %s\n", error.c_str());
        return kExitUsage;
    }

    engine::Director director;
    director.trace().setOutput(traceFile.get());
    director.trace().setTime(0);
    preparePlayer(director, services, options);
    if (!checkScreenNames(director.registry(), options, error)) {
        std::fprintf(stderr, "ferndrift: %s\n%s", error.c_str(), usageText().c_str());
        return kExitUsage;
    }
    platform::HeadlessAudio audio;
    director.audio().setBackend(&audio);
    platform::HeadlessRating rating(options.ratingAnswer);
    director.setRatingService(&rating);

    app::StoryApplication& application = app::StoryApplication::start();
    if (!options.start.empty()) application.setFirstScreen(options.start);
    application.launchFinished();

    const bool waitForScene = !options.untilScene.empty();
    bool sceneEntered = waitForScene && sceneIs(director, options.untilScene);
    Script script(options);
    // Nothing is drawn but the frames of the screenshots asked for.
    ScreenshotPlan shotPlan;
    for (const Shot& s : options.shots) shotPlan.add(s);
    ScreenshotTaker shots(std::move(shotPlan), static_cast<int>(options.frameWidth),
                          static_cast<int>(options.frameHeight), director.trace());
    const double limit = std::min(options.until.value_or(kMaxRunSeconds), kMaxRunSeconds);
    double backgroundTime = 0;  // trace time spent in the background so far
    double now = 0;

    // SIGINT or SIGTERM stops the run at the next frame.
    for (long frame = 1; !director.hasEnded() && !sceneEntered && !stopSignal(); ++frame) {
        now = static_cast<double>(frame) / kFramesPerSecond + backgroundTime;
        if (now > limit + kTimeEpsilon) break;
        director.trace().setTime(now);

        // Background spans due by now: the trace clock jumps over them, the screens' do not. A
        // span that reaches past the end of the run ends it in the background.
        bool endedInBackground = false;
        while (script.nextBackground < script.backgrounds.size() &&
               reached(script.backgrounds[script.nextBackground].time, now)) {
            const BackgroundSpan& span = script.backgrounds[script.nextBackground++];
            application.enteredBackground();
            if (now + span.duration > limit + kTimeEpsilon) {
                endedInBackground = true;
                break;
            }
            backgroundTime += span.duration;
            now += span.duration;
            director.trace().setTime(now);
            application.enteringForeground();
        }
        if (endedInBackground) break;

        for (const TapEvent& tap : script.touchesDown) {
            director.queueTouchEnded({tap.x, tap.y});
        }
        script.touchesDown.clear();
        while (script.nextTap < script.taps.size() &&
               reached(script.taps[script.nextTap].time, now)) {
            const TapEvent& tap = script.taps[script.nextTap++];
            director.queueTouchBegan({tap.x, tap.y});
            script.touchesDown.push_back(tap);
        }
        while (script.nextBack < script.backs.size() &&
               reached(script.backs[script.nextBack], now)) {
            ++script.nextBack;
            director.queueKeyReleased(engine::kKeyBack);
        }

        rating.poll();
        director.stepFrame(kFrameStep, now);
        shots.afterFrame(director, now);
        if (waitForScene && sceneIs(director, options.untilScene)) sceneEntered = true;
    }

    const int ran = waitForScene && !sceneEntered ? kExitSceneNotEntered : kExitOk;
    const int status = finishRun(director, traceFile, shots, director.trace().getTime(), ran);
    app::StoryApplication::shutdown();
    // The rating service goes before the director: a popup still open when the screens are
    // released must not reach it.
    director.setRatingService(nullptr);
    return stopSignal() ? stopExitStatus() : status;
}

}  // namespace player
