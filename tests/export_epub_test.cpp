// E-book export: the zip container, the word clips and the book's files; episode 1 exported once
// and checked against the player's own trace and, when it is installed, epubcheck.
#include <gtest/gtest.h>
#include <unzip.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "app/Narration.h"
#include "commands/export/EpubBook.h"
#include "commands/export/ZipWriter.h"
#include "platform/sound/SoundCheck.h"
#include "tests/support/export_support.h"
#include "tests/support/headless_run_support.h"
#include "tests/support/mp3_support.h"

namespace {

// One archive member as read back from disk. The method starts at -1 because 0 means "stored" in a
// zip, so an entry that was not filled in cannot pass for a stored one. The extra length here is
// the directory's; the local header carries its own, which expectSignature reads from the raw
// bytes.
struct ZipEntry {
    std::string name;
    int method = -1;
    int extraLength = 0;  // in the central directory
    bool crcChecked = false;
    std::string data;
};

// Builds a little-endian number of up to four bytes by going from the highest byte down: 50 4b 03
// 04 becomes 0x04034b50. The cast to uint8_t matters because char may be signed, and a byte such
// as 0xff would then spread ones over the upper bits. The range is not checked, so callers assert
// the size first.
uint32_t le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

// The entries of an archive in the order of its directory, read back with minizip's reader,
// which inflates them and checks each one's CRC as it closes it.
std::vector<ZipEntry> readZip(const std::filesystem::path& path) {
    std::vector<ZipEntry> out;
    unzFile zip = unzOpen64(path.c_str());
    // A missing or unreadable archive gives an empty list, which callers notice by asserting on
    // the number of entries or on the list being non-empty.
    if (!zip) return out;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        // The name is read as a C string from this zeroed buffer, so entry names have to stay
        // shorter than 512 bytes.
        char name[512] = {};
        // An entry that cannot be described or opened ends the reading; the entries gathered so
        // far are still returned, so the failure shows as a list that is too short.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(zip) != UNZ_OK) {
            break;
        }
        ZipEntry e;
        e.name = name;
        e.method = static_cast<int>(info.compression_method);
        e.extraLength = static_cast<int>(info.size_file_extra);
        char buf[65536];
        // The reader returns the number of bytes delivered, 0 at the entry's end and a negative
        // code on an error; the last two both stop the loop.
        for (int n; (n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0;) e.data.append(buf, n);
        // Closing compares the CRC of what was inflated with the recorded one, and can do so only
        // after the entry was read to its end, so this has to follow the loop.
        e.crcChecked = unzCloseCurrentFile(zip) == UNZ_OK;
        out.push_back(std::move(e));
    }
    unzClose(zip);
    return out;
}

// The first entry as a reading system finds it: "mimetype" stored at offset 30, right after a
// local header without an extra field.
void expectSignature(const std::string& bytes) {
    // 58 is the 30 bytes of a local header, the 8 of "mimetype" and the 20 of
    // "application/epub+zip". The check keeps the reads below inside the string. A failure here
    // returns from this helper only, and the calling test goes on.
    ASSERT_GE(bytes.size(), 58u);
    // The signature of a zip local file header, "PK" followed by the bytes 3 and 4.
    EXPECT_EQ(le(bytes, 0, 4), 0x04034b50u);
    EXPECT_EQ(le(bytes, 8, 2), 0u);   // stored
    EXPECT_EQ(le(bytes, 28, 2), 0u);  // no extra field
    // The name fills offsets 30 to 37 and the contents follow from 38, which holds only while the
    // extra field is empty and the entry is not compressed.
    EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
}

