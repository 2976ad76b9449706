#pragma once
// The scene-graph node. Nodes form an owning tree: a parent holds shared pointers to its children,
// and screens keep plain (non-owning) pointers to nodes of their own subtree, valid while the
// screen lives. Anything that runs code for a node (an action step, a scheduled call, a listener)
// holds a shared pointer for the duration of that call, so a node removed from inside one of its
// own call-backs is freed only after the call-back returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Action;
class Scene;
class RenderQueue;

class Node : public std::enable_shared_from_this<Node> {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();

    // --- tree ---
    // Adds a child; returns the plain pointer for the caller to keep.
    Node* addChild(std::shared_ptr<Node> child, int localZOrder = 0, int tag = -1);
    template <class T>
    T* add(std::shared_ptr<T> child, int localZOrder = 0, int tag = -1) {
        T* raw = child.get();
        addChild(std::move(child), localZOrder, tag);
        return raw;
    }
    // Detaches this node and ends the actions, scheduled calls, per-frame update and input
    // listeners of its whole subtree. Safe to call from one of the node's own call-backs. A node
    // without a parent (a scene) stays as it is.
    void removeFromParent();
    void removeAllChildren();
    Node* getParent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return children_; }
    Node* getChildByTag(int tag) const;
    // The engine scene at the root of this node's tree, or null while not in one. Kept up to date
    // at every change of parent, so the frame step's many look-ups do not walk up the tree.
    Scene* getScene() const { return scene_; }
    // True while the node is in the running scene or in the scene a transition is bringing in
    // or taking out.
    bool isRunning() const { return running_; }

    // --- identity ---
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    // Name used in the trace for skeleton calls: "<Class>.<member>".
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& getName() const { return name_; }

    // --- geometry ---
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    // Anchor as a fraction of the content size; (0.5, 0.5) for sprites and layers, (0, 0) for
    // plain nodes. For nodes that ignore the anchor for position (layers, scenes) it is only the
    // pivot of scale and rotation.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Mirrors the node's own drawing (not its children) horizontally.
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }

    // --- look ---
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // 0..255; the displayed opacity is this times the parent's displayed opacity.
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    // Draw order across the whole scene: higher global z draws later (in front); equal global z
    // keeps the scene order (tree order by local z, then insertion).
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }

    // --- transforms ---
    // Local -> parent.
    Affine getNodeToParentTransform() const;
    // Local -> world (the scene's root space, which is design units).
    Affine getNodeToWorldTransform() const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    // The content rectangle taken through the node-to-parent transform: the box around its four
    // transformed corners, in the parent's coordinates.
    virtual Rect getBoundingBox() const;

    // --- actions ---
    // Starts an action on this node; it first advances in the next frame.
    void runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    // Running (not yet finished) actions started on this node with runAction.
    size_t getNumberOfRunningActions() const;

    // --- scheduling ---
    // Calls update(dt) every frame until unscheduleUpdate.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);
    // Calls fn every `interval` seconds, the first call one interval from now; repeats carry the
    // time left over. Scheduling a key that is already scheduled replaces it (fresh phase, new
    // interval).
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Cancels the per-frame update and every scheduled call of this node.
    void unscheduleAllCallbacks();

    // --- drawing ---
    // Adds this node's own triangles (not its children's) to the queue, with its world
    // transform and displayed opacity. Plain nodes draw nothing.
    virtual void draw(RenderQueue& queue, const Affine& world, float opacity);
    // Clips the drawing of this node and its whole subtree to a rectangle in the node's own
    // coordinates (taken through its world transform, the box around it); nested clips meet.
    void setClipRect(Rect r) {
        clip_ = r;
        clipped_ = true;
    }
    void clearClipRect() { clipped_ = false; }
    bool hasClipRect() const { return clipped_; }
    Rect getClipRect() const { return clip_; }
    // Whether this node ignores its anchor for positioning (layers and scenes do).
    bool ignoresAnchorForPosition() const { return ignoreAnchorForPosition_; }

    // Children sorted by local z then arrival (stable), for drawing and dispatch.
    void sortChildren();
    // Visits the subtree in draw order (children below z 0, the node, the other children).
    template <class F>
    void visitInDrawOrder(F&& fn) {
        sortChildren();
        size_t i = 0;
        for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
            children_[i]->visitInDrawOrder(fn);
        fn(this);
        for (; i < children_.size(); ++i) children_[i]->visitInDrawOrder(fn);
    }

  protected:
    // This node as an engine scene, for the scenes themselves (a virtual call where a cast would
    // search the class hierarchy: getScene runs for every action and update of every frame).
    virtual Scene* asScene() const { return nullptr; }
    // Sets the cached root scene of this subtree (a scene sets itself when it is made).
    void setSceneRecursive(Scene* scene);
    void setIgnoreAnchorForPosition(bool v) { ignoreAnchorForPosition_ = v; }
    // Called after content size, anchor, etc. change (labels re-layout, sprites rebuild quads).
    virtual void onTransformDirty() {}

  private:
    // The director and the input dispatcher keep the bookkeeping below; nothing else sees it.
    friend class Director;
    friend class EventDispatcher;

    // Called when the node enters or leaves a running tree.
    void setRunningRecursive(bool running);
    // Ends actions, scheduled calls and listeners of the whole subtree.
    void cleanupRecursive();
    // The actions started on this node that have not ended yet.
    std::vector<std::shared_ptr<Action>>& runningActions() { return actions_; }
    // How many timers and listeners the director and the dispatcher hold for this node, so that
    // its destruction only searches where it has some.
    int& timerCount() { return timerCount_; }
    int& listenerCount() { return listenerCount_; }

    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;  // what the root's asScene() gives
    std::vector<std::shared_ptr<Node>> children_;
    bool childrenDirty_ = false;
    std::string name_;
    int tag_ = -1;
    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool flippedX_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int localZ_ = 0;
    float globalZ_ = 0;
    bool ignoreAnchorForPosition_ = false;
    bool clipped_ = false;
    Rect clip_;
    bool running_ = false;
    uint64_t orderOfArrival_ = 0;
    uint64_t nextArrival_ = 0;
    std::vector<std::shared_ptr<Action>> actions_;
    int timerCount_ = 0;
    int listenerCount_ = 0;
};

}  // namespace engine
