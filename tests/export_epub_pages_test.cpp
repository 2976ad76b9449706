// The e-book's pages as a reader meets them: the description of each picture (from what the
// scene shows at that moment), where the text band goes over it, and how many lines its text
// takes in the narration font.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/export/PageDescription.h"
#include "commands/export/TextBand.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "tests/support/files_support.h"

namespace {

using commands::FrameContent;
using commands::OnScreen;

OnScreen who(const std::string& dataFile, const std::string& animation, float x,
             bool hidden = false, const std::string& carrier = "") {
    OnScreen o;
    o.dataFile = dataFile;
    o.animation = animation;
    o.left = x - 20;
    o.right = x + 20;
    o.top = 500;
    o.bottom = 700;
    o.mostlyHidden = hidden;
    o.carrier = carrier;
    return o;
}

TEST(ExportEpubPages, DescriptionsSayWhoIsThereAndWhatTheyDo) {
    struct Case {
        std::string scene;
        std::vector<OnScreen> cast;
        std::vector<std::string> pictures;  // sorted
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"MowgliWithFather", {}, {}, "In the jungle. Nobody is in sight."},
        // The night overlay and the cave in view; two doing the same are told together.
        {"MowgliWithFather",
         {who("Mowgli_Father.json", "Walk", 700), who("Mowgli_Child.json", "Walk_EB", 780)},
         {"MWF_Cave.png", "MWF_NightImage.png"},
         "In the jungle at night, by a cave. Mowgli's father and little Mowgli walk."},
        // Groups apart are placed across the frame.
        {"MowgliTrapToKillSherkhan",
         {who("Mowgli.json", "Ep_5_Flambeau_Idle", 470), who("sharkhan.json", "Talk_1", 900)},
         {"MTS_Hole.png"},
         "In the jungle, by a deep pit. Mowgli holds a burning torch in the middle; Sherkhan the "
         "tiger talks on the right."},
        // A crowd is counted and told by what most of them do.
        {"TempleView",
         {who("Monkey.json", "Sitting_Idle", 100), who("Monkey_Black.json", "Sitting_Idle", 200),
          who("Monkey.json", "Dance", 300), who("Monkey.json", "Sitting_Clap", 400),
          who("Monkey_King.json", "Talk_1", 220)},
         {},
         "At the old temple in the jungle. Four monkeys sit, clap and dance; the Monkey King "
         "talks."},
        // One character on another's back; one almost hidden by the set.
        {"MowgliMeetWolfFamily",
         {who("Bhageera.json", "Walk", 800),
          who("Mowgli_Child.json", "Sitting", 820, false, "Bhageera.json")},
         {},
         "In the jungle. Bagheera the panther walks; little Mowgli rides on Bagheera's back."},
        {"MowgliWithFather",
         {who("Mowgli_Child.json", "Idle", 400, true)},
         {"MWF_Cave.png"},
         "In the jungle, by a cave. Little Mowgli is almost hidden."},
        // The sky's faces: the sun is not told of at night, the moon is.
        {"MowgliMeetWolfFamily",
         {who("Sun.json", "Happy", 500), who("Cloud.json", "Idle", 200),
          who("Akela.json", "Roar", 300)},
         {},
         "In the jungle. Akela the wolf leader roars. The sun smiles and smiling clouds drift "
         "by."},
        {"MowgliMeetWolfFamily",
         {who("Sun.json", "Happy", 500), who("Moon.json", "Idle", 600)},
         {},
         "In the jungle at night. Nobody is in sight. The moon shines."},
        {"MowgliTrapToKillSherkhan",
         {who("Mowgli_Jump.json", "Ep_5_End", 540)},
         {"MTS_Big_Dry_Tree.png", "MTS_Fire1.png", "MTS_Hole.png"},
         "In the jungle, by a big dead tree. Mowgli hangs safe from a vine. Flames blaze in the "
         "pit."},
    };
    for (const Case& c : cases) {
        FrameContent content;
        content.cast = c.cast;
        content.pictures = c.pictures;
        EXPECT_EQ(commands::describeFrame(c.scene, content), c.expected);
    }
}

