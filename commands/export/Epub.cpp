#include "commands/export/Epub.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>

#include "app/Narration.h"
#include "commands/export/EpubBook.h"
#include "commands/export/ExportArgs.h"
#include "commands/export/ExportPlayer.h"
#include "commands/export/PageContent.h"
#include "commands/export/PageDescription.h"
#include "commands/export/TextBand.h"
#include "commands/export/ZipWriter.h"
#include "platform/files/FolderFileSource.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngWriter.h"
#include "platform/sound/SoundCheck.h"
#include "player/ExitStatus.h"
#include "skeleton/SkeletonNode.h"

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

// A picture of the book, what it shows and the rows its characters cover.
struct Shot {
    std::string href;   // "images/page-001.png"
    std::string scene;  // the story scene it is from
    FrameContent content;
    RowCover cover;
};

// Takes one picture per line as the episode plays, and the cover (the frame the episode's first
// line appears on), and stores each in the archive at once.
class PagePictures {
  public:
    explicit PagePictures(ZipWriter& zip) : zip_(zip) {}

    bool onFrame(ExportPlayer& player, double t, std::string& error) {
        const NarrationRecorder& narration = player.narration();
        const ReadLine* line = narration.shownLine();
        if (line && cover_.href.empty() && !shoot(player, kCoverPicture, cover_, error))
            return false;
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

    const std::vector<Shot>& pages() const { return pages_; }
    // Whether a picture could not be stored (the archive's file failed).
    bool storeFailed() const { return storeFailed_; }
    const Shot& cover() const { return cover_; }
    // Once the episode is over: each character's showing against its best in the book.
    void compareShowings() {
        std::vector<FrameContent*> frames{&cover_.content};
        for (Shot& shot : pages_) frames.push_back(&shot.content);
        markMostlyHidden(frames, isNamedCharacter);
    }

  private:
    struct Key {
        size_t scene = 0;
        int line = 0;
        bool operator!=(const Key& o) const { return scene != o.scene || line != o.line; }
    };

    bool take(ExportPlayer& player, std::string& error) {
        Shot shot;
        if (!shoot(player, pictureName(static_cast<int>(pages_.size()) + 1), shot, error))
            return false;
        pages_.push_back(std::move(shot));
        taken_ = true;
        return true;
    }

    // The frame without its controls, described from the scene as it stands, with the pixels
    // its characters cover (the frame drawn once more without them).
    bool shoot(ExportPlayer& player, const std::string& href, Shot& out, std::string& error) {
        engine::Image frame;
        std::vector<uint8_t> png;
        engine::Node* root = player.runningRoot();
        const PlayedScene* scene = player.narration().current();
        if (!root || !scene) {
            error = "no story scene is playing";
            return false;
        }
        if (!player.picture(frame, false, error)) return false;
        FrameContent content = readFrame(*root, frame.width, frame.height);
        std::vector<engine::Node*> characters;
        for (skel::SkeletonNode* node : skeletonNodes(*root)) {
            if (!isBackdrop(node->dataFile())) characters.push_back(node);
        }
        CoverMask mask;
        if (!coverMask(player, frame, characters, mask, error)) return false;
        const auto named = [](const std::string& dataFile) { return isNamedCharacter(dataFile); };
        if (!measureShown(player, frame, mask, named, content, error)) return false;
        out.href = href;
        out.scene = scene->className;
        content.scene = scene->className;
        out.content = std::move(content);
        out.cover = RowCover::of(mask);
        if (!platform::encodePng(frame, platform::kOpaquePng, png, error)) return false;
        storeFailed_ = !zip_.add(kContentFolder + href, png, ZipWriter::Method::Stored, error);
        return !storeFailed_;
    }

    ZipWriter& zip_;
    Key shown_;
    bool taken_ = false;
    double due_ = 0;
    std::vector<Shot> pages_;
    Shot cover_;
    bool storeFailed_ = false;
};

// The narration font of the asset pack, embedded in the book and used to measure its lines.
constexpr const char* kNarrationFont = "ANTQUAB.TTF";

// Writes the book to `path` while the episode plays; `workFailed` tells a failure of the play
// or of the assets from one of the file.
bool writeBook(const std::string& path, int episode, const std::string& firstScene,
               const std::string& assetsDir, bool& workFailed, std::string& error) {
    workFailed = true;  // until the archive is open
    platform::FolderFileSource files(assetsDir);
    const auto font = files.read(kNarrationFont);
    if (!font) {
        error = std::string("the narration font ") + kNarrationFont + " is not in " + assetsDir;
        return false;
    }
    platform::FreeTypeFontLoader fonts;
    std::unique_ptr<engine::FontFace> face = fonts.load(*font, kTextSize, error);
    if (!face) {
        error = std::string("the narration font ") + kNarrationFont + " does not load: " + error;
        return false;
    }
    const TextMeasure measure(std::move(face));
    workFailed = false;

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
    if (!player.play(firstScene, true, hook, error)) {
        // A picture that could not be stored is the file's failure; anything else the play's.
        workFailed = !pictures.storeFailed();
        return false;
    }
    pictures.compareShowings();
    workFailed = true;  // until the tracks are in

    // The voice tracks the lines are read in, with their lengths.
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
            platform::SoundLength length;
            std::string why;
            if (!platform::measureMp3(*data, length, why)) {
                error = "the voice track " + line.track + " is " + why;
                return false;
            }
            // The gapless length, in whole milliseconds.
            trackLength[line.track] = static_cast<long long>(
                std::floor(static_cast<double>(length.decodedFrames) * 1000 / length.rate));
            tracks.push_back(line.track);
            workFailed = false;
            if (!zip.add(kContentFolder + trackHref(line.track), *data, ZipWriter::Method::Stored,
                         error)) {
                return false;
            }
            workFailed = true;
        }
    }
    workFailed = false;
    if (!zip.add(kContentFolder + std::string(kFontHref), *font, kText, error)) return false;

    Book book;
    book.episode = episode;
    book.modified = modifiedNow();
    book.tracks = tracks;
    book.embedsFont = true;
    const std::vector<Shot>& shots = pictures.pages();
    for (const PlayedScene& scene : player.narration().scenes()) {
        for (const ReadLine& line : scene.lines) {
            if (shots.empty()) {
                error = "no picture was taken";
                workFailed = true;
                return false;
            }
            BookPage page;
            page.scene = scene.className;
            page.line = line;
            // A line still shown after its voice track has ended: its clip ends with the track.
            const double trackEnd = line.trackStart + trackLength[line.track] / 1000.0;
            if (trackEnd > line.start && page.line.end > trackEnd) page.line.end = trackEnd;
            // A line cut short by the end of the run shares the last picture.
            const Shot& shot = shots[std::min(book.pages.size(), shots.size() - 1)];
            page.picture = shot.href;
            page.alt = describeFrame(shot.scene, shot.content);
            page.band = placeBand(shot.cover, measure.bandHeight(line.text)).css();
            book.pages.push_back(std::move(page));
        }
    }
    const Shot& cover = pictures.cover();
    book.cover = {cover.href, describeFrame(cover.scene, cover.content),
                  placeBand(cover.cover, coverBandHeight()).css()};

    const std::string content = kContentFolder;
    for (size_t i = 0; i < book.pages.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (!zip.add(content + pageName(n), pageXhtml(book, n), kText, error) ||
            !zip.add(content + overlayName(n), overlaySmil(book, n), kText, error)) {
            return false;
        }
    }
    return zip.add(content + kCoverPage, coverXhtml(book), kText, error) &&
           zip.add(content + "style.css", styleCss(book), kText, error) &&
           zip.add(content + "nav.xhtml", navXhtml(book), kText, error) &&
           zip.add(content + "package.opf", packageOpf(book), kText, error) && zip.finish(error);
}

}  // namespace

int runExportEpub(int argc, const char* const* argv) {
    std::string firstScene;
    const auto checkEpisode = [&firstScene](const std::string& episode, std::string& why) {
        firstScene = episodeFirstScene(episode);
        if (!firstScene.empty()) return true;
        why = "unknown episode: " + episode + " (the episodes are 1 to 5)";
        return false;
    };
    ExportArgs args;
    if (!openExport(kTool, kUsage, argc, argv, false, checkEpisode, args))
        return player::kExitUsage;
    std::string error;
    if (!checkExportAssets(args.assetsDir, episodeScenes(firstScene), error)) {
        return exportFailed(kTool, error);
    }
    const int episode = std::atoi(args.subject.c_str());
    bool workFailed = false;
    const auto write = [&](const std::string& path, std::string& why) {
        return writeBook(path, episode, firstScene, args.assetsDir, workFailed, why);
    };
    return saveExport(kTool, args.output, write, &workFailed);
}

}  // namespace commands
