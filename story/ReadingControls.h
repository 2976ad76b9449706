#pragma once
// The reading controls between a shell and the director: pause and resume, seek, replay the
// line, previous and next line, the reading speed, and the reading bar. Every shell feeds its
// input through them and steps the director through them; unused, they pass everything on
// unchanged, so a run without them traces and draws what it always did.
//
// - Pause holds the director still (no step: the scene clock, its actions, the letter highlight)
//   and the sound backend, traced "pause" and "resume"; the trace clock goes on. While paused,
//   touches and keys meant for the scene are dropped; the bar and the commands still work.
// - A seek (SceneTimeline) replaces the next step: the frame of that step shows the scene time
//   sought. It is refused, traced "seek.refused <Class> <to>", outside the seven story scenes,
//   during the fade between screens and while the screen is leaving.
// - Replay line goes back to the start of the line being read, or of the last one between lines;
//   previous and next line go to the start of those lines. Line starts are the frames of the
//   scene's own text.show, as played or as a seek replays them.
// - The reading speed (0.75, 1, 1.25 from the keys and the bar; traced "reading.speed <f>")
//   changes no scene time here: the window maps it onto its clock, and the sound backend keeps
//   the voice in step.
// - The bar (when enabled) appears when a finger touches, or the pointer moves into, the top 60
//   design units of a story scene away from the level button; that touch is the bar's. While it
//   shows, touches on it are its own and every other one goes to the scene; 3 s without use hide
//   it. It never shows during a fade, on a leaving screen or outside the story scenes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Reading.h"
#include "story/ReadingBar.h"
#include "story/SceneTimeline.h"

namespace engine {
class Director;
}

namespace story {

class ReadingControls : public engine::ReadingFront {
  public:
    explicit ReadingControls(engine::Director& director);
    ~ReadingControls() override;
    ReadingControls(const ReadingControls&) = delete;
    ReadingControls& operator=(const ReadingControls&) = delete;

    // Whether the bar takes touches and the pointer (the window always; headless with --bar).
    void enableBar(bool on) { barEnabled_ = on; }

    void touchBegan(engine::Vec2 pixel) override;
    void touchMoved(engine::Vec2 pixel) override;
    void touchEnded(engine::Vec2 pixel) override;
    void keyReleased(int code) override;
    void pointerMoved(engine::Vec2 pixel) override;

    void command(engine::ReadingCommand c) override;
    void step(double dt, double traceTime) override;
    bool paused() const override { return paused_; }
    double readingSpeed() const override { return speed_; }

    void pause();
    void resume();
    // Traced when it changes.
    void setReadingSpeed(double speed);
    // At the next step: the running story scene to this scene time (rounded to 1/60 s).
    void seekTo(double sceneSeconds);
    enum class Line { Previous, Replay, Next };
    // At the next step: to the start of that line.
    void line(Line which);

    // Whether the last step stepped the scene (not while paused, nor when a seek replaced it).
    bool sceneStepped() const { return stepped_; }
    const ReadingBar& bar() const { return bar_; }
    const SceneTimeline& timeline() const { return timeline_; }

  private:
    struct Jump {
        bool seek = true;  // else a line
        long frame = 0;
        Line line = Line::Replay;
    };
    enum class Finger { None, Scene, Bar, Dropped };

    bool barActive() const;
    bool inSummonZone(engine::Vec2 design) const;
    // Runs a seek or line command now; false when refused.
    bool jump(const Jump& j, double dt, double traceTime);
    void pass(SceneTimeline::Input::Kind kind, engine::Vec2 pixel, int code = 0);
    // The music files a screen may play (its voice tracks).
    static std::vector<std::string> tracksOf(const std::string& screen);

    engine::Director& director_;
    SceneTimeline timeline_;
    ReadingBar bar_;
    bool barEnabled_ = false;
    bool paused_ = false;
    bool stepped_ = false;
    double speed_ = 1;
    double now_ = 0;
    std::vector<Jump> jumps_;
    std::vector<SceneTimeline::Input> waiting_;  // input for the scene's next step
    Finger finger_ = Finger::None;
};

}  // namespace story
