/*
 * Turns a filled-in Book into the text files of an EPUB 3 package: the container, stylesheet,
 * cover, pages, read-aloud overlays, navigation and package document. Everything here returns a
 * string and writes nothing; writeBook in Epub.cpp stores the results in the archive. The parts
 * refer to one another by file name and element id, so both ends of each reference come from the
 * same naming helpers or matching counters. Word timings are worked out in one place and drawn on
 * by the page, its overlay and the durations in the package, which keeps the three in step. Page
 * numbers count from 1, while the pages vector counts from 0.
 */
#include "commands/export/EpubBook.h"

#include <cmath>
#include <cstdio>

#include "engine/Utf8.h"

namespace commands {

namespace {

// Goes character by character, so an ampersand it has just written is not escaped again. The
// apostrophe passes unchanged, which is enough because the attributes here are double-quoted; the
// bytes of UTF-8 letters also pass unchanged.
std::string escapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Rounds to the nearest millisecond instead of cutting off, so 0.1499999 s gives 150.
long long ms(double seconds) {
    return std::llround(seconds * 1000);
}

// Pads to at least three digits: 7 gives "page-007.xhtml", 1000 gives "page-1000.xhtml". Manifest
// ids are built with it too, with an empty suffix, so a change of format alters file names and ids
// together.
std::string numbered(const char* prefix, int n, const char* suffix) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%03d%s", prefix, n, suffix);
    return buf;
}

// "Ferndrift, Episode 1: Mowgli and His Father"
std::string fullTitle(const Book& book) {
    return std::string(kBookTitle) + ", " + episodeTitle(book);
}

// The band the cover's two lines of title take.
constexpr int kCoverBandHeight = 150;

// The first words of a line, for the table of contents.
std::string opening(const std::string& text, size_t words) {
    // Each search starts one past the last space found. With two words, "The wolf ran" finds the
    // spaces at 3 and 8 and gives "The wolf ...". A text with fewer spaces than `words` comes back
    // whole, without the dots.
    size_t at = 0;
    for (size_t k = 0; k < words; ++k) {
        at = text.find(' ', at + 1);
        if (at == std::string::npos) return text;
    }
    return text.substr(0, at) + " ...";
}

// Leaves the html element open; each document that starts with it has to write the closing tag
// itself. The epub namespace is declared here because the cover and navigation use epub:type.
constexpr const char* kXhtmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
    "xml:lang=\"en\" lang=\"en\">\n";

}  // namespace

std::string episodeName(int episode) {
    // The episodes as the episode select screen offers them, named for their first scene.
    static const char* const names[] = {"Mowgli and His Father", "Mowgli Meets the Wolf Family",
                                        "Mowgli Helps Baloo", "Mowgli Meets Kaa",
                                        "The Trap for Sherkhan"};
    // A number outside 1 to 5 gives an empty name, which episodeTitle relies on to leave out the
    // colon.
    return episode >= 1 && episode <= 5 ? names[episode - 1] : "";
}

std::string episodeTitle(const Book& book) {
    const std::string name = episodeName(book.episode);
    return "Episode " + std::to_string(book.episode) + (name.empty() ? "" : ": " + name);
}

// ReadLine times are on the clock of the play, while a clip counts from the start of its voice
// track. A line starting at 12.5 s in a track started at 10 s begins at 2500 ms.
long long clipBegin(const ReadLine& line) {
    return ms(line.start - line.trackStart);
}

// writeBook may have pulled line.end back to the end of the track before this is called, so that a
// clip does not run past its audio.
long long clipEnd(const ReadLine& line) {
    return ms(line.end - line.trackStart);
}

// Splits the line at spaces and newlines and times each word by when its first letter appears, at
// `pace` seconds a letter. With pace 0.05 and a clip from 2500 to 3500, "Hi Mowgli" gives "Hi"
// 2500 to 2650 and "Mowgli", whose first letter is number 3, 2650 to 3500.
std::vector<WordClip> wordClips(const ReadLine& line) {
    // Decoded first so that positions count letters and not UTF-8 bytes; an accented letter would
    // otherwise delay every word after it.
    const std::u32string text = engine::decodeUtf8(line.text);
    const long long begin = clipBegin(line), end = clipEnd(line);
    std::vector<WordClip> words;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == U' ' || text[i] == U'\n') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] != U' ' && text[j] != U'\n') ++j;
        WordClip w;
        w.text = engine::encodeUtf8(text.substr(i, j - i));
        w.firstLetter = static_cast<int>(i);
        // Measured from the start of the line, not added to the previous word's time, so rounding
        // errors do not build up along the line.
        w.begin = begin + ms(i * static_cast<double>(line.pace));
        // A word due at or after the end of the clip would get no playing time, so it and the
        // words after it are left out. pageXhtml still shows their text, without spans.
        if (w.begin >= end) break;
        // A word lasts until the next one begins, so the clips join without gaps and the time of
        // the spaces belongs to the word before them.
        if (!words.empty()) words.back().end = w.begin;
        words.push_back(std::move(w));
        i = j;
    }
    // The last word takes all the time left, including any pause before the line ends.
    if (!words.empty()) words.back().end = end;
    return words;
}

