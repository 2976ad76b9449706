// The whole story in continue mode: from episode 1 through all seven story scenes, each handing
// on to the next at the end of its timeline, and from the last back to episode 1. One headless
// run, shared by the assertions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneRegistry.h"
#include "player/Screens.h"
#include "story/HandOff.h"
#include "tests/support/headless_run_support.h"

namespace {

using headless::Event;
using headless::Playback;

// The story's scenes in the order continue mode plays them, with the scene time of each one's
// hand-off.
struct SceneRow {
    const char* scene;
    double handOff;
};
const SceneRow kStory[] = {
    {"MowgliWithFather", 127.7}, {"MowgliMeetWolfFamily", 282.1},
    {"MowgliHelpsBhalu", 151.0}, {"TempleView", 79.1},
    {"MowgliMeetKaa", 140.6},    {"MowgliTrapToKillSherkhan", 138.5},
    {"AllAnimalsHappy", 24.2},
};
constexpr double kTolerance = headless::kFrame + 0.0011;

// The scene classes of the story that this build does not register yet.
std::vector<std::string> missingScenes() {
    engine::SceneRegistry registry;
    player::registerScreens(registry);
    std::vector<std::string> missing;
    for (const SceneRow& row : kStory) {
        if (!registry.has(row.scene)) missing.push_back(row.scene);
    }
    return missing;
}

class StoryContinueSlow : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto missing = missingScenes();
        if (!missing.empty()) {
            std::string names;
            for (const std::string& m : missing) names += " " + m;
            GTEST_SKIP() << "the whole story needs every scene class; not registered yet:" << names;
        }
    }
    static const Playback& story() {
        static const Playback run =
            headless::run("--continue-mode --start MowgliWithFather --until 1300");
        return run;
    }
    // The screen changes up to the first return to episode 1.
    static std::vector<Event> changesToTheReturn() {
        std::vector<Event> out;
        int enters = 0;
        for (const Event& e : story().events) {
            if (e.name != "scene.enter" && e.name != "scene.replace" && e.name != "scene.refused")
                continue;
            out.push_back(e);
            if (e.name == "scene.enter" && ++enters == static_cast<int>(std::size(kStory)) + 1)
                break;
        }
        return out;
    }
};

TEST_F(StoryContinueSlow, AllSevenScenesInOrderAndBackToTheFirst) {
    ASSERT_EQ(story().status, 0);
    std::vector<std::string> entered;
    for (const Event& e : changesToTheReturn()) {
        if (e.name == "scene.enter") entered.push_back(e.fields);
    }
    std::vector<std::string> expected;
    for (const SceneRow& row : kStory) expected.push_back(row.scene);
    expected.push_back(kStory[0].scene);
    EXPECT_EQ(entered, expected);
}

// Each scene ends by its own hand-off: one replace, to the next scene, at the end of its
// timeline; nothing is refused and the episode select screen never comes.
TEST_F(StoryContinueSlow, EverySceneReachesItsHandOff) {
    const auto changes = changesToTheReturn();
    ASSERT_EQ(changes.size(), 2 * std::size(kStory) + 1);
    for (size_t i = 0; i < std::size(kStory); ++i) {
        const SceneRow& row = kStory[i];
        const SceneRow& next = kStory[(i + 1) % std::size(kStory)];
        SCOPED_TRACE(row.scene);
        const Event& enter = changes[2 * i];
        const Event& replace = changes[2 * i + 1];
        EXPECT_EQ(enter.name, "scene.enter");
        EXPECT_EQ(enter.fields, row.scene);
        EXPECT_EQ(replace.name, "scene.replace");
        EXPECT_EQ(replace.fields, std::string(next.scene) + " 1");
        EXPECT_NEAR(replace.t - enter.t, row.handOff, kTolerance);
    }
    for (const Event& e : story().events) {
        EXPECT_NE(e.name, "scene.refused") << e.t << " " << e.fields;
        if (e.name == "scene.enter") {
            EXPECT_NE(e.fields, "LevelScreen") << e.t;
        }
    }
}

// The hand-off table is the one list of the story scenes: the player registers each of them and
// every screen the table leads to, and the table holds them in the order the story plays them.
TEST(StoryRoad, TheTableLeadsOnlyToRegisteredScreensInStoryOrder) {
    engine::SceneRegistry registry;
    player::registerScreens(registry);
    std::vector<std::string> expected;
    for (const SceneRow& row : kStory) expected.push_back(row.scene);
    EXPECT_EQ(story::storyScenes(), expected);
    for (const std::string& scene : story::storyScenes()) {
        const story::HandOffRow* row = story::handOffRow(scene);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(registry.has(scene)) << scene;
        EXPECT_TRUE(registry.has(row->withContinue)) << scene << " -> " << row->withContinue;
        EXPECT_TRUE(registry.has(row->withoutContinue)) << scene << " -> " << row->withoutContinue;
    }
    for (const std::string& name : registry.names()) {
        if (name == "MainScreen" || name == "LevelScreen") continue;
        EXPECT_TRUE(story::isStoryScene(name)) << name << " is registered but not on the road";
    }
}

}  // namespace
