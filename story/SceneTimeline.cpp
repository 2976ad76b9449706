#include "story/SceneTimeline.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "story/HandOff.h"

namespace story {

using namespace engine;

namespace {

// A line search that finds no line ends at the hand-off long before this.
constexpr long kMaxReplayFrames = 3600L * SceneTimeline::kFramesPerSecond;

std::string sceneSeconds(long frame) {
    return Trace::num(static_cast<double>(frame) / SceneTimeline::kFramesPerSecond);
}

}  // namespace

void SceneTimeline::Record::keepUpTo(long frame) {
    std::erase_if(inputs, [frame](const Input& i) { return i.frame > frame; });
    std::erase_if(draws, [frame](const Draw& d) { return d.frame > frame; });
    std::erase_if(lines, [frame](long line) { return line > frame; });
}

uint64_t SceneTimeline::Record::positionAfter(long frame, uint64_t now) const {
    // Every draw is in the record, the outgoing screen's too, so the next one begins where the
    // source stood at the end of the frame.
    for (const Draw& d : draws) {
        if (d.frame > frame) return d.position;
    }
    return now;
}

SceneTimeline::SceneTimeline(Director& director,
                             std::function<void(const std::string&)> beforeSetUp)
    : director_(director), beforeSetUp_(std::move(beforeSetUp)) {
    director_.trace().setHook(
        [this](std::string_view name, std::string_view fields) { onEvent(name, fields); });
    director_.random().setDrawHook([this] { onDraw(); });
    director_.registry().setCreateHook([this](const std::string& scene) {
        if (!replaying() && beforeSetUp_) beforeSetUp_(scene);
        onCreate();
    });
    director_.setLeaveHook([this](Scene& scene) { onLeave(scene); });
}

SceneTimeline::~SceneTimeline() {
    director_.trace().setHook(nullptr);
    director_.random().setDrawHook(nullptr);
    director_.registry().setCreateHook(nullptr);
    director_.setLeaveHook(nullptr);
}

bool SceneTimeline::tracking() const {
    return record_ && record_->node == director_.getRunningScene();
}

std::string SceneTimeline::runningClass() const {
    const Scene* running = director_.getRunningScene();
    return running ? running->getClassName() : "";
}

long SceneTimeline::frame() const {
    if (!record_) return 0;
    return static_cast<long>(director_.frameCount() - record_->entry);
}

const std::vector<long>& SceneTimeline::lineStarts() const {
    static const std::vector<long> kNone;
    return record_ ? record_->lines : kNone;
}

void SceneTimeline::queue(Director& director, const Input& input) {
    switch (input.kind) {
        case Input::Kind::Began:
            director.queueTouchBegan(input.pixel);
            break;
        case Input::Kind::Moved:
            director.queueTouchMoved(input.pixel);
            break;
        case Input::Kind::Ended:
            director.queueTouchEnded(input.pixel);
            break;
        case Input::Kind::Key:
            director.queueKeyReleased(input.code);
            break;
    }
}

void SceneTimeline::inputPassed(Input input) {
    if (!tracking() || replaying()) return;
    input.frame = frame() + 1;
    record_->inputs.push_back(input);
}

void SceneTimeline::afterStep() {
    if (!tracking() || replaying()) return;
    if (holdUntil_ >= 0 && frame() >= holdUntil_) {
        holdUntil_ = -1;
        director_.dispatcher().setTransitionHold(false);
    }
    // The fade ends at the end of a step: the outgoing screen goes and input comes back on.
    if (record_->fade && record_->fadeEnd < 0 && !director_.isInTransition()) {
        record_->fadeEnd = frame();
    }
}

void SceneTimeline::onCreate() {
    if (replaying()) return;
    // The set-up that follows may draw: its draws belong to the screen it makes.
    setUpPending_ = true;
    setUpDraws_.clear();
}

void SceneTimeline::onEvent(std::string_view name, std::string_view fields) {
    if (name == "scene.enter") {
        if (replaying()) return;
        setUpPending_ = false;
        const std::string scene(fields);
        if (!isStoryScene(scene)) {
            record_.reset();
            return;
        }
        Record r;
        r.scene = scene;
        r.node = director_.getRunningScene();
        r.entry = director_.frameCount();
        r.fade = director_.isInTransition();
        r.draws = std::move(setUpDraws_);
        setUpDraws_.clear();
        record_ = std::move(r);
    } else if (name == "scene.refused") {
        if (!replaying()) setUpPending_ = false;
    } else if (name == "text.show") {
        // A line of the outgoing screen of a fade is no line of this scene.
        const Scene* outgoing = director_.getOutgoingScene();
        if (!record_ || (outgoing && director_.actingScene() == outgoing)) return;
        if (replaying() ? frame() > replay_->before : tracking()) record_->lines.push_back(frame());
    }
}

void SceneTimeline::onDraw() {
    Random& random = director_.random();
    if (replaying()) {
        // Up to where the first playing got, each draw is taken where it was taken then.
        if (frame() <= replay_->before) {
            if (replay_->next < replay_->plan.size()) random.moveTo(replay_->plan[replay_->next++]);
            return;
        }
        record_->draws.push_back({frame(), random.position(), false});
        return;
    }
    if (setUpPending_) {
        setUpDraws_.push_back({0, random.position(), false});
        return;
    }
    if (!tracking()) return;
    const Scene* outgoing = director_.getOutgoingScene();
    record_->draws.push_back(
        {frame(), random.position(), outgoing && director_.actingScene() == outgoing});
}

void SceneTimeline::onLeave(const Scene& scene) {
    // The replayed scene begins to leave: its hand-off. It runs traced, from its first step.
    if (replaying() && &scene == replay_->scene) surface(frame());
    // A scene leaving before the end of the fade it was sought into: its leave brings a fade of
    // its own.
    if (holdUntil_ >= 0 && &scene == director_.getRunningScene()) {
        holdUntil_ = -1;
        director_.dispatcher().setTransitionHold(false);
    }
}

void SceneTimeline::surface(long frame) {
    replay_->surfaced = true;
    record_->keepUpTo(frame);
    director_.trace().setMuted(false);
    Audio& audio = director_.audio();
    audio.setMuted(false);
    // The seek's own lines, whatever screen's step it happens in.
    Scene* acting = director_.actingScene();
    director_.setActingScene(nullptr);
    director_.trace().event(
        "seek", record_->scene + " " + sceneSeconds(replay_->from) + " " + sceneSeconds(frame));
    audio.restartPlaying(kFramesPerSecond);
    director_.setActingScene(acting);
}

SceneTimeline::Result SceneTimeline::seek(long to, std::optional<long> nextLineAfter,
                                          double frameStep, double traceTime) {
    Result result;
    result.from = frame();
    const long limit = nextLineAfter ? kMaxReplayFrames : std::max(0L, to);
    const uint64_t positionNow = director_.random().position();
    const Record old = *record_;

    Replay replay;
    replay.before = result.from;
    replay.from = result.from;
    for (const Draw& d : old.draws) {
        if (!d.outsider) replay.plan.push_back(d.position);
    }
    replay_ = std::move(replay);

    director_.trace().setMuted(true);
    Audio& audio = director_.audio();
    audio.setMuted(true);
    audio.forgetPlaying();
    EventDispatcher& input = director_.dispatcher();
    input.setEnabled(true);
    holdUntil_ = -1;
    if (old.fade) input.setTransitionHold(true);
    // Its set-up is its frame 0.
    record_->entry = director_.frameCount();
    std::shared_ptr<Scene> scene = director_.registry().create(old.scene);
    if (!scene) {
        // The scene cannot be made again: it plays on where it was.
        *record_ = old;
        replay_.reset();
        if (old.fade) input.setTransitionHold(false);
        director_.trace().setMuted(false);
        audio.setMuted(false);
        director_.trace().event("seek.refused", old.scene + " " + sceneSeconds(to));
        result.to = result.from;
        return result;
    }
    replay_->scene = scene.get();
    director_.runWithScene(std::move(scene));
    record_->node = director_.getRunningScene();

    long reached = 0;
    size_t nextInput = 0;
    for (long k = 1; k <= limit; ++k) {
        for (; nextInput < old.inputs.size() && old.inputs[nextInput].frame <= k; ++nextInput) {
            queue(director_, old.inputs[nextInput]);
        }
        director_.stepFrame(frameStep, traceTime);
        reached = k;
        if (replay_->surfaced) break;
        if (old.fade && k == old.fadeEnd) input.setTransitionHold(false);
        // Past the first playing's end the source goes on from where it stands now.
        if (k == replay_->before) director_.random().moveTo(positionNow);
        if (nextLineAfter && !record_->lines.empty() && record_->lines.back() == k &&
            k > *nextLineAfter) {
            break;
        }
    }
    result.to = reached;
    if (replay_->surfaced) {
        result.handOff = true;
        replay_.reset();
        return result;
    }
    if (reached <= replay_->before) {
        director_.random().moveTo(old.positionAfter(reached, positionNow));
    }
    if (old.fade && reached < old.fadeEnd) holdUntil_ = old.fadeEnd;
    surface(reached);
    replay_.reset();
    return result;
}

}  // namespace story
