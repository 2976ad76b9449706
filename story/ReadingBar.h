#pragma once
// The reading bar: a small strip of buttons at the top of a story scene, for the mouse or a
// finger: previous line, replay line, pause or resume, next line, slower, the reading speed, and
// faster. It is drawn over the screen on show (the director's overlay), in design units, in the
// middle of the top edge, clear of the level button in the top left corner. Its pictures are
// loaded the first time it shows, so a run that never shows it loads none of them.
#include <memory>
#include <optional>
#include <vector>

#include "engine/Reading.h"
#include "engine/Types.h"

namespace engine {
class Director;
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace story {

class ReadingBar {
  public:
    // The top of the screen, in design units, where a finger or the pointer summons the bar.
    static constexpr float kZone = 60;
    // It hides after this long without use (trace-clock seconds).
    static constexpr double kShowSeconds = 3;
    static constexpr int kCells = 7;

    explicit ReadingBar(engine::Director& director);
    ~ReadingBar();
    ReadingBar(const ReadingBar&) = delete;
    ReadingBar& operator=(const ReadingBar&) = delete;

    bool shown() const { return shown_; }
    // Shows it (made on first use) and starts its 3 s.
    void show(double now);
    void hide();
    // Keeps it up another 3 s from now.
    void used(double now) { lastUse_ = now; }
    // Hides it when 3 s have passed without use; the pause button and the speed follow the state.
    void update(double now, bool paused, double speed);

    // The whole bar in design units; a touch on it is the bar's.
    engine::Rect box() const;
    // The box of cell i (0..kCells-1) in design units.
    engine::Rect cellBox(int i) const;
    // The command of the button at a design point, or nothing (the speed cell, or off the bar).
    std::optional<engine::ReadingCommand> buttonAt(engine::Vec2 design) const;
    // The command of cell i, or nothing for the speed cell.
    static std::optional<engine::ReadingCommand> cellCommand(int i);

  private:
    void build();

    engine::Director& director_;
    std::shared_ptr<engine::Node> root_;
    engine::Sprite* pauseButton_ = nullptr;
    engine::Label* speedLabel_ = nullptr;
    bool shown_ = false;
    bool showsPaused_ = false;
    double showsSpeed_ = 1;
    double lastUse_ = 0;
};

}  // namespace story
