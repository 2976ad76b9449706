// The shared effect helpers and cast helpers: music, tap sound, button pulse, the eye-blink
// cycle, hidden slots, named characters and walk-ins.
#include <gtest/gtest.h>

#include "app/Cast.h"
#include "app/Effects.h"
#include "tests/support/story_support.h"

namespace {

using namespace testing_frame;

// Picks the trace lines from index from onwards whose event is in names and keeps them in trace
// order, so an expected list also checks the order between different events. A line without fields
// comes back as the bare event name with no trailing space: "music.stop", but "music.volume 0.3".
std::vector<std::string> eventsAndFields(const Harness& h, size_t from,
                                         const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& l : h.since(from)) {
        const std::string e = Harness::eventOf(l);
        for (const std::string& n : names) {
            if (e == n)
                out.push_back(e + (Harness::fieldsOf(l).empty() ? "" : " ") + Harness::fieldsOf(l));
        }
    }
    return out;
}

class EffectsTest : public ::testing::Test {
  protected:
    // The profile flag is a global, so it is set before the scene is built rather than left as an
    // earlier test had it. The closing step runs one frame before a test takes its mark.
    void SetUp() override {
        app::isIphone5 = true;
        scene = startFixture(h, "MowgliWithFather");
        ASSERT_NE(scene, nullptr);
        h.files.add("BackgroundSound.mp3", "sound");
        h.step();
    }
    Harness h;
    FrameFixture* scene = nullptr;
};

TEST_F(EffectsTest, PlayBgSoundRestartsTheMusicAtItsVolume) {
    const size_t mark = h.lines.size();
    app::PlayBgSound("BackgroundSound.mp3", 0.3f);
    app::PlayBgSound("BackgroundSound.mp3", 0.3f);
    // The second call names the track that is already playing and still gives the full stop, play,
    // volume run, so a repeat is not skipped. The volume comes after the play.
    const std::vector<std::string> once = {"music.stop", "music.play \"BackgroundSound.mp3\" 1",
                                           "music.volume 0.3"};
    std::vector<std::string> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(eventsAndFields(h, mark, {"music.stop", "music.play", "music.volume"}), expected);
    EXPECT_FLOAT_EQ(h.director->audio().getBackgroundMusicVolume(), 0.3f);
}

TEST_F(EffectsTest, TapSoundPlaysOnceWithItsOwnId) {
    const size_t mark = h.lines.size();
    app::TapSound();
    app::TapSound();
    auto plays = eventsAndFields(h, mark, {"effect.play"});
    ASSERT_EQ(plays.size(), 2u);
    // With a start of 0, rfind can only match at the beginning, so this is a starts-with test. The
    // rest of the line is left open because the id in it changes from play to play.
    EXPECT_EQ(plays[0].rfind("effect.play \"TapSound.mp3\" 0 ", 0), 0u);
    EXPECT_NE(plays[0], plays[1]);  // ids are never reused
}

