#pragma once
// The page's input: one finger (the first touch on the canvas) or the mouse's left button is the
// finger (began, moved, ended; a release outside the canvas still ends it), Escape, Backspace
// and the browser's back button release the back key, and the page hidden or shown comes to the
// listener. Points are CSS pixels of the page, turned into frame pixels through the canvas's box,
// whatever the page's layout.
#include <string>

#include "engine/Reading.h"
#include "engine/Types.h"

namespace platform {

class WebInput {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void pageHidden() = 0;
        virtual void pageShown() = 0;
    };

    // Input goes to `sink`: the reading controls, or the director itself.
    WebInput(engine::InputSink& sink, std::string canvas, int frameW, int frameH,
             Listener& listener);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Ends a touch still held (the page goes to the background).
    void cancelTouch();
    bool touching() const { return held_; }
    // Frame pixel of a point of the page (CSS pixels from its top-left).
    engine::Vec2 toFrame(double clientX, double clientY) const;

    // The page's events (called from the browser's callbacks).
    void press(double clientX, double clientY);
    void move(double clientX, double clientY, bool stillDown);
    void release(double clientX, double clientY);
    void back();
    void visibility(bool hidden);
    // The touch the finger follows: -1 while none.
    long finger = -1;

  private:
    void bind(WebInput* self);

    engine::InputSink& sink_;
    std::string canvas_;
    int frameW_, frameH_;
    Listener& listener_;
    bool held_ = false;
    engine::Vec2 last_;
};

}  // namespace platform
