#pragma once
// Reading back the player's own trace lines ("<t> <event> <fields>"), for the exports that
// follow a scene as it plays.
#include <string>
#include <vector>

namespace commands {

struct TraceEvent {
    double time = 0;
    std::string name;    // "text.show"
    std::string fields;  // everything after the name
};

// Splits one trace line; false when it does not start with a time and a name.
bool parseTraceLine(const std::string& line, TraceEvent& out);

// The fields of an event, split at spaces; a double-quoted field is unescaped and kept whole.
std::vector<std::string> splitTraceFields(const std::string& fields);

}  // namespace commands
