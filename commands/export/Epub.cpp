#include "commands/export/Epub.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>

#include "app/Narration.h"
#include "commands/export/EpubBook.h"
#include "commands/export/ExportArgs.h"
#include "commands/export/ExportPlayer.h"
#include "commands/export/Mp3.h"
#include "commands/export/OutputFile.h"
#include "commands/export/ZipWriter.h"
#include "platform/io/FolderFileSource.h"
#include "platform/io/PngWriter.h"

namespace commands {

namespace {

constexpr const char* kTool = "export-epub";
constexpr const char* kUsage = "export-epub EPISODE OUT.epub [--assets DIR]   (EPISODE 1 to 5)";
constexpr double kTimeEpsilon = 1e-9;
// The book's text files are deflated; its pictures and sounds are compressed already.
constexpr ZipWriter::Method kText = ZipWriter::Method::Deflated;

// The modification date of the book: SOURCE_DATE_EPOCH when set (reproducible builds), else now.
std::string modifiedNow() {
    std::time_t t = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) t = std::strtoll(epoch, nullptr, 10);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return buf;
}

// When a line's picture is taken: halfway through its letters, or halfway to the next line when
// that comes sooner.
double pictureTime(const PlayedScene& scene, const ReadLine& line) {
    double reading = std::max(0, line.length - 1) * static_cast<double>(line.pace);
    const app::SceneNarration* narration = app::narrationFor(scene.className);
    if (narration && line.number < static_cast<int>(narration->lines.size())) {
        const double next = scene.enter + narration->lines[line.number].start;
        reading = std::min(reading, next - line.start);
    }
    return line.start + std::max(0.0, reading) / 2;
}

// Takes one picture per line as the episode plays and stores it in the archive at once.
class PagePictures {
  public:
    explicit PagePictures(ZipWriter& zip) : zip_(zip) {}

    bool onFrame(ExportPlayer& player, double t, std::string& error) {
        const NarrationRecorder& narration = player.narration();
        const ReadLine* line = narration.shownLine();
        const Key key{narration.scenes().size(), line ? line->number : 0};
        if (key != shown_) {
            // A line that went before its picture was due gets the frame of its leaving.
            if (shown_.line != 0 && !taken_ && !take(player, error)) return false;
            shown_ = key;
            taken_ = false;
            if (line) due_ = pictureTime(*narration.current(), *line);
        }
        if (line && !taken_ && t + kTimeEpsilon >= due_) return take(player, error);
        return true;
    }

    const std::vector<std::string>& names() const { return names_; }

  private:
    struct Key {
        size_t scene = 0;
        int line = 0;
        bool operator!=(const Key& o) const { return scene != o.scene || line != o.line; }
    };

    bool take(ExportPlayer& player, std::string& error) {
        engine::Image frame;
        std::vector<uint8_t> png;
        if (!player.picture(frame, false, error) ||
            !platform::encodePng(frame, platform::kOpaquePng, png, error))
            return false;
        names_.push_back(pictureName(static_cast<int>(names_.size()) + 1));
        taken_ = true;
        return zip_.add(kContentFolder + names_.back(), png, ZipWriter::Method::Stored, error);
    }

    ZipWriter& zip_;
    Key shown_;
    bool taken_ = false;
    double due_ = 0;
    std::vector<std::string> names_;
};

bool writeBook(const std::string& path, int episode, const std::string& firstScene,
               const std::string& assetsDir, std::string& error) {
    ZipWriter zip;
    if (!zip.open(path, error)) return false;
    // The container's signature first, stored, as reading systems look for it.
    if (!zip.add("mimetype", std::string("application/epub+zip"), ZipWriter::Method::Stored,
                 error) ||
        !zip.add("META-INF/container.xml", containerXml(), kText, error)) {
        return false;
    }
    PagePictures pictures(zip);
    ExportPlayer player(assetsDir);
    const auto hook = [&pictures](ExportPlayer& p, double t, std::string& why) {
        return pictures.onFrame(p, t, why);
    };
    if (!player.play(firstScene, true, hook, error)) return false;

    // The voice tracks the lines are read in, with their lengths.
    platform::FolderFileSource files(assetsDir);
    std::vector<std::string> tracks;
    std::map<std::string, long long> trackLength;  // file -> milliseconds
    for (const PlayedScene& scene : player.narration().scenes()) {
        for (const ReadLine& line : scene.lines) {
            if (trackLength.count(line.track)) continue;
            const auto data = files.read(line.track);
            if (!data) {
                error = "the voice track " + line.track + " is not in " + assetsDir;
                return false;
            }
            const auto length = mp3DurationMs(*data);
            if (!length) {
                error = "the voice track " + line.track + " holds no MPEG audio";
                return false;
            }
            trackLength[line.track] = *length;
            tracks.push_back(line.track);
            if (!zip.add(kContentFolder + trackHref(line.track), *data, ZipWriter::Method::Stored,
                         error)) {
                return false;
            }
        }
    }

    Book book;
    book.episode = episode;
    book.modified = modifiedNow();
    book.tracks = tracks;
    for (const PlayedScene& scene : player.narration().scenes()) {
        for (const ReadLine& line : scene.lines) {
            if (pictures.names().empty()) {
                error = "no picture was taken";
                return false;
            }
            BookPage page;
            page.scene = scene.className;
            page.line = line;
            // A line still shown after its voice track has ended: its clip ends with the track.
            const double trackEnd = line.trackStart + trackLength[line.track] / 1000.0;
            if (trackEnd > line.start && page.line.end > trackEnd) page.line.end = trackEnd;
            // A line cut short by the end of the run shares the last picture.
            const size_t n = book.pages.size();
            page.picture = pictures.names()[std::min(n, pictures.names().size() - 1)];
            book.pages.push_back(std::move(page));
        }
    }
    const std::string content = kContentFolder;
    for (size_t i = 0; i < book.pages.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (!zip.add(content + pageName(n), pageXhtml(book, n), kText, error) ||
            !zip.add(content + overlayName(n), overlaySmil(book, n), kText, error)) {
            return false;
        }
    }
    return zip.add(content + "style.css", styleCss(), kText, error) &&
           zip.add(content + "nav.xhtml", navXhtml(book), kText, error) &&
           zip.add(content + "package.opf", packageOpf(book), kText, error) && zip.finish(error);
}

}  // namespace

int runExportEpub(int argc, const char* const* argv) {
    ExportArgs args;
    std::string error;
    if (!parseExportArgs(argc, argv, false, args, error)) {
        reportExportError(kTool, error, kUsage);
        return kExportBadInput;
    }
    const std::string firstScene = episodeFirstScene(args.subject);
    if (firstScene.empty()) {
        reportExportError(kTool, "unknown episode: " + args.subject + " (the episodes are 1 to 5)",
                          nullptr);
        return kExportBadInput;
    }
    if (!checkOutputPath(args.output, error)) {
        reportExportError(kTool, error, nullptr);
        return kExportBadInput;
    }
    const int episode = std::atoi(args.subject.c_str());
    const auto write = [&](const std::string& path, std::string& why) {
        return writeBook(path, episode, firstScene, args.assetsDir, why);
    };
    if (!writeAtomically(args.output, write, error)) {
        // Only the final rename names the target itself: the path turned out unusable.
        const bool badOutput = error.rfind("cannot write " + args.output + ":", 0) == 0;
        reportExportError(kTool, error, nullptr);
        return badOutput ? kExportBadInput : kExportFailed;
    }
    return kExportOk;
}

}  // namespace commands
