// Episode 3 (MowgliHelpsBhalu, then TempleView), played by the headless player: narration lines,
// voice tracks, effects, the chain of passes, the random claps and the hand-offs against their
// scene times, and leaving by the back key during the kidnapping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/Narration.h"
#include "engine/Scene.h"
#include "episodes/episode3/MowgliHelpsBhalu.h"
#include "platform/io/PngWriter.h"
#include "tests/support/frame_support.h"
#include "tests/support/headless_run_support.h"

namespace {

// One frame of the headless player, plus the rounding of the trace's three decimals.
constexpr double kFrameTolerance = headless::kFrame + 0.0011;

using headless::Event;

std::vector<Event> runPlayer(const std::string& args) {
    return headless::run(args).events;
}

// The fields of an event split at spaces outside quotes.
std::vector<std::string> splitFields(const std::string& fields) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const char c = fields[i];
        if (quoted && c == '\\' && i + 1 < fields.size()) {
            current += c;
            current += fields[++i];
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (c == ' ' && !quoted) {
            out.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    out.push_back(current);
    return out;
}

// A played scene: its events from the start of its set-up on (the run's start, or the replace
// that made it), times relative to the end of its set-up.
struct SceneRun {
    std::vector<Event> events;
    bool entered = false;

    SceneRun(const std::vector<Event>& all, const std::string& scene) {
        size_t enter = 0;
        while (enter < all.size() &&
               !(all[enter].name == "scene.enter" && all[enter].fields == scene))
            ++enter;
        if (enter == all.size()) return;
        entered = true;
        size_t from = enter;
        while (from > 0 &&
               !(all[from].name == "scene.replace" && all[from].fields.rfind(scene + " ", 0) == 0))
            --from;
        for (size_t i = from; i < all.size(); ++i) {
            Event copy = all[i];
            copy.t -= all[enter].t;
            events.push_back(std::move(copy));
        }
    }
    std::vector<Event> named(const std::string& name) const {
        std::vector<Event> out;
        for (const Event& e : events) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }
    std::optional<Event> first(const std::string& name, const std::string& fieldsPrefix) const {
        for (const Event& e : events) {
            if (e.name == name && e.fields.rfind(fieldsPrefix, 0) == 0) return e;
        }
        return std::nullopt;
    }
};

// The run's first replace brings `screen` `t` s after the scene's set-up.
void expectReplace(const SceneRun& run, const std::string& screen, double t) {
    const auto replace = run.first("scene.replace", "");
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->fields, screen + " 1");
    EXPECT_NEAR(replace->t, t, kFrameTolerance);
}

using headless::LineRow;

using headless::TrackRow;

// --- MowgliHelpsBhalu ----------------------------------------------------------------------

constexpr double kE = 74.9;       // BhaluEatsHoney
constexpr double kT = kE + 47.6;  // MonkeyThrowMowgli
constexpr double kHandOff = kT + 28.5;
constexpr double kB = 59.9;  // BreakHoneyComb

const std::vector<LineRow> kHelpsLines = {
    {1, 1.5, 106, "0.08"},        {2, 10.5, 61, "0.095"},       {3, 17.5, 132, "0.085"},
    {4, 30, 77, "0.085"},         {5, 37.5, 17, "0.15"},        {6, 40.5, 79, "0.075"},
    {7, 47, 50, "0.07"},          {8, 51.5, 44, "0.075"},       {9, 55.9, 46, "0.085"},
    {10, 60.4, 71, "0.085"},      {11, 66.9, 74, "0.085"},      {12, kE, 59, "0.085"},
    {13, kE + 6.1, 105, "0.085"}, {14, kE + 20, 60, "0.09"},    {15, kE + 35, 16, "0.085"},
    {16, kE + 37, 66, "0.06"},    {17, kT, 61, "0.09"},         {18, kT + 6.5, 105, "0.09"},
    {19, kT + 17.3, 36, "0.09"},  {20, kT + 21.3, 44, "0.095"},
};

const std::vector<TrackRow> kHelpsTracks = {
    {"Episode3_Part1.mp3", 0},         {"Episode3_Part1_1.mp3", 37.5},
    {"Episode3_Part1_2.mp3", 40.5},    {"Episode3_Part2.mp3", kE + 20},
    {"Episode3_Part3.mp3", kE + 35},   {"Episode3_Part4.mp3", kT},
    {"Episode3_Part5.mp3", kT + 21.3},
};

struct EffectRow {
    const char* file;
    int loop;
    double t;
};

const std::vector<EffectRow> kHelpsEffects = {
    {"BgSound.wav", 1, 0},         {"bees-1.mp3", 1, 0},
    {"Hitting.mp3", 0, kB + 6.6},  {"Hitting.mp3", 0, kB + 8},
    {"Hitting.mp3", 0, kB + 9.8},  {"body-fall-in-grass.mp3", 0, kB + 11},
    {"Hitting.mp3", 0, kB + 11.8}, {"throwing.mp3", 0, kB + 13},
    {"NEW_eating.mp3", 1, kE + 1},
};

// A scene played once from its start until the set-up of the screen its hand-off brings (that
// set-up included), for all the tests of the process.
const headless::Playback& played(const std::string& scene) {
    static std::map<std::string, headless::Playback> runs;
    auto it = runs.find(scene);
    if (it == runs.end()) {
        const std::string next = headless::nextScreen(scene, false);
        it =
            runs.emplace(scene, headless::run("--start " + scene + " --until-scene " + next)).first;
    }
    return it->second;
}

class MowgliHelpsBhaluRun : public ::testing::Test {
  protected:
    static SceneRun run() {
        return SceneRun(played("MowgliHelpsBhalu").events, "MowgliHelpsBhalu");
    }
};

TEST_F(MowgliHelpsBhaluRun, EffectsAtTheirTimes) {
    const SceneRun r = run();
    std::vector<Event> plays;
    for (const Event& e : r.named("effect.play")) {
        if (e.t < kHandOff - 1e-9) plays.push_back(e);
    }
    ASSERT_EQ(plays.size(), kHelpsEffects.size());
    std::string eatingId;
    for (size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(kHelpsEffects[i].file);
        const std::vector<std::string> f = splitFields(plays[i].fields);
        ASSERT_EQ(f.size(), 3u);
        EXPECT_EQ(f[0], "\"" + std::string(kHelpsEffects[i].file) + "\"");
        EXPECT_EQ(std::stoi(f[1]), kHelpsEffects[i].loop);
        EXPECT_NEAR(plays[i].t, kHelpsEffects[i].t, kFrameTolerance);
        if (std::string(kHelpsEffects[i].file) == "NEW_eating.mp3") eatingId = f[2];
    }
    // The eating loop is stopped by its id twice: after 10.5 s and at Bagheera's return.
    std::vector<double> stops;
    for (const Event& e : r.named("effect.stop")) {
        if (e.fields == eatingId) stops.push_back(e.t);
    }
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_NEAR(stops[0], kE + 11.5, kFrameTolerance);
    EXPECT_NEAR(stops[1], kE + 20, kFrameTolerance);
}

TEST_F(MowgliHelpsBhaluRun, HandOffStopsEverythingThenGoesToTheTemple) {
    const SceneRun r = run();
    expectReplace(r, "TempleView", kHandOff);
    const auto musicStop = r.first("music.stop", "");
    const auto stopAll = r.first("effect.stopall", "");
    ASSERT_TRUE(musicStop && stopAll);
    EXPECT_NEAR(musicStop->t, kHandOff, kFrameTolerance);
    EXPECT_NEAR(stopAll->t, kHandOff, kFrameTolerance);
    const auto enter = r.first("scene.enter", "TempleView");
    ASSERT_TRUE(enter);
    EXPECT_NEAR(enter->t, kHandOff, kFrameTolerance);
    // The random clap ends with the scene layer's scheduled calls: no draw after the hand-off.
    for (const Event& e : r.named("random")) EXPECT_LT(e.t, kHandOff + kFrameTolerance);
}

// The pass from monkey k to k + 1 starts at T + 6.9 + k; monkey 9 throws him on at T + 15.9.
TEST_F(MowgliHelpsBhaluRun, MonkeysPassMowgliAlongOncePerSecond) {
    const SceneRun r = run();
    std::vector<std::pair<double, std::string>> chain;
    for (const Event& e : r.named("anim.set")) {
        const std::vector<std::string> f = splitFields(e.fields);
        if (f.size() >= 2 && (f[1] == "\"Pass_Mogli\"" || f[1] == "\"Catch_Mogli\""))
            chain.emplace_back(e.t, f[0] + " " + f[1]);
    }
    std::vector<std::pair<double, std::string>> expected;
    for (int k = 0; k <= 8; ++k) {
        const double t = kT + 6.9 + k;
        expected.emplace_back(t,
                              "MowgliHelpsBhalu.monkeys[" + std::to_string(k) + "] \"Pass_Mogli\"");
        expected.emplace_back(
            t, "MowgliHelpsBhalu.monkeys[" + std::to_string(k + 1) + "] \"Catch_Mogli\"");
    }
    expected.emplace_back(kT + 15.9, "MowgliHelpsBhalu.monkeys[9] \"Pass_Mogli\"");
    // A random clap may replace a catch or a pass: only the chain's own calls are listed.
    ASSERT_EQ(chain.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(chain[i].second, expected[i].second);
        EXPECT_NEAR(chain[i].first, expected[i].first, kFrameTolerance);
    }
}

// --- the set, in-process ----------------------------------------------------------------------

using episodes::MowgliHelpsBhalu;

// The scene made by its own factory and run as the first scene of a controlled director.
struct HelpsSet {
    explicit HelpsSet(bool wide) {
        app::isIphoneXS = wide;
        app::isIphone5 = !wide;
        app::i5Width = wide ? 220 : 130;
        auto scene = MowgliHelpsBhalu::createScene();
        if (!scene || scene->getChildren().empty()) return;
        helps = static_cast<MowgliHelpsBhalu*>(scene->getChildren().front().get());
        h.director->runWithScene(std::move(scene));
    }
    testing_frame::Harness h;
    MowgliHelpsBhalu* helps = nullptr;
};

struct PlaceRow {
    const char* what;
    float standardX;  // U = 1300, P = 1300
    float wideX;      // U = 1300, P = 1680
    engine::Node* (*node)(const MowgliHelpsBhalu&);
};

// Panels are P apart; broad trees, honeycombs, monkeys, bees, Baloo and the stick keep U.
const PlaceRow kPlaces[] = {
    {"backdrop tree, panel 2", 512 - 2600, 512 - 3360,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.backdropTrees[2]; }},
    {"round tree 0, panel 1", 401 - 1300, 401 - 1680,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.roundTrees[5]; }},
    {"road, panel 3", 512 - 3900, 512 - 5040,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.roads[3]; }},
    {"mushroom 7, panel 6", 982 - 7800, 982 - 10080,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.mushrooms[6 * 8 + 7]; }},
    {"broad-tree branch 0, panel 0", 866 - 1300, 866 - 1680,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.broadTreeBranches[0]; }},
    {"broad tree 0, panel 0", 528 - 1300, 528 - 1300,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.broadTrees[0]; }},
    {"honeycomb 0, row 1", 812 - 2600, 812 - 2600,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.honeyCombPictures[10]; }},
    {"monkey 9", -5171, -5171,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.monkeys[9]; }},
    {"bee 2, row 1", 119 - 2600, 119 - 2600,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.bees[1][2]; }},
    {"Baloo", 60 - 2600, 60 - 2600,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.bhalu.node; }},
    {"stick", 190 - 2600, 190 - 2600,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.stick; }},
    {"Mowgli", 130 + 1024, 220 + 1024,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.mowgli.node; }},
    {"Bagheera", 130 + 1050, 220 + 1050,
     [](const MowgliHelpsBhalu& s) -> engine::Node* { return s.bagheera.node; }},
};

