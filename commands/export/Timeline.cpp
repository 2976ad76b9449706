/*
 * Turns the stream of trace events and per-frame label texts into scenes with timed lines. onEvent
 * opens scenes and lines, onFrame ends a line whose text has gone, and finish closes whatever is
 * still open. The open scene and line are the last elements of their vectors, so the helpers work
 * on back(). Events must come in trace order, because the time of one event also ends the line or
 * scene before it.
 */
#include "commands/export/Timeline.h"

#include <cstdlib>

#include "app/Narration.h"
#include "story/HandOff.h"

namespace commands {

// With the end excluded, a line ending at 12.5 and one starting at 12.5 do not both match: the
// later one wins.
const ReadLine* PlayedScene::lineAt(double t) const {
    for (const ReadLine& line : lines) {
        if (line.start <= t && t < line.end) return &line;
    }
    return nullptr;
}

const ReadLine* NarrationRecorder::shownLine() const {
    return open_ && lineOpen_ ? &scenes_.back().lines.back() : nullptr;
}

void NarrationRecorder::closeLine(double t) {
    if (!lineOpen_) return;
    scenes_.back().lines.back().end = t;
    lineOpen_ = false;
}

void NarrationRecorder::closeScene(double t) {
    if (!open_) return;
    closeLine(t);
    scenes_.back().leave = t;
    open_ = false;
}

void NarrationRecorder::onEvent(const TraceEvent& e) {
    if (e.name == "scene.enter") {
        const std::string cls = e.fields;
        std::vector<TraceEvent> setUp;
        // Emptied before the story check, so that what preceded a scene without narration is not
        // replayed into a later one.
        setUp.swap(setUp_);
        if (!story::isStoryScene(cls)) return;
        closeScene(e.time);
        PlayedScene scene;
        scene.className = cls;
        scene.enter = e.time;
        scenes_.push_back(std::move(scene));
        // Must be set before the replay below, or onEvent would put the early events back into
        // setUp_. They keep their own times.
        open_ = true;
        trackStarts_.clear();
        // What the set-up did (first line, first voice track) is traced before scene.enter.
        for (const TraceEvent& early : setUp) onEvent(early);
        return;
    }
    if (!open_) {
        if (e.name == "text.show" || e.name == "music.play") setUp_.push_back(e);
        return;
    }
    if (e.name == "scene.replace") {
        closeScene(e.time);
    } else if (e.name == "music.play") {
        const auto f = splitTraceFields(e.fields);
        if (!f.empty()) trackStarts_[f[0]] = e.time;
    } else if (e.name == "text.show") {
        const auto f = splitTraceFields(e.fields);
        if (f.size() < 3) return;
        closeLine(e.time);
        PlayedScene& scene = scenes_.back();
        ReadLine line;
        line.number = static_cast<int>(scene.lines.size()) + 1;
        line.start = e.time;
        line.length = std::atoi(f[0].c_str());
        line.pace = std::strtof(f[1].c_str(), nullptr);
        line.text = f[2];
        // Who reads it and in which track: the narration record of the same line.
        const app::SceneNarration* narration = app::narrationFor(scene.className);
        if (narration && line.number <= static_cast<int>(narration->lines.size())) {
            const app::NarrationLine& source = narration->lines[line.number - 1];
            line.narrator = source.narrator;
            line.track = source.track;
        }
        auto playing = trackStarts_.find(line.track);
        if (playing != trackStarts_.end()) {
            line.trackStart = playing->second;
        } else if (narration) {
            // Without a music.play for the track, its planned offset is used: a scene entered at
            // 40 with a track start of 12 gives 52.
            for (const app::VoiceTrack& track : narration->tracks) {
                if (track.file == line.track) line.trackStart = scene.enter + track.start;
            }
        }
        scene.lines.push_back(std::move(line));
        lineOpen_ = true;
    }
}

void NarrationRecorder::onFrame(double t, const std::string& labelText) {
    if (lineOpen_ && labelText != scenes_.back().lines.back().text) closeLine(t);
}

void NarrationRecorder::finish(double t) {
    closeScene(t);
}

}  // namespace commands
