/*
 * Stands between the window's input and the director, and decides on each step whether the scene
 * advances, jumps or stays still. Touches and keys meant for the scene wait in a queue, and so do
 * jumps; step() is where both are carried out. Pause and speed changes take effect at once on the
 * audio, while the scene follows through paused_ and the timeline. The bar is offered only while a
 * tracked scene runs outside a transition.
 */
#include "story/ReadingControls.h"

#include <algorithm>
#include <cmath>

#include "app/AssetLists.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "story/StoryScene.h"

namespace story {

using engine::ReadingCommand;
using engine::Vec2;
using Kind = SceneTimeline::Input::Kind;

namespace {

// The speeds of the keys and the bar, slowest first.
constexpr double kSpeeds[] = {0.75, 1, 1.25};

// The level button's box in design units, or an empty box when the screen has none.
engine::Rect levelButtonBox(const engine::Director& director) {
    const engine::Scene* scene = director.getRunningScene();
    const StoryScene* story =
        scene && !scene->getChildren().empty()
            ? dynamic_cast<const StoryScene*>(scene->getChildren().front().get())
            : nullptr;
    if (!story || !story->levelButton || !story->levelButton->getParent()) return {};
    const engine::Rect box = story->levelButton->getBoundingBox();
    const engine::Affine world = story->levelButton->getParent()->getNodeToWorldTransform();
    // getBoundingBox() is in the parent's coordinates, hence the parent's transform. The limits
    // start inverted so that the first corner replaces all four.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vec2 corner : {Vec2{box.minX(), box.minY()}, Vec2{box.maxX(), box.minY()},
                        Vec2{box.minX(), box.maxY()}, Vec2{box.maxX(), box.maxY()}}) {
        const Vec2 p = world.apply(corner);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

}  // namespace

ReadingControls::ReadingControls(engine::Director& director)
    : director_(director),
      // At a reading speed other than 1 the voice tracks of a screen are made ready before its
      // set-up starts the first of them.
      timeline_(director,
                [this](const std::string& screen) {
                    if (speed_ != 1) director_.audio().prepareTempo(tracksOf(screen));
                }),
      bar_(director) {}

// A screen without an asset entry has no tracks, which gives an empty list.
std::vector<std::string> ReadingControls::tracksOf(const std::string& screen) {
    const app::ScreenAssets* files = app::assetsFor(screen);
    return files ? files->music : std::vector<std::string>{};
}

ReadingControls::~ReadingControls() = default;

bool ReadingControls::barActive() const {
    const engine::Scene* running = director_.getRunningScene();
    return barEnabled_ && timeline_.tracking() && !director_.isInTransition() && running &&
           !running->isLeaving();
}

bool ReadingControls::inSummonZone(Vec2 design) const {
    const float top = director_.getWinSize().height;
    // The level button may reach into the top strip, so its box is left out and a touch there
    // still goes to the scene. With a height of 768 the strip starts at y = 708.
    return design.y >= top - ReadingBar::kZone && !levelButtonBox(director_).containsPoint(design);
}

// The input only waits here; step() hands the queue over in order of arrival.
void ReadingControls::pass(Kind kind, Vec2 pixel, int code) {
    SceneTimeline::Input input;
    input.kind = kind;
    input.pixel = pixel;
    input.code = code;
    waiting_.push_back(input);
}

// Settles who owns the touch until it ends: the bar, the scene or nobody. The bar is asked first,
// so its buttons work during a pause, and the touch that summons the bar does not reach the scene.
void ReadingControls::touchBegan(Vec2 pixel) {
    const Vec2 design = director_.windowToDesign(pixel);
    if (barActive()) {
        if (bar_.shown() && bar_.box().containsPoint(design)) {
            bar_.used(now_);
            finger_ = Finger::Bar;
            if (auto c = bar_.buttonAt(design)) command(*c);
            return;
        }
        if (!bar_.shown() && inSummonZone(design)) {
            bar_.show(now_);
            finger_ = Finger::Bar;
            return;
        }
    }
    if (paused_) {
        // Ownership outlasts the pause: if reading resumes with the finger still down, its moves
        // and end are kept from a scene that never got its start.
        finger_ = Finger::Dropped;
        return;
    }
    finger_ = Finger::Scene;
    pass(Kind::Began, pixel);
}

void ReadingControls::touchMoved(Vec2 pixel) {
    if (finger_ == Finger::Scene && !paused_) pass(Kind::Moved, pixel);
}

void ReadingControls::touchEnded(Vec2 pixel) {
    if (finger_ == Finger::Scene && !paused_) pass(Kind::Ended, pixel);
    finger_ = Finger::None;
}

void ReadingControls::keyReleased(int code) {
    if (!paused_) pass(Kind::Key, {}, code);
}

void ReadingControls::pointerMoved(Vec2 pixel) {
    if (!barActive()) return;
    const Vec2 design = director_.windowToDesign(pixel);
    if (inSummonZone(design) || (bar_.shown() && bar_.box().containsPoint(design))) {
        // On a bar already shown this only restarts its time, so a pointer moving over it keeps it
        // up.
        bar_.show(now_);
    }
}

void ReadingControls::command(ReadingCommand c) {
    switch (c) {
        case ReadingCommand::TogglePause:
            paused_ ? resume() : pause();
            break;
        case ReadingCommand::PreviousLine:
            line(Line::Previous);
            break;
        case ReadingCommand::ReplayLine:
            line(Line::Replay);
            break;
        case ReadingCommand::NextLine:
            line(Line::Next);
            break;
        case ReadingCommand::Slower: {
            // Searching from the fast end finds the nearest lower speed: 1.25 gives 1, then 0.75,
            // and at 0.75 nothing is found and the speed stays. The tolerance keeps the current
            // speed from matching itself.
            auto it = std::find_if(std::rbegin(kSpeeds), std::rend(kSpeeds),
                                   [this](double s) { return s < speed_ - 1e-9; });
            if (it != std::rend(kSpeeds)) setReadingSpeed(*it);
            break;
        }
        case ReadingCommand::Faster: {
            auto it = std::find_if(std::begin(kSpeeds), std::end(kSpeeds),
                                   [this](double s) { return s > speed_ + 1e-9; });
            if (it != std::end(kSpeeds)) setReadingSpeed(*it);
            break;
        }
    }
}

void ReadingControls::pause() {
    // A repeated call returns early, so each pause gives one trace event and one pauseAll().
    if (paused_) return;
    paused_ = true;
    director_.trace().event("pause");
    if (engine::AudioBackend* backend = director_.audio().backend()) backend->pauseAll();
}

void ReadingControls::resume() {
    if (!paused_) return;
    paused_ = false;
    director_.trace().event("resume");
    if (engine::AudioBackend* backend = director_.audio().backend()) backend->resumeAll();
}

void ReadingControls::setReadingSpeed(double speed) {
    if (speed == speed_) return;
    speed_ = speed;
    director_.trace().event("reading.speed", engine::Trace::num(speed));
    // Only the running screen's tracks are named here; those of a later screen are prepared by the
    // callback given to timeline_.
    director_.audio().setTempo(speed, SceneTimeline::kFramesPerSecond,
                               tracksOf(timeline_.runningClass()));
}

void ReadingControls::seekTo(double sceneSeconds) {
    Jump j;
    // Negative times become frame 0, and the rest round to the nearest frame. The jump itself
    // waits for step().
    j.frame = std::lround(std::max(0.0, sceneSeconds) * SceneTimeline::kFramesPerSecond);
    jumps_.push_back(j);
}

void ReadingControls::line(Line which) {
    Jump j;
    j.seek = false;
    j.line = which;
    jumps_.push_back(j);
}

// Turns a request into a target frame and seeks there; the result is true only when the seek was
// made. A line command is resolved now rather than when it was queued, so a second one in the same
// step starts from where the first one led.
bool ReadingControls::jump(const Jump& j, double dt, double traceTime) {
    const long now = timeline_.frame();
    long to = j.frame;
    std::optional<long> nextLineAfter;
    if (!j.seek) {
        // The line being read (or the last one): the last that began at or before now.
        const std::vector<long>& lines = timeline_.lineStarts();
        // upper_bound finds the first line that starts after `now`, and the one before it is
        // current. With starts 100, 250 and 400 and now = 250, current is 1: Replay goes to 250
        // and Previous to 100. At frame 50 current is -1 and both go to frame 0.
        const auto after = std::upper_bound(lines.begin(), lines.end(), now);
        const long current = static_cast<long>(after - lines.begin()) - 1;
        switch (j.line) {
            case Line::Replay:
                to = current >= 0 ? lines[static_cast<size_t>(current)] : 0;
                break;
            case Line::Previous:
                // On the first line the index is held at 0, so Previous restarts that line.
                to = current >= 0 ? lines[static_cast<size_t>(std::max(0L, current - 1))] : 0;
                break;
            case Line::Next:
                to = now;
                // No target frame is picked for Next; the timeline gets the frame after which the
                // next line must begin.
                nextLineAfter = now;
                break;
        }
    }
    const engine::Scene* running = director_.getRunningScene();
    // Tested after the target is known, because the refusal is traced with the time that was asked
    // for.
    if (!timeline_.tracking() || director_.isInTransition() || !running || running->isLeaving()) {
        const std::string screen = timeline_.runningClass();
        director_.trace().event(
            "seek.refused",
            (screen.empty() ? std::string("none") : screen) + " " +
                engine::Trace::num(static_cast<double>(to) / SceneTimeline::kFramesPerSecond));
        return false;
    }
    timeline_.seek(to, nextLineAfter, dt, traceTime);
    return true;
}

// Runs one frame in a fixed order: clock, jumps, then the normal step with its input, then the
// bar. The clock comes first because touches and trace events use it.
void ReadingControls::step(double dt, double traceTime) {
    now_ = traceTime;
    director_.trace().setTime(traceTime);
    stepped_ = false;
    bool replaced = false;
    // Jumps are also made while paused, but they stay queued as long as the director is not
    // animating.
    if (!jumps_.empty() && director_.isAnimating()) {
        // The list is taken out before it is run, so a jump queued meanwhile waits for the next
        // step.
        const std::vector<Jump> jumps = std::move(jumps_);
        jumps_.clear();
        // jump() stands left of the || so that it runs for every entry; the other way round, one
        // success would skip the rest.
        for (const Jump& j : jumps) replaced = jump(j, dt, traceTime) || replaced;
    }
    // A seek that was made takes the place of this frame's normal step.
    if (!replaced && !paused_) {
        if (director_.isAnimating()) {
            for (const SceneTimeline::Input& input : waiting_) {
                // The director gets the input to act on, and the timeline is told of the same
                // input.
                SceneTimeline::queue(director_, input);
                timeline_.inputPassed(input);
            }
            waiting_.clear();
            // Stays false on a step that was paused, replaced by a jump or not animating.
            stepped_ = !director_.hasEnded();
        }
        director_.stepFrame(dt, traceTime);
        timeline_.afterStep();
    }
    // Also reached while paused, so the bar still times out and shows the right button then.
    if (barActive()) {
        bar_.update(traceTime, paused_, speed_);
    } else {
        bar_.hide();
    }
}

}  // namespace story
