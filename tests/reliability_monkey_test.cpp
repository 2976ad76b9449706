// The monkey's invariant checker: each invariant fires on a director run that breaks it and
// stays quiet on one that keeps it; and a short monkey run over the real pack finds nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "tests/support/frame_support.h"
#include "tools/monkey/InvariantChecker.h"
#include "tools/monkey/MonkeyRun.h"

namespace {

using testing_frame::Harness;

// The frame length handed to the checker. run() counts 60 frames to a second, so the two have to
// change together.
constexpr double kFrame = 1.0 / 60;

// One director run watched by the checker. The checker is built from the report, so the report has
// to be declared before it. The scene makers keep a pointer to this object, so it must stay where
// it was built.
struct CheckedRun {
    Harness h;
    monkey::Report report;
    monkey::InvariantChecker checker{report};
    // Nodes that outlive their screen, as a leak would keep them.
    std::vector<std::shared_ptr<engine::Node>> leaked;
    bool leakOnLevel = false;

    CheckedRun() {
        for (const char* name : {"A", "B", "LevelScreen"}) {
            // The flag is read when a scene is made, not here, so a case can set it after
            // construction as long as it does so before start().
            h.director->registry().add(name, [this, name] {
                auto scene = engine::Scene::create(name);
                auto child = engine::Node::create();
                scene->addChild(child);
                if (leakOnLevel && std::string(name) == "LevelScreen") leaked.push_back(child);
                return scene;
            });
        }
        checker.attach(*h.director);
    }
    // Detaches while the harness and its director still exist, since members are destroyed only
    // after this body.
    ~CheckedRun() { checker.detach(); }
    void run(double seconds) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number loses
        // none: 2.9 s gives 174 frames and 3.2 s gives 192.
        for (long i = 0; i < long(seconds * 60 + 0.5); ++i) {
            h.step();
            checker.afterFrame(kFrame, h.now);
        }
    }
    void start(const char* name) { h.director->runWithScene(h.director->registry().create(name)); }
    // The running screen leaves for `name` the way the screens do: it begins to leave first.
    void leaveFor(const char* name) {
        // The order matters: the scene is told it is leaving before its replacement is asked for,
        // and the scope object lives until the replacement call has returned.
        h.director->getRunningScene()->beginLeave();
        engine::LeaveScope scope;
        h.director->replaceScene(name, 1);
    }
    // Keeps order and repeats, so a case can expect the same invariant several times.
    std::vector<std::string> found() const {
        std::vector<std::string> out;
        for (const monkey::Violation& v : report.violations) out.push_back(v.invariant);
        return out;
    }
};

struct Case {
    const char* name;
    std::function<void(CheckedRun&)> play;
    std::vector<std::string> expected;  // the invariants broken, in order
};

// Input off for `seconds` on a quiet screen, then on again for a second.
void inputOffFor(CheckedRun& r, double seconds) {
    // The callers use 2.9 s and 3.2 s to bracket the allowed time. The last second with input on
    // shows that switching it back adds no further report.
    r.start("A");
    r.h.director->dispatcher().setEnabled(false);
    r.run(seconds);
    r.h.director->dispatcher().setEnabled(true);
    r.run(1);
}

// Three trips from LevelScreen to A and back, each settled for 4 s.
void threeReturnsToLevelScreen(CheckedRun& r) {
    r.start("LevelScreen");
    // Four LevelScreen scenes are made in all: the one started above and one for each of the three
    // returns.
    for (int i = 0; i < 3; ++i) {
        r.run(4);
        r.leaveFor("A");
        r.run(2);
        r.leaveFor("LevelScreen");
    }
    r.run(4);
}

