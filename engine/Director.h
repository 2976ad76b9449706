#pragma once
// The director runs the screens: the running scene, fade transitions between scenes, the frame
// step, and the engine's shared services (input dispatcher, audio front, random source, asset
// caches, rating front, trace). One director exists per process; Director::get() reaches it.
//
// Order inside one frame (fixed): input events, then actions, then per-frame updates, then
// scheduled calls, then the transition.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Events.h"
#include "engine/Random.h"
#include "engine/Rating.h"
#include "engine/Reading.h"
#include "engine/Render.h"
#include "engine/SceneRegistry.h"
#include "engine/Trace.h"

namespace engine {

class Scene;
class Node;

// As an InputSink it queues the input for the next frame (a shell without reading controls).
class Director : public InputSink {
  public:
    Director();
    ~Director() override;
    // The process's director: the most recently made one still alive, else a default one made
    // on first use.
    static Director* get();
    // The most recently made director still alive, or null (never makes one).
    static Director* current();

    // --- services ---
    EventDispatcher& dispatcher() { return *dispatcher_; }
    Audio& audio() { return audio_; }
    Random& random() { return random_; }
    AssetCache& assets() { return assets_; }
    Trace& trace() { return trace_; }
    SceneRegistry& registry() { return registry_; }
    void setRatingService(RatingService* r) { rating_ = r; }
    RatingService* ratingService() const { return rating_; }
    // Traced fronts of the rating service.
    void ratingInit();
    void ratingShowForced();

    // --- window and design resolution ---
    void setFrameSize(float w, float h) {
        frameW_ = w;
        frameH_ = h;
    }
    Size getFrameSize() const { return {frameW_, frameH_}; }
    // Window size: the frame size until a design resolution is set, then the design size.
    Size getWinSize() const;
    void setDesignResolutionExactFit(float w, float h);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Window pixel (origin top-left, y down) to design coordinates through the exact fit.
    Vec2 windowToDesign(Vec2 pixel) const;
    // Design coordinates to window pixels (origin top-left, y down): the inverse of the above.
    Vec2 designToWindow(Vec2 design) const;
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    void setViewName(std::string name) { viewName_ = std::move(name); }
    bool hasView() const { return !viewName_.empty(); }

    // --- scenes ---
    void runWithScene(std::shared_ptr<Scene> scene);
    // Replaces the running scene with a new screen of className through a fade of `fade`
    // seconds. Traced "scene.replace <Class> <fade>" before the set-up; refused (traced
    // "scene.refused <Class>", no screen made) while a fade runs, when the caller's screen has
    // begun to leave (outside a LeaveScope), or when the set-up fails. Returns whether it started.
    bool replaceScene(const std::string& className, float fade);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getOutgoingScene() const { return outgoing_.get(); }
    bool isInTransition() const { return outgoing_ != nullptr; }
    // Called whenever a screen begins to leave (its hand-off, its leaving control or back key),
    // before anything of the leave is done.
    void setLeaveHook(std::function<void(Scene&)> hook) { leaveHook_ = std::move(hook); }
    // Engine internal: Scene::beginLeave tells the director.
    void sceneBeganLeaving(Scene& scene) {
        if (leaveHook_) leaveHook_(scene);
    }
    // Ends the application (traced app.end); the shell exits with status 0.
    void end();
    bool hasEnded() const { return ended_; }

    // --- frame loop ---
    // Queues input from the shell for the next frame's input phase (window pixels).
    void queueTouchBegan(Vec2 pixel);
    void queueTouchMoved(Vec2 pixel);
    void queueTouchEnded(Vec2 pixel);
    void queueKeyReleased(int code);
    void touchBegan(Vec2 pixel) override { queueTouchBegan(pixel); }
    void touchMoved(Vec2 pixel) override { queueTouchMoved(pixel); }
    void touchEnded(Vec2 pixel) override { queueTouchEnded(pixel); }
    void keyReleased(int code) override { queueKeyReleased(code); }
    // One frame of dt seconds at trace time t.
    void stepFrame(double dt, double traceTime);
    // Frames stepped so far (a frame in the background is not stepped).
    uint64_t frameCount() const;
    // Background/foreground: the frame loop stops and restarts.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Builds the frame's triangles and hands them to the renderer (no-op without one).
    void setRenderer(Renderer* r) { renderer_ = r; }
    void drawFrame();
    // A tree drawn over the screen on show, in front of all of it (the reading bar); null for
    // none. Not owned; not stepped, and no part of any screen.
    void setOverlay(Node* overlay) { overlay_ = overlay; }

    // --- acting screen ---
    // The screen on whose behalf code runs now (the scene of the node whose action, scheduled
    // call, update or listener is running); null outside such code or during a set-up.
    Scene* actingScene() const { return acting_; }
    void setActingScene(Scene* s) { acting_ = s; }
    // False when the acting screen has begun to leave and no LeaveScope is open.
    bool actingAllowed() const;

    // What the frame machinery holds now: the memory benchmark compares it between two loops
    // of the story.
    struct PendingWork {
        size_t actions = 0;
        size_t updates = 0;
        size_t calls = 0;
    };
    PendingWork pendingWork() const;

    // The frame machinery, defined in engine/DirectorImpl.h for the engine's own sources.
    struct Impl;

  private:
    // Nodes hand their actions, updates and calls to the frame machinery; a LeaveScope counts
    // itself there.
    friend class Node;
    friend class LeaveScope;
    Impl& impl() { return *impl_; }

    std::unique_ptr<EventDispatcher> dispatcher_;
    Audio audio_;
    Random random_;
    AssetCache assets_;
    Trace trace_;
    SceneRegistry registry_;
    RatingService* rating_ = nullptr;
    Renderer* renderer_ = nullptr;
    Node* overlay_ = nullptr;
    std::function<void(Scene&)> leaveHook_;
    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> outgoing_;
    Scene* acting_ = nullptr;
    float frameW_ = 1024, frameH_ = 768;
    float designW_ = 0, designH_ = 0;
    double interval_ = 1.0 / 60;
    bool stats_ = true;
    std::string viewName_;
    bool ended_ = false;
    bool animating_ = true;
    std::unique_ptr<Impl> impl_;
    Director* previous_ = nullptr;

    void finishTransition();
    void releaseScene(std::shared_ptr<Scene> scene);
    void stepActions(double dt);
    void stepUpdates(double dt);
    void stepCalls(double dt);
    void dispatchInput();
};

// Opens a scope in which the acting screen may still act although it is leaving: the steps of
// the leave itself (the button's own replace, the hand-off's stops, the press's HoldTouchOff).
class LeaveScope {
  public:
    LeaveScope();
    ~LeaveScope();
    LeaveScope(const LeaveScope&) = delete;
    LeaveScope& operator=(const LeaveScope&) = delete;
    static bool active();

  private:
    Director* director_;
};

}  // namespace engine