// The parameter hides the ms() function inside this body. Hours are not padded: 3725042 gives
// "1:02:05.042".
std::string clockValue(long long ms) {
    // Negative remainders would put minus signs inside the fields, so a time before the track's
    // start becomes zero.
    if (ms < 0) ms = 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                  ms / 1000 % 60, ms % 1000);
    return buf;
}

std::string pageName(int n) {
    return numbered("page-", n, ".xhtml");
}

std::string overlayName(int n) {
    return numbered("page-", n, ".smil");
}

// Pictures are numbered in the order they are taken. Pages can share one, so a page's picture is
// read from its `picture` field and not worked out from the page number.
std::string pictureName(int n) {
    return numbered("images/page-", n, ".png");
}

// The name is returned unescaped because it also serves as the archive entry's name; the XML
// writers here escape it themselves.
std::string trackHref(const std::string& file) {
    return "audio/" + file;
}

// The path counts from the root of the archive, so it carries the content folder, whereas links
// between the book's own files do not. It has to match where writeBook stores package.opf.
std::string containerXml() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
           "\n  <rootfiles>\n    <rootfile full-path=\"" +
           std::string(kContentFolder) +
           "package.opf\" media-type=\"application/oebps-package+xml\"/>\n  </rootfiles>\n"
           "</container>\n";
}

std::string styleCss(const Book& book) {
    // The page is the 1024 x 768 frame; the line sits in a band over the picture (each page says
    // where) in the story's own colours and its narration font, and the word being read turns
    // the story's highlight orange.
    std::string css;
    // Without the font the rule is left out and the text falls back to the serif named in .line.
    // The face is declared bold to match the weight .line asks for.
    if (book.embedsFont) {
        css +=
            "@font-face { font-family: \"Ferndrift Narration\"; font-weight: bold;\n"
            "  font-style: normal; src: url(\"" +
            std::string(kFontHref) + "\"); }\n";
    }
    // The text is 1024 - 2 x 64 - 2 x 24 = 848 pixels wide, and its size and line height decide
    // how many rows a line needs. The last class name must equal the media:active-class value in
    // packageOpf, or the word being read is not highlighted.
    css +=
        "html, body { margin: 0; padding: 0; width: 1024px; height: 768px; }\n"
        ".page { position: relative; width: 1024px; height: 768px; overflow: hidden; }\n"
        ".picture { position: absolute; left: 0; top: 0; width: 1024px; height: 768px; }\n"
        ".line { position: absolute; left: 64px; right: 64px; margin: 0;\n"
        "  padding: 10px 24px; border-radius: 16px; background: rgba(62, 36, 14, 0.82);\n"
        "  color: rgb(250, 225, 149); font-family: \"Ferndrift Narration\", serif;\n"
        "  font-weight: bold; font-size: 30px; line-height: 39px; text-align: center; }\n"
        ".cover-title { margin: 0; font-size: 56px; line-height: 72px; }\n"
        ".cover-episode { margin: 0; font-size: 34px; line-height: 48px; }\n"
        ".-epub-media-overlay-active { color: rgb(255, 114, 0); }\n";
    return css;
}

namespace {

// Takes the title unescaped. The viewport repeats the page size set in the stylesheet; a
// fixed-layout page states its dimensions there, so the two must change together.
std::string pageHead(const std::string& title) {
    return "<head>\n<meta charset=\"UTF-8\"/>\n"
           "<meta name=\"viewport\" content=\"width=1024, height=768\"/>\n<title>" +
           escapeXml(title) +
           "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n"
           "</head>\n";
}

// The result starts with its own space so it can follow the previous attribute directly. An empty
// band gives no attribute at all, leaving the placing to the stylesheet.
std::string styleAttribute(const std::string& band) {
    return band.empty() ? "" : " style=\"" + escapeXml(band) + "\"";
}

}  // namespace