const Case kCases[] = {
    {"a quiet screen", [](CheckedRun& r) { r.start("A"), r.run(5); }, {}},
    {"input off for 2.9 s", [](CheckedRun& r) { inputOffFor(r, 2.9); }, {}},
    {"input off for 3.2 s", [](CheckedRun& r) { inputOffFor(r, 3.2); }, {"input-off"}},
    {"a fade from a leaving screen",
     [](CheckedRun& r) {
         r.start("A");
         r.run(0.5);
         r.leaveFor("B");
         r.run(2);
     },
     {}},
    {"a fade from a screen that never began to leave",
     [](CheckedRun& r) {
         r.start("A");
         r.run(0.5);
         r.h.director->replaceScene("B", 1);
         r.run(0.1);
     },
     {"one-screen"}},
    {"a sound in the frame the leave began",
     [](CheckedRun& r) {
         r.start("A");
         r.run(0.1);
         engine::Scene* a = r.h.director->getRunningScene();
         a->beginLeave();
         // The acting scene is set around the call so that the sound counts as the leaving
         // screen's. No frame has run since beginLeave(), which is what keeps this case quiet.
         r.h.director->setActingScene(a);
         r.checker.audioStarted("TapSound.mp3");
         r.h.director->setActingScene(nullptr);
         r.run(0.1);
     },
     {}},
    {"a sound a frame after the leave began",
     [](CheckedRun& r) {
         r.start("A");
         engine::Scene* a = r.h.director->getRunningScene();
         a->beginLeave();
         // Six frames pass between the start of the leave and the sound; this is the only step
         // that separates this case from the quiet one above.
         r.run(0.1);
         r.h.director->setActingScene(a);
         // No frame follows, so the violation has to be recorded during this call.
         r.checker.audioStarted("Voice.mp3");
         r.h.director->setActingScene(nullptr);
     },
     {"leave-audio"}},
    {"returns to LevelScreen that free their nodes", threeReturnsToLevelScreen, {}},
    {"returns to LevelScreen that keep a node alive each",
     [](CheckedRun& r) {
         // Set before the first start, so the first LevelScreen leaks as well: four nodes are
         // kept, but only the three returns are reported.
         r.leakOnLevel = true;
         threeReturnsToLevelScreen(r);
     },
     {"node-growth", "node-growth", "node-growth"}},
};

TEST(ReliabilityMonkey, EachInvariantFiresOnlyWhenBroken) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CheckedRun run;
        c.play(run);
        EXPECT_EQ(run.found(), c.expected);
        // The count is kept apart from the list, so both are compared.
        EXPECT_EQ(run.report.violationCount, long(c.expected.size()));
    }
}

TEST(ReliabilityMonkey, CommandLine) {
    struct Row {
        std::vector<const char*> args;
        bool ok;
    };
    const Row rows[] = {
        {{"m", "--seed", "7", "--hours", "10"}, true},
        {{"m", "--hours", "0.5", "--assets", "/tmp/pack", "--trace-from", "12.5"}, true},
        {{"m", "--hours", "0"}, false},
        {{"m", "--hours", "nan"}, false},
        {{"m", "--seed", "-1"}, false},
        {{"m", "--seed"}, false},
        {{"m", "--speed", "2"}, false},
    };
    for (const Row& row : rows) {
        // Fresh for each row, so an error left by one row cannot reach the next.
        monkey::Options o;
        std::string error;
        // The argument array has no closing null pointer, so the parser has to stop at the count,
        // as in the row where --seed has no value.
        EXPECT_EQ(monkey::parseOptions(int(row.args.size()), row.args.data(), o, error), row.ok)
            << row.args[1];
        EXPECT_EQ(error.empty(), row.ok);
    }
}

// A few simulated minutes of the real app: all invariants hold, and the hand reaches controls.
TEST(ReliabilityMonkeySlow, ShortRunOverTheRealPackHoldsEveryInvariant) {
    monkey::Options options;
    options.seed = 5;
    options.hours = 0.1;
    const monkey::Report r = monkey::run(options, std::string(FERNDRIFT_BINARY_DIR) + "/assets");
    for (const monkey::Violation& v : r.violations)
        ADD_FAILURE() << v.invariant << " at " << v.time << ": " << v.detail;
    EXPECT_EQ(r.violationCount, 0);
    // Without these checks a run that did nothing would pass, as it would break no invariant
    // either.
    EXPECT_GT(r.controlTaps, 0);
    EXPECT_GE(r.launches, 1);
    EXPECT_GT(r.screensEntered.at("LevelScreen"), 0);
}

}  // namespace
