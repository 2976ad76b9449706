#pragma once
// The invariants the monkey checks after every frame of a director run:
//   one-screen   exactly one current screen, the director's; during a fade the outgoing one
//                has begun to leave (the trace's entered and released screens agree with it)
//   input-off    input is never off for more than 3 s of screen time at a stretch
//   leave-audio  no music or effect is started on behalf of a screen after the frame in which
//                it began to leave
//   node-growth  the nodes alive at each settled return to LevelScreen (entries still, no popup
//                open or closing) are no more than at the first return
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/monkey/MonkeyReport.h"

namespace engine {
class Director;
class Node;
class Scene;
}  // namespace engine

namespace monkey {

constexpr double kMaxInputOff = 3.0;
constexpr size_t kViolationsKept = 20;

class InvariantChecker {
  public:
    explicit InvariantChecker(Report& report) : report_(report) {}

    // A new director run (a launch): observes its trace; per-launch state starts afresh.
    void attach(engine::Director& director);
    void detach();
    // The audio backend saw a start (music or effect) of `file`.
    void audioStarted(const std::string& file);
    // After every frame the loop ran; dt is the frame's screen time, now the trace time.
    void afterFrame(double dt, double now);

  private:
    void violate(const std::string& invariant, const std::string& detail);
    void onTraceLine(const std::string& line);
    void checkScreens();
    std::string screenProblem() const;
    void checkInput(double dt);
    void noteLeaving();
    void trackNodes(engine::Node* root);
    void checkLevelReturn(double dt);
    size_t liveTracked();

    Report& report_;
    engine::Director* director_ = nullptr;
    double now_ = 0;
    long frame_ = 0;
    // Screens entered and not yet released, by the trace.
    std::vector<std::string> liveScreens_;
    std::string lastEntered_;
    bool screensReported_ = false;
    double inputOff_ = 0;
    bool inputOffReported_ = false;
    // The frame in which each screen was first seen leaving.
    std::unordered_map<const engine::Scene*, long> leavingSince_;
    // Every node seen in the screens' trees, to find nodes that outlive their screen.
    std::unordered_map<const engine::Node*, std::weak_ptr<engine::Node>> seen_;
    double levelTime_ = 0;
    bool levelChecked_ = false;
    bool haveBaseline_ = false;
    size_t baselineTree_ = 0, baselineLive_ = 0;
    std::map<std::string, int> baselineKinds_;
};

}  // namespace monkey
