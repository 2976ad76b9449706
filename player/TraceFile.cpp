#include "player/TraceFile.h"

namespace player {

bool TraceFile::open(const std::optional<std::string>& target, std::string& error) {
    if (!target) return true;
    if (*target == "-") {
        file_.reset(stdout);
        return true;
    }
    file_.reset(std::fopen(target->c_str(), "w"));
    if (!file_) {
        error = "cannot write the trace to " + *target;
        return false;
    }
    return true;
}

void TraceFile::flush() const {
    if (file_) std::fflush(file_.get());
}

}  // namespace player
