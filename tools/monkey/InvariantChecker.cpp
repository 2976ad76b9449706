/*
 * Watches a running director for broken rules and collects the findings in a report. Between
 * attach and detach it is fed in three ways: trace lines, from which it keeps its own list of
 * screens entered and not yet released; audio starts, set against the frame in which a leave was
 * first noted; and afterFrame, which compares that list with the director's screens, times input
 * that is off and counts nodes on a settled LevelScreen. These share one frame counter and clock,
 * so afterFrame must run once per frame, after that frame's trace lines and sounds.
 */
#include "tools/monkey/InvariantChecker.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "app/Globals.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Trace.h"

namespace monkey {

namespace {

// The tree walk that records nodes runs every this many frames (and at every level check).
constexpr long kTrackEvery = 30;
// A return to LevelScreen is settled once its entries have stopped pulsing.
constexpr double kLevelSettle = 2.5;
// Slack for the rounding that builds up when frame times are summed, so a stretch of exactly the
// limit is no violation.
constexpr double kEpsilon = 1e-6;

std::string seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", t);
    return text;
}

// Counts the root itself, so a leaf gives 1. The root must not be null.
size_t treeSize(const engine::Node* root) {
    size_t n = 1;
    for (const auto& child : root->getChildren()) n += treeSize(child.get());
    return n;
}

// The nodes of a tree by kind: a sprite's picture file, "label", or "node".
void countKinds(const engine::Node* node, std::map<std::string, int>& out) {
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        ++out[sprite->getPictureFile().empty() ? "empty sprite" : sprite->getPictureFile()];
    } else if (dynamic_cast<const engine::Label*>(node)) {
        ++out["label"];
    } else {
        ++out["node"];
    }
    for (const auto& child : node->getChildren()) countKinds(child.get(), out);
}

// "+2 Close_Btn.png, +1 label": what `now` has beyond `before`.
std::string kindsBeyond(const std::map<std::string, int>& now,
                        const std::map<std::string, int>& before) {
    std::string out;
    // Walks the kinds in `now` alone, so kinds that shrank or vanished are left out: 3 labels
    // against 1 gives "+2 label", 1 against 3 gives nothing.
    for (const auto& [kind, n] : now) {
        auto it = before.find(kind);
        const int extra = n - (it == before.end() ? 0 : it->second);
        if (extra > 0) out += (out.empty() ? "+" : ", +") + std::to_string(extra) + " " + kind;
    }
    return out;
}

}  // namespace

// The word that opens each entry is the name passed to violate, so the two must be changed
// together.
const std::vector<std::string>& invariantList() {
    static const std::vector<std::string> list = {
        "one-screen   exactly one current screen (the director's); during a fade the outgoing "
        "one is only leaving",
        "input-off    input never off for more than 3 s of screen time at a stretch",
        "leave-audio  no audio started by a screen after it began to leave",
        "node-growth  no node count growth across settled returns to LevelScreen",
    };
    return list;
}

// Clears what belongs to one director's run. The report, frame counter, tracked nodes and
// LevelScreen baseline are left alone and carry over to the next director.
void InvariantChecker::attach(engine::Director& director) {
    director_ = &director;
    liveScreens_.clear();
    lastEntered_.clear();
    inputOff_ = 0;
    inputOffReported_ = false;
    screensReported_ = false;
    leavingSince_.clear();
    levelTime_ = 0;
    levelChecked_ = false;
    // The observer holds a bare `this`, so it must be taken off before this object goes away.
    director.trace().setObserver([this](const std::string& line) { onTraceLine(line); });
}

// Reaches into the director to remove the observer, so the director must still exist. A second
// call does nothing.
void InvariantChecker::detach() {
    if (director_) director_->trace().setObserver(nullptr);
    director_ = nullptr;
}

void InvariantChecker::violate(const std::string& invariant, const std::string& detail) {
    // The count goes on past kViolationsKept; just the stored details are capped. The time is that
    // of the latest afterFrame, so a violation raised between frames carries the previous frame's
    // time.
    ++report_.violationCount;
    if (report_.violations.size() < kViolationsKept) {
        report_.violations.push_back({invariant, detail, now_});
    }
}

