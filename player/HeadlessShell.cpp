#include "player/HeadlessShell.h"

#include <cstdio>
#include <memory>

#include "app/StoryApplication.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessRating.h"
#include "player/ExitStatus.h"
#include "player/ScreenshotTaker.h"
#include "player/ScriptedRun.h"
#include "player/StopSignal.h"
#include "player/TraceFile.h"
#include "story/ReadingControls.h"

namespace player {

int runHeadless(const Options& options, PlayerServices& services) {
    catchStopSignals();
    TraceFile traceFile;
    engine::Director director;
    if (const int status = startPlayer(director, traceFile, services, options); status != kExitOk) {
        return status;
    }
    platform::HeadlessAudio audio;
    director.audio().setBackend(&audio);
    platform::HeadlessRating rating(options.ratingAnswer);
    director.setRatingService(&rating);

    story::ReadingControls controls(director);
    app::StoryApplication& application = app::StoryApplication::start();
    if (!options.start.empty()) application.setFirstScreen(options.start);
    application.launchFinished();

    ScriptedRun run(options, director, application, controls);
    // Nothing is drawn but the frames of the screenshots asked for.
    ScreenshotPlan shotPlan;
    for (const Shot& s : options.shots) shotPlan.add(s);
    ScreenshotTaker shots(std::move(shotPlan), static_cast<int>(options.frameWidth),
                          static_cast<int>(options.frameHeight), director.trace(),
                          !options.fullRedraw);
    // SIGINT or SIGTERM stops the run at the next frame.
    while (!stopSignal() && run.beginFrame()) {
        rating.poll();
        controls.step(ScriptedRun::kFrameStep, run.now());
        shots.afterFrame(director, run.now());
        run.endFrame();
    }

    const int ran = run.sceneMissed() ? kExitSceneNotEntered : kExitOk;
    const int status = finishRun(director, traceFile, shots, director.trace().getTime(), ran);
    app::StoryApplication::shutdown();
    // The rating service goes before the director: a popup still open when the screens are
    // released must not reach it.
    director.setRatingService(nullptr);
    return stopSignal() ? stopExitStatus() : status;
}

}  // namespace player