int coverBandHeight() {
    // The title and episode rows take 72 + 48 pixels and the padding 2 x 10, 140 in all, which
    // fits in this height. Larger cover type in styleCss needs a larger value here.
    return kCoverBandHeight;
}

// The title has no word spans, as the cover has no overlay in the package.
std::string coverXhtml(const Book& book) {
    std::string out = kXhtmlHead;
    out += pageHead(fullTitle(book) + ", cover");
    out += "<body epub:type=\"cover\">\n<div class=\"page\">\n<img class=\"picture\" src=\"" +
           book.cover.picture + "\" alt=\"" + escapeXml(book.cover.alt) +
           "\"/>\n<div class=\"line\"" + styleAttribute(book.cover.band) +
           ">\n<h1 class=\"cover-title\">" + kBookTitle + "</h1>\n<p class=\"cover-episode\">" +
           escapeXml(episodeTitle(book)) + "</p>\n</div>\n</div>\n</body>\n</html>\n";
    return out;
}

// `n` must be from 1 to the number of pages; it is not checked. The span ids w1, w2 and so on are
// what overlaySmil points at, and they agree because both number the wordClips of the same line.
std::string pageXhtml(const Book& book, int n) {
    const BookPage& page = book.pages[n - 1];
    std::string out = kXhtmlHead;
    out += pageHead(fullTitle(book) + ", page " + std::to_string(n)) +
           "<body>\n<div class=\"page\">\n<img class=\"picture\" src=\"" + page.picture +
           "\" alt=\"" + escapeXml(page.alt) + "\"/>\n<p class=\"line\" id=\"line\"" +
           styleAttribute(page.band) + ">";
    const auto words = wordClips(page.line);
    // Every word in its own span, the spaces between them kept as they are in the line.
    const std::u32string text = engine::decodeUtf8(page.line.text);
    // The first letter not yet written, counted in letters like firstLetter. In "Hi Mowgli" it
    // goes from 0 to 2 after "Hi", so the space at 2 is copied before the word at 3, and then to
    // 9.
    size_t next = 0;
    for (size_t k = 0; k < words.size(); ++k) {
        const size_t at = static_cast<size_t>(words[k].firstLetter);
        out += escapeXml(engine::encodeUtf8(text.substr(next, at - next)));
        out +=
            "<span id=\"w" + std::to_string(k + 1) + "\">" + escapeXml(words[k].text) + "</span>";
        // The word is decoded again because its size in bytes would overshoot wherever a letter
        // takes more than one byte.
        next = at + engine::decodeUtf8(words[k].text).size();
    }
    // Writes what follows the last timed word: closing spaces, and words that wordClips left out.
    if (next < text.size()) out += escapeXml(engine::encodeUtf8(text.substr(next)));
    out += "</p>\n</div>\n</body>\n</html>\n";
    return out;
}

// Pairs each word's span with its stretch of the voice track, in reading order. The "#line" target
// is the id of the paragraph in pageXhtml.
std::string overlaySmil(const Book& book, int n) {
    const BookPage& page = book.pages[n - 1];
    const std::string xhtml = pageName(n);
    const std::string audio = trackHref(page.line.track);
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<smil xmlns=\"http://www.w3.org/ns/SMIL\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
        "version=\"3.0\">\n<body>\n<seq id=\"line-seq\" epub:textref=\"" +
        xhtml + "#line\">\n";
    int k = 0;
    for (const WordClip& w : wordClips(page.line)) {
        ++k;
        char clip[96];
        // The temporary strings behind both c_str() calls live until this statement ends, long
        // enough for the copy into `clip`.
        std::snprintf(clip, sizeof clip, "clipBegin=\"%s\" clipEnd=\"%s\"",
                      clockValue(w.begin).c_str(), clockValue(w.end).c_str());
        out += "<par id=\"p" + std::to_string(k) + "\"><text src=\"" + xhtml + "#w" +
               std::to_string(k) + "\"/><audio src=\"" + escapeXml(audio) + "\" " + clip +
               "/></par>\n";
    }
    out += "</seq>\n</body>\n</smil>\n";
    return out;
}