// Writes four entries that differ in kind (the signature entry, an empty one, raw bytes, a long
// text) and reads them back with an independent reader, so that a mistake in the writer is not
// hidden by a matching one in its own reading code.
TEST(ExportZip, StoredAndDeflatedEntriesReadBack) {
    exporttest::ScratchFolder folder("zip");
    const auto path = folder.path() / "a.zip";
    // Five thousand equal letters shrink to a small fraction when deflated, while stored they
    // alone would make the archive longer than the text. That makes the size comparison below
    // conclusive.
    const std::string text(5000, 'a');
    {
        // The writer lives in an inner scope, so it is finished and destroyed before the archive
        // is opened for reading.
        commands::ZipWriter zip;
        std::string error;
        using Method = commands::ZipWriter::Method;
        ASSERT_TRUE(zip.open(path.string(), error)) << error;
        ASSERT_TRUE(
            zip.add("mimetype", std::string("application/epub+zip"), Method::Stored, error));
        // An empty entry asked to be deflated must still be recorded as deflated when it is read
        // back; the expected table below says so.
        ASSERT_TRUE(zip.add("dir/empty.txt", std::string(), Method::Deflated, error));
        // The zero byte and 255 show that contents are handled by length and not as C text.
        ASSERT_TRUE(
            zip.add("dir/b.bin", std::vector<uint8_t>{0, 1, 2, 255}, Method::Stored, error));
        ASSERT_TRUE(zip.add("dir/text.txt", text, Method::Deflated, error));
        ASSERT_TRUE(zip.finish(error)) << error;
    }
    const std::string bytes = exporttest::readFile(path);
    expectSignature(bytes);
    EXPECT_LT(bytes.size(), text.size());  // the text was deflated
    const auto entries = readZip(path);
    // The loop below indexes both lists with one counter, so a short list has to stop the test
    // here.
    ASSERT_EQ(entries.size(), 4u);
    // The rows are in the order of the add calls, so the directory's order is checked too. The
    // binary row gives its length explicitly: without the 4, the leading zero byte would end the
    // string at once and leave it empty.
    const std::vector<std::tuple<std::string, int, std::string>> expected = {
        {"mimetype", 0, "application/epub+zip"},
        {"dir/empty.txt", Z_DEFLATED, ""},
        {"dir/b.bin", 0, std::string("\0\1\2\xff", 4)},
        {"dir/text.txt", Z_DEFLATED, text}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        EXPECT_EQ(entries[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(entries[i].method, std::get<1>(expected[i]));
        EXPECT_EQ(entries[i].data, std::get<2>(expected[i]));
        EXPECT_EQ(entries[i].extraLength, 0);
        EXPECT_TRUE(entries[i].crcChecked);
    }
}

// A write that cannot be made is reported, not taken for a book.
TEST(ExportZip, UnwritablePathIsReported) {
    // The same writer is used after its open has failed: add and finish must then report failure
    // as well, so a caller that missed the first error still does not end with a success.
    commands::ZipWriter zip;
    std::string error;
    EXPECT_FALSE(zip.open("/nonexistent-folder/a.zip", error));
    // The message has to name the path, so that the user learns which file could not be written.
    EXPECT_NE(error.find("/nonexistent-folder/a.zip"), std::string::npos) << error;
    EXPECT_FALSE(zip.add("x", std::string("y"), commands::ZipWriter::Method::Stored, error));
    EXPECT_FALSE(zip.finish(error));
}

// The length counted from the frame headers agrees with the decoded samples (the decoder drops
// the encoder's delay, a few frames at most), for a fixture and a voice track of the pack.
TEST(ExportMp3, DurationFromTheFrames) {
    if (!tests::mp3DecoderAvailable()) GTEST_SKIP() << "no MP3 decoder in this build";
    // The fixture is checked in every run that has a decoder; the voice track joins only when the
    // asset pack is in the build.
    std::vector<std::string> files = {std::string(FERNDRIFT_TEST_DATA) + "/audio_tone.mp3"};
    const std::string voice = std::string(FERNDRIFT_BINARY_DIR) + "/assets/Episode1.mp3";
    if (std::filesystem::exists(voice)) files.push_back(voice);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string bytes = exporttest::readFile(file);
        const std::vector<uint8_t> data(bytes.begin(), bytes.end());
        std::vector<float> samples;
        int rate = 0;
        std::string error;
        ASSERT_TRUE(tests::decodeMp3(data, samples, rate, error)) << error;
        platform::SoundLength length;
        ASSERT_TRUE(platform::measureMp3(data, length, error)) << error;
        // Both sides are in milliseconds. Dividing the sample count by the rate takes one float
        // per sampling instant. An MP3 frame of 1152 samples at 44.1 kHz lasts about 26 ms, so 150
        // ms leaves room for five of them.
        EXPECT_NEAR(length.seconds() * 1000, samples.size() * 1000.0 / rate, 150);
    }
    platform::SoundLength length;
    std::string error;
    // No data, and data without a single frame header (a header begins with set bits, which zero
    // bytes lack), must be refused instead of being measured as a length of zero.
    EXPECT_FALSE(platform::measureMp3({}, length, error));
    EXPECT_FALSE(platform::measureMp3(std::vector<uint8_t>(100, 0), length, error));
}

// A narration line with the fields the book code is tested on. Start, end and trackStart are
// seconds on one clock, and pace is seconds per letter. The length counts bytes, so a curly
// apostrophe adds three to it.
commands::ReadLine makeLine(const std::string& text, double start, double end, float pace,
                            double trackStart) {
    commands::ReadLine l;
    l.number = 1;
    l.text = text;
    l.length = static_cast<int>(text.size());
    l.start = start;
    l.end = end;
    l.pace = pace;
    l.track = "Episode1.mp3";
    l.trackStart = trackStart;
    return l;
}

// Checks the rule for a word's clip: it begins at the line's start plus the index of its first
// character times the pace, less the track's start, and ends where the next shown word begins or,
// for the last one, at the line's end.
TEST(ExportEpubBook, WordsBeginWhenTheirFirstLetterLightsUp) {
    // The tuples hold a word and its begin and end in milliseconds from the start of the voice
    // track, whereas start, end and pace are in seconds.
    struct Case {
        std::string text;
        double start, end;
        float pace;
        std::vector<std::tuple<std::string, long long, long long>> words;
    };
    // The track starts at 2 in each case. "Mowgli!" has index 5, so it begins at 10 - 2 + 5 * 0.1
    // = 8.5 s. In "Oh no" the second word would begin at 8.3 s, after the line's end at 8.2 s, and
    // gets no clip. In the last text the opening quote has index 5 when counted in characters,
    // giving 425 ms; counted in bytes it would be 7 and give 595 ms.
    const std::vector<Case> cases = {
        {"Run, Mowgli!", 10, 12, 0.1f, {{"Run,", 8000, 8500}, {"Mowgli!", 8500, 10000}}},
        // Cleared before the second word's first letter: the first word ends with the line.
        {"Oh no", 10, 10.2, 0.1f, {{"Oh", 8000, 8200}}},
        // Two spaces and a closing quote; curly apostrophes count as one character.
        {"I\u2019m  \"here\"", 2, 4, 0.085f, {{"I\u2019m", 0, 425}, {"\"here\"", 425, 2000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto words = commands::wordClips(makeLine(c.text, c.start, c.end, c.pace, 2));
        // Stops before the loop would index past the expected words.
        ASSERT_EQ(words.size(), c.words.size());
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, std::get<0>(c.words[i]));
            EXPECT_EQ(words[i].begin, std::get<1>(c.words[i]));
            EXPECT_EQ(words[i].end, std::get<2>(c.words[i]));
        }
    }
}

TEST(ExportEpubBook, ClockValues) {
    EXPECT_EQ(commands::clockValue(0), "0:00:00.000");
    EXPECT_EQ(commands::clockValue(1217), "0:00:01.217");
    // 3723004 ms is one hour (3600000), two minutes (120000), three seconds (3000) and 4 ms. Hours
    // are not padded; the other fields are.
    EXPECT_EQ(commands::clockValue(3723004), "1:02:03.004");
    // A time before the track's start is clamped to zero.
    EXPECT_EQ(commands::clockValue(-5), "0:00:00.000");
}

// Builds a small book by hand and checks that the three generated documents refer to the same
// names, ids and times. The first line holds an ampersand and angle brackets, so escaping is
// tested along with word splitting.
TEST(ExportEpubBook, PagesOverlaysAndPackageAgree) {
    commands::Book book;
    book.episode = 3;
    book.modified = "2026-12-23T10:00:00Z";
    book.tracks = {"Episode1.mp3"};
    for (int i = 0; i < 2; ++i) {
        commands::BookPage page;
        page.scene = "MowgliHelpsBhalu";
        // The lines run from 1 to 4 s and from 6 to 9 s in a track that starts at 0, so clip times
        // equal line times and each page lasts 3 s.
        page.line = makeLine(i == 0 ? "Baloo & <Mowgli>" : "He\u2019s a friend.", 1 + 5 * i,
                             4 + 5 * i, 0.1f, 0);
        page.picture = commands::pictureName(1);  // both share one picture
        page.alt = i == 0 ? "Baloo the bear sits & eats." : "Bagheera walks.";
        page.band = i == 0 ? "top: 18px" : "bottom: 18px";
        book.pages.push_back(page);
    }
    const std::string page = commands::pageXhtml(book, 1);
    // Each word has its own numbered span, which the overlay points at, and the spaces stay
    // outside the spans. The markup characters must come out as entities or the page would not be
    // well-formed XML.
    EXPECT_NE(page.find("<span id=\"w1\">Baloo</span> <span id=\"w2\">&amp;</span> "
                        "<span id=\"w3\">&lt;Mowgli&gt;</span></p>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("content=\"width=1024, height=768\""), std::string::npos);
    EXPECT_NE(page.find("alt=\"Baloo the bear sits &amp; eats.\""), std::string::npos) << page;
    EXPECT_NE(page.find("<p class=\"line\" id=\"line\" style=\"top: 18px\">"), std::string::npos);
    EXPECT_NE(page.find("<title>Ferndrift, Episode 3: Mowgli Helps Baloo, page 1</title>"),
              std::string::npos);
    const std::string smil = commands::overlaySmil(book, 1);
    EXPECT_NE(smil.find("epub:textref=\"page-001.xhtml#line\""), std::string::npos);
    // "<Mowgli>" starts at character 8, so its clip begins at 1 + 0.8 = 1.8 s. The count uses the
    // plain text: the longer "&amp;" on the page must not shift it. As the last word, it runs to
    // the line's end.
    EXPECT_NE(smil.find("<text src=\"page-001.xhtml#w3\"/><audio src=\"audio/Episode1.mp3\" "
                        "clipBegin=\"0:00:01.800\" clipEnd=\"0:00:04.000\"/>"),
              std::string::npos)
        << smil;
    EXPECT_EQ(commands::overlayDuration(book, 1), 3000);
    const std::string opf = commands::packageOpf(book);
    // The package states the total, 3 + 3 seconds, and also the duration of each overlay, tied to
    // it by the overlay's id.
    EXPECT_NE(opf.find("<meta property=\"media:duration\">0:00:06.000</meta>"), std::string::npos);
    EXPECT_NE(opf.find("refines=\"#overlay-002\">0:00:03.000<"), std::string::npos);
    EXPECT_NE(opf.find("<meta property=\"rendition:layout\">pre-paginated</meta>"),
              std::string::npos);
    EXPECT_NE(opf.find("media-overlay=\"overlay-002\""), std::string::npos);
    // The shared picture is listed once; without a cover picture, the first page's is the cover.
    EXPECT_EQ(opf.find("images/page-001.png"), opf.rfind("images/page-001.png"));
    // This also proves that the picture is listed at all: the comparison above would hold just as
    // well if neither search found anything.
    EXPECT_NE(opf.find("href=\"images/page-001.png\" media-type=\"image/png\" "
                       "properties=\"cover-image\""),
              std::string::npos);
    // No cover was set and no font asked for, so neither may leave a trace: a manifest entry or
    // style rule for a file that is not in the book would make the package inconsistent.
    EXPECT_EQ(opf.find("cover.xhtml"), std::string::npos);
    EXPECT_EQ(opf.find("font/otf"), std::string::npos);
    EXPECT_EQ(commands::styleCss(book).find("@font-face"), std::string::npos);
}

// The cover, the narration font, the navigation (contents under the episode's name, a page
// list, landmarks) and what the package tells reading systems about the book's accessibility.
TEST(ExportEpubBook, CoverFontNavigationAndAccessibility) {
    commands::Book book;
    book.episode = 1;
    book.modified = "2026-12-23T10:00:00Z";
    book.tracks = {"Episode1.mp3"};
    // This flag alone brings in the font: the style rules and the manifest entry checked below,
    // which the book without it must not have.
    book.embedsFont = true;
    book.cover = {commands::kCoverPicture, "In the jungle at night. Two walk.", "top: 18px"};
    for (int i = 0; i < 3; ++i) {
        commands::BookPage page;
        page.scene = "MowgliWithFather";
        page.line =
            makeLine("Line " + std::to_string(i + 1) + " of three", 1 + 5 * i, 4 + 5 * i, 0.1f, 0);
        page.picture = commands::pictureName(i + 1);
        page.alt = "A picture.";
        book.pages.push_back(page);
    }
    const std::string cover = commands::coverXhtml(book);
    EXPECT_NE(cover.find("<body epub:type=\"cover\">"), std::string::npos);
    EXPECT_NE(cover.find("src=\"images/cover.png\" alt=\"In the jungle at night. Two walk.\""),
              std::string::npos);
    EXPECT_NE(cover.find(">Ferndrift</h1>"), std::string::npos);
    EXPECT_NE(cover.find(">Episode 1: Mowgli and His Father</p>"), std::string::npos);

    const std::string css = commands::styleCss(book);
    EXPECT_NE(css.find("@font-face { font-family: \"Ferndrift Narration\""), std::string::npos);
    EXPECT_NE(css.find("src: url(\"fonts/narration.otf\")"), std::string::npos);
    EXPECT_NE(css.find("font-family: \"Ferndrift Narration\", serif"), std::string::npos);

    const std::string nav = commands::navXhtml(book);
    // The contents list opens at the cover page, because with a cover that page comes first in the
    // reading order.
    EXPECT_NE(nav.find("<h1>Ferndrift</h1>\n<ol>\n<li><a href=\"cover.xhtml\">Episode 1: Mowgli "
                       "and His Father</a>"),
              std::string::npos)
        << nav;
    const size_t pageList = nav.find("<nav epub:type=\"page-list\"");
    ASSERT_NE(pageList, std::string::npos);
    // The search starts at the page list, so a link to the same page earlier in the navigation
    // cannot satisfy it.
    EXPECT_NE(nav.find("<li><a href=\"page-003.xhtml\">3</a></li>", pageList), std::string::npos);
    EXPECT_NE(nav.find("<a epub:type=\"cover\" href=\"cover.xhtml\">"), std::string::npos);
    EXPECT_NE(nav.find("role=\"doc-toc\""), std::string::npos);

    const std::string opf = commands::packageOpf(book);
    // The strings are compared with their exact spacing, so a change of indentation in the
    // package's spine fails here too. The spine string also fixes the order: the cover, then page
    // 1.
    for (const char* meta :
         {"<dc:title id=\"title\">Ferndrift, Episode 1: Mowgli and His Father</dc:title>",
          "<meta property=\"belongs-to-collection\" id=\"series\">Ferndrift</meta>",
          "<meta refines=\"#series\" property=\"group-position\">1</meta>",
          "<meta property=\"schema:accessMode\">textual</meta>",
          "<meta property=\"schema:accessMode\">visual</meta>",
          "<meta property=\"schema:accessMode\">auditory</meta>",
          "<meta property=\"schema:accessModeSufficient\">textual</meta>",
          "<meta property=\"schema:accessibilityFeature\">alternativeText</meta>",
          "<meta property=\"schema:accessibilityFeature\">synchronizedAudioText</meta>",
          "<meta property=\"schema:accessibilityFeature\">pageNavigation</meta>",
          "<meta property=\"schema:accessibilityHazard\">none</meta>",
          "<meta property=\"schema:accessibilitySummary\">",
          "<item id=\"font\" href=\"fonts/narration.otf\" media-type=\"font/otf\"/>",
          "<item id=\"cover-picture\" href=\"images/cover.png\" media-type=\"image/png\" "
          "properties=\"cover-image\"/>",
          "<spine>\n    <itemref idref=\"cover\"/>\n    <itemref idref=\"page-001\"/>"}) {
        EXPECT_NE(opf.find(meta), std::string::npos) << meta;
    }
    // The cover picture is the only cover image.
    EXPECT_EQ(opf.find("properties=\"cover-image\""), opf.rfind("properties=\"cover-image\""));
}

// The episode 1 book, made once (each test runs in a process of its own, so one test checks it
// all): the container, a page per line, the overlays against the trace, epubcheck.
struct EpisodeOneBook {
    // The exported book and its entries, shared by the check functions below. Members are
    // initialised in the order they are declared, so the folder has to stay ahead of the path
    // built from it.
    exporttest::ScratchFolder folder{"epub"};
    std::filesystem::path book = folder.path() / "episode1.epub";
    exporttest::ToolRun run;
    std::vector<ZipEntry> entries;
    // Points into the entries vector. The vector must not change after the constructor, and a copy
    // of this struct would keep pointing at the original's entries.
    std::map<std::string, const ZipEntry*> byName;

    EpisodeOneBook() {
        run = exporttest::runTool("export-epub 1 " + book.string());
        // If the tool failed and wrote nothing, this list is empty; the test asserts on the tool's
        // status before it looks at any entry.
        entries = readZip(book);
        for (const ZipEntry& e : entries) byName[e.name] = &e;
    }
    // Looks an entry up by its full path in the archive. An absent entry gives an empty string,
    // the same as an entry without contents, so checks for presence test for emptiness. The static
    // string keeps the returned reference valid.
    const std::string& entry(const std::string& name) const {
        static const std::string none;
        auto it = byName.find(name);
        return it == byName.end() ? none : it->second->data;
    }
};

void checkContainer(const EpisodeOneBook& b) {
    EXPECT_EQ(b.folder.entries(), 1);  // the book, no temporary file
    ASSERT_FALSE(b.entries.empty());
    expectSignature(exporttest::readFile(b.book));
    EXPECT_EQ(b.entries[0].name, "mimetype");
    for (const ZipEntry& e : b.entries) EXPECT_TRUE(e.crcChecked) << e.name;
    EXPECT_NE(b.entry("META-INF/container.xml").find("OEBPS/package.opf"), std::string::npos);
    EXPECT_FALSE(b.entry("OEBPS/audio/Episode1.mp3").empty());
}

// A page per line, each with a 1024 x 768 picture and the line's words as text.
void checkPages(const EpisodeOneBook& b) {
    const auto& lines = app::narrationFor("MowgliWithFather")->lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        SCOPED_TRACE("page " + std::to_string(n));
        const std::string& page = b.entry("OEBPS/" + commands::pageName(n));
        ASSERT_FALSE(page.empty());
        // Starting at the line's paragraph leaves out the title and the picture's description,
        // which are text as well. Dropping the tags then joins the word spans back into the
        // sentence.
        const std::string plain = std::regex_replace(page.substr(page.find("<p class=\"line\"")),
                                                     std::regex("<[^>]*>"), "");
        // The page's text is still escaped, so the narration's quotes are turned into entities
        // before comparing. Only quotes are converted: a line with an ampersand or an angle
        // bracket would need the same here.
        EXPECT_EQ(std::regex_replace(plain, std::regex("\n"), ""),
                  std::regex_replace(lines[i].text, std::regex("\""), "&quot;"));
        const std::string& png = b.entry("OEBPS/" + commands::pictureName(n));
        // A PNG begins with 8 signature bytes, then the header chunk's length and type, then the
        // width at offset 16 and the height at 20; 24 bytes reach to the end of the height.
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // PNG numbers are big-endian, the reverse of what le reads, so the bytes are fetched
        // singly and shifted into place: 00 00 04 00 is 1024.
        EXPECT_EQ(
            le(png, 16, 1) << 24 | le(png, 17, 1) << 16 | le(png, 18, 1) << 8 | le(png, 19, 1),
            1024u);
        // The two low bytes of the height are enough: 3 * 256 + 0 is 768.
        EXPECT_EQ(le(png, 22, 1) << 8 | le(png, 23, 1), 768u);
    }
    // One page beyond the last line must be absent, so the book has no surplus page there.
    EXPECT_TRUE(b.entry("OEBPS/" + commands::pageName(static_cast<int>(lines.size()) + 1)).empty());
}

// Each overlay's first clip begins at the line's text.show time in its voice track (the
// track's music.play time taken off), and the words follow at the letters' pace.
void checkOverlays(const EpisodeOneBook& b) {
    // Plays the same scene in the headless player until the next scene appears. Its event times
    // are the reference the book's clips are held against.
    const headless::Playback trace =
        headless::run("--start MowgliWithFather --until-scene LevelScreen");
    ASSERT_EQ(trace.status, 0);
    const auto shows = trace.all("text.show");
    const auto track = trace.first("music.play", "\"Episode1.mp3\"");
    ASSERT_TRUE(track);
    const auto& lines = app::narrationFor("MowgliWithFather")->lines;
    // The i-th text.show is paired with the i-th line, so there must be at least as many; further
    // ones are ignored.
    ASSERT_GE(shows.size(), lines.size());
    static const std::regex clip(R"re(clipBegin="(\d+):(\d\d):(\d\d)\.(\d\d\d)")re");
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const std::string& smil =
            b.entry("OEBPS/" + commands::overlayName(static_cast<int>(i) + 1));
        std::vector<double> begins;
        for (std::sregex_iterator it(smil.begin(), smil.end(), clip), end; it != end; ++it) {
            // Turns the clock value back into seconds: "0:00:01.217" gives 1.217.
            begins.push_back(std::stoi((*it)[1]) * 3600 + std::stoi((*it)[2]) * 60 +
                             std::stoi((*it)[3]) + std::stoi((*it)[4]) / 1000.0);
        }
        // The first two clips are indexed below, so each line of this scene needs at least two
        // words that light up.
        ASSERT_GE(begins.size(), 2u);
        // Half a millisecond is the rounding of a clock value with three decimals.
        EXPECT_NEAR(begins[0], shows[i].t - track->t, 0.0005);
        // The second word starts after the first word and its space, at the line's pace.
        const size_t space = lines[i].text.find(' ');
        // For a first word of five letters the space has index 5, and at a pace of 0.1 s the
        // second word begins 0.6 s after the first. The tolerance is wider than above because both
        // clip times are rounded.
        EXPECT_NEAR(begins[1] - begins[0], (space + 1) * lines[i].pace, 0.0015);
        for (size_t k = 1; k < begins.size(); ++k) EXPECT_GT(begins[k], begins[k - 1]);
    }
}

