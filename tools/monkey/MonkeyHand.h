#pragma once
// The monkey's hand: random touches (mostly on controls, the reading bar's buttons among them
// when it shows), moves while a finger is down, back keys, other keys, the reading keys (pause
// and resume, previous, next and replay line, slower and faster) and trips to the background, in
// moods that change every minute or two: from watching a scene play to its end to mashing the
// screen. Input goes through the reading controls, as a shell's does.
#include <deque>
#include <string>
#include <vector>

#include "engine/Types.h"
#include "tools/monkey/MonkeyRandom.h"
#include "tools/monkey/MonkeyReport.h"

namespace engine {
class Director;
class Node;
}  // namespace engine

namespace story {
class ReadingControls;
}

namespace monkey {

// A place worth touching, in window pixels.
struct Target {
    engine::Vec2 center;
    engine::Vec2 half;  // half the box's extent
};

// The controls of the screens and popups (buttons, entries, popup rows and keys, the sun, the
// clouds and the moon) in the running screen's tree, in window pixels.
std::vector<Target> findControls(engine::Director& director);

class MonkeyHand {
  public:
    MonkeyHand(Dice& dice, Report& report) : dice_(dice), report_(report) {}

    // Gives this frame's input to the reading controls. Returns the seconds to spend in the
    // background before this frame (0: stay in the foreground).
    double play(engine::Director& director, story::ReadingControls& controls, double now);
    // A new launch: no finger down, no typing planned.
    void reset();

  private:
    struct Mood {
        const char* name;
        double tapGap, backGap, keyGap, readingGap;  // mean seconds between events
    };
    void pickMood(double now);
    void planGateAnswer(engine::Director& director, double now);
    engine::Vec2 choosePoint(engine::Director& director, const story::ReadingControls& controls,
                             bool& onControl);
    void pressReadingKey(story::ReadingControls& controls, double now);

    Dice& dice_;
    Report& report_;
    static const Mood kWatch;
    const Mood* mood_ = nullptr;
    std::string screen_;     // the running screen's class at the last frame
    bool watching_ = false;  // watching the current story scene to its end
    double moodEnds_ = 0;
    double nextTap_ = 0, nextBack_ = 0, nextKey_ = 0, nextBackground_ = 0, nextReading_ = 0;
    double resumeAt_ = -1;  // a pause the hand made ends then
    // The finger down: where, and for how many more frames.
    bool down_ = false;
    engine::Vec2 finger_;
    int holdFrames_ = 0;
    // Key presses that type the gate's right answer: (time, pixel).
    std::deque<std::pair<double, engine::Vec2>> typing_;
};

}  // namespace monkey
