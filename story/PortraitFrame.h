#pragma once
// The narration frame of the scenes told beside the narrator's portrait.
#include <string>

#include "story/StoryScene.h"

namespace story {

// The frame with the narrator's portrait (Narrator_Raksha.png at (904, 127)) and the label laid
// out to its left, again every frame; pace, end gap and hand-off stay the scene's to set.
FrameConfig portraitFrame(const std::string& className);

}  // namespace story