// What a reader who cannot see the pictures meets: a description on every picture, the cover's
// too, that says who is there (not the line again); the narration font inside the book; a band
// placed on every page; the accessibility metadata and the page list.
void checkReaderAids(const EpisodeOneBook& b) {
    const auto& lines = app::narrationFor("MowgliWithFather")->lines;
    // The description needs at least one character to match, so a picture with an empty alt fails.
    static const std::regex alt(R"re(<img class="picture" src="[^"]+" alt="([^"]+)"/>)re");
    static const std::regex band(R"re(<p class="line" id="line" style="(top|bottom): \d+px">)re");
    // The match keeps iterators into the searched string. That works because entry returns a
    // reference to text owned by the book; searching a temporary would leave the match dangling.
    std::smatch m;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const std::string& page = b.entry("OEBPS/" + commands::pageName(static_cast<int>(i) + 1));
        ASSERT_TRUE(std::regex_search(page, m, alt)) << page;
        EXPECT_EQ(m[1].str().find(lines[i].text), std::string::npos);
        EXPECT_NE(m[1].str().find("In the jungle"), std::string::npos) << m[1];
        EXPECT_TRUE(std::regex_search(page, band)) << page;
    }
    // The first page: the boy and his father walk in at night.
    const std::string& first = b.entry("OEBPS/" + commands::pageName(1));
    EXPECT_NE(first.find("alt=\"In the jungle at night. Mowgli's father and little Mowgli walk.\""),
              std::string::npos)
        << first;
    const std::string& cover = b.entry("OEBPS/cover.xhtml");
    ASSERT_TRUE(std::regex_search(cover, m, alt)) << cover;
    EXPECT_NE(cover.find("Episode 1: Mowgli and His Father"), std::string::npos);
    EXPECT_EQ(b.entry("OEBPS/images/cover.png").substr(1, 3), "PNG");
    // The font is embedded byte for byte, although its name in the book has another extension than
    // the source file.
    EXPECT_EQ(b.entry("OEBPS/fonts/narration.otf"),
              exporttest::readFile(std::string(FERNDRIFT_BINARY_DIR) + "/assets/ANTQUAB.TTF"));
    EXPECT_NE(b.entry("OEBPS/style.css").find("url(\"fonts/narration.otf\")"), std::string::npos);
    const std::string& opf = b.entry("OEBPS/package.opf");
    for (const char* property :
         {"schema:accessMode", "schema:accessModeSufficient", "schema:accessibilityFeature",
          "schema:accessibilityHazard", "schema:accessibilitySummary"}) {
        // Only the presence of the properties is checked here; their values are compared in the
        // test of the hand-made book.
        EXPECT_NE(opf.find(std::string("<meta property=\"") + property + "\">"), std::string::npos)
            << property;
    }
    const std::string& nav = b.entry("OEBPS/nav.xhtml");
    const size_t pageList = nav.find("epub:type=\"page-list\"");
    ASSERT_NE(pageList, std::string::npos);
    // The page list labels pages by number, so the label of the last page equals the number of
    // lines.
    EXPECT_NE(nav.find(">" + std::to_string(lines.size()) + "</a>", pageList), std::string::npos);
}

