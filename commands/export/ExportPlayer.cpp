/*
 * Runs story scenes on a Director local to play, counting time in frames, and hands each recorded
 * frame to a hook that may take pictures of it. The recorder is fed from two sides: trace lines as
 * they are emitted, and the narration label's text once per frame. director_ is the state the
 * methods share: it is set only while play runs, so a picture asked for at another time fails with
 * a reason.
 */
#include "commands/export/ExportPlayer.h"

#include <utility>
#include <vector>

#include "app/StoryApplication.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "menus/LevelScreen.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessRating.h"
#include "player/StopSignal.h"
#include "story/HandOff.h"
#include "story/StoryScene.h"

namespace commands {

namespace {

constexpr int kFramesPerSecond = 60;
// Counted in trace time, so the loop steps at most 3600 x 60 = 216000 frames. It ends a run whose
// scene never hands over.
constexpr double kMaxRunSeconds = 3600;

}  // namespace

std::string episodeFirstScene(const std::string& episode) {
    const auto& scenes = menus::LevelScreen::kEntryScenes;
    // Index 0 answers to "1". The comparison is between texts, so "01" matches nothing and gives
    // "".
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (episode == std::to_string(i + 1)) return scenes[i];
    }
    return "";
}

std::vector<std::string> episodeScenes(const std::string& firstScene) {
    std::vector<std::string> scenes;
    // The limit of 16 ends the walk if the hand-offs ever lead back to an earlier scene.
    for (std::string scene = firstScene; story::isStoryScene(scene) && scenes.size() < 16;) {
        scenes.push_back(scene);
        const story::HandOffRow* row = story::handOffRow(scene);
        if (!row || !row->withoutContinue) break;
        scene = row->withoutContinue;
    }
    return scenes;
}

ExportPlayer::ExportPlayer(const std::string& assetsDir)
    : services_(assetsDir), frame_(kFrameWidth, kFrameHeight) {}

story::StoryScene* ExportPlayer::runningStoryScene() const {
    const engine::Scene* running = director_ ? director_->getRunningScene() : nullptr;
    if (!running) return nullptr;
    // Only direct children of the running scene are searched, and the first story scene found
    // wins.
    for (const auto& child : running->getChildren()) {
        if (auto* scene = dynamic_cast<story::StoryScene*>(child.get())) return scene;
    }
    return nullptr;
}

engine::Node* ExportPlayer::runningRoot() const {
    return director_ ? director_->getRunningScene() : nullptr;
}

bool ExportPlayer::picture(engine::Image& out, bool withControls, std::string& error) {
    return grabHiding({}, !withControls, out, error);
}

bool ExportPlayer::pictureWithout(const std::vector<engine::Node*>& nodes, engine::Image& out,
                                  std::string& error) {
    return grabHiding(nodes, true, out, error);
}

bool ExportPlayer::grabHiding(std::vector<engine::Node*> nodes, bool hideControls,
                              engine::Image& out, std::string& error) {
    if (!director_) {
        error = "no scene is playing";
        return false;
    }
    story::StoryScene* scene = runningStoryScene();
    if (scene && hideControls) {
        // The casts give the differently typed members one pointer type for the list. Null ones
        // may go in, as the loop below skips them.
        nodes.insert(nodes.end(), {static_cast<engine::Node*>(scene->levelButton),
                                   static_cast<engine::Node*>(scene->textPanel),
                                   static_cast<engine::Node*>(scene->narratorPortrait),
                                   static_cast<engine::Node*>(scene->narrationLabel)});
    }
    std::vector<std::pair<engine::Node*, bool>> hidden;  // node, its visibility before
    for (engine::Node* node : nodes) {
        if (!node) continue;
        // The state is saved before hiding, so a visible node listed twice is stored as true, then
        // false. Restoring backwards writes false first and true last.
        hidden.emplace_back(node, node->isVisible());
        node->setVisible(false);
    }
    // The result is kept instead of returned at once, so the nodes are shown again even when the
    // grab fails.
    const bool ok = frame_.grab(*director_, out, error);
    // Put back in reverse, so a node listed twice ends as it was.
    for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) it->first->setVisible(it->second);
    return ok;
}

bool ExportPlayer::play(const std::string& firstScene, bool wholeEpisode, const FrameHook& hook,
                        std::string& error) {
    if (!story::isStoryScene(firstScene)) {
        error = "not a story scene: " + firstScene;
        return false;
    }
    player::Options options;  // the player's defaults: 1024 x 768, seed 5489, continue mode off
    engine::Director director;
    director_ = &director;
    director.trace().setTime(0);
    // Installed before the player is prepared, so lines traced during setup are seen too. Lines
    // that do not parse are dropped. The lambda holds this object, and play takes it off again
    // before returning.
    director.trace().setObserver([this](const std::string& line) {
        TraceEvent e;
        if (parseTraceLine(line, e)) recorder_.onEvent(e);
    });
    player::preparePlayer(director, services_, options);
    platform::HeadlessAudio audio;
    director.audio().setBackend(&audio);
    platform::HeadlessRating rating(options.ratingAnswer);
    director.setRatingService(&rating);

    app::StoryApplication& application = app::StoryApplication::start();
    application.setFirstScreen(firstScene);
    application.launchFinished();

    bool ok = true;
    double now = 0;
    for (long frame = 1; !director.hasEnded(); ++frame) {
        // Computed from the frame number, not summed, so rounding errors do not pile up: frame 90
        // is at 1.5 s.
        now = static_cast<double>(frame) / kFramesPerSecond;
        if (now > kMaxRunSeconds) break;
        // The time is set before the step, so what the step traces carries this frame's time.
        director.trace().setTime(now);
        rating.poll();
        director.stepFrame(1.0 / kFramesPerSecond, now);

        const story::StoryScene* scene = runningStoryScene();
        const engine::Label* label = scene ? scene->narrationLabel : nullptr;
        recorder_.onFrame(now, label ? label->getString() : std::string());
        // The recorded scene was replaced by a screen that is not a story scene, or, for one
        // scene, by anything.
        if (!recorder_.current()) break;
        if (!wholeEpisode && recorder_.scenes().size() > 1) break;
        // Placed after the breaks above, so the hook is not called on the frame where the recorded
        // scene has given way. A failure leaves the loop instead of returning, because the
        // teardown below must still run.
        if (hook && !hook(*this, now, error)) {
            ok = false;
            break;
        }
        if (player::stopSignal()) {
            error = "stopped";
            ok = false;
            break;
        }
    }
    recorder_.finish(now);
    // The observer and the application go while the local Director still exists, and director_ is
    // cleared before it would dangle.
    director.trace().setObserver(nullptr);
    app::StoryApplication::shutdown();
    director_ = nullptr;
    // Asked only when ok still holds, so the reason given by a hook or a stop is not overwritten.
    if (ok && recorder_.scenes().empty()) {
        error = firstScene + " was never entered";
        ok = false;
    }
    return ok;
}

}  // namespace commands
