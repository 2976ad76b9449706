#include "platform/headless_rating.h"

namespace platform {

void HeadlessRating::poll() {
    if (!pending_) return;
    pending_ = false;
    // Each call may unregister the listener, so it is read again before the second one.
    if (listener_) listener_->onPromptShown();
    if (!listener_) return;
    switch (answer_) {
        case RatingAnswer::Rate:
            listener_->onUserRated();
            break;
        case RatingAnswer::Later:
            listener_->onRemindLater();
            break;
        case RatingAnswer::Decline:
            listener_->onUserDeclined();
            break;
    }
}

}  // namespace platform