TEST(MowgliHelpsBhaluSet, PanelsStepByPButTheCastKeepsU) {
    for (bool wide : {false, true}) {
        HelpsSet set(wide);
        ASSERT_NE(set.helps, nullptr);
        for (const PlaceRow& row : kPlaces) {
            SCOPED_TRACE(std::string(row.what) + (wide ? " (wide)" : " (standard)"));
            engine::Node* node = row.node(*set.helps);
            ASSERT_NE(node, nullptr);
            EXPECT_FLOAT_EQ(node->getPositionX(), wide ? row.wideX : row.standardX);
        }
        // The screen fit stretches the sky, the backdrop trees, the roads and the grass.
        const MowgliHelpsBhalu& s = *set.helps;
        EXPECT_FLOAT_EQ(s.getScaleX(), wide ? 0.7f : 0.8f);
        for (engine::Node* n : {static_cast<engine::Node*>(s.background),
                                static_cast<engine::Node*>(s.backdropTrees[1]),
                                static_cast<engine::Node*>(s.roads[6]),
                                static_cast<engine::Node*>(s.grassStrips[0])}) {
            EXPECT_FLOAT_EQ(n->getScaleX(), wide ? 1.3f : 1.0f);
        }
        EXPECT_FLOAT_EQ(s.roundTrees[0]->getScaleX(), 0.7f);
    }
}

