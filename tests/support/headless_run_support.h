#pragma once
// Runs build/ferndrift headless with a trace on standard output and parses the trace, for the
// tests that check a whole road through the app (title, episode select, a story scene).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/Narration.h"
#include "story/HandOff.h"

namespace headless {

// One headless frame.
constexpr double kFrame = 1.0 / 60;

struct Event {
    double t = 0;
    std::string name;    // "text.show"
    std::string fields;  // everything after the name
    // The i-th space-separated field (quoted strings are not split here; tests use the leading
    // numeric or name fields).
    std::string field(size_t i) const {
        std::istringstream in(fields);
        std::string f;
        for (size_t k = 0; k <= i; ++k) {
            if (!(in >> f)) return "";
        }
        return f;
    }
    // The quoted string that starts at the i-th field, unescaped ("" when there is none).
    std::string quoted(size_t i) const {
        size_t at = 0;
        for (size_t k = 0; k < i && at != std::string::npos; ++k) {
            at = fields.find(' ', at);
            if (at != std::string::npos) ++at;
        }
        if (at == std::string::npos || at >= fields.size() || fields[at] != '"') return "";
        std::string out;
        for (size_t p = at + 1; p < fields.size() && fields[p] != '"'; ++p) {
            if (fields[p] == '\\' && p + 1 < fields.size()) ++p;
            out += fields[p];
        }
        return out;
    }
};

struct Playback {
    int status = -1;
    std::vector<Event> events;

    // Events named `name` whose fields start with `prefix`, in order.
    std::vector<Event> all(const std::string& name, const std::string& prefix = "") const {
        std::vector<Event> out;
        for (const Event& e : events) {
            if (e.name == name && e.fields.compare(0, prefix.size(), prefix) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }
    // The first such event at or after time `from`.
    std::optional<Event> first(const std::string& name, const std::string& prefix = "",
                               double from = -1) const {
        for (const Event& e : events) {
            if (e.t >= from - 1e-9 && e.name == name &&
                e.fields.compare(0, prefix.size(), prefix) == 0) {
                return e;
            }
        }
        return std::nullopt;
    }
    // Time of the set-up of a screen (its scene time 0).
    double enter(const std::string& screen) const {
        auto e = first("scene.enter", screen);
        return e ? e->t : NAN;
    }
};

inline Event parseLine(const std::string& line) {
    Event e;
    size_t a = line.find(' ');
    if (a == std::string::npos) return e;
    e.t = std::stod(line.substr(0, a));
    size_t b = line.find(' ', a + 1);
    e.name = line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b != std::string::npos) e.fields = line.substr(b + 1);
    return e;
}

// Runs the player with `args` (after --headless, before --trace -).
inline Playback run(const std::string& args) {
    Playback r;
    const std::string command = std::string(FERNDRIFT_BINARY_DIR) + "/ferndrift --headless " +
                                args + " --trace - 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::string line;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            r.events.push_back(parseLine(line));
            line.clear();
        }
    }
    if (!line.empty()) r.events.push_back(parseLine(line));
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// --- whole scenes on the two profiles ---

// The two whole runs of a scene: the standard profile with continue mode off, and the wide
// profile with it on.
struct Profile {
    const char* name;
    const char* frameSize;
    bool continueMode;
};
inline constexpr Profile kProfiles[] = {
    {"Standard", "1024x768", false},
    {"WideContinueMode", "2280x1080", true},
};
inline std::string profileName(const ::testing::TestParamInfo<Profile>& info) {
    return info.param.name;
}

// The screen a story scene's hand-off brings, by the hand-off table.
inline std::string nextScreen(const std::string& scene, bool continueMode) {
    const story::HandOffRow* row = story::handOffRow(scene);
    if (!row) return "LevelScreen";
    return continueMode ? row->withContinue : row->withoutContinue;
}

// A whole story scene from its set-up to its hand-off's replace (what follows is the next
// screen's set-up), played once per scene and profile for all the tests of the process.
inline const Playback& wholeScene(const std::string& scene, const Profile& p) {
    static std::map<std::string, Playback> runs;
    const std::string args = std::string("--frame-size ") + p.frameSize +
                             (p.continueMode ? " --continue-mode" : "") + " --start " + scene +
                             " --until-scene " + nextScreen(scene, p.continueMode);
    auto it = runs.find(args);
    if (it == runs.end()) {
        Playback trace = run(args);
        for (size_t i = 0; i < trace.events.size(); ++i) {
            if (trace.events[i].name == "scene.replace") {
                trace.events.resize(i + 1);
                break;
            }
        }
        it = runs.emplace(args, std::move(trace)).first;
    }
    return it->second;
}

// The tests of one story scene's whole run, once on each profile.
class WholeSceneTest : public ::testing::TestWithParam<Profile> {
  protected:
    explicit WholeSceneTest(const char* scene) : scene_(scene) {}
    const Playback& trace() const { return wholeScene(scene_, GetParam()); }
    // Seconds since the scene's set-up.
    double sceneTime(const Event& e) const { return e.t - trace().enter(scene_); }

