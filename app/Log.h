#pragma once
// The system log: a debug line under a tag, written to standard error and traced as
// log "<tag>" "<msg>". Only the start-up writes to it.
#include <cstdio>
#include <string>

namespace app {

void logLine(const std::string& tag, const std::string& msg);
// Where the log's lines are written besides the trace: standard error unless the program says
// otherwise (the built-in tools keep it quiet unless asked); null writes them nowhere.
void setLogOutput(std::FILE* out);
// printf-style formatting of one float argument ("Size width - %f").
std::string formatFloat(const char* format, double value);

}  // namespace app
