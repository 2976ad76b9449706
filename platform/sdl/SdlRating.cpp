/*
 * Serves a rating request once per poll(): it tells the listener, gets an answer from the script
 * or the box, and delivers it. The sound is paused only around a real box.
 */
#include "platform/sdl/SdlRating.h"

namespace platform {

engine::RatingAnswer SdlRating::ask() const {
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
    // A box that fails to open leaves no choice to read, so it counts as Later.
    if (SDL_ShowMessageBox(&box, &chosen) != 0) return engine::RatingAnswer::Later;
    switch (chosen) {
        case 0:
            return engine::RatingAnswer::Rate;
        case 2:
            return engine::RatingAnswer::Decline;
        default:
            return engine::RatingAnswer::Later;  // "Remind me later", or the box was closed
    }
}

bool SdlRating::poll(const std::function<void(bool)>& pause) {
    if (!pending_) return false;
    // Cleared before the listener runs, so a request made from its callbacks waits for the next
    // poll().
    pending_ = false;
    if (listener_ != nullptr) listener_->onPromptShown();
    if (scripted_) {
        engine::deliverAnswer(listener_, *scripted_);
        // No box was up, so the caller has no clock to restart.
        return false;
    }
    if (pause) pause(true);
    const engine::RatingAnswer answer = ask();
    if (pause) pause(false);
    engine::deliverAnswer(listener_, answer);
    return true;
}

}  // namespace platform
