#pragma once
// File names of the numbered pictures of a set, from a printf pattern with one %d, so that the
// asset table check still sees each pattern where it is used.
#include <string>

namespace story {

// `pattern` with `number` in place of its %d.
std::string numberedPicture(const char* pattern, int number);

}  // namespace story