  private:
    const char* scene_;
};

// The scene's hand-off in a whole run: one replace, to the screen continue mode chooses, at
// `handOff` s (within `tolerance`).
inline void expectHandOff(const Playback& trace, const std::string& scene, bool continueMode,
                          double handOff, double tolerance) {
    ASSERT_EQ(trace.status, 0);
    std::vector<Event> replaces;
    for (const Event& e : trace.events) {
        if (e.name == "scene.replace" || e.name == "scene.refused") replaces.push_back(e);
    }
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0].name, "scene.replace");
    EXPECT_EQ(replaces[0].fields, nextScreen(scene, continueMode) + " 1");
    EXPECT_NEAR(replaces[0].t - trace.enter(scene), handOff, tolerance);
}

// Whether the asset pack is there: taps hit controls by their pictures' sizes, so tests that
// tap need it (scripts/setup.sh makes it; without it they are skipped, not failed).
inline bool haveAssetPack() {
    std::FILE* f = std::fopen(FERNDRIFT_BINARY_DIR "/assets/MS_PlayBtn.png", "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

// Window pixel (1024 x 768 frame, origin top-left) of a point of a screen layer squeezed by the
// standard profile's screen fit (x scale 0.8 about x 512).
inline std::string standardPixel(double layerX, double layerY) {
    std::ostringstream out;
    out << std::lround(512 + (layerX - 512) * 0.8) << "," << std::lround(768 - layerY);
    return out.str();
}

// Plays each of `args` (as run() does), all at once, and returns their traces in that order.
inline std::vector<Playback> runAll(const std::vector<std::string>& args) {
    std::vector<std::future<Playback>> runs;
    for (const std::string& a : args) {
        runs.push_back(std::async(std::launch::async, [a] { return run(a); }));
    }
    std::vector<Playback> traces;
    for (auto& r : runs) traces.push_back(r.get());
    return traces;
}

// --- taps on a story scene on the standard profile ---

// The level button (standard profile) pressed `handOff - 0.3` s into `scene`, just before its
// hand-off: the button's own leave is the only replace, to the episode select screen after its
// 0.6 s pulse, and nothing of the scene is heard after the press (the hand-off does nothing).
inline void expectLevelButtonBeforeHandOff(const std::string& scene, double handOff,
                                           double tolerance) {
    const double press = handOff - 0.3;
    std::ostringstream args;
    args << "--start " << scene << " --tap " << press << ":" << standardPixel(60 - 130, 768 - 60)
         << " --until-scene LevelScreen";
    const Playback trace = run(args.str());
    ASSERT_EQ(trace.status, 0);
    const auto replaces = trace.all("scene.replace");
    ASSERT_EQ(replaces.size(), 1u);
    EXPECT_EQ(replaces[0].fields, "LevelScreen 1");
    EXPECT_NEAR(replaces[0].t, press + 0.6, tolerance);
    EXPECT_TRUE(trace.all("scene.refused").empty());
    const auto touch = trace.first("touch");
    ASSERT_TRUE(touch.has_value());
    bool replaced = false;
    for (const Event& e : trace.events) {
        if (e.t <= touch->t + 1e-9) continue;
        if (e.name == "scene.replace") replaced = true;
        const bool audio = e.name.rfind("effect.", 0) == 0 || e.name.rfind("music.", 0) == 0;
        // Only the episode select screen's set-up, right after the replace, starts its music.
        if (audio && !replaced) ADD_FAILURE() << e.t << " " << e.name << " " << e.fields;
        if (e.name == "music.play") {
            EXPECT_EQ(e.fields, "\"BackgroundSound.mp3\" 1");
        }
        EXPECT_FALSE(e.name.rfind("effect.", 0) == 0) << e.t << " " << e.name;
    }
}

// A point of the scene layer, and a tap on it `t` s after the scene's set-up.
struct Spot {
    double x, y;
};
struct Tap {
    double t;
    Spot at;
};

// Where cloud `c` of the sky stands at scene time `t` (standard profile, inset 130): clouds 0 and
// 1 cross the sky in 60 s, clouds 2 and 3 start on screen, cross in 30 s and then come back from
// the right like the others.
inline Spot cloudAt(int c, double t) {
    const double start[4] = {1330, 1830, 430, 830};
    const double again[4] = {1330, 1830, 1330, 1830};
    const double y[4] = {649, 726, 560, 710};
    double x;
    if (c >= 2 && t < 30) {
        x = start[c] + (-500 - start[c]) * t / 30;
    } else {
        const double u = std::fmod(c >= 2 ? t - 30 : t, 60.0);
        x = again[c] + (-500 - again[c]) * u / 60;
    }
    return {x, y[c]};
}

// The --tap options of `taps` (each followed by a space) for a scene set up at trace time
// `enter`.
inline std::string tapArgs(const std::vector<Tap>& taps, double enter = 0) {
    std::ostringstream args;
    for (const Tap& tap : taps) {
        args << "--tap " << enter + tap.t << ":" << standardPixel(tap.at.x, tap.at.y) << " ";
    }
    return args.str();
}

// How many times the node `member` of `scene` was set to animation `anim` from `from` s after the
// scene's set-up on: the reactions to a tap.
inline int reactions(const Playback& trace, const std::string& scene, double from,
                     const std::string& member, const std::string& anim) {
    int n = 0;
    for (const Event& e : trace.all("anim.set", scene + "." + member + " \"" + anim + "\"")) {
        if (e.t - trace.enter(scene) >= from - 1e-6) ++n;
    }
    return n;
}

// --- checks of a scene's timeline against its tables ---

// Narration line `number` shown `t` s after the scene's set-up, `length` characters long, at
// `pace` (as the trace writes it).
struct LineRow {
    int number;
    double t;
    int length;
    const char* pace;
};

// Every line of `scene` shown with its time (within `tolerance`), length, pace and text.
inline void expectLines(const Playback& trace, const std::string& scene,
                        std::span<const LineRow> rows, double tolerance) {
    const auto shows = trace.all("text.show");
    ASSERT_EQ(shows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(scene + " line " + std::to_string(rows[i].number));
        EXPECT_NEAR(shows[i].t - trace.enter(scene), rows[i].t, tolerance);
        EXPECT_EQ(shows[i].field(0), std::to_string(rows[i].length));
        EXPECT_EQ(shows[i].field(1), rows[i].pace);
        EXPECT_EQ(shows[i].quoted(2), app::narrationLine(scene, rows[i].number));
    }
}

// The narration source of `scene` carries the same lines, times and paces for the voice
// generator.
inline void expectSource(const std::string& scene, std::span<const LineRow> rows) {
    const app::SceneNarration* n = app::narrationFor(scene);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->lines.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(scene + " line " + std::to_string(rows[i].number));
        EXPECT_EQ(n->lines[i].number, rows[i].number);
        EXPECT_NEAR(n->lines[i].start, rows[i].t, 1e-9);
        EXPECT_FLOAT_EQ(n->lines[i].pace, std::stof(rows[i].pace));
    }
}

// Voice track `file` started `t` s after the scene's set-up.
struct TrackRow {
    const char* file;
    double t;
};

// The voice tracks `scene` plays from its set-up until its hand-off's replace, in order, each at
// its time (within `tolerance`) and once, and the same tracks and times in its narration source
// for the voice generator.
inline void expectTracks(const Playback& trace, const std::string& scene,
                         std::span<const TrackRow> rows, double tolerance) {
    const double enter = trace.enter(scene);
    ASSERT_FALSE(std::isnan(enter)) << scene << " was never entered";
    std::vector<Event> plays;
    for (const Event& e : trace.events) {
        if (e.t < enter - 1e-9) continue;
        if (e.name == "scene.replace") break;
        if (e.name == "music.play") plays.push_back(e);
    }
    ASSERT_EQ(plays.size(), rows.size());
    const app::SceneNarration* source = app::narrationFor(scene);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->tracks.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(scene + " track " + rows[i].file);
        // The quoted name and the start at 0, as the trace writes them (built by appending:
        // gcc 12 at -O3 takes a literal joined to a temporary for an overlapping copy).
        std::string expected = "\"";
        expected += rows[i].file;
        expected += "\" 0";
        EXPECT_EQ(plays[i].fields, expected);
        EXPECT_NEAR(plays[i].t - enter, rows[i].t, tolerance);
        EXPECT_EQ(source->tracks[i].file, rows[i].file);
        EXPECT_NEAR(source->tracks[i].start, rows[i].t, 1e-9);
    }
}

// The first event `name` whose fields start with `prefix`, looked for from `from` s after the
// scene's set-up on, comes at `t`.
struct MomentRow {
    const char* what;
    double from;
    const char* name;
    const char* prefix;
    double t;
};

inline void expectMoments(const Playback& trace, const std::string& scene,
                          std::span<const MomentRow> rows, double tolerance) {
    for (const MomentRow& row : rows) {
        SCOPED_TRACE(row.what);
        auto e = trace.first(row.name, row.prefix, trace.enter(scene) + row.from);
        ASSERT_TRUE(e.has_value());
        EXPECT_NEAR(e->t - trace.enter(scene), row.t, tolerance);
    }
}

}  // namespace headless
