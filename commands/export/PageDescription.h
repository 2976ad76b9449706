#pragma once
// The short descriptions the book gives its pictures (their alt texts): the place and the time
// of day, who is on screen and what each one is doing, read from the scene at the moment of the
// picture (its skeletons, their animations and the set pieces in view), never from the line.
#include <string>

#include "commands/export/PageContent.h"

namespace commands {

// "In the jungle at night, by a cave. Sherkhan the tiger stands on the left; Mowgli's father and
// little Mowgli stand on the right."
std::string describeFrame(const std::string& sceneClass, const FrameContent& content);

// Skeletons that belong to the set (the running water), which the text band may lie over; every
// other skeleton (the smiling sun and clouds too) has a face the band keeps clear of.
bool isBackdrop(const std::string& dataFile);
// A character told by name ("Mowgli"), not counted in a crowd ("three monkeys").
bool isNamedCharacter(const std::string& dataFile);

}  // namespace commands
