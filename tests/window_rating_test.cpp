// The desktop rating prompt with a scripted answer (no box is shown): the notifications, their
// order, and listeners that are replaced or unregistered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/SdlRating.h"

namespace {

// Logs the rating notifications as "name event" lines, so that one log shared by several listeners
// shows who was told what and in which order. The tests register a Recorder, ask with showForced
// and then call poll, which is where the notifications arrive; the log is compared as a whole
// afterwards. The log is held by reference and must outlive the Recorder.
class Recorder : public engine::RatingListener {
  public:
    explicit Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(name) {}
    void onPromptShown() override {
        log_.push_back(name_ + " shown");
        if (onShown) onShown();
    }
    void onUserRated() override { log_.push_back(name_ + " rated"); }
    void onRemindLater() override { log_.push_back(name_ + " later"); }
    void onUserDeclined() override { log_.push_back(name_ + " declined"); }
    // Runs inside the shown notification, after its line is logged, so a test can change the
    // registration before the answer is delivered.
    std::function<void()> onShown;

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

struct AnswerCase {
    engine::RatingAnswer answer;
    const char* note;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the note for a failing
// case instead of the struct's bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.note;
}

class ScriptedRating : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ScriptedRating, ShownThenTheAnswerBetweenFramesWithoutABox) {
    std::vector<std::string> log;
    Recorder r(log, "popup");
    platform::SdlRating rating(nullptr, GetParam().answer);
    rating.init();
    rating.setListener(&r);
    EXPECT_FALSE(rating.poll(nullptr));  // nothing asked yet
    rating.showForced();
    EXPECT_TRUE(log.empty());  // delivered between frames, not inside the call
    // The callback would set this if poll called it; a scripted answer has to come through without
    // that.
    bool paused = false;
    EXPECT_FALSE(rating.poll([&](bool) { paused = true; }));
    EXPECT_FALSE(paused);
    EXPECT_EQ(log,
              (std::vector<std::string>{"popup shown", std::string("popup ") + GetParam().note}));
    EXPECT_FALSE(rating.poll(nullptr));  // once per request
    EXPECT_EQ(log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Window, ScriptedRating,
                         ::testing::Values(AnswerCase{engine::RatingAnswer::Rate, "rated"},
                                           AnswerCase{engine::RatingAnswer::Later, "later"},
                                           AnswerCase{engine::RatingAnswer::Decline,
                                                      "declined"}));

TEST(SdlRating, ANewListenerReplacesTheOldAndAnUnregisteredOneIsNeverCalled) {
    std::vector<std::string> log;
    Recorder a(log, "a"), b(log, "b");
    platform::SdlRating rating(nullptr, engine::RatingAnswer::Later);
    rating.setListener(&a);
    rating.setListener(&b);
    // Removing a must leave b registered, which the first request proves. After b is removed, the
    // second request adds nothing to the log.
    rating.removeListener(&a);  // not the registered one: nothing changes
    rating.showForced();
    rating.poll(nullptr);
    rating.removeListener(&b);
    rating.showForced();
    rating.poll(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b shown", "b later"}));
}

TEST(SdlRating, AListenerThatUnregistersOnShownGetsNoAnswer) {
    std::vector<std::string> log;
    platform::SdlRating rating(nullptr, engine::RatingAnswer::Rate);
    Recorder a(log, "a");
    // Set after construction because the lambda refers to the Recorder itself. The answer is Rate,
    // so a missing "a rated" line shows that the removal took effect between the two
    // notifications.
    a.onShown = [&] { rating.removeListener(&a); };
    rating.setListener(&a);
    rating.showForced();
    rating.poll(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a shown"}));
}

}  // namespace
