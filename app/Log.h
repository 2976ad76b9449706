#pragma once
// The system log: a debug line under a tag, written to standard error and traced as
// log "<tag>" "<msg>". Only the start-up writes to it.
#include <string>

namespace app {

void logLine(const std::string& tag, const std::string& msg);
// printf-style formatting of one float argument ("Size width - %f").
std::string formatFloat(const char* format, double value);

}  // namespace app
