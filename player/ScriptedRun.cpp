/*
 * Drives a scripted run frame by frame. beginFrame advances the trace clock and hands out the
 * script entries now due, the shell steps the controls, and endFrame looks for the awaited screen.
 * Each kind of entry has its own list sorted by time and an index that only moves forward, so
 * nothing is played twice.
 */
#include "player/ScriptedRun.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "story/ReadingControls.h"

namespace player {

namespace {

// A scripted time T is reached by the first frame whose time is at or after T.
constexpr double kTimeEpsilon = 1e-9;

bool reached(double scripted, double now) {
    return scripted <= now + kTimeEpsilon;
}

}  // namespace

ScriptedRun::ScriptedRun(const Options& options, engine::Director& director,
                         engine::AppLifecycle& application, story::ReadingControls& controls)
    : director_(director),
      application_(application),
      controls_(controls),
      taps_(options.taps),
      backs_(options.backs),
      backgrounds_(options.backgrounds),
      untilScene_(options.untilScene),
      waitForScene_(!options.untilScene.empty()),
      limit_(std::min(options.until.value_or(kMaxRunSeconds), kMaxRunSeconds)) {
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    // The sorts are stable, so entries of equal time keep their command-line order.
    std::stable_sort(taps_.begin(), taps_.end(), byTime);
    std::stable_sort(backgrounds_.begin(), backgrounds_.end(), byTime);
    std::stable_sort(backs_.begin(), backs_.end());
    for (const ReadingEvent& e : options.reading) {
        reading_.push_back({e.time, false, e});
        // A pause at 5 lasting 3 becomes two steps, pause at 5 and resume at 8. With no duration
        // both share a time, and the stable sort keeps the pause first.
        if (e.kind == ReadingEvent::Kind::Pause) reading_.push_back({e.time + e.duration, true, e});
    }
    std::stable_sort(reading_.begin(), reading_.end(), byTime);
    // If the awaited screen is already running, the first beginFrame returns false and no frame is
    // played.
    sceneEntered_ = waitForScene_ && runningIs(untilScene_);
    controls_.enableBar(options.bar);
    if (options.readingSpeed) controls_.setReadingSpeed(*options.readingSpeed);
}

void ScriptedRun::apply(const ReadingStep& step) {
    using Kind = ReadingEvent::Kind;
    using Line = story::ReadingControls::Line;
    switch (step.event.kind) {
        case Kind::Pause:
            step.resume ? controls_.resume() : controls_.pause();
            break;
        case Kind::Seek:
            controls_.seekTo(step.event.sceneTime);
            break;
        case Kind::PreviousLine:
            controls_.line(Line::Previous);
            break;
        case Kind::NextLine:
            controls_.line(Line::Next);
            break;
        case Kind::ReplayLine:
            controls_.line(Line::Replay);
            break;
    }
}

bool ScriptedRun::runningIs(const std::string& className) const {
    const engine::Scene* running = director_.getRunningScene();
    return running && running->getClassName() == className;
}

bool ScriptedRun::over() const {
    return director_.hasEnded() || sceneEntered_ || limitReached_;
}

void ScriptedRun::addBackgroundTime(double seconds) {
    // Kept apart from now_ because beginFrame works the time out afresh from the frame count;
    // without this sum the clock would fall back at the next frame.
    backgroundTime_ += seconds;
    now_ += seconds;
    director_.trace().setTime(now_);
}

bool ScriptedRun::beginFrame() {
    if (over()) return false;
    // Dividing the count keeps rounding from building up over a long run. Frame 60 after 3
    // background seconds is at 1 + 3 = 4.
    double now = static_cast<double>(frame_ + 1) / kFramesPerSecond + backgroundTime_;
    // With a limit of 1, frame 60 at exactly 1 is still played; frame 61 ends the run and leaves
    // now_ at 1.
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
        // With a limit of 5, a 10 s span entered at 2 would reach 12: the run ends here, with the
        // clock still at 2 and no return to the foreground.
        if (now_ + span.duration > limit_ + kTimeEpsilon) {
            limitReached_ = true;
            return false;
        }
        // This moves now_, so entries timed inside the span, later spans included, fall due in
        // this same frame.
        addBackgroundTime(span.duration);
        application_.enteringForeground();
    }

    while (nextReading_ < reading_.size() && reached(reading_[nextReading_].time, now_)) {
        apply(reading_[nextReading_++]);
    }
    // Last frame's touches end before new ones begin, so a tap is held through one step of the
    // controls.
    for (const TapEvent& tap : touchesDown_) controls_.touchEnded({tap.x, tap.y});
    touchesDown_.clear();
    while (nextTap_ < taps_.size() && reached(taps_[nextTap_].time, now_)) {
        const TapEvent& tap = taps_[nextTap_++];
        controls_.touchBegan({tap.x, tap.y});
        touchesDown_.push_back(tap);
    }
    while (nextBack_ < backs_.size() && reached(backs_[nextBack_], now_)) {
        ++nextBack_;
        controls_.keyReleased(engine::kKeyBack);
    }
    return true;
}

void ScriptedRun::endFrame() {
    // The frame that brings the screen up is completed; the next beginFrame then ends the run.
    if (waitForScene_ && runningIs(untilScene_)) sceneEntered_ = true;
}

}  // namespace player
