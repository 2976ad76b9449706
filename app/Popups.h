#pragma once
// Popups (the settings popup, the parental gate) reached by class name, the way screens reach
// each other through the scene registry: a menu opens a popup without including its header, and
// a popup class that does not exist yet is simply not found.
#include <memory>
#include <string>

#include "engine/Node.h"

namespace app {

// Makes and sets up one popup layer; null when its set-up fails.
using PopupFactory = std::shared_ptr<engine::Node> (*)();

// Registers the factory of a popup class (null removes it); returns the one it replaced.
PopupFactory registerPopup(const std::string& className, PopupFactory factory);
// The factory of a popup class, or null while that class does not exist.
PopupFactory findPopup(const std::string& className);

}  // namespace app
