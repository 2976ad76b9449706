/*
 * Puts the rating question to the player in a native message box, or takes a scripted answer in
 * its place, and passes the outcome to the listener. poll() does nothing until a prompt is
 * pending; it then reports the prompt as shown, gets an answer and hands it to deliver(). The
 * pause callback brackets the box, which blocks until it is closed.
 */
#include "platform/sdl_rating.h"

namespace platform {

RatingAnswer SdlRating::ask() const {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Rate now"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Remind me later"},
        {0, 2, "No thanks"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = parent_;
    box.title = "Rate Ferndrift";
    box.message = "Enjoying Ferndrift? Please take a moment to rate it.";
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    int chosen = 1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return RatingAnswer::Later;
    switch (chosen) {
        case 0:
            return RatingAnswer::Rate;
        case 2:
            return RatingAnswer::Decline;
        default:
            return RatingAnswer::Later;  // "Remind me later", or the box was closed
    }
}

void SdlRating::deliver(RatingAnswer answer) {
    // Read the listener at each call: a notification may unregister it.
    if (listener_ == nullptr) return;
    switch (answer) {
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

bool SdlRating::poll(const std::function<void(bool)>& pause) {
    if (!pending_) return false;
    // Cleared before any callback runs, so a request made from inside one survives to the next
    // poll.
    pending_ = false;
    if (listener_ != nullptr) listener_->onPromptShown();
    if (scripted_) {
        deliver(*scripted_);
        return false;
    }
    if (pause) pause(true);
    const RatingAnswer answer = ask();
    if (pause) pause(false);
    deliver(answer);
    // True only when a real box held up the caller; a scripted answer returns false.
    return true;
}

}  // namespace platform