// epubcheck from Debian, when installed (a Java program: its jar is run directly).
void checkWithEpubcheck(const EpisodeOneBook& b) {
    const std::filesystem::path jar = "/usr/share/java/epubcheck.jar";
    if (!std::filesystem::exists(jar) || std::system("java -version >/dev/null 2>&1") != 0) {
        // A plain return with a note, not GTEST_SKIP, because a skip would mark the whole book
        // test as skipped although its other checks have run.
        std::printf("epubcheck is not installed: the book is not checked with it\n");
        return;
    }
    // The report goes beside the scratch folder, not into it, so the folder keeps holding just the
    // book. The process id keeps runs at the same time from sharing a report.
    const auto report = b.folder.path().parent_path() /
                        ("ferndrift-epubcheck-" + std::to_string(::getpid()) + ".txt");
    const std::string command =
        "java -jar " + jar.string() + " " + b.book.string() + " >" + report.string() + " 2>&1";
    const int raw = std::system(command.c_str());
    // The report is read and removed before the expectations, so a failing check does not leave it
    // behind and its text can still be printed.
    const std::string text = exporttest::readFile(report);
    std::filesystem::remove(report);
    // std::system returns a wait status, not an exit code, so a normal exit has to be established
    // before the code is taken out of it.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << text;
    // The exit code alone is not enough, as epubcheck can exit with 0 after mere warnings.
    EXPECT_NE(text.find("No errors or warnings detected"), std::string::npos) << text;
}