TEST(MowgliHelpsBhaluSet, BalooDrawsOverTheFriendsUntilHeEatsAndTheJungleZoomsAboutItsAnchor) {
    HelpsSet set(false);
    ASSERT_NE(set.helps, nullptr);
    const MowgliHelpsBhalu& s = *set.helps;
    // Set-up: Baloo in the world layer at global z 1, over Mowgli and Bagheera (global z 0,
    // added after the world layer).
    EXPECT_FLOAT_EQ(s.bhalu.node->getGlobalZOrder(), 1);
    EXPECT_FLOAT_EQ(s.mowgli.node->getGlobalZOrder(), 0);
    EXPECT_FLOAT_EQ(s.bagheera.node->getGlobalZOrder(), 0);
    EXPECT_EQ(s.bhalu.node->getParent(), s.panels.worldLayer);
    EXPECT_EQ(s.mowgli.node->getParent(), &s);
    EXPECT_EQ(s.panels.worldLayer->getAnchorPoint(), engine::Vec2(-1.5f, 0));

    set.h.run(kE + 0.1);
    EXPECT_FLOAT_EQ(s.bhalu.node->getGlobalZOrder(), 0);
    EXPECT_EQ(s.bhalu.node->getLocalZOrder(), 4);

    // E + 47 = 121.9: the jungle has scrolled out and back and zoomed out to 0.85.
    set.h.run(kE + 47.2 - set.h.now);
    engine::Layer* world = s.panels.worldLayer;
    EXPECT_FLOAT_EQ(world->getScale(), 0.85f);
    EXPECT_NEAR(world->getPositionX(), 2600, 1e-3);
    EXPECT_NEAR(world->getPositionY(), 0, 1e-3);
    // The pivot is the anchor point of the layer's content (x -1.5 x 1024): it stays where it
    // was, and the layer's position is not moved by the zoom.
    const float pivotX = -1.5f * world->getContentSize().width;
    const engine::Vec2 pivot = world->getNodeToParentTransform().apply({pivotX, 0});
    EXPECT_NEAR(pivot.x, 2600 + pivotX, 1e-2);
    EXPECT_NEAR(pivot.y, 0, 1e-2);
    const engine::Vec2 origin = world->getNodeToParentTransform().apply({0, 0});
    EXPECT_NEAR(origin.x, 2600 + pivotX - 0.85f * pivotX, 1e-2);
}

