#include "story/HandOff.h"

namespace story {

namespace {

constexpr HandOffRow kRows[] = {
    {"MowgliWithFather", false, "MowgliMeetWolfFamily", "LevelScreen"},
    {"MowgliMeetWolfFamily", false, "MowgliHelpsBhalu", "LevelScreen"},
    {"MowgliHelpsBhalu", true, "TempleView", "TempleView"},
    {"TempleView", false, "MowgliMeetKaa", "LevelScreen"},
    {"MowgliMeetKaa", false, "MowgliTrapToKillSherkhan", "LevelScreen"},
    {"MowgliTrapToKillSherkhan", true, "AllAnimalsHappy", "AllAnimalsHappy"},
    {"AllAnimalsHappy", false, "MowgliWithFather", "LevelScreen"},
};

}  // namespace

const HandOffRow* handOffRow(const std::string& scene) {
    for (const HandOffRow& row : kRows) {
        if (scene == row.scene) return &row;
    }
    return nullptr;
}

}  // namespace story
