#pragma once
// The running story scene's timeline as it has been played, and the seek built on it.
//
// The record: the scene's class, the frame it came in (its scene time counts the frames stepped
// since, 60 a second), whether it came in through a fade and the frame that fade ended, the
// touches and keys it got, where the shared random source stood at each of its draws, and the
// frames its lines began in (its text.show), each by scene frame. It is kept for the seven story
// scenes of the hand-off table, whichever shell runs them.
//
// A seek rebuilds the scene (the same class; the frame size, the screen profile and continue mode
// are the process's) and steps it silently, trace and audio muted, in fixed steps to the frame
// asked for, with the recorded touches and keys at their frames and every draw taken where the
// first playing took it. That gives exactly the state the first playing had at that frame. The
// sounds of the moment then start at their positions (engine::Audio::restartPlaying). A seek past
// the end of the timeline stops at the hand-off, the moment the scene begins to leave, and the
// hand-off then runs as it would, traced.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Director;
class Scene;
}  // namespace engine

namespace story {

class SceneTimeline {
  public:
    static constexpr int kFramesPerSecond = 60;

    // Installs its hooks on the director's trace, random source, registry and leaves;
    // `beforeSetUp` hears of every screen's set-up but a seek's own, with the class name.
    SceneTimeline(engine::Director& director,
                  std::function<void(const std::string&)> beforeSetUp = nullptr);
    ~SceneTimeline();
    SceneTimeline(const SceneTimeline&) = delete;
    SceneTimeline& operator=(const SceneTimeline&) = delete;

    // True while the running screen is a story scene whose record is kept.
    bool tracking() const;
    // The class of the running screen ("" for none).
    std::string runningClass() const;
    // Scene frames stepped so far (scene time times 60); 0 when not tracking.
    long frame() const;
    // The frames the scene's lines began in so far, in order.
    const std::vector<long>& lineStarts() const;

    struct Input {
        enum class Kind { Began, Moved, Ended, Key } kind = Kind::Began;
        engine::Vec2 pixel;
        int code = 0;
        long frame = 0;  // the scene frame whose step dispatches it
    };
    // Queues `input` on the director for its next step.
    static void queue(engine::Director& director, const Input& input);
    // A touch or key the controls pass to the director just before the step that dispatches it.
    void inputPassed(Input input);
    // After every step the director takes.
    void afterStep();

    struct Result {
        long from = 0;
        long to = 0;
        bool handOff = false;  // stopped at the hand-off, which then ran
    };
    // Seeks to scene frame `to` (the caller has made sure the scene may seek: tracking, no fade,
    // not leaving) or, with `nextLineAfter`, to the first line beginning after that frame. Traces
    // "seek <Class> <from> <to>" in seconds of scene time, then the sounds' restart.
    Result seek(long to, std::optional<long> nextLineAfter, double frameStep, double traceTime);

  private:
    struct Draw {
        long frame = 0;
        uint64_t position = 0;  // of the random source before the draw
        bool outsider = false;  // made for the outgoing screen of a fade
    };
    struct Record {
        std::string scene;
        const engine::Scene* node = nullptr;
        uint64_t entry = 0;  // the director's frame count when it came in
        bool fade = false;
        long fadeEnd = -1;
        std::vector<Input> inputs;
        std::vector<Draw> draws;
        std::vector<long> lines;
        void keepUpTo(long frame);
        // The random source's position at the end of `frame`, given its position now.
        uint64_t positionAfter(long frame, uint64_t now) const;
    };
    // What a seek under way needs in its hooks.
    struct Replay {
        long before = 0;  // the frame the seek started from: the record's end
        std::vector<uint64_t> plan;
        size_t next = 0;
        const engine::Scene* scene = nullptr;
        bool surfaced = false;
        long from = 0;
    };

    void onEvent(std::string_view name, std::string_view fields);
    void onDraw();
    void onCreate();
    void onLeave(const engine::Scene& scene);
    // Ends the silence: the record keeps what happened up to `frame`, the trace gets the seek,
    // the sounds of the moment start.
    void surface(long frame);
    bool replaying() const { return replay_ && !replay_->surfaced; }

    engine::Director& director_;
    std::function<void(const std::string&)> beforeSetUp_;
    std::optional<Record> record_;
    // A seek to a moment of the fade the scene came in with keeps input off, as the fade did,
    // until this scene frame (-1: none).
    long holdUntil_ = -1;
    std::optional<Replay> replay_;
    bool setUpPending_ = false;
    std::vector<Draw> setUpDraws_;
};

}  // namespace story
