#pragma once
// The rating prompt service: platform/ provides it (a message box on the desktop, a scripted
// answer headless). Notifications come on the main thread; an unregistered listener is never
// called.
namespace engine {

class RatingListener {
  public:
    virtual ~RatingListener() = default;
    virtual void onPromptShown() = 0;
    virtual void onUserRated() = 0;
    virtual void onRemindLater() = 0;
    virtual void onUserDeclined() = 0;
};

class RatingService {
  public:
    virtual ~RatingService() = default;
    virtual void init() = 0;  // traced as rating.init by the caller's front
    // Non-owning; a new registration replaces the old one.
    virtual void setListener(RatingListener* l) = 0;
    // Unregisters l only if it is the registered listener.
    virtual void removeListener(RatingListener* l) = 0;
    virtual void showForced() = 0;  // traced as rating.show
};

// What the user answered a prompt.
enum class RatingAnswer { Rate, Later, Decline };

// Tells `listener` (if any) the notification of `answer`.
inline void deliverAnswer(RatingListener* listener, RatingAnswer answer) {
    if (listener == nullptr) return;
    switch (answer) {
        case RatingAnswer::Rate:
            listener->onUserRated();
            break;
        case RatingAnswer::Later:
            listener->onRemindLater();
            break;
        case RatingAnswer::Decline:
            listener->onUserDeclined();
            break;
    }
}

}  // namespace engine
