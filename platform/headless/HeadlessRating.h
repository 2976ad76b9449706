#pragma once
// The headless rating prompt: a shown prompt is answered with the scripted answer. The
// notifications (shown, then the answer) come at the next frame, from poll().
#include "engine/Rating.h"

namespace platform {

class HeadlessRating : public engine::RatingService {
  public:
    explicit HeadlessRating(engine::RatingAnswer answer) : answer_(answer) {}
    void init() override {}
    void setListener(engine::RatingListener* l) override { listener_ = l; }
    void removeListener(engine::RatingListener* l) override {
        if (listener_ == l) listener_ = nullptr;
    }
    void showForced() override { pending_ = true; }
    // Delivers the notifications of a prompt shown since the last poll.
    void poll();

  private:
    engine::RatingAnswer answer_;
    engine::RatingListener* listener_ = nullptr;
    bool pending_ = false;
};

}  // namespace platform
