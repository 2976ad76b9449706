/*
 * Sets up scenes and layers at the director's visible size with a centred pivot, and passes on the
 * news that a scene is leaving. Both constructors cope with there being no current director by
 * leaving the content size alone.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene::Scene(std::string className) : className_(std::move(className)) {
    setSceneRecursive(this);
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    if (Director* d = Director::current()) setContentSize(d->getVisibleSize());
}

void Scene::beginLeave() {
    // Set before the director is told, so isLeaving() is already true while sceneBeganLeaving
    // runs.
    leaving_ = true;
    if (Director* d = Director::current()) d->sceneBeganLeaving(*this);
}

std::shared_ptr<Scene> Scene::create(std::string className) {
    return std::make_shared<Scene>(std::move(className));
}

Layer::Layer() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    // Already the visible size, so a layer used without its set-up still pivots on its centre.
    if (Director* d = Director::current()) setContentSize(d->getVisibleSize());
}

std::shared_ptr<Layer> Layer::create() {
    auto layer = std::make_shared<Layer>();
    layer->init();
    return layer;
}

bool Layer::init() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::get()->getVisibleSize());
    return true;
}

}  // namespace engine
