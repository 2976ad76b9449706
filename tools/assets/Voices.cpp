#include "tools/assets/Voices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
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
// Silence between the narrator's words and a character's within one line.
constexpr double kTurnGap = 0.2;
// How much slower than its natural pace a line may be read to follow the highlight.
constexpr double kSlowest = 0.85;
// The rate of the voice tracks.
constexpr int kRate = 22050;

// A speaker: the pitch shift (cents) and pace the shared voice gets, and the espeak-ng variant
// and pitch used when festival is missing.
struct Voice {
    const char* name;
    int cents;
    double pace;
    const char* variant;
    int espeakPitch;
};

constexpr Voice kNarrator{"narrator", 0, 1.0, "en", 50};

// The speaking characters, by a part of the name the narration gives them.
const Voice& voiceFor(const std::string& narrator) {
    static const std::pair<const char*, Voice> voices[] = {
        {"bagheera", {"Bagheera", -400, 0.97, "en+m3", 38}},
        {"bhageera", {"Bagheera", -400, 0.97, "en+m3", 38}},
        {"raksha", {"Raksha", 80, 0.97, "en+f2", 62}},
        {"akela", {"Akela", -550, 0.95, "en+m7", 30}},
        {"bhalu", {"Baloo", -650, 0.92, "en+m2", 22}},
        {"baloo", {"Baloo", -650, 0.92, "en+m2", 22}},
        {"mowgli", {"Mowgli", 300, 1.04, "en+f4", 78}},
        {"monkeyking", {"Monkey King", 450, 1.08, "en+m4", 70}},
        {"monkey", {"monkey", 600, 1.1, "en+m4", 75}},
        {"kaa", {"Kaa", -200, 0.9, "en+f5", 35}},
        {"sherkhan", {"Sherkhan", -750, 0.95, "en+m1", 15}},
        {"father", {"the father", -500, 0.97, "en+m5", 40}},
    };
    std::string n;
    for (char c : narrator)
        if (!std::isspace(static_cast<unsigned char>(c)))
            n += char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [key, voice] : voices)
        if (n.find(key) != std::string::npos) return voice;
    return kNarrator;
}

// What the synthesizers read: the typographic apostrophe and the ellipsis in plain form, and the
// tiger's name as two words so that it is said as it is meant.
std::string spokenText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\xE2\x80\x99") == 0) {
            out += '\'';
            i += 2;
        } else if (text.compare(i, 3, "\xE2\x80\xA6") == 0) {
            out += "...";
            i += 2;
        } else if (text.compare(i, 8, "Sherkhan") == 0) {
            out += "Shere Khan";
            i += 7;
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

bool hasLetters(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

// The known speaker named first (or, for `last`, last) in a piece of narration.
const Voice* namedIn(const std::string& text, bool last) {
    std::string lower;
    for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
    static const char* const names[] = {"bagheera", "raksha", "akela",    "baloo",
                                        "mowgli",   "kaa",    "sherkhan", "father"};
    const Voice* found = nullptr;
    size_t where = 0;
    for (const char* name : names) {
        const size_t at = last ? lower.rfind(name) : lower.find(name);
        if (at == std::string::npos) continue;
        if (!found || (last ? at > where : at < where)) {
            found = &voiceFor(name);
            where = at;
        }
    }
    return found;
}

struct Segment {
    std::string text;
    const Voice* voice = &kNarrator;
    std::string source, raw, shaped;  // text file, synthesized and shaped WAV files
    Pcm speech;
};

// A line in the narrator's voice, or in its character's; in a narrator's line the quoted words
// go to the speaker the words around them name ("said the father", or "Bagheera ... he said").
std::vector<Segment> segmentsOf(const app::NarrationLine& line) {
    const Voice& own = voiceFor(line.narrator);
    if (&own != &kNarrator || line.text.find('"') == std::string::npos)
        return {Segment{line.text, &own, {}, {}, {}, {}}};
    std::vector<std::pair<std::string, bool>> parts;  // text, quoted
    bool quoted = false;
    std::string current;
    for (char c : line.text) {
        if (c == '"') {
            if (!current.empty()) parts.push_back({current, quoted});
            current.clear();
            quoted = !quoted;
        } else {
            current += c;
        }
    }
    if (!current.empty()) parts.push_back({current, quoted});
    std::vector<Segment> out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!hasLetters(parts[i].first)) continue;
        const Voice* voice = &kNarrator;
        if (parts[i].second) {
            // The words that follow, up to the end of their sentence ("said the father.").
            voice = nullptr;
            if (i + 1 < parts.size()) {
                const std::string& after = parts[i + 1].first;
                voice = namedIn(after.substr(0, after.find_first_of(".!?")), false);
            }
            if (!voice && i > 0) voice = namedIn(parts[i - 1].first, true);
            if (!voice) voice = &kNarrator;
        }
        out.push_back({parts[i].first, voice, {}, {}, {}, {}});
    }
    return out;
}

