/*
 * Owns the process's single application object and runs its start-up. After start() has made the
 * object, launchFinished() matches the frame size to a screen profile, stores that in the app
 * globals, sets the design resolution and runs the first screen, so setFirstScreen() has to be
 * called before it. The background and foreground handlers stop and restart the director's
 * animation.
 */
#include "app/StoryApplication.h"

#include <cstdio>
#include <memory>

#include "app/Globals.h"
#include "app/Log.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace app {

namespace {

// The single application object of the process.
std::unique_ptr<StoryApplication>& slot() {
    static std::unique_ptr<StoryApplication> app;
    return app;
}

struct FrameSize {
    float width, height;
};

constexpr FrameSize kStandardSizes[] = {{1136, 640}, {1334, 750}, {2208, 1242}};
constexpr FrameSize kWideSizes[] = {{2436, 1125}, {1792, 828},  {2688, 1242}, {2340, 1080},
                                    {2261, 1080}, {1920, 1080}, {2280, 1080}, {1520, 720}};

const char* const kLogTag = "ferndrift";

}  // namespace

// Sizes are listed width first, in landscape: 1334 x 750 is Standard, while 750 x 1334 is None.
FrameClass classifyFrame(float width, float height) {
    // Exact comparison: only the listed device sizes have a class.
    for (const FrameSize& s : kStandardSizes) {
        if (width == s.width && height == s.height) return FrameClass::Standard;
    }
    for (const FrameSize& s : kWideSizes) {
        if (width == s.width && height == s.height) return FrameClass::Wide;
    }
    return FrameClass::None;
}

StoryApplication& StoryApplication::start() {
    logLine("main", "native start: creating StoryApplication");
    // Emptied first so that the old object is gone before the new one is built; references from an
    // earlier start() are invalid from here.
    slot().reset();
    slot() = std::make_unique<StoryApplication>();
    return *slot();
}

StoryApplication* StoryApplication::instance() {
    return slot().get();
}

void StoryApplication::shutdown() {
    slot().reset();
}

bool StoryApplication::launchFinished() {
    engine::Director* director = engine::Director::get();
    director->ratingInit();
    if (!director->hasView()) director->setViewName("Ferndrift");
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);

    engine::Size frame = director->getWinSize();
    logLine(kLogTag, formatFloat("Size width - %f", frame.width));
    logLine(kLogTag, formatFloat("Size height - %f", frame.height));

    switch (classifyFrame(frame.width, frame.height)) {
        case FrameClass::Standard:
            logLine(kLogTag, "Iphone 5..");
            isIphone5 = true;
            i5Width = 130;
            break;
        case FrameClass::Wide:
            logLine(kLogTag, "Iphone XS..");
            isIphoneXS = true;
            i5Width = 220;
            break;
        case FrameClass::None:
            break;
    }

    // Each axis stretches on its own: a 1136 x 640 frame gives about 1.11 across and 0.83 down,
    // and the 0.8 x scale of Screen::applyScreenFit brings the width back to about 0.89.
    director->setDesignResolutionExactFit(kDesignWidth, kDesignHeight);

    // Exactly one profile is set from here on: every unlisted size gets the standard one.
    if (isIphoneXS) {
        logLine(kLogTag, "XS...1");
        i5Width = 220;
    } else {
        logLine(kLogTag, "XS...2");
        // A frame of class None, such as 1024 x 768, gets its profile only here; for Standard this
        // repeats the values set above.
        isIphone5 = true;
        i5Width = 130;
    }

    std::shared_ptr<engine::Scene> first = director->registry().create(firstScreen_);
    if (first) {
        director->runWithScene(std::move(first));
    } else {
        // Reported on the diagnostics stream only: the system log keeps the start-up lines.
        std::fprintf(stderr, "ferndrift: the first screen %s could not be made\n",
                     firstScreen_.c_str());
    }
    // A first screen that could not be made does not fail the launch.
    return true;
}

void StoryApplication::enteredBackground() {
    engine::Director* director = engine::Director::get();
    director->trace().event("app.background");
    director->stopAnimation();
}

void StoryApplication::enteringForeground() {
    engine::Director* director = engine::Director::get();
    director->trace().event("app.foreground");
    director->startAnimation();
}

}  // namespace app
