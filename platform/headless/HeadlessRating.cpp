#include "platform/headless/HeadlessRating.h"

namespace platform {

void HeadlessRating::poll() {
    if (!pending_) return;
    pending_ = false;
    // Each call may unregister the listener, so it is read again before the second one.
    if (listener_) listener_->onPromptShown();
    engine::deliverAnswer(listener_, answer_);
}

}  // namespace platform