// Lines are "<t> <event> <fields>"; only the screens' entries and releases matter here.
void InvariantChecker::onTraceLine(const std::string& line) {
    // For "1.250 scene.enter LevelScreen" the spaces are at 5 and 17, so the name is the 11
    // characters from 6 and the screen is the rest of the line.
    const size_t nameAt = line.find(' ');
    if (nameAt == std::string::npos) return;
    size_t fieldsAt = line.find(' ', nameAt + 1);
    if (fieldsAt == std::string::npos) fieldsAt = line.size();
    const std::string_view name(line.data() + nameAt + 1, fieldsAt - nameAt - 1);
    const std::string screen = fieldsAt < line.size() ? line.substr(fieldsAt + 1) : "";
    if (name == "scene.enter") {
        liveScreens_.push_back(screen);
        lastEntered_ = screen;
        ++report_.screensEntered[screen];
        if (screen == "LevelScreen") ++report_.levelReturns;
    } else if (name == "rating.show") {
        ++report_.ratingPrompts;
    } else if (name == "seek") {
        ++report_.seeks;
    } else if (name == "scene.exit") {
        // Two live screens may share a name; one release removes one entry.
        auto it = std::find(liveScreens_.begin(), liveScreens_.end(), screen);
        if (it == liveScreens_.end()) {
            violate("one-screen", "released " + screen + ", which was never entered");
        } else {
            liveScreens_.erase(it);
        }
    }
}

void InvariantChecker::audioStarted(const std::string& file) {
    if (!director_) return;
    const engine::Scene* acting = director_->actingScene();
    // Emplace leaves an existing entry alone. If a leave is noted in frame 10, more sounds in
    // frame 10 pass, while one in frame 11 is reported as 1 frame late.
    if (!acting || !acting->isLeaving()) return;
    // The press that begins a leave may still sound its tap in that same frame.
    auto [it, first] = leavingSince_.emplace(acting, frame_);
    if (!first && it->second < frame_) {
        violate("leave-audio", acting->getClassName() + " started \"" + file + "\" " +
                                   std::to_string(frame_ - it->second) +
                                   " frames after it began to leave");
    }
}

void InvariantChecker::afterFrame(double dt, double now) {
    if (!director_) return;
    // Set before the checks, because violate and checkInput read it.
    now_ = now;
    checkScreens();
    checkInput(dt);
    noteLeaving();
    // Both screens are walked so that nodes are on record before their screen is released; one
    // that outlives its screen can then still be counted.
    if (frame_ % kTrackEvery == 0) {
        if (engine::Scene* s = director_->getRunningScene()) trackNodes(s);
        if (engine::Scene* s = director_->getOutgoingScene()) trackNodes(s);
    }
    checkLevelReturn(dt);
    // Moves on last: noteLeaving has to stamp a leave with the frame it was seen in.
    ++frame_;
}

void InvariantChecker::checkScreens() {
    // A broken state is reported when it begins, not again in every frame it lasts.
    std::string problem = screenProblem();
    // The flag is cleared by a frame without a problem, so one problem turning straight into
    // another gives a single report.
    if (!problem.empty() && !screensReported_) violate("one-screen", problem);
    screensReported_ = !problem.empty();
}

// Returns the first problem found, or an empty string. The size of the traced list is compared
// before names, as a missed release would show there first.
std::string InvariantChecker::screenProblem() const {
    const engine::Scene* running = director_->getRunningScene();
    if (!running) return "no current screen";
    const engine::Scene* outgoing = director_->getOutgoingScene();
    const size_t expected = outgoing ? 2 : 1;
    if (liveScreens_.size() != expected) {
        std::string names;
        for (const std::string& s : liveScreens_) names += " " + s;
        return std::to_string(liveScreens_.size()) + " screens alive (" + names +
               " ) where the director has " + std::to_string(expected);
    }
    // Compares names, so the trace must write a screen exactly as getClassName gives it.
    if (running->getClassName() != lastEntered_) {
        return "the director runs " + running->getClassName() + " but the last screen entered is " +
               lastEntered_;
    }
    if (outgoing && !outgoing->isLeaving()) {
        return "the outgoing " + outgoing->getClassName() +
               " never began to leave; it may still act during the fade";
    }
    return "";
}