struct Job {
    const app::NarrationLine* line;
    std::string scene, track, name;
    double offset = 0, available = 0, target = 0;
    double tempo = 1;
    std::vector<Segment> segments;
    Pcm speech;
};

// Cuts the silence the synthesizers leave before and after the words.
void trim(Pcm& p) {
    const float threshold = 0.01f;
    size_t first = 0, last = p.samples.size();
    while (first < last && std::fabs(p.samples[first]) < threshold) ++first;
    while (last > first && std::fabs(p.samples[last - 1]) < threshold) --last;
    p.samples = std::vector<float>(p.samples.begin() + long(first), p.samples.begin() + long(last));
}

enum class Engine { Festival, Espeak };

Command synthCommand(Engine engine, const Segment& s, const std::string& label) {
    if (engine == Engine::Festival)
        return {{"text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-o", s.raw, s.source},
                label};
    return {{"espeak-ng", "-v", s.voice->variant, "-p", std::to_string(s.voice->espeakPitch), "-s",
             "160", "-w", s.raw, "-f", s.source},
            label};
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Pitch (festival's one voice made into each character's), pace and the tracks' rate; sox with
// -R repeats its dither, so the same text gives the same bytes.
Command shapeCommand(Engine engine, const Segment& s, double tempo, const std::string& label) {
    std::vector<std::string> argv = {"sox", "-R", "-D", s.raw, "-b", "16", "-c", "1", s.shaped};
    if (engine == Engine::Festival && s.voice->cents != 0) {
        argv.push_back("pitch");
        argv.push_back(std::to_string(s.voice->cents));
    }
    const double t = tempo * s.voice->pace;
    if (std::fabs(t - 1) > 1e-3) {
        argv.insert(argv.end(), {"tempo", "-s", number(t)});
    }
    argv.insert(argv.end(), {"rate", std::to_string(kRate)});
    return {argv, label};
}

bool readAll(std::vector<Segment*>& segments, bool shaped, std::string& error) {
    for (Segment* s : segments) {
        if (!readWav(shaped ? s->shaped : s->raw, s->speech, error)) return false;
        trim(s->speech);
    }
    return true;
}

// The line's speech: its segments one after the other, a short pause between speakers.
void join(Job& j) {
    j.speech = {};
    j.speech.rate = kRate;
    for (size_t i = 0; i < j.segments.size(); ++i) {
        if (i > 0)
            j.speech.samples.resize(j.speech.samples.size() + size_t(kTurnGap / j.tempo * kRate),
                                    0.0f);
        const auto& s = j.segments[i].speech.samples;
        j.speech.samples.insert(j.speech.samples.end(), s.begin(), s.end());
    }
}

// Shapes every segment of the given jobs at their tempo and reads the results back.
bool shapeAll(Engine engine, std::vector<Job*>& jobs, int parallel, std::string& error) {
    std::vector<Command> commands;
    std::vector<Segment*> segments;
    for (Job* j : jobs) {
        for (Segment& s : j->segments) {
            commands.push_back(shapeCommand(engine, s, j->tempo, j->name));
            segments.push_back(&s);
        }
    }
    if (!runAll(commands, parallel, error) || !readAll(segments, true, error)) return false;
    for (Job* j : jobs) join(*j);
    return true;
}

// Whether festival with its HTS voice speaks here: one short word, made once.
bool festivalWorks(const std::string& scratch) {
    if (!haveProgram("text2wave")) return false;
    const std::string text = scratch + "/probe.txt", wav = scratch + "/probe.wav";
    std::ofstream(text) << "Hello.\n";
    std::string error;
    Pcm probe;
    return runAll({{{"text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)", "-o", wav, text},
                    "festival"}},
                  1, error) &&
           readWav(wav, probe, error) && probe.seconds() > 0.1;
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
                j.name = scene + " line " + std::to_string(lines[i]->number);
                j.offset = std::max(0.0, lines[i]->start - track.start);
                j.available =
                    i + 1 < lines.size()
                        ? std::max(0.3, lines[i + 1]->start - lines[i]->start - kGapBefore)
                        : 1e9;
                // Speech that ends about when the highlight reaches the last letter.
                j.target =
                    std::max(0.5, lines[i]->pace * double(codePoints(lines[i]->text)) * 0.92);
                j.target = std::min(j.target, j.available);
                j.segments = segmentsOf(*lines[i]);
                const std::string base =
                    scratch + "/" + track.file + "." + std::to_string(lines[i]->number) + ".";
                for (size_t s = 0; s < j.segments.size(); ++s) {
                    Segment& seg = j.segments[s];
                    seg.source = base + std::to_string(s) + ".txt";
                    seg.raw = base + std::to_string(s) + ".raw.wav";
                    seg.shaped = base + std::to_string(s) + ".wav";
                    std::ofstream(seg.source) << spokenText(seg.text) << "\n";
                }
                byTrack[track.file].push_back(jobs.size());
                jobs.push_back(std::move(j));
            }
        }
    }
    // festival's voice where it works, espeak-ng's otherwise.
    const Engine engine = festivalWorks(scratch) ? Engine::Festival : Engine::Espeak;
    {
        std::vector<Command> commands;
        std::vector<Segment*> segments;
        for (Job& j : jobs) {
            for (Segment& s : j.segments) {
                commands.push_back(synthCommand(engine, s, j.name));
                segments.push_back(&s);
            }
        }
        if (!runAll(commands, parallel, error) || !readAll(segments, false, error)) return false;
    }
    // The natural length of each line at each speaker's pace, and the tempo that keeps it near
    // the highlight and always inside its room: never faster than the room needs, a little
    // slower where the highlight takes longer.
    for (Job& j : jobs) {
        double natural = kTurnGap * double(j.segments.size() - 1);
        for (const Segment& s : j.segments) natural += s.speech.seconds() / s.voice->pace;
        natural = std::max(natural, 0.1);
        j.tempo = std::clamp(natural / j.target, kSlowest, 1.0);
        j.tempo = std::max(j.tempo, natural / j.available * 1.03);
    }
    std::vector<Job*> all;
    for (Job& j : jobs) all.push_back(&j);
    if (!shapeAll(engine, all, parallel, error)) return false;
    // The tempo does not scale the speech exactly: lines still too long go faster, again.
    for (int round = 0; round < 3; ++round) {
        std::vector<Job*> again;
        for (Job& j : jobs) {
            if (j.speech.seconds() <= j.available) continue;
            j.tempo *= j.speech.seconds() / j.available * 1.04;
            again.push_back(&j);
        }
        if (again.empty()) break;
        if (!shapeAll(engine, again, parallel, error)) return false;
    }

    std::set<std::string> made;
    for (const auto& [file, indices] : byTrack) {
        VoiceTrackPlan plan;
        plan.file = file;
        Pcm track;
        track.rate = kRate;
        for (size_t k : indices) {
            Job& j = jobs[k];
            // Should a line still not fit its room, it ends with a quick fade rather than run
            // into the next line.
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
            SpokenLine spoken{j.scene,  j.line->number,
                              j.offset, j.speech.seconds(),
                              j.tempo,  engine == Engine::Festival ? "festival" : "espeak-ng",
                              {},       cut};
            for (const Segment& s : j.segments) {
                if (!spoken.voices.empty()) spoken.voices += ", ";
                spoken.voices += s.voice->name;
            }
            plan.lines.push_back(std::move(spoken));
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
        quiet.rate = kRate;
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
