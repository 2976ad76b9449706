#pragma once
// An engine scene: the root of one screen's tree. Screens are layers placed in their own scene
// by a static createScene(); makeScreen<T>() is that factory.
#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
  public:
    explicit Scene(std::string className);
    static std::shared_ptr<Scene> create(std::string className);
    // The screen class name, as the trace writes it ("MowgliWithFather").
    const std::string& getClassName() const { return className_; }

    // A screen begins to leave at the press of its leaving control, its back key or its
    // hand-off. From then on calls made on its behalf (replace, audio start/stop, input switch,
    // application end) are refused, except inside a LeaveScope (the leave's own steps).
    // The director hears of it (Director::setLeaveHook).
    void beginLeave();
    bool isLeaving() const { return leaving_; }

  protected:
    Scene* asScene() const override { return const_cast<Scene*>(this); }

  private:
    std::string className_;
    bool leaving_ = false;
};

class Layer : public Node {
  public:
    Layer();
    // A plain layer after its set-up: a group of nodes that moves as one.
    static std::shared_ptr<Layer> create();
    // The engine layer's own set-up: content size = visible size, anchor (0.5, 0.5) as pivot only.
    virtual bool init();
};

// Makes the scene for screen class T: allocates the layer (members zero-initialised), runs its
// set-up, and adds it to a new scene named className. Null when the set-up fails.
template <class T>
std::shared_ptr<Scene> makeScreen(const std::string& className) {
    auto layer = std::make_shared<T>();
    auto scene = Scene::create(className);
    if (!layer->init()) return nullptr;
    scene->addChild(layer);
    return scene;
}

}  // namespace engine
