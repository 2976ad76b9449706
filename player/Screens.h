#pragma once
// Every screen class the player can make, registered by class name in one place.
#include "engine/SceneRegistry.h"

namespace player {

void registerScreens(engine::SceneRegistry& registry);

}  // namespace player
