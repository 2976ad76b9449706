#pragma once
// The narration of story scenes as it was read in one run: from the trace, when each line was
// shown, with which pace and voice track; from the screen, when its text left the narration
// label. The exports are made from this record, so the story is described only once.
#include <map>
#include <string>
#include <vector>

#include "commands/export/TraceReader.h"

namespace commands {

struct ReadLine {
    int number = 0;    // 1-based within its scene, in the order shown
    double start = 0;  // trace seconds of its text.show
    double end = -1;   // trace seconds it left the label (cleared, replaced, scene left)
    int length = 0;    // characters, as text.show gives it
    float pace = 0;    // seconds between two letters
    std::string text;
    std::string narrator;   // "" for the plain narrator
    std::string track;      // voice track file
    double trackStart = 0;  // trace seconds the track began to play
};

struct PlayedScene {
    std::string className;
    double enter = 0;   // trace seconds of its set-up (scene time 0)
    double leave = -1;  // trace seconds it began to be replaced
    std::vector<ReadLine> lines;

    // The line shown at trace time t (start <= t < end), or null.
    const ReadLine* lineAt(double t) const;
};

class NarrationRecorder {
  public:
    // Every trace event, in order. Story scenes (those with narration) are recorded from their
    // scene.enter to the next scene.replace.
    void onEvent(const TraceEvent& e);
    // After each frame at trace time t: the text the recorded scene's narration label holds. A
    // shown line ends at the first frame its text is no longer there.
    void onFrame(double t, const std::string& labelText);
    // The run ended at t: the open line and scene end there.
    void finish(double t);

    const std::vector<PlayedScene>& scenes() const { return scenes_; }
    // The scene being recorded, or null.
    const PlayedScene* current() const { return open_ ? &scenes_.back() : nullptr; }
    // The line being shown now, or null.
    const ReadLine* shownLine() const;

  private:
    void closeLine(double t);
    void closeScene(double t);

    std::vector<PlayedScene> scenes_;
    bool open_ = false;
    bool lineOpen_ = false;
    std::map<std::string, double> trackStarts_;  // file -> last music.play, in this scene
    std::vector<TraceEvent> setUp_;  // between a scene's replace and the next scene.enter
};

}  // namespace commands