// --- random claps over seeds ---------------------------------------------------------------

// The monkey holding Mowgli at scene time t: the index of the last chain pass by then (the
// passes change it before the same frame's scheduled call), 0 before the chain.
int holderAt(const std::vector<std::pair<double, int>>& passes, double t) {
    int holder = 0;
    for (const auto& [when, k] : passes) {
        if (when <= t + 1e-9 && k <= 8) holder = k;
    }
    return holder;
}

struct ClapCheck {
    double handOff = -1;
    int draws = 0;
    int claps = 0;
    int backToBack = 0;  // claps 1.6 s after the previous one
};

ClapCheck checkClaps(const std::vector<Event>& all, unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ClapCheck out;
    const SceneRun r(all, "MowgliHelpsBhalu");
    EXPECT_TRUE(r.entered);
    std::vector<std::pair<double, int>> passes;
    std::map<long, int> clapAtFrame;  // frame -> monkey
    for (const Event& e : r.named("anim.set")) {
        const std::vector<std::string> f = splitFields(e.fields);
        const std::string prefix = "MowgliHelpsBhalu.monkeys[";
        if (f.size() < 2 || f[0].rfind(prefix, 0) != 0) continue;
        const int k = std::stoi(f[0].substr(prefix.size()));
        if (f[1] == "\"Pass_Mogli\"") passes.emplace_back(e.t, k);
        if (f[1] == "\"Sitting_Clap\"") clapAtFrame[std::lround(e.t * 60)] = k;
    }
    if (const auto replace = r.first("scene.replace", "TempleView")) out.handOff = replace->t;

    double lastClap = -10;
    double lastDraw = 0;
    for (const Event& e : r.named("random")) {
        const std::vector<std::string> f = splitFields(e.fields);
        if (f.size() != 3 || f[0] != "0" || f[1] != "9") continue;
        ++out.draws;
        // A draw every 1.6 s, whether or not it makes a clap.
        EXPECT_NEAR(e.t - lastDraw, 1.6, kFrameTolerance);
        lastDraw = e.t;
        const int value = std::stoi(f[2]);
        auto clap = clapAtFrame.find(std::lround(e.t * 60));
        const bool clapped = clap != clapAtFrame.end();
        if (value == holderAt(passes, e.t)) {
            EXPECT_FALSE(clapped) << "clap for the monkey holding Mowgli at " << e.t;
            continue;
        }
        // Actions advance before scheduled calls, so the previous clap's 1.6 s mark has always
        // ended when the next call comes: every draw for another monkey claps.
        EXPECT_TRUE(clapped) << "draw " << value << " at " << e.t << " made no clap";
        if (!clapped) continue;
        EXPECT_EQ(clap->second, value);
        EXPECT_GE(e.t - lastClap, 1.6 - kFrameTolerance) << "clap inside the previous mark";
        if (e.t - lastClap < 1.6 + kFrameTolerance) ++out.backToBack;
        lastClap = e.t;
        ++out.claps;
    }
    EXPECT_EQ(out.claps, static_cast<int>(clapAtFrame.size())) << "a clap without its draw";
    return out;
}

