#pragma once
// The screenshots asked for with --shot T:FILE.png: each is the frame drawn at the first frame
// whose trace time reaches T (simulated seconds since the program's start).
#include <string>
#include <vector>

namespace player {

struct Shot {
    double time = 0;
    std::string file;
};

// Parses "T:FILE.png" (T a non-negative number of seconds; FILE non-empty, ending in .png).
bool parseShot(const std::string& text, Shot& out, std::string& error);

class ScreenshotPlan {
  public:
    void add(Shot shot);
    bool empty() const { return next_ >= shots_.size(); }
    // True when a screenshot falls due at a frame of trace time `t`.
    bool due(double t) const;
    // The files due at trace time `t`, in the order asked; they leave the plan.
    std::vector<std::string> take(double t);
    // Time of the next screenshot (only when not empty).
    double nextTime() const { return shots_[next_].time; }

  private:
    std::vector<Shot> shots_;  // by time, then in the order given
    size_t next_ = 0;
};

}  // namespace player
