#include "player/ScriptedRun.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

namespace player {

namespace {

// A scripted time T is reached by the first frame whose time is at or after T.
constexpr double kTimeEpsilon = 1e-9;

bool reached(double scripted, double now) {
    return scripted <= now + kTimeEpsilon;
}

}  // namespace

ScriptedRun::ScriptedRun(const Options& options, engine::Director& director,
                         engine::AppLifecycle& application)
    : director_(director),
      application_(application),
      taps_(options.taps),
      backs_(options.backs),
      backgrounds_(options.backgrounds),
      untilScene_(options.untilScene),
      waitForScene_(!options.untilScene.empty()),
      limit_(std::min(options.until.value_or(kMaxRunSeconds), kMaxRunSeconds)) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(taps_.begin(), taps_.end(), byTime);
    std::stable_sort(backgrounds_.begin(), backgrounds_.end(), byTime);
    std::stable_sort(backs_.begin(), backs_.end());
    sceneEntered_ = waitForScene_ && runningIs(untilScene_);
}

bool ScriptedRun::runningIs(const std::string& className) const {
    const engine::Scene* running = director_.getRunningScene();
    return running && running->getClassName() == className;
}

bool ScriptedRun::over() const {
    return director_.hasEnded() || sceneEntered_ || limitReached_;
}

void ScriptedRun::addBackgroundTime(double seconds) {
    backgroundTime_ += seconds;
    now_ += seconds;
    director_.trace().setTime(now_);
}

bool ScriptedRun::beginFrame() {
    if (over()) return false;
    double now = static_cast<double>(frame_ + 1) / kFramesPerSecond + backgroundTime_;
    if (now > limit_ + kTimeEpsilon) {
        limitReached_ = true;
        return false;
    }
    ++frame_;
    now_ = now;
    director_.trace().setTime(now_);

    // A span that reaches past the end of the run ends it in the background.
    while (nextBackground_ < backgrounds_.size() &&
           reached(backgrounds_[nextBackground_].time, now_)) {
        const BackgroundSpan& span = backgrounds_[nextBackground_++];
        application_.enteredBackground();
        if (now_ + span.duration > limit_ + kTimeEpsilon) {
            limitReached_ = true;
            return false;
        }
        addBackgroundTime(span.duration);
        application_.enteringForeground();
    }

    for (const TapEvent& tap : touchesDown_) director_.queueTouchEnded({tap.x, tap.y});
    touchesDown_.clear();
    while (nextTap_ < taps_.size() && reached(taps_[nextTap_].time, now_)) {
        const TapEvent& tap = taps_[nextTap_++];
        director_.queueTouchBegan({tap.x, tap.y});
        touchesDown_.push_back(tap);
    }
    while (nextBack_ < backs_.size() && reached(backs_[nextBack_], now_)) {
        ++nextBack_;
        director_.queueKeyReleased(engine::kKeyBack);
    }
    return true;
}

void ScriptedRun::endFrame() {
    if (waitForScene_ && runningIs(untilScene_)) sceneEntered_ = true;
}

}  // namespace player
