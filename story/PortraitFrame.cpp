/*
 * Fills in the frame settings common to the portrait scenes and leaves the others at their
 * defaults.
 */
#include "story/PortraitFrame.h"

namespace story {

FrameConfig portraitFrame(const std::string& className) {
    FrameConfig config;
    config.className = className;
    config.portraitPicture = "Narrator_Raksha.png";
    config.portraitPosition = {904, 127};
    config.centredLabel = false;
    config.perFrameUpdate = true;
    return config;
}

}  // namespace story