TEST(MowgliHelpsBhaluClaps, SeedsChangeTheClapsButNotTheHandOff) {
    int backToBack = 0;
    std::vector<int> clapCounts;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // One seed also plays with continue mode on: the hand-off does not depend on it.
        const std::string extra = seed == 7 ? " --continue-mode" : "";
        const ClapCheck c =
            checkClaps(runPlayer("--start MowgliHelpsBhalu --until-scene TempleView --seed " +
                                 std::to_string(seed) + extra),
                       seed);
        EXPECT_NEAR(c.handOff, kHandOff, kFrameTolerance) << "seed " << seed;
        EXPECT_EQ(c.draws, static_cast<int>(kHandOff / 1.6)) << "seed " << seed;
        backToBack += c.backToBack;
        clapCounts.push_back(c.claps);
    }
    // Claps one period apart do happen: the mark never swallows the next call.
    EXPECT_GT(backToBack, 0);
    EXPECT_NE(*std::min_element(clapCounts.begin(), clapCounts.end()),
              *std::max_element(clapCounts.begin(), clapCounts.end()));
}

// --- leaving during the kidnapping -----------------------------------------------------------

TEST(MowgliHelpsBhaluLeave, BackKeyDuringTheKidnappingLeavesNothingBehind) {
    // The key at T + 10, while the monkeys pass Mowgli along; a second one on the episode
    // select screen once its fade is over.
    const double key = kT + 10;
    const double second = key + 3;
    std::ostringstream args;
    args << "--start MowgliHelpsBhalu --back " << key << " --back " << second << " --until "
         << second + 1;
    const std::vector<Event> all = runPlayer(args.str());
    const SceneRun r(all, "MowgliHelpsBhalu");
    ASSERT_TRUE(r.entered);

    expectReplace(r, "LevelScreen", key);
    const auto exit = r.first("scene.exit", "MowgliHelpsBhalu");
    ASSERT_TRUE(exit);
    EXPECT_NEAR(exit->t, key + 1, kFrameTolerance);
    ASSERT_TRUE(r.first("scene.enter", "LevelScreen"));
    // The episode select screen works: its back key leads on to the title screen.
    const auto title = r.first("scene.replace", "MainScreen");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->t, second, kFrameTolerance);

    for (const Event& e : r.events) {
        if (e.t <= key + kFrameTolerance) continue;
        SCOPED_TRACE(std::to_string(e.t) + " " + e.name + " " + e.fields);
        // No voice track, effect, draw or hand-off of the scene after the key.
        EXPECT_EQ(e.fields.find("Episode3_"), std::string::npos);
        EXPECT_NE(e.fields, "TempleView 1");
        if (e.name == "random") {
            EXPECT_NE(e.fields.rfind("0 9 ", 0), 0u);
        }
        if (e.name == "effect.play") {
            for (const EffectRow& row : kHelpsEffects)
                EXPECT_NE(e.fields.rfind("\"" + std::string(row.file) + "\"", 0), 0u);
        }
        // Nothing of the scene once it is released.
        if (e.t > exit->t) {
            EXPECT_EQ(e.fields.find("MowgliHelpsBhalu."), std::string::npos);
        }
    }
}

