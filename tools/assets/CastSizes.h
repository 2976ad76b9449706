#pragma once
// How tall the cast stands on screen where the scenes show it: each row is a skeleton in one
// animation (its pose at `time` seconds) at the scale a scene draws it, and the height in design
// pixels the generated skeleton gives it there. The sizes follow the story: the boy's head rises
// over the panther's back on the title, the bear is about twice the boy, a monkey sits more than
// half the boy's height, the small boy a monkey carries is big enough to know. The pack tests
// pose the generated skeletons through the skeleton runtime and hold them to this table.
namespace gen {

struct CastHeight {
    const char* scene;
    const char* skeleton;  // base name
    const char* animation;
    float time;
    float scale;
    float height;  // design pixels, bounds of the posed skeleton times the scale
};

inline constexpr CastHeight kCastHeights[] = {
    {"MainScreen", "Mowgli", "Idle", 0.3f, 0.5f, 263},
    {"MainScreen", "Bhageera", "Idle", 0.3f, 1.0f, 233},
    {"MainScreen", "sharkhan", "Idle", 0.3f, 1.0f, 277},
    {"MowgliWithFather", "Mowgli_Child", "Walk", 0.3f, 0.4f, 151},
    {"MowgliWithFather", "Mowgli_Father", "Walk", 0.3f, 0.5f, 333},
    {"MowgliWithFather", "Bhageera", "Walk", 0.3f, 1.0f, 230},
    // The pack leader sits up at the back, the mother lies in front of him.
    {"MowgliMeetWolfFamily", "Akela", "Idle", 0.3f, 0.5f, 174},
    {"MowgliMeetWolfFamily", "Raksha", "Idle", 0.3f, 0.47f, 99},
    {"MowgliMeetWolfFamily", "tabaquie", "Idle", 0.3f, 0.3f, 61},
    {"MowgliMeetWolfFamily", "Mowgli", "Idle", 0.3f, 0.4f, 210},
    {"MowgliHelpsBhalu", "Mowgli", "Stick_Idle", 0.3f, 0.4f, 209},
    {"MowgliHelpsBhalu", "Bhaloo", "Sit_Idle", 0.3f, 0.4f, 346},
    {"MowgliHelpsBhalu", "Monkey", "Sitting_Idle", 0.3f, 0.3f, 131},
    {"MowgliHelpsBhalu", "Monkey", "Pass_Mogli", 0.2f, 0.3f, 129},
    {"TempleView", "Monkey_King", "Idle", 0.3f, 0.54f, 325},
    {"TempleView", "Bhaloo", "Walk", 0.3f, 0.54f, 514},
    {"MowgliMeetKaa", "Bhaloo", "Walk", 0.3f, 0.5f, 476},
    {"MowgliMeetKaa", "Snek", "Idle", 0.3f, 1.0f, 335},
    {"MowgliTrapToKillSherkhan", "sharkhan", "Walk", 0.3f, 1.0f, 274},
};

}  // namespace gen