// A character is mostly hidden where it shows far fewer of its pixels than in its best frame of
// the scene; one seen once is compared with nothing, and crowds and things are never marked.
TEST(ExportEpubPages, MostlyHiddenAgainstItsOwnBestShowing) {
    std::vector<FrameContent> frames(3);
    const std::vector<long> child = {4000, 3500, 600};
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].scene = "MowgliWithFather";
        frames[i].cast.push_back(who("Mowgli_Child.json", "Idle", 400));
        frames[i].cast.back().pixels = child[i];
        frames[i].cast.push_back(who("Monkey.json", "Idle", 600));
        frames[i].cast.back().pixels = child[i];
    }
    frames[2].cast.push_back(who("Fight.json", "Fight_1", 300));
    frames[2].cast.back().pixels = 500;
    // The same character in another scene is measured against that scene alone.
    frames[1].scene = "TempleView";
    commands::markMostlyHidden({&frames[0], &frames[1], &frames[2]}, commands::isNamedCharacter);
    EXPECT_FALSE(frames[0].cast[0].mostlyHidden);
    EXPECT_FALSE(frames[1].cast[0].mostlyHidden);
    EXPECT_TRUE(frames[2].cast[0].mostlyHidden);
    EXPECT_FALSE(frames[2].cast[1].mostlyHidden);  // a monkey of a crowd
    EXPECT_FALSE(frames[2].cast[2].mostlyHidden);
}

commands::RowCover coverRows(const std::vector<std::pair<int, int>>& spans) {
    commands::RowCover c;
    c.rows.assign(commands::kPageHeight, 0);
    for (const auto& [from, to] : spans) {
        for (int y = from; y < to; ++y) c.rows[y] = 50;
    }
    return c;
}

TEST(ExportEpubPages, TheBandGoesWhereThePictureLeavesRoom) {
    const int h = 98;  // two lines
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> covered;
        std::string css;
        bool clear;  // covers no character
    };
    const std::vector<Case> cases = {
        {"a free picture: the bottom, where the story shows its line", {}, "bottom: 18px", true},
        {"feet at the bottom: the sky", {{400, 720}}, "top: 18px", true},
        // Heads above and feet below: of the free places, the one nearest an edge.
        {"both edges taken", {{0, 150}, {600, 768}}, "top: 156px", true},
        // Nothing free: the bottom covers rows 646 to 700 only, less than anywhere else.
        {"no free rows", {{0, 700}}, "bottom: 18px", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const commands::BandPlace p = commands::placeBand(coverRows(c.covered), h);
        EXPECT_EQ(p.css(), c.css);
        EXPECT_EQ(p.covered == 0, c.clear);
    }
    // The band is never placed off the page.
    const commands::BandPlace tall = commands::placeBand(coverRows({{0, 768}}), 500);
    EXPECT_GE(tall.top, commands::kBandEdge);
    EXPECT_LE(tall.top + tall.height, commands::kPageHeight - commands::kBandEdge);
}

TEST(ExportEpubPages, LinesAreMeasuredInTheNarrationFont) {
    const std::string font = std::string(FERNDRIFT_BINARY_DIR) + "/assets/ANTQUAB.TTF";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no asset pack in the build";
    const std::string bytes = testsupport::readFile(font);
    platform::FreeTypeFontLoader loader;
    std::string error;
    auto face = loader.load({bytes.begin(), bytes.end()}, commands::kTextSize, error);
    ASSERT_TRUE(face) << error;
    const commands::TextMeasure measure(std::move(face));
    EXPECT_EQ(measure.lines("Where is Mowgli?"), 1);
    // The page shows this one on two lines (a 30 px bold serif over an 848 px wide band).
    EXPECT_EQ(measure.lines("\"Run into the cave, my son, and hide!\" said the father. Mowgli ran "
                            "in fast."),
              2);
    const std::string longer =
        "Bagheera asked Baloo to look after Mowgli for a little while, so that he could go on "
        "ahead and find a safe trail through the jungle.";
    EXPECT_EQ(measure.lines(longer), 3);
    EXPECT_EQ(measure.bandHeight(longer), 3 * commands::kTextLineHeight + 2 * commands::kBandPadY);
    // Without the font: an estimate, still more lines for more words.
    const commands::TextMeasure guess(nullptr);
    EXPECT_EQ(guess.lines("Oh!"), 1);
    EXPECT_GT(guess.lines(longer), guess.lines("Where is Mowgli?"));
}

}  // namespace
