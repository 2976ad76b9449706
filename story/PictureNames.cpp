/*
 * Fills a printf pattern through a fixed buffer, keeping at most 63 characters.
 */
#include "story/PictureNames.h"

#include <cstdio>

namespace story {

std::string numberedPicture(const char* pattern, int number) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, number);
    return name;
}

}  // namespace story
