#include "platform/screens.h"

// One line per screen class: registry.add("<Class>", &<namespace>::<Class>::createScene);

namespace platform {

void registerScreens(engine::SceneRegistry& registry) {
    (void)registry;
}

}  // namespace platform
