#include "tools/assets/Voices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "app/Narration.h"
#include "tools/assets/Jobs.h"
#include "tools/assets/Sound.h"

namespace gen {

namespace {

// Speech must leave this much silence before the next line of the same track starts.
constexpr double kGapBefore = 0.3;
// The track goes on this long after its last line's speech.
constexpr double kTail = 0.5;

struct Voice {
    std::string variant;
    int pitch;
};

// A slightly different voice per narrator; the plain narrator reads with the default voice.
Voice voiceFor(const std::string& narrator) {
    std::string n;
    for (char c : narrator) n += char(std::tolower(static_cast<unsigned char>(c)));
    const std::pair<const char*, Voice> voices[] = {
        {"bagheera", {"en+m3", 38}}, {"bhageera", {"en+m3", 38}}, {"raksha", {"en+f2", 62}},
        {"akela", {"en+m7", 30}},    {"bhalu", {"en+m2", 22}},    {"baloo", {"en+m2", 22}},
        {"mowgli", {"en+f4", 78}},   {"monkey", {"en+m4", 70}},   {"king", {"en+m4", 70}},
        {"kaa", {"en+f5", 35}},      {"sherkhan", {"en+m1", 15}}, {"shere", {"en+m1", 15}},
    };
    for (const auto& [key, voice] : voices)
        if (n.find(key) != std::string::npos) return voice;
    if (n.empty() || n == "-") return {"en", 50};
    return {"en+m5", 45};
}

// What espeak-ng reads: the typographic apostrophe and the ellipsis in plain form.
std::string spokenText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\xE2\x80\x99") == 0) {
            out += '\'';
            i += 2;
        } else if (text.compare(i, 3, "\xE2\x80\xA6") == 0) {
            out += "...";
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

struct Job {
    const app::NarrationLine* line;
    std::string scene, track, wav;
    double offset = 0, available = 0, target = 0;
    int wpm = 160;
    Pcm speech;
};

Command speakCommand(const Job& j) {
    Voice v = voiceFor(j.line->narrator);
    return {{"espeak-ng", "-v", v.variant, "-p", std::to_string(v.pitch), "-s",
             std::to_string(j.wpm), "-w", j.wav, spokenText(j.line->text)},
            j.scene + " line " + std::to_string(j.line->number)};
}

// Cuts the silence espeak-ng leaves before and after the words.
void trim(Pcm& p) {
    const float threshold = 0.01f;
    size_t first = 0, last = p.samples.size();
    while (first < last && std::fabs(p.samples[first]) < threshold) ++first;
    while (last > first && std::fabs(p.samples[last - 1]) < threshold) --last;
    p.samples = std::vector<float>(p.samples.begin() + long(first), p.samples.begin() + long(last));
}

bool speakAll(std::vector<Job>& jobs, int parallel, std::string& error) {
    std::vector<Command> commands;
    for (const auto& j : jobs) commands.push_back(speakCommand(j));
    if (!runAll(commands, parallel, error)) return false;
    for (auto& j : jobs) {
        if (!readWav(j.wav, j.speech, error)) return false;
        trim(j.speech);
    }
    return true;
}

}  // namespace

bool makeVoiceTracks(const std::vector<std::string>& wanted, const std::string& scratch,
                     int parallel, std::vector<VoiceTrackPlan>& plans, std::string& error) {
    // Every line of every track, with the room it has before the next line of its track.
    std::vector<Job> jobs;
    std::map<std::string, std::vector<size_t>> byTrack;
    for (const auto& scene : app::narrationScenes()) {
        const app::SceneNarration* n = app::narrationFor(scene);
        if (!n) continue;
        // A line of a track the scene never starts would go unspoken: say so.
        for (const auto& l : n->lines) {
            if (std::none_of(n->tracks.begin(), n->tracks.end(),
                             [&](const app::VoiceTrack& t) { return t.file == l.track; }))
                std::fprintf(stderr, "ferndrift-assets: %s line %d: no track \"%s\" in the scene\n",
                             scene.c_str(), l.number, l.track.c_str());
        }
        for (const auto& track : n->tracks) {
            std::vector<const app::NarrationLine*> lines;
            for (const auto& l : n->lines)
                if (l.track == track.file) lines.push_back(&l);
            std::sort(lines.begin(), lines.end(),
                      [](auto* a, auto* b) { return a->start < b->start; });
            for (size_t i = 0; i < lines.size(); ++i) {
                Job j;
                j.line = lines[i];
                j.scene = scene;
                j.track = track.file;
                j.offset = std::max(0.0, lines[i]->start - track.start);
                j.available =
                    i + 1 < lines.size()
                        ? std::max(0.3, lines[i + 1]->start - lines[i]->start - kGapBefore)
                        : 1e9;
                // Speech that ends about when the highlight reaches the last letter.
                j.target =
                    std::max(0.5, lines[i]->pace * double(codePoints(lines[i]->text)) * 0.92);
                j.target = std::min(j.target, j.available);
                j.wav =
                    scratch + "/" + track.file + "." + std::to_string(lines[i]->number) + ".wav";
                byTrack[track.file].push_back(jobs.size());
                jobs.push_back(std::move(j));
            }
        }
    }
    // First at a plain rate, then again at the rate that fits each line's time.
    if (!speakAll(jobs, parallel, error)) return false;
    for (auto& j : jobs) {
        double measured = std::max(0.1, j.speech.seconds());
        j.wpm = std::clamp(int(std::lround(160 * measured / j.target)), 90, 420);
    }
    if (!speakAll(jobs, parallel, error)) return false;
    // The rate does not scale the speech exactly: lines still too long for their room go faster.
    std::vector<Job> again;
    std::vector<size_t> where;
    for (size_t k = 0; k < jobs.size(); ++k) {
        const double measured = jobs[k].speech.seconds();
        if (measured <= jobs[k].available) continue;
        jobs[k].wpm =
            std::min(450, int(std::lround(jobs[k].wpm * measured / jobs[k].available * 1.08)));
        again.push_back(jobs[k]);
        where.push_back(k);
    }
    if (!again.empty()) {
        if (!speakAll(again, parallel, error)) return false;
        for (size_t i = 0; i < again.size(); ++i) jobs[where[i]] = std::move(again[i]);
    }

    std::set<std::string> made;
    for (const auto& [file, indices] : byTrack) {
        VoiceTrackPlan plan;
        plan.file = file;
        Pcm track;
        for (size_t k : indices) {
            Job& j = jobs[k];
            // A line still too long for its room is cut short with a quick fade.
            size_t room = size_t(j.available * track.rate);
            const bool cut = j.speech.samples.size() > room;
            if (cut) {
                j.speech.samples.resize(room);
                size_t fade = std::min(room, size_t(0.05 * track.rate));
                for (size_t i = 0; i < fade; ++i) j.speech.samples[room - 1 - i] *= float(i) / fade;
            }
            size_t at = size_t(std::lround(j.offset * track.rate));
            if (track.samples.size() < at + j.speech.samples.size())
                track.samples.resize(at + j.speech.samples.size(), 0.0f);
            for (size_t i = 0; i < j.speech.samples.size(); ++i)
                track.samples[at + i] += j.speech.samples[i];
            plan.lines.push_back(
                {j.scene, j.line->number, j.offset, j.speech.seconds(), j.wpm, cut});
        }
        track.samples.resize(track.samples.size() + size_t(kTail * track.rate), 0.0f);
        plan.length = track.seconds();
        if (!writeWav(scratch + "/" + file + ".wav", track)) {
            error = "cannot write " + file + ".wav";
            return false;
        }
        made.insert(file);
        plans.push_back(std::move(plan));
    }
    // Tracks the screens play that have no words yet: a second of silence.
    for (const auto& file : wanted) {
        if (made.count(file)) continue;
        Pcm quiet;
        quiet.samples.assign(size_t(quiet.rate), 0.0f);
        if (!writeWav(scratch + "/" + file + ".wav", quiet)) {
            error = "cannot write " + file + ".wav";
            return false;
        }
        plans.push_back({file, {}, quiet.seconds()});
    }
    return true;
}

}  // namespace gen
