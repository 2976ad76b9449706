#pragma once
// Engine internal: the director's frame machinery (running actions, per-frame updates, scheduled
// calls, queued input and the fade transition).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace engine {

struct Director::Impl {
    // Frames stepped so far; work started during frame n first advances in frame n + 1.
    uint64_t frame = 0;

    struct ActionEntry {
        ActionPtr action;
        Node* target = nullptr;
        std::weak_ptr<Node> ref;
        bool owned = false;  // made through a shared pointer (the usual case)
        uint64_t startFrame = 0;
    };
    std::vector<ActionEntry> actions;

    struct TimerEntry {
        Node* node = nullptr;
        std::weak_ptr<Node> ref;
        bool owned = false;
        std::string key;  // empty for the per-frame update
        std::function<void(float)> fn;
        double interval = 0;
        double elapsed = 0;
        uint64_t startFrame = 0;
        bool dead = false;
    };
    std::vector<std::shared_ptr<TimerEntry>> updates;
    std::vector<std::shared_ptr<TimerEntry>> calls;

    enum class InputKind { Began, Moved, Ended, Key };
    struct InputEvent {
        InputKind kind;
        Vec2 pixel;
        int code = 0;
    };
    std::deque<InputEvent> input;
    std::vector<InputEvent> dispatching;  // this frame's input, while it is dispatched

    // Fade transition state (valid while Director::outgoing_ is set).
    double fadeDuration = 0;
    double fadeElapsed = 0;
    uint64_t fadeStartFrame = 0;

    int leaveScopes = 0;
    bool replacing = false;
    RenderQueue queue;
    // A node to draw this frame, with its world transform and its place in the tree visit.
    struct DrawItem {
        Node* node;
        Affine world;
        float opacity;
        float globalZ;
        uint32_t visit;
        ClipBox clip;
    };
    std::vector<DrawItem> drawItems;

    void addAction(Node* target, ActionPtr action);
    void addUpdate(Node* node);
    void removeUpdate(Node* node);
    void addCall(Node* node, std::function<void(float)> fn, double interval,
                 const std::string& key);
    void removeCall(Node* node, const std::string& key);
    bool hasCall(const Node* node, const std::string& key) const;
    bool hasUpdate(const Node* node) const;
    void removeAllTimers(Node* node);
};

// Sets the acting screen for the duration of one call-back and restores the previous one.
class ActingScope {
  public:
    ActingScope(Director& d, Scene* s) : director_(d), previous_(d.actingScene()) {
        d.setActingScene(s);
    }
    ~ActingScope() { director_.setActingScene(previous_); }
    ActingScope(const ActingScope&) = delete;
    ActingScope& operator=(const ActingScope&) = delete;

  private:
    Director& director_;
    Scene* previous_;
};

}  // namespace engine