// As the clips join up, the sum is the last end less the first begin: 150 + 850 = 1000 ms for a
// line with clips 2500 to 2650 and 2650 to 3500.
long long overlayDuration(const Book& book, int n) {
    long long total = 0;
    for (const WordClip& w : wordClips(book.pages[n - 1].line)) total += w.end - w.begin;
    return total;
}

std::string navXhtml(const Book& book) {
    // An empty picture name means the book has no cover; packageOpf applies the same test, so the
    // links here and the manifest agree. The contents then start at page 1.
    const bool cover = !book.cover.picture.empty();
    std::string out = kXhtmlHead;
    out += "<head>\n<meta charset=\"UTF-8\"/>\n<title>" + escapeXml(fullTitle(book)) +
           "</title>\n</head>\n<body>\n<nav epub:type=\"toc\" id=\"toc\" role=\"doc-toc\">\n<h1>" +
           kBookTitle + "</h1>\n<ol>\n<li><a href=\"" + (cover ? kCoverPage : pageName(1)) + "\">" +
           escapeXml(episodeTitle(book)) + "</a>\n<ol>\n";
    for (size_t i = 0; i < book.pages.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        out += "<li><a href=\"" + pageName(n) + "\">" + std::to_string(n) + ". " +
               escapeXml(opening(book.pages[i].line.text, 6)) + "</a></li>\n";
    }
    out += "</ol>\n</li>\n</ol>\n</nav>\n";
    // Every page by its number, for going to a page.
    out +=
        "<nav epub:type=\"page-list\" id=\"page-list\" role=\"doc-pagelist\" "
        "hidden=\"hidden\">\n<h2>Pages</h2>\n<ol>\n";
    for (size_t i = 0; i < book.pages.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        out += "<li><a href=\"" + pageName(n) + "\">" + std::to_string(n) + "</a></li>\n";
    }
    out +=
        "</ol>\n</nav>\n<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n"
        "<h2>Landmarks</h2>\n<ol>\n";
    // The landmark is written only with a cover, since the link would otherwise lead to a file the
    // manifest does not list.
    if (cover)
        out +=
            "<li><a epub:type=\"cover\" href=\"" + std::string(kCoverPage) + "\">Cover</a></li>\n";
    out += "<li><a epub:type=\"bodymatter\" href=\"" + pageName(1) +
           "\">The story</a></li>\n</ol>\n</nav>\n</body>\n</html>\n";
    return out;
}

