#pragma once
// What a shell drives: its input, the reading commands and the frame step, through the reading
// controls that stand between the shells and the director (the story layer implements them:
// pause, seek, previous and next line, reading speed and the reading bar). The window's loop and
// input see only these interfaces.
#include "engine/Types.h"

namespace engine {

// A shell's input, in window pixels (origin top-left): the finger (the mouse's left button or a
// touch), the pointer moving with no button held (a mouse hovering) and key releases.
class InputSink {
  public:
    virtual ~InputSink() = default;
    virtual void touchBegan(Vec2 pixel) = 0;
    virtual void touchMoved(Vec2 pixel) = 0;
    virtual void touchEnded(Vec2 pixel) = 0;
    virtual void keyReleased(int code) = 0;
    virtual void pointerMoved(Vec2 /*pixel*/) {}
};

enum class ReadingCommand { TogglePause, PreviousLine, ReplayLine, NextLine, Slower, Faster };

class ReadingFront : public InputSink {
  public:
    // Pause and speed take effect at once; the line commands replace the next step.
    virtual void command(ReadingCommand c) = 0;
    // One frame of dt seconds at trace time t: the director's step, or the seek that replaces
    // it, or nothing but the trace clock while paused.
    virtual void step(double dt, double traceTime) = 0;
    virtual bool paused() const = 0;
    // How fast the story is read: 1 normally; the window maps it onto the wall clock.
    virtual double readingSpeed() const = 0;
};

}  // namespace engine