void InvariantChecker::checkInput(double dt) {
    if (director_->dispatcher().isEnabled()) {
        inputOff_ = 0;
        inputOffReported_ = false;
        return;
    }
    // Sums frame times over one unbroken stretch; a single frame with input on starts it again.
    // The longest stretch goes on growing after the violation has been reported.
    inputOff_ += dt;
    report_.longestInputOff = std::max(report_.longestInputOff, inputOff_);
    if (inputOff_ > kMaxInputOff + kEpsilon && !inputOffReported_) {
        inputOffReported_ = true;
        const engine::Scene* running = director_->getRunningScene();
        violate("input-off", "input off since " + seconds(now_ - inputOff_) + " on " +
                                 (running ? running->getClassName() : std::string("no screen")));
    }
}

void InvariantChecker::noteLeaving() {
    // Forget released screens, so a new screen at a reused address starts unmarked.
    const engine::Scene* running = director_->getRunningScene();
    const engine::Scene* outgoing = director_->getOutgoingScene();
    for (auto it = leavingSince_.begin(); it != leavingSince_.end();) {
        it = (it->first == running || it->first == outgoing) ? std::next(it)
                                                             : leavingSince_.erase(it);
    }
    for (const engine::Scene* s : {running, outgoing}) {
        // Emplace keeps the frame noted first, which audioStarted measures from.
        if (s && s->isLeaving()) leavingSince_.emplace(s, frame_);
    }
}

void InvariantChecker::trackNodes(engine::Node* root) {
    auto [it, added] = seen_.try_emplace(root);
    // An expired entry means a new node now lives at an old address, so the entry is pointed at
    // the new one. Weak pointers are used so that tracking does not itself keep nodes alive.
    if (added || it->second.expired()) it->second = root->weak_from_this();
    for (const auto& child : root->getChildren()) trackNodes(child.get());
}

// Drops dead entries and counts the rest, including nodes no longer attached to a screen, which
// treeSize cannot reach.
size_t InvariantChecker::liveTracked() {
    for (auto it = seen_.begin(); it != seen_.end();) {
        it = it->second.expired() ? seen_.erase(it) : std::next(it);
    }
    return seen_.size();
}

void InvariantChecker::checkLevelReturn(double dt) {
    engine::Scene* running = director_->getRunningScene();
    const bool onLevel = running && running->getClassName() == "LevelScreen" &&
                         !director_->isInTransition() && !running->isLeaving();
    // Leaving the screen or starting a transition rearms the check, so each settled stay is
    // measured once.
    if (!onLevel) {
        levelTime_ = 0;
        levelChecked_ = false;
        return;
    }
    levelTime_ += dt;
    // A popup open or still closing (it clears the flag at the press of its close button, and
    // the pointer when it goes) is no growth: the count waits until it has gone.
    if (levelChecked_ || levelTime_ < kLevelSettle || app::settingOpen || app::LS_setting) return;
    levelChecked_ = true;
    // Must come before liveTracked, or nodes added since the last periodic walk would be missing
    // from the count.
    trackNodes(running);
    const size_t tree = treeSize(running);
    const size_t live = liveTracked();
    std::map<std::string, int> kinds;
    countKinds(running, kinds);
    // The first settled stay sets the reference and is not judged.
    if (!haveBaseline_) {
        haveBaseline_ = true;
        baselineTree_ = tree;
        baselineLive_ = live;
        baselineKinds_ = kinds;
        return;
    }
    // Either figure is enough: with a baseline of 40 in the tree and 52 alive, 40 and 55 is a
    // violation, and 55 becomes the new live reference. Lower figures leave the baseline as it is.
    if (tree > baselineTree_ || live > baselineLive_) {
        violate("node-growth", "LevelScreen has " + std::to_string(tree) + " nodes (first return " +
                                   std::to_string(baselineTree_) + ": " +
                                   kindsBeyond(kinds, baselineKinds_) + "), " +
                                   std::to_string(live) + " nodes alive (first return " +
                                   std::to_string(baselineLive_) + ")");
        // The new figures become the reference, so one leak is reported once.
        baselineTree_ = std::max(baselineTree_, tree);
        baselineLive_ = std::max(baselineLive_, live);
    }
}

}  // namespace monkey
