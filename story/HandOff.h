#pragma once
// The end-of-episode hand-off table: where each story scene goes when its timeline ends, and
// what it stops before replacing.
#include <string>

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

}  // namespace story