// --- TempleView --------------------------------------------------------------------------------

constexpr double kTempleEnd = 79.1;

const std::vector<LineRow> kTempleLines = {
    {1, 1, 94, "0.085"},      {2, 10.4, 19, "0.1"},     {3, 12.6, 43, "0.1"},
    {4, 17.6, 37, "0.1"},     {5, 21.3, 32, "0.085"},   {6, 24.6, 30, "0.085"},
    {7, 28.6, 69, "0.085"},   {8, 35.5, 43, "0.085"},   {9, 39.8, 72, "0.1"},
    {10, 47.4, 138, "0.095"}, {11, 61.6, 107, "0.085"}, {12, 71.1, 50, "0.085"},
};

const std::vector<TrackRow> kTempleTracks = {
    {"Episode3_Part6.mp3", 1},
    {"Episode3_Part7.mp3", 10.4},
};

class TempleViewRun : public ::testing::Test {
  protected:
    static SceneRun run() { return SceneRun(played("TempleView").events, "TempleView"); }
};

// --- both scenes: narration and voice ------------------------------------------------------

// A scene of the episode: its class, its lines and voice tracks.
struct SceneRows {
    const char* scene;
    const std::vector<LineRow>* lines;
    const std::vector<TrackRow>* tracks;
};
const SceneRows kScenes[] = {
    {"MowgliHelpsBhalu", &kHelpsLines, &kHelpsTracks},
    {"TempleView", &kTempleLines, &kTempleTracks},
};

class Episode3Scene : public ::testing::TestWithParam<SceneRows> {};

TEST_P(Episode3Scene, NarrationLinesAtTheirTimesAndLengths) {
    const SceneRows& s = GetParam();
    ASSERT_TRUE(SceneRun(played(s.scene).events, s.scene).entered);
    headless::expectLines(played(s.scene), s.scene, *s.lines, kFrameTolerance);
    headless::expectSource(s.scene, *s.lines);
}

TEST_P(Episode3Scene, VoiceTracksAtTheirTimes) {
    const SceneRows& s = GetParam();
    headless::expectTracks(played(s.scene), s.scene, *s.tracks, kFrameTolerance);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Episode3Scene, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<SceneRows>& info) {
                             return std::string(info.param.scene);
                         });

