/*
 * Owns the trace's stream from open to finish, where a null file_ stands for a run without a trace
 * and makes finish succeed at once.
 */
#include "player/TraceFile.h"

#include <cerrno>
#include <cstring>

#include "engine/Trace.h"

namespace player {

bool TraceFile::open(const std::optional<std::string>& target, std::string& error) {
    if (!target) return true;
    if (*target == "-") {
        file_.reset(stdout);
        name_ = "standard output";
        return true;
    }
    file_.reset(std::fopen(target->c_str(), "w"));
    if (!file_) {
        error = "cannot write the trace to " + *target + ": " + std::strerror(errno);
        return false;
    }
    name_ = *target;
    return true;
}

bool TraceFile::finish(engine::Trace& trace, std::string& error) {
    if (!file_) return true;
    // Cleared so that the message below cannot name an error left over from an earlier call.
    errno = 0;
    bool ok = trace.flush();
    trace.setOutput(nullptr);
    // Released before the close, so that Closer does not close the stream a second time.
    std::FILE* f = file_.release();
    if (f != stdout && std::fclose(f) != 0) ok = false;
    if (!ok) {
        error = "the trace to " + name_ + " could not be written" +
                (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
    }
    return ok;
}

}  // namespace player
