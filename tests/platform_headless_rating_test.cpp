// The headless rating prompt: a shown prompt is answered at the next poll with the scripted
// answer; an unregistered listener hears nothing.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessRating.h"

namespace {

class Recorder : public engine::RatingListener {
  public:
    void onPromptShown() override {
        heard += "shown ";
        if (leaveOnShown && service) service->removeListener(this);
    }
    void onUserRated() override { heard += "rated "; }
    void onRemindLater() override { heard += "later "; }
    void onUserDeclined() override { heard += "declined "; }
    std::string heard;
    bool leaveOnShown = false;
    engine::RatingService* service = nullptr;
};

TEST(HeadlessRatingTest, AnswersAShownPromptAtTheNextPoll) {
    struct Case {
        engine::RatingAnswer answer;
        const char* heard;
    };
    const Case cases[] = {
        {engine::RatingAnswer::Rate, "shown rated "},
        {engine::RatingAnswer::Later, "shown later "},
        {engine::RatingAnswer::Decline, "shown declined "},
    };
    for (const Case& c : cases) {
        platform::HeadlessRating rating(c.answer);
        Recorder listener;
        rating.init();
        rating.setListener(&listener);
        rating.poll();
        EXPECT_EQ(listener.heard, "");  // nothing shown yet
        rating.showForced();
        EXPECT_EQ(listener.heard, "");  // notifications come from the frame loop
        rating.poll();
        EXPECT_EQ(listener.heard, c.heard);
        rating.poll();
        EXPECT_EQ(listener.heard, c.heard);  // once per prompt
    }
}

TEST(HeadlessRatingTest, UnregisteredListenersHearNothing) {
    platform::HeadlessRating rating(engine::RatingAnswer::Rate);
    Recorder a, b;
    rating.setListener(&a);
    rating.removeListener(&b);  // not the registered one: no change
    rating.setListener(&b);     // replaces a
    rating.showForced();
    rating.poll();
    EXPECT_EQ(a.heard, "");
    EXPECT_EQ(b.heard, "shown rated ");

    // A listener that leaves on the first notification gets no second one.
    Recorder leaving;
    leaving.leaveOnShown = true;
    leaving.service = &rating;
    rating.setListener(&leaving);
    rating.showForced();
    rating.poll();
    EXPECT_EQ(leaving.heard, "shown ");
    rating.removeListener(&leaving);
    rating.showForced();
    rating.poll();  // no listener at all
    EXPECT_EQ(leaving.heard, "shown ");
}

}  // namespace
