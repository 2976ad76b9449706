#include "story/HandOff.h"

namespace story {

namespace {

// The end of an episode goes on to the next episode in continue mode, otherwise to the episode
// select screen, and stops only the effects: the voice and the actions run on into the fade. The
// first scenes of episodes 3 and 5 always go on to their episode's second scene, and stop
// everything of their own first (episode 5's fire loop and voice too).
constexpr HandOffRow kRows[] = {
    {"MowgliWithFather", false, "MowgliMeetWolfFamily", "LevelScreen"},
    {"MowgliMeetWolfFamily", false, "MowgliHelpsBhalu", "LevelScreen"},
    {"MowgliHelpsBhalu", true, "TempleView", "TempleView"},
    {"TempleView", false, "MowgliMeetKaa", "LevelScreen"},
    {"MowgliMeetKaa", false, "MowgliTrapToKillSherkhan", "LevelScreen"},
    {"MowgliTrapToKillSherkhan", true, "AllAnimalsHappy", "AllAnimalsHappy"},
    // The end of the story starts it again in continue mode.
    {"AllAnimalsHappy", false, "MowgliWithFather", "LevelScreen"},
};

}  // namespace

const HandOffRow* handOffRow(const std::string& scene) {
    for (const HandOffRow& row : kRows) {
        if (scene == row.scene) return &row;
    }
    return nullptr;
}

bool isStoryScene(const std::string& className) {
    return handOffRow(className) != nullptr;
}

std::vector<std::string> storyScenes() {
    std::vector<std::string> names;
    for (const HandOffRow& row : kRows) names.emplace_back(row.scene);
    return names;
}

}  // namespace story