// The export is made once and examined by five functions. A fatal assertion inside one returns
// from that function alone, so the others still report; the label of each block tells which one
// failed.
TEST(ExportEpubSlow, EpisodeOneBook) {
    const EpisodeOneBook book;
    // Without a finished book the checks below would only repeat the failure, so the test stops
    // here and shows the tool's own error text.
    ASSERT_EQ(book.run.status, 0) << book.run.errors;
    {
        SCOPED_TRACE("container");
        checkContainer(book);
    }
    {
        SCOPED_TRACE("pages");
        checkPages(book);
    }
    {
        SCOPED_TRACE("overlays");
        checkOverlays(book);
    }
    {
        SCOPED_TRACE("reader aids");
        checkReaderAids(book);
    }
    {
        SCOPED_TRACE("epubcheck");
        checkWithEpubcheck(book);
    }
}

TEST(ExportEpub, BadInput) {
    exporttest::ScratchFolder folder("epub-bad");
    const std::string out = (folder.path() / "book.epub").string();
    // Episode numbers on both sides of the range, a scene's name in place of a number, a parent
    // folder that does not exist, a folder as the target, and a missing argument. Each run is
    // paired with words its error message must contain.
    const std::vector<exporttest::RefusedRun> cases = {
        {"export-epub 0 " + out, "unknown episode"},
        {"export-epub 6 " + out, "unknown episode"},
        {"export-epub MowgliWithFather " + out, "unknown episode"},
        {"export-epub 1 " + (folder.path() / "no" / "book.epub").string(), "does not exist"},
        {"export-epub 1 " + folder.path().string(), "is a folder"},
        {"export-epub 1", "expects two arguments"},
    };
    exporttest::expectRefused(folder, cases);
}

