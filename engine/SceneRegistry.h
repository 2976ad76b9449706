#pragma once
// Screens reach each other by class name through this one registry, so no layer includes the
// layer above it. The player registers every screen at start-up.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

class SceneRegistry {
  public:
    using Factory = std::function<std::shared_ptr<Scene>()>;
    void add(const std::string& className, Factory f) { factories_[className] = std::move(f); }
    bool has(const std::string& className) const { return factories_.count(className) != 0; }
    // Runs the screen's set-up; null for an unknown class or a failed set-up.
    std::shared_ptr<Scene> create(const std::string& className) const;
    // Called with the class name before every set-up this registry runs.
    void setCreateHook(std::function<void(const std::string&)> hook) { hook_ = std::move(hook); }
    std::vector<std::string> names() const;

  private:
    std::map<std::string, Factory> factories_;
    std::function<void(const std::string&)> hook_;
};

}  // namespace engine
