#pragma once
// The window's input: the mouse is the finger (button down, moves while it is held, button up
// are touch began, moved and ended; moves with no button are the pointer's), Escape and
// Backspace release the back key, the reading keys (Space and P pause, Left and Right previous
// and next line, Up replays the line, - and = slower and faster) and the window events that
// matter to the shell come back as signals. Mouse positions are window points, turned into frame
// pixels (the drawable may be larger on HiDPI screens, and the window may have been resized)
// before the director maps them to design units through the exact fit.
#include <SDL2/SDL.h>

#include "engine/Reading.h"
#include "engine/Types.h"

namespace platform {

class SdlInput {
  public:
    enum class Signal {
        None,
        Quit,
        Background,
        Foreground,
        Resized,
        Exposed,
        TogglePause,
        ToggleOverlay,
        PreviousLine,
        NextLine,
        ReplayLine,
        Slower,
        Faster
    };

    // Input goes to `sink`: the reading controls, or the director itself.
    explicit SdlInput(engine::InputSink& sink) : sink_(sink) {}
    // Window size in points and frame size in pixels.
    void setMapping(int windowW, int windowH, int frameW, int frameH);
    Signal handle(const SDL_Event& e);
    bool touching() const { return held_; }
    // Ends a touch still held (the window lost the mouse, or goes to the background).
    void cancelTouch();
    // Whether the story runs. While it does not (the window in the background, or paused), its
    // input (touches, the back key) is dropped, not kept for the return, and a touch held is
    // ended first; the signals (quit, background, the pause key, ...) still come back. Input
    // meant to work while paused is a signal.
    void setStoryRunning(bool running);
    // Frame pixel of a window point.
    engine::Vec2 toFrame(int x, int y) const;

  private:
    // The one place input reaches the story, or is dropped while it does not run.
    bool toStory() const { return storyRunning_; }

    engine::InputSink& sink_;
    bool storyRunning_ = true;
    float sx_ = 1, sy_ = 1;
    bool held_ = false;
    engine::Vec2 last_;
};

}  // namespace platform
