#pragma once
// The trace: one event a line, "<t> <event> <fields>", t in simulated seconds since program start
// with three decimals (the time of the frame the event happens in). Numbers in their shortest
// form (of the 32-bit float where the code holds a float), strings double-quoted with backslash
// escapes. The same run gives a byte-identical trace. Nothing is written after app.end: the run
// is over, and what its teardown does is not part of it.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Trace {
  public:
    // Writes to `out` (not owned); null writes nothing.
    void setOutput(std::FILE* out) {
        out_ = out;
        writeFailed_ = false;
    }
    // Extra observer of every line written (tests, the monkey checker).
    void setObserver(std::function<void(const std::string& line)> fn) { observer_ = std::move(fn); }
    // Called with every event's name and fields, muted or not (the reading controls keep their
    // record of the running scene with it).
    using Hook = std::function<void(std::string_view name, std::string_view fields)>;
    void setHook(Hook hook) { hook_ = std::move(hook); }
    // While muted nothing is written or observed: a scene replayed silently.
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }
    void setTime(double t) { time_ = t; }
    double getTime() const { return time_; }
    bool enabled() const { return !ended_ && (out_ != nullptr || observer_ != nullptr); }
    // Whether app.end has been traced (nothing is written after it).
    bool ended() const { return ended_; }
    // Pushes what is buffered to the output; false when it (or an earlier write) failed.
    bool flush();
    // Whether a write to the output has failed since it was set.
    bool writeFailed() const { return writeFailed_; }

    // Writes "<t> <event>[ <fields>]"; fields are pre-formatted with the helpers below.
    void event(std::string_view name, std::string_view fields = {});
    // An event written even while muted: the one report of a missing or unreadable file, which
    // a silent replay may be the first to meet.
    void report(std::string_view name, std::string_view fields);

    static std::string quote(std::string_view s);
    static std::string num(float v);   // shortest form of the float
    static std::string num(double v);  // shortest form of the double
    static std::string num(int v);
    static std::string num(unsigned v);

  private:
    std::FILE* out_ = nullptr;
    std::function<void(const std::string&)> observer_;
    Hook hook_;
    bool muted_ = false;
    double time_ = 0;
    bool ended_ = false;
    bool writeFailed_ = false;

    void write(std::string_view name, std::string_view fields);
};

}  // namespace engine
