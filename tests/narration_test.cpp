// The story's words: the source format, and the built-in narration of every scene checked
// against the table below (length in characters, typographic marks only where named, no
// trailing space, no repeated line).
#include "app/Narration.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/Utf8.h"

namespace {

// One expected length. Lines are numbered from 1 within their scene, and a curly apostrophe counts
// as one character although it takes three bytes in UTF-8.
struct LineLength {
    const char* scene;
    int line;
    int length;  // in characters (code points)
};

// Every episode adds its scene's lines here.
const LineLength kLengths[] = {
    {"MowgliWithFather", 1, 137},
    {"MowgliWithFather", 2, 84},
    {"MowgliWithFather", 3, 75},
    {"MowgliWithFather", 4, 94},
    {"MowgliWithFather", 5, 52},
    {"MowgliWithFather", 6, 74},
    {"MowgliWithFather", 7, 84},
    {"MowgliWithFather", 8, 109},
    {"MowgliWithFather", 9, 50},
    {"MowgliWithFather", 10, 89},
    {"MowgliWithFather", 11, 57},
    {"MowgliWithFather", 12, 115},
    {"MowgliWithFather", 13, 129},
    {"MowgliMeetWolfFamily", 1, 102},
    {"MowgliMeetWolfFamily", 2, 92},
    {"MowgliMeetWolfFamily", 3, 35},
    {"MowgliMeetWolfFamily", 4, 48},
    {"MowgliMeetWolfFamily", 5, 99},
    {"MowgliMeetWolfFamily", 6, 100},
    {"MowgliMeetWolfFamily", 7, 27},
    {"MowgliMeetWolfFamily", 8, 41},
    {"MowgliMeetWolfFamily", 9, 23},
    {"MowgliMeetWolfFamily", 10, 98},
    {"MowgliMeetWolfFamily", 11, 166},
    {"MowgliMeetWolfFamily", 12, 135},
    {"MowgliMeetWolfFamily", 13, 85},
    {"MowgliMeetWolfFamily", 14, 67},
    {"MowgliMeetWolfFamily", 15, 47},
    {"MowgliMeetWolfFamily", 16, 108},
    {"MowgliMeetWolfFamily", 17, 40},
    {"MowgliMeetWolfFamily", 18, 72},
    {"MowgliMeetWolfFamily", 19, 59},
    {"MowgliMeetWolfFamily", 20, 88},
    {"MowgliMeetWolfFamily", 21, 39},
    {"MowgliMeetWolfFamily", 22, 83},
    {"MowgliMeetWolfFamily", 23, 72},
    {"MowgliMeetWolfFamily", 24, 61},
    {"MowgliMeetWolfFamily", 25, 31},
    {"MowgliMeetWolfFamily", 26, 58},
    {"MowgliMeetWolfFamily", 27, 26},
    {"MowgliMeetWolfFamily", 28, 65},
    {"MowgliMeetWolfFamily", 29, 38},
    {"MowgliMeetWolfFamily", 30, 122},
    {"MowgliMeetWolfFamily", 31, 109},
    {"MowgliHelpsBhalu", 1, 106},
    {"MowgliHelpsBhalu", 2, 61},
    {"MowgliHelpsBhalu", 3, 132},
    {"MowgliHelpsBhalu", 4, 77},
    {"MowgliHelpsBhalu", 5, 17},
    {"MowgliHelpsBhalu", 6, 79},
    {"MowgliHelpsBhalu", 7, 50},
    {"MowgliHelpsBhalu", 8, 44},
    {"MowgliHelpsBhalu", 9, 46},
    {"MowgliHelpsBhalu", 10, 71},
    {"MowgliHelpsBhalu", 11, 74},
    {"MowgliHelpsBhalu", 12, 59},
    {"MowgliHelpsBhalu", 13, 105},
    {"MowgliHelpsBhalu", 14, 60},
    {"MowgliHelpsBhalu", 15, 16},
    {"MowgliHelpsBhalu", 16, 66},
    {"MowgliHelpsBhalu", 17, 61},
    {"MowgliHelpsBhalu", 18, 105},
    {"MowgliHelpsBhalu", 19, 36},
    {"MowgliHelpsBhalu", 20, 44},
    {"TempleView", 1, 94},
    {"TempleView", 2, 19},
    {"TempleView", 3, 43},
    {"TempleView", 4, 37},
    {"TempleView", 5, 32},
    {"TempleView", 6, 30},
    {"TempleView", 7, 69},
    {"TempleView", 8, 43},
    {"TempleView", 9, 72},
    {"TempleView", 10, 138},
    {"TempleView", 11, 107},
    {"TempleView", 12, 50},
    {"MowgliMeetKaa", 1, 118},
    {"MowgliMeetKaa", 2, 70},
    {"MowgliMeetKaa", 3, 61},
    {"MowgliMeetKaa", 4, 73},
    {"MowgliMeetKaa", 5, 37},
    {"MowgliMeetKaa", 6, 92},
    {"MowgliMeetKaa", 7, 70},
    {"MowgliMeetKaa", 8, 55},
    {"MowgliMeetKaa", 9, 108},
    {"MowgliMeetKaa", 10, 131},
    {"MowgliMeetKaa", 11, 34},
    {"MowgliMeetKaa", 12, 93},
    {"MowgliMeetKaa", 13, 41},
    {"MowgliMeetKaa", 14, 65},
    {"MowgliMeetKaa", 15, 63},
    {"MowgliMeetKaa", 16, 43},
    {"MowgliMeetKaa", 17, 97},
    {"MowgliTrapToKillSherkhan", 1, 91},
    {"MowgliTrapToKillSherkhan", 2, 53},
    {"MowgliTrapToKillSherkhan", 3, 78},
    {"MowgliTrapToKillSherkhan", 4, 46},
    {"MowgliTrapToKillSherkhan", 5, 47},
    {"MowgliTrapToKillSherkhan", 6, 28},
    {"MowgliTrapToKillSherkhan", 7, 63},
    {"MowgliTrapToKillSherkhan", 8, 63},
    {"MowgliTrapToKillSherkhan", 9, 45},
    {"MowgliTrapToKillSherkhan", 10, 19},
    {"MowgliTrapToKillSherkhan", 11, 24},
    {"MowgliTrapToKillSherkhan", 12, 33},
    {"MowgliTrapToKillSherkhan", 13, 60},
    {"MowgliTrapToKillSherkhan", 14, 32},
    {"MowgliTrapToKillSherkhan", 15, 76},
    {"MowgliTrapToKillSherkhan", 16, 66},
    {"MowgliTrapToKillSherkhan", 17, 58},
    {"MowgliTrapToKillSherkhan", 18, 49},
    {"MowgliTrapToKillSherkhan", 19, 111},
    {"MowgliTrapToKillSherkhan", 20, 24},
    {"MowgliTrapToKillSherkhan", 21, 53},
    {"MowgliTrapToKillSherkhan", 22, 107},
    {"MowgliTrapToKillSherkhan", 23, 46},
    {"AllAnimalsHappy", 1, 72},
    {"AllAnimalsHappy", 2, 105},
    {"AllAnimalsHappy", 3, 88},
};

// How often a typographic mark stands in one line of a scene. Lines without a row are expected to
// hold none, so adding such a mark to a text calls for a row here too.
struct Mark {
    const char* scene;
    int line;
    int count;
};

// The only lines that hold U+2019 (right single quotation mark) or U+2026 (ellipsis), and how
// many.
const Mark kApostropheLines[] = {
    {"MowgliHelpsBhalu", 2, 1}, {"MowgliHelpsBhalu", 6, 1},  {"MowgliHelpsBhalu", 7, 2},
    {"MowgliHelpsBhalu", 8, 1}, {"MowgliHelpsBhalu", 16, 1}, {"TempleView", 4, 1},
    {"TempleView", 6, 1},       {"TempleView", 11, 1},       {"MowgliMeetKaa", 9, 1},
};
const Mark kEllipsisLines[] = {
    {"MowgliMeetKaa", 17, 1},
    {"MowgliTrapToKillSherkhan", 10, 1},
};

// How many of the mark line `line` of `scene` holds by the table: 0 for a line not in it.
int marked(const Mark* begin, const Mark* end, const std::string& scene, int line) {
    // The scene is compared by its characters, since one side is a std::string, and not by
    // pointer. The first matching row wins, so a line should have one row that carries its full
    // count.
    for (const Mark* m = begin; m != end; ++m) {
        if (scene == m->scene && line == m->line) return m->count;
    }
    // The zero turns the table into a ban: an unlisted line that holds the mark fails the
    // comparison.
    return 0;
}

int occurrences(const std::string& text, const std::string& mark) {
    int n = 0;
    // The search goes on one byte after each hit. The marks counted here are three-byte UTF-8
    // sequences that cannot overlap themselves, so each is counted once.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++n;
    return n;
}

// Counts code points, not bytes, to match the table. The cast gives an int like the table's
// column, which avoids a signed and unsigned comparison.
int length(const std::string& text) {
    return static_cast<int>(engine::decodeUtf8(text).size());
}

TEST(NarrationSourceTest, ParsesTracksAndLines) {
    // Fields are separated by tabs: a line record holds its number, start, pace, narrator, sound
    // file and text. The source also has a comment, an empty line and a final \r\n, none of which
    // may disturb the records around them.
    const std::string source =
        "# a comment\n"
        "track\tEpisode1.mp3\t0\n"
        "\n"
        "line\t1\t1.2\t0.085\t-\tEpisode1.mp3\tThe night was dark.\n"
        "line\t2\t9.5\t0.08\tRaksha\tEpisode1.mp3\tHe\xE2\x80\x99s here\xE2\x80\xA6\r\n";
    app::SceneNarration n;
    std::string error;
    ASSERT_TRUE(app::parseNarration("Test", source, n, error)) << error;
    EXPECT_EQ(n.scene, "Test");
    ASSERT_EQ(n.tracks.size(), 1u);
    EXPECT_EQ(n.tracks[0].file, "Episode1.mp3");
    ASSERT_EQ(n.lines.size(), 2u);
    EXPECT_EQ(n.lines[0].number, 1);
    EXPECT_DOUBLE_EQ(n.lines[0].start, 1.2);
    EXPECT_FLOAT_EQ(n.lines[0].pace, 0.085f);
    // A lone "-" in the narrator field stands for no narrator and is stored as an empty string.
    EXPECT_EQ(n.lines[0].narrator, "");
    EXPECT_EQ(n.lines[1].narrator, "Raksha");
    // The text "He’s here…" has 10 code points but 14 bytes. The result also shows that the \r of
    // the line ending is not kept, as it would make 11.
    EXPECT_EQ(length(n.lines[1].text), 10);
}

TEST(NarrationSourceTest, RefusesMalformedRecordsNamingTheLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    // In order: a line without text, a track without its number, a track with a word for it,
    // numbering that starts at 2, a zero pace, a negative start, an empty text, an empty narrator
    // where "-" is required, an unknown record and a number used twice. The last case also shows
    // that a line may name a file no track record has declared, because its first record passes.
    const Case cases[] = {
        {"line\t1\t0\t0.085\t-\ta.mp3\n", "line 1: "},
        {"track\ta.mp3\n", "line 1: "},
        {"track\ta.mp3\tsoon\n", "line 1: "},
        {"#\nline\t2\t0\t0.085\t-\ta.mp3\tText\n", "line 2: "},
        {"line\t1\t0\t0\t-\ta.mp3\tText\n", "line 1: "},
        {"line\t1\t-3\t0.085\t-\ta.mp3\tText\n", "line 1: "},
        {"line\t1\t0\t0.085\t-\ta.mp3\t\n", "line 1: "},
        {"line\t1\t0\t0.085\t\ta.mp3\tText\n", "line 1: "},
        {"lines\t1\n", "line 1: "},
        {"line\t1\t0\t0.085\t-\ta.mp3\tText\nline\t1\t0\t0.085\t-\ta.mp3\tText\n", "line 2: "},
    };
    for (const Case& c : cases) {
        // Fresh objects for each case keep one refusal from leaving anything behind for the next.
        app::SceneNarration n;
        std::string error;
        EXPECT_FALSE(app::parseNarration("Test", c.source, n, error)) << c.source;
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the message begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.source << " -> " << error;
    }
}

TEST(BuiltInNarrationTest, EverySourceParses) {
    // Each error is added as a failure of its own and the loop goes on, so one run lists every bad
    // source.
    for (const std::string& e : app::narrationErrors()) ADD_FAILURE() << "narration/" << e;
}

TEST(BuiltInNarrationTest, LinesHaveTheirTableLengths) {
    // The table drives this test, so a new narration line is measured only once it has its row in
    // kLengths.
    for (const LineLength& row : kLengths) {
        const app::SceneNarration* scene = app::narrationFor(row.scene);
        if (!scene) continue;  // that scene's narration is not written yet
        // A row beyond the scene's last line is reported as missing and passed over, so the lookup
        // below is not asked for a line that isn't there.
        if (row.line > static_cast<int>(scene->lines.size())) {
            ADD_FAILURE() << row.scene << " line " << row.line << ": missing (expected length "
                          << row.length << ")";
            continue;
        }
        // The text is fetched by scene and number, so this covers the lookup as well as the text
        // itself.
        const int actual = length(app::narrationLine(row.scene, row.line));
        EXPECT_EQ(actual, row.length) << row.scene << " line " << row.line << ": expected length "
                                      << row.length << ", actual " << actual;
    }
}

TEST(BuiltInNarrationTest, MarksTrailingSpacesAndRepeats) {
    const std::string apostrophe = "\xE2\x80\x99", ellipsis = "\xE2\x80\xA6";
    // The set is shared by all scenes, so a sentence used in two different episodes counts as a
    // repeat too.
    std::set<std::string> seen;
    for (const std::string& name : app::narrationScenes()) {
        const app::SceneNarration* scene = app::narrationFor(name);
        // A listed scene has to be found by its name. The assertion ends the test on null, as the
        // loop below reads through the pointer.
        ASSERT_NE(scene, nullptr);
        for (const app::NarrationLine& l : scene->lines) {
            const std::string where = name + " line " + std::to_string(l.number);
            EXPECT_EQ(
                occurrences(l.text, apostrophe),
                marked(std::begin(kApostropheLines), std::end(kApostropheLines), name, l.number))
                << where << ": U+2019 only in the named lines, as often as named";
            EXPECT_EQ(occurrences(l.text, ellipsis),
                      marked(std::begin(kEllipsisLines), std::end(kEllipsisLines), name, l.number))
                << where << ": U+2026 only in the named lines, as often as named";
            // A trailing space would keep the line on screen: its last index has no end check.
            EXPECT_FALSE(!l.text.empty() && (l.text.back() == ' ' || l.text.back() == '\t'))
                << where << " ends with a space";
            // insert reports false when the same text is already in the set. Only exact repeats
            // are caught; a difference in case or punctuation makes a new entry.
            EXPECT_TRUE(seen.insert(l.text).second) << where << " repeats an earlier line";
        }
    }
}

}  // namespace
