/*
 * Sorts SDL events into story input, sent straight to the sink, and signals, returned to the
 * caller. A touch is a small state machine on held_ and last_: a left press starts it, and a
 * release, a motion without the button or cancelTouch() ends it once. Stopping the story ends a
 * held touch too, so a held touch implies a running story.
 */
#include "platform/sdl/SdlInput.h"

#include "engine/Events.h"

namespace platform {

void SdlInput::setMapping(int windowW, int windowH, int frameW, int frameH) {
    // A window 1024 wide with a frame of 2048 gives 2, so x = 100 lands on frame pixel 200. A size
    // of zero falls back to 1 instead of dividing by it.
    sx_ = windowW > 0 ? static_cast<float>(frameW) / windowW : 1.0f;
    sy_ = windowH > 0 ? static_cast<float>(frameH) / windowH : 1.0f;
}

engine::Vec2 SdlInput::toFrame(int x, int y) const {
    return {static_cast<float>(x) * sx_, static_cast<float>(y) * sy_};
}

void SdlInput::cancelTouch() {
    if (!held_) return;
    // Cleared before the sink is told, so a call back into cancelTouch() does not end the touch
    // twice.
    held_ = false;
    sink_.touchEnded(last_);
}

void SdlInput::setStoryRunning(bool running) {
    // The end goes to the sink directly, without asking toStory(), so the story gets it even as it
    // stops.
    if (!running) cancelTouch();
    storyRunning_ = running;
}

SdlInput::Signal SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Signal::Quit;
        case SDL_MOUSEBUTTONDOWN:
            // A press during a held touch is ignored, which keeps began and ended in pairs.
            if (e.button.button != SDL_BUTTON_LEFT || held_ || !toStory()) break;
            held_ = true;
            last_ = toFrame(e.button.x, e.button.y);
            sink_.touchBegan(last_);
            break;
        case SDL_MOUSEMOTION:
            if (!held_) {
                if (toStory()) sink_.pointerMoved(toFrame(e.motion.x, e.motion.y));
                break;
            }
            // Updated before the button test, so a touch that ends here ends at the newest
            // position.
            last_ = toFrame(e.motion.x, e.motion.y);
            if ((e.motion.state & SDL_BUTTON_LMASK) == 0) {
                // The release happened where we did not see it: the touch ends here.
                cancelTouch();
            } else {
                sink_.touchMoved(last_);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Also outside the window: SDL keeps the mouse while a button is held.
            if (e.button.button != SDL_BUTTON_LEFT || !held_) break;
            held_ = false;
            last_ = toFrame(e.button.x, e.button.y);
            sink_.touchEnded(last_);
            break;
        case SDL_KEYUP:
            if (toStory() &&
                (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                 e.key.keysym.sym == SDLK_AC_BACK)) {
                sink_.keyReleased(engine::kKeyBack);
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is dropped: holding Space toggles the pause once, and holding Right
            // moves one line.
            if (e.key.repeat != 0) break;
            switch (e.key.keysym.sym) {
                case SDLK_p:
                case SDLK_SPACE:
                    return Signal::TogglePause;
                case SDLK_F1:
                    return Signal::ToggleOverlay;
                case SDLK_LEFT:
                    return Signal::PreviousLine;
                case SDLK_RIGHT:
                    return Signal::NextLine;
                case SDLK_UP:
                    return Signal::ReplayLine;
                case SDLK_MINUS:
                case SDLK_KP_MINUS:
                    return Signal::Slower;
                // On a US keyboard plus is Shift with the equals key, and SDL reports the
                // unshifted key.
                case SDLK_EQUALS:
                case SDLK_PLUS:
                case SDLK_KP_PLUS:
                    return Signal::Faster;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        // Both stages return the same signal, so the caller can get Background twice for one
        // change.
        case SDL_APP_DIDENTERBACKGROUND:
            return Signal::Background;
        case SDL_APP_DIDENTERFOREGROUND:
            return Signal::Foreground;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return Signal::Quit;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    return Signal::Background;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    return Signal::Foreground;
                // SDL sends this for changes by the user and by the program alike.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    return Signal::Resized;
                case SDL_WINDOWEVENT_EXPOSED:
                    return Signal::Exposed;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return Signal::None;
}

}  // namespace platform
