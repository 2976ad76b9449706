#pragma once
// Where a run's trace goes: standard output for "-", else a file opened for writing, closed when
// the run ends. Both shells open it the same way. Every write, flush and close is checked: a
// trace that could not be written whole makes the run fail (kExitOutputFailed).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Trace;
}

namespace player {

class TraceFile {
  public:
    // Opens `target` (nothing for no trace). False with a message for standard error.
    bool open(const std::optional<std::string>& target, std::string& error);
    // The stream the trace writes to, or null without a trace.
    std::FILE* get() const { return file_.get(); }
    // Flushes and closes the trace that `trace` wrote here (detaching it). False with a message
    // when any of its writes, the flush or the close failed.
    bool finish(engine::Trace& trace, std::string& error);

  private:
    struct Closer {
        void operator()(std::FILE* f) const {
            if (f && f != stdout) std::fclose(f);
        }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string name_;
};

}  // namespace player