// A book that fails, before it starts (no narration font) or half-way (the pack holds the font
// but not the voice track), leaves nothing behind, not even a previous file's replacement.
TEST(ExportEpubSlow, FailureLeavesNoPartialBook) {
    exporttest::ScratchFolder folder("epub-fail");
    exporttest::ScratchFolder noFont("epub-noassets");
    exporttest::ScratchFolder onlyFont("epub-onlyfont");
    // With the font present the export gets past its first requirement and fails later, at the
    // voice track.
    std::filesystem::copy_file(std::string(FERNDRIFT_BINARY_DIR) + "/assets/ANTQUAB.TTF",
                               onlyFont.path() / "ANTQUAB.TTF");
    const auto out = folder.path() / "book.epub";
    // The pairs hold the asset folder and the file whose absence must be named. Both deduce a
    // plain character pointer for the second part, so names of different lengths still give one
    // element type, as the list requires.
    for (const auto& [assets, missing] :
         {std::pair{noFont.path(), "ANTQUAB.TTF"}, std::pair{onlyFont.path(), "Episode1.mp3"}}) {
        SCOPED_TRACE(missing);
        const auto run =
            exporttest::runTool("export-epub 1 " + out.string() + " --assets " + assets.string());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(missing), std::string::npos) << run.errors;
        // Neither the book nor a temporary file may remain. The second round writes to the same
        // path, so it too starts from an empty folder.
        EXPECT_EQ(folder.entries(), 0);
    }
}

}  // namespace