std::string packageOpf(const Book& book) {
    const bool cover = !book.cover.picture.empty();
    long long total = 0;
    std::string durations;
    // Done before the document is started because the total is written ahead of the pages' own
    // durations. Each entry refines an overlay's manifest id, so the "overlay-" names here and in
    // the manifest must stay the same.
    for (size_t i = 0; i < book.pages.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        const long long d = overlayDuration(book, n);
        total += d;
        durations += "    <meta property=\"media:duration\" refines=\"#" +
                     numbered("overlay-", n, "") + "\">" + clockValue(d) + "</meta>\n";
    }
    // The identifier depends on the episode number alone, so exporting an episode again gives the
    // same book, and the modified date tells the two exports apart.
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
        "unique-identifier=\"book-id\" xml:lang=\"en\">\n"
        "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
        "    <dc:identifier id=\"book-id\">urn:ferndrift:episode-" +
        std::to_string(book.episode) + "</dc:identifier>\n    <dc:title id=\"title\">" +
        escapeXml(fullTitle(book)) +
        "</dc:title>\n"
        "    <meta property=\"belongs-to-collection\" id=\"series\">" +
        kBookTitle +
        "</meta>\n"
        "    <meta refines=\"#series\" property=\"collection-type\">series</meta>\n"
        "    <meta refines=\"#series\" property=\"group-position\">" +
        std::to_string(book.episode) +
        "</meta>\n"
        "    <dc:language>en</dc:language>\n"
        "    <dc:creator>Ferndrift</dc:creator>\n"
        "    <meta property=\"dcterms:modified\">" +
        book.modified +
        "</meta>\n"
        "    <meta property=\"rendition:layout\">pre-paginated</meta>\n"
        "    <meta property=\"rendition:orientation\">landscape</meta>\n"
        "    <meta property=\"rendition:spread\">none</meta>\n"
        "    <meta property=\"media:active-class\">-epub-media-overlay-active</meta>\n"
        "    <meta property=\"media:duration\">" +
        clockValue(total) + "</meta>\n" + durations +
        // What a reader who cannot see the pictures, or cannot read yet, finds in the book.
        "    <meta property=\"schema:accessMode\">textual</meta>\n"
        "    <meta property=\"schema:accessMode\">visual</meta>\n"
        "    <meta property=\"schema:accessMode\">auditory</meta>\n"
        "    <meta property=\"schema:accessModeSufficient\">textual</meta>\n"
        "    <meta property=\"schema:accessModeSufficient\">textual,visual</meta>\n"
        "    <meta property=\"schema:accessModeSufficient\">auditory,visual</meta>\n"
        "    <meta property=\"schema:accessibilityFeature\">alternativeText</meta>\n"
        "    <meta property=\"schema:accessibilityFeature\">synchronizedAudioText</meta>\n"
        "    <meta property=\"schema:accessibilityFeature\">tableOfContents</meta>\n"
        "    <meta property=\"schema:accessibilityFeature\">readingOrder</meta>\n"
        "    <meta property=\"schema:accessibilityFeature\">pageNavigation</meta>\n"
        "    <meta property=\"schema:accessibilityHazard\">none</meta>\n"
        "    <meta property=\"schema:accessibilitySummary\">A fixed-layout picture book: each "
        "page is a picture from the story with its line of narration as text over it, and "
        "every picture, the cover's included, has a description of who is in it and what they "
        "are doing. The narration is recorded: each line is read aloud with every word "
        "highlighted as it is spoken. A page list gives each page by its number. The pages "
        "cannot be reflowed.</meta>\n"
        "  </metadata>\n  <manifest>\n"
        "    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>\n"
        "    <item id=\"style\" href=\"style.css\" media-type=\"text/css\"/>\n";
    // Follows the same flag as the font rule in styleCss, so the stylesheet does not name a font
    // the manifest lacks.
    if (book.embedsFont) {
        out += "    <item id=\"font\" href=\"" + std::string(kFontHref) +
               "\" media-type=\"font/otf\"/>\n";
    }
    if (cover) {
        out += "    <item id=\"cover\" href=\"" + std::string(kCoverPage) +
               "\" media-type=\"application/xhtml+xml\"/>\n"
               "    <item id=\"cover-picture\" href=\"" +
               book.cover.picture + "\" media-type=\"image/png\" properties=\"cover-image\"/>\n";
    }
    // Pictures already listed. Pages may share one, and a manifest may list a file only once:
    // pages showing A, B and B give picture-1 and picture-2.
    std::vector<std::string> pictures;
    for (size_t i = 0; i < book.pages.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        out += "    <item id=\"" + numbered("page-", n, "") + "\" href=\"" + pageName(n) +
               "\" media-type=\"application/xhtml+xml\" media-overlay=\"" +
               numbered("overlay-", n, "") + "\"/>\n";
        out += "    <item id=\"" + numbered("overlay-", n, "") + "\" href=\"" + overlayName(n) +
               "\" media-type=\"application/smil+xml\"/>\n";
        const std::string& picture = book.pages[i].picture;
        bool listed = false;
        for (const auto& p : pictures) listed = listed || p == picture;
        if (listed) continue;
        pictures.push_back(picture);
        // Without a cover page the first picture stands in as the cover image. With one, the
        // property is already on cover-picture, and only one item may carry it.
        out += "    <item id=\"picture-" + std::to_string(pictures.size()) + "\" href=\"" +
               picture + "\" media-type=\"image/png\"" +
               (!cover && pictures.size() == 1 ? " properties=\"cover-image\"" : "") + "/>\n";
    }
    // Relies on book.tracks holding each file once, as writeBook collects them; a repeated name
    // would be listed twice.
    for (size_t i = 0; i < book.tracks.size(); ++i) {
        out += "    <item id=\"track-" + std::to_string(i + 1) + "\" href=\"" +
               escapeXml(trackHref(book.tracks[i])) + "\" media-type=\"audio/mpeg\"/>\n";
    }
    out += "  </manifest>\n  <spine>\n";
    // The spine sets the reading order, so the cover comes before page 1. Each idref must be the
    // id of a manifest item above.
    if (cover) out += "    <itemref idref=\"cover\"/>\n";
    for (size_t i = 0; i < book.pages.size(); ++i) {
        out += "    <itemref idref=\"" + numbered("page-", static_cast<int>(i) + 1, "") + "\"/>\n";
    }
    out += "  </spine>\n</package>\n";
    return out;
}

}  // namespace commands
