/*
 * Looks up a screen's factory by class name and runs it, calling the hook first.
 */
#include "engine/SceneRegistry.h"

#include "engine/Scene.h"

namespace engine {

std::shared_ptr<Scene> SceneRegistry::create(const std::string& className) const {
    auto it = factories_.find(className);
    // A name can be registered with an empty function, which would throw if called.
    if (it == factories_.end() || !it->second) return nullptr;
    if (hook_) hook_(className);
    return it->second();
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (const auto& [name, factory] : factories_) out.push_back(name);
    return out;
}

}  // namespace engine