TEST_F(EffectsTest, ScaleInOutOnceEndsAtTheStartScale) {
    engine::Sprite* button = scene->levelButton;
    app::ScaleInOutOnce(button);
    h.run(0.3);
    EXPECT_NEAR(button->getScale(), 1.1f, 1e-4);
    h.run(0.3);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectsTest, EyeBlinkAlternatesAndASecondCycleReplacesTheFirst) {
    engine::Sprite* timer = app::addTimer(scene);
    EXPECT_FALSE(timer->isVisible());
    skel::SkeletonNode* boy = app::addSkeleton(scene, *scene, "boy", "Mowgli", {100, 100});
    EXPECT_EQ(boy->getName(), "MowgliWithFather.boy");
    // Started only to be replaced: if this cycle were still running, Walk and Walk_EB would turn
    // up among the sets checked below.
    app::EyeBlink(timer, boy, "Walk", "Walk_EB", 1.0f);
    app::EyeBlink(timer, boy, "Idle", "Idle_EB", 0.5f);
    // With a period of 0.5 s the switches fall at about 0, 0.5 and 1.0 s, so a run of 1.05 s
    // covers three: Idle, Idle_EB, Idle. Each set has its own clear before it.
    const size_t mark = h.lines.size();
    h.run(1.05);
    auto sets = eventsAndFields(h, mark, {"anim.set", "anim.clear"});
    const std::vector<std::string> expected = {
        "anim.clear MowgliWithFather.boy", "anim.set MowgliWithFather.boy \"Idle\" 0",
        "anim.clear MowgliWithFather.boy", "anim.set MowgliWithFather.boy \"Idle_EB\" 0",
        "anim.clear MowgliWithFather.boy", "anim.set MowgliWithFather.boy \"Idle\" 0",
    };
    EXPECT_EQ(sets, expected);
    // The cycle runs on the timer node and not on the skeleton, so stopping the skeleton's own
    // actions does not end the blinking.
    EXPECT_EQ(timer->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(boy->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectsTest, HideSlotOfAnUnknownSlotChangesNothing) {
    skel::SkeletonNode* boy = app::addSkeleton(scene, *scene, "boy", "Mowgli", {0, 0});
    app::HideSlot(boy, "no such slot");
    app::HideSlot(nullptr, "leg l");
    app::HideSlot(boy, nullptr);
    h.step();
    SUCCEED();
}

TEST_F(EffectsTest, WalkInMovesThenBlinksAndCallsOn) {
    app::Character tiger = app::addCharacter(scene, *scene,
                                             {.member = "tiger",
                                              .skeleton = "sharkhan",
                                              .at = {1500, 115},
                                              .mirrored = true,
                                              .z = 3,
                                              .blink = {"Walk", "Walk_EB", 1.6f}});
    EXPECT_EQ(tiger.node->getScaleX(), -1);
    EXPECT_FLOAT_EQ(tiger.node->getGlobalZOrder(), 3);
    bool arrived = false;
    // The 2 and the 5 add up to an arrival 7 s after the call: 6.9 s is just short of it and 0.2 s
    // more is just past. The callback may capture a local by reference because it runs inside
    // h.run.
    app::WalkIn(tiger, 2, {1018, 115}, 5, "Idle", "Idle_EB", 1.7f, [&] { arrived = true; });
    h.run(6.9);
    EXPECT_FALSE(arrived);
    // Marked just before the arrival, so the blink switches made on the way are left out and the
    // first set seen must be the change to Idle.
    const size_t mark = h.lines.size();
    h.run(0.2);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(tiger.node->getPosition(), engine::Vec2(1018, 115));
    auto sets = eventsAndFields(h, mark, {"anim.set"});
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets[0], "anim.set MowgliWithFather.tiger \"Idle\" 0");
}

// A missing picture, font or sound draws or plays nothing and is reported once per file; the
// effect ids go on as if it had played.
TEST(MissingAssetTest, ReportedOncePerFileAndNothingElseChanges) {
    // The harness is local because the files have to be gone before the scene that may ask for
    // them is started.
    Harness h;
    h.files.remove("Common_LevelBtn.png");
    h.files.remove("ANTQUAB.TTF");
    app::isIphone5 = true;
    FrameFixture* scene = startFixture(h, "MowgliWithFather");
    ASSERT_NE(scene, nullptr);
    scene->add(engine::Sprite::create("Common_LevelBtn.png"));
    scene->TextShow("Words with no font.");
    auto& audio = h.director->audio();
    const int first = audio.playEffect("Missing.mp3");
    const int second = audio.playEffect("Missing.mp3");
    EXPECT_EQ(second, first + 1);
    audio.playBackgroundMusic("MissingVoice.mp3", false);
    audio.playBackgroundMusic("MissingVoice.mp3", false);
    h.run(3);
    // The keys keep the quotes that fieldsOf leaves round a file name, hence the quoted names in
    // the loop. A file that was not reported reads as 0 through operator[] and fails the check,
    // just as a repeated report does.
    std::map<std::string, int> reports;
    for (const std::string& l : h.events("asset.missing")) ++reports[Harness::fieldsOf(l)];
    for (const char* file : {"\"Common_LevelBtn.png\"", "\"ANTQUAB.TTF\"", "\"Missing.mp3\"",
                             "\"MissingVoice.mp3\""}) {
        EXPECT_EQ(reports[file], 1) << file;
    }
    EXPECT_EQ(h.count("log"), 0u);
}

}  // namespace
