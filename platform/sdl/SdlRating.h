#pragma once
// The desktop rating prompt: a small SDL message box, "Rate Ferndrift" with "Rate now",
// "Remind me later" and "No thanks". A request to show it (from a screen's per-frame update)
// is served between frames, on the main thread: "prompt shown" goes to the listener before the
// box opens, then the answer. The box blocks the frame loop, so the time it is up is a
// background period for the sound (paused at the platform level) and the clock (restarted
// after). With a scripted answer no box is shown.
#include <SDL2/SDL.h>

#include <functional>
#include <optional>

#include "engine/Rating.h"

namespace platform {

class SdlRating : public engine::RatingService {
  public:
    // `parent` may be null; `scripted` answers without showing the box.
    SdlRating(SDL_Window* parent, std::optional<engine::RatingAnswer> scripted)
        : parent_(parent), scripted_(scripted) {}
    void init() override {}
    void setListener(engine::RatingListener* l) override { listener_ = l; }
    void removeListener(engine::RatingListener* l) override {
        if (listener_ == l) listener_ = nullptr;
    }
    void showForced() override { pending_ = true; }

    // Serves a request made since the last call; `pause(true)` before a box opens and
    // `pause(false)` after it closed. Returns whether a box was up (the caller restarts its
    // clock).
    bool poll(const std::function<void(bool)>& pause);
    // Asks the user (blocking); a box that cannot open counts as "remind me later".
    engine::RatingAnswer ask() const;

  private:
    SDL_Window* parent_;
    std::optional<engine::RatingAnswer> scripted_;
    engine::RatingListener* listener_ = nullptr;
    bool pending_ = false;
};

}  // namespace platform