TEST_F(TempleViewRun, EndOfEpisodeStopsTheEffectsAndGoesToTheEpisodeSelect) {
    const SceneRun r = run();
    expectReplace(r, "LevelScreen", kTempleEnd);
    const auto stopAll = r.first("effect.stopall", "");
    ASSERT_TRUE(stopAll);
    EXPECT_NEAR(stopAll->t, kTempleEnd, kFrameTolerance);
    // The voice track is left to the next screen's music; the timeline never touches input.
    for (const Event& e : r.events) {
        if (e.t > 0.1 && e.t < kTempleEnd - 1e-9) {
            EXPECT_NE(e.name, "music.stop");
            EXPECT_NE(e.name, "input");
        }
    }
}

// Monkey k moves at 0.1 k s and then every 3 + 0.1 k s; a move is one draw from 0 to 4, except
// while the monkey carries Bagheera's calming wait (56.6 + 0.1 + 0.3 k for k < 7), when its loop
// call rests it in "Idle" instead.
TEST_F(TempleViewRun, RestlessMonkeysDrawOnTheirOwnBeat) {
    const SceneRun r = run();
    int draws = 0;
    for (const Event& e : r.named("random")) {
        if (e.t >= kTempleEnd - 1e-9) break;
        EXPECT_EQ(e.fields.rfind("0 4 ", 0), 0u);
        ++draws;
    }
    int expected = 0;
    const double calm = 47.4 + 9.2;
    for (int k = 0; k < 11; ++k) {
        for (double t = 0.1 * k; t < kTempleEnd - 1e-9; t += 3 + 0.1 * k) {
            const bool waiting = k < 7 && t > calm && t < calm + 0.1 + 0.3 * k;
            if (!waiting) ++expected;
        }
    }
    EXPECT_EQ(draws, expected);
}

TEST(TempleViewHandOff, ContinueModeGoesOnToEpisodeFour) {
    const SceneRun r(runPlayer("--start TempleView --continue-mode --until 80"), "TempleView");
    expectReplace(r, "MowgliMeetKaa", kTempleEnd);
}

// --- the whole episode from the episode select screen ----------------------------------------

// Entry 3 of the episode select screen through both scenes and back (or on to episode 4). The
// entry is hit by its picture's size, so the run gets a folder holding that one picture.
TEST(Episode3Road, FromEntryThreeThroughBothScenesAndOn) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("ferndrift_ep3_" + std::to_string(getpid()));
    fs::create_directories(folder);
    engine::Image entry;
    entry.width = 300;
    entry.height = 200;
    entry.rgba.assign(300 * 200 * 4, 255);
    std::string error;
    ASSERT_TRUE(platform::writePng((folder / "LS_Unlock_Episode3.png").string(), entry, error))
        << error;

    const double tap = 2;  // after the entries' pulses
    for (bool continueMode : {false, true}) {
        SCOPED_TRACE(continueMode ? "continue mode" : "continue mode off");
        std::ostringstream args;
        args << "--assets " << folder.string() << " --start LevelScreen --tap " << tap << ":"
             << headless::standardPixel(871, 542) << " --until 240"
             << (continueMode ? " --continue-mode" : "");
        const headless::Playback run = headless::run(args.str());
        const double helps = run.enter("MowgliHelpsBhalu");
        ASSERT_FALSE(std::isnan(helps));
        // The entry pulses for 0.6 s before its replace.
        EXPECT_NEAR(helps, tap + 0.6, kFrameTolerance);
        const double temple = run.enter("TempleView");
        ASSERT_FALSE(std::isnan(temple));
        EXPECT_NEAR(temple - helps, kHandOff, kFrameTolerance);
        const auto next = run.first("scene.replace", "", temple + 1);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->fields, continueMode ? "MowgliMeetKaa 1" : "LevelScreen 1");
        EXPECT_NEAR(next->t - temple, kTempleEnd, kFrameTolerance);
    }
    fs::remove_all(folder);
}

}  // namespace
