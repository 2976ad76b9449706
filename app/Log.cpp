#include "app/Log.h"

#include <cstdio>

#include "engine/Director.h"

namespace app {

namespace {

// The process's log stream, like standard error itself one for the whole process.
std::FILE*& logOutput() {
    static std::FILE* out = stderr;
    return out;
}

}  // namespace

void setLogOutput(std::FILE* out) {
    logOutput() = out;
}

void logLine(const std::string& tag, const std::string& msg) {
    if (std::FILE* out = logOutput()) std::fprintf(out, "D/%s: %s\n", tag.c_str(), msg.c_str());
    if (auto* director = engine::Director::current()) {
        director->trace().event("log", engine::Trace::quote(tag) + " " + engine::Trace::quote(msg));
    }
}

std::string formatFloat(const char* format, double value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

}  // namespace app
