#pragma once
// The road between the story scenes: where each one goes when its timeline ends, and what it
// stops before replacing. The one list of the story scenes, too: a class is a story scene when it
// has a row here.
#include <string>
#include <vector>

namespace story {

struct HandOffRow {
    const char* scene;
    // Stop the layer's actions, update and calls, the music and all effects (the first scenes
    // of episodes 3 and 5); otherwise only all effects.
    bool stopsEverything;
    const char* withContinue;     // isContinueModeOn set at the hand-off
    const char* withoutContinue;  // continue mode off
};

// The row of a story scene class, or null for a class not in the table.
const HandOffRow* handOffRow(const std::string& scene);
bool isStoryScene(const std::string& className);
// The story scene classes in the order the story plays them.
std::vector<std::string> storyScenes();

}  // namespace story
