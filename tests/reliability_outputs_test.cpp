// What a hostile user or a full disk does to the outputs and the loaders: saving over devices,
// pipes, links and long names; traces, shots and exports that cannot be written; exports and
// players without their assets; signals; files of any size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "commands/CheckAssets.h"
#include "platform/files/FolderFileSource.h"
#include "platform/io/PngDecoder.h"
#include "platform/io/ReplaceFile.h"
#include "platform/sound/SoundCheck.h"
#include "tests/support/export_support.h"
#include "tests/support/headless_run_support.h"

namespace {

namespace fs = std::filesystem;
using exporttest::readFile;
using exporttest::runTool;
using exporttest::ScratchFolder;

const fs::path kPack = fs::path(FERNDRIFT_BINARY_DIR) / "assets";
const std::string kBinary = std::string(FERNDRIFT_BINARY_DIR) + "/ferndrift";

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> bytesOf(const fs::path& path) {
    const std::string s = readFile(path);
    return {s.begin(), s.end()};
}

platform::WriteFile writing(const std::string& text) {
    return [text](const std::string& path, std::string& error) {
        return platform::writeBytes(path, {text.begin(), text.end()}, error);
    };
}

int entries(const fs::path& folder) {
    int n = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

// A named pipe with a reader that takes everything written into it, on a thread of its own.
struct PipeReader {
    explicit PipeReader(fs::path at) : path(std::move(at)) {
        made = ::mkfifo(path.c_str(), 0600) == 0;
        EXPECT_TRUE(made) << path;
        if (!made) return;
        reader = std::thread([this] {
            std::ifstream in(path, std::ios::binary);
            got.assign(std::istreambuf_iterator<char>(in), {});
        });
    }
    ~PipeReader() { all(); }
    // Everything read, once the writer has closed the pipe. A writer that never opened it
    // leaves the reader waiting: a writer of our own opens and closes it, so the test fails
    // instead of hanging.
    const std::string& all() {
        if (!reader.joinable()) return got;
        const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        reader.join();
        return got;
    }
    fs::path path;
    bool made = false;
    std::thread reader;
    std::string got;
};

// A copy of the pack (links to its files) in which some files are replaced.
class PackCopy {
  public:
    explicit PackCopy(const std::string& name) : scratch_(name) {
        fs::create_directories(dir());
        for (const auto& e : fs::directory_iterator(kPack)) {
            fs::create_symlink(e.path(), dir() / e.path().filename());
        }
    }
    fs::path dir() const { return scratch_.path() / "pack"; }
    // The pack's file cut to `keep` of its bytes.
    void cut(const std::string& file, double keep) {
        std::vector<uint8_t> bytes = bytesOf(kPack / file);
        bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * keep));
        replace(file, std::string(bytes.begin(), bytes.end()));
    }
    void replace(const std::string& file, const std::string& content) {
        fs::remove(dir() / file);
        writeText(dir() / file, content);
    }
    const fs::path& scratch() const { return scratch_.path(); }

  private:
    ScratchFolder scratch_;
};

// Saving over a file does what a user expects: mode kept, a link followed, a long name fine, a
// failed write leaving the old file, stale temporaries of a killed run removed.
TEST(ReplaceFile, SavesOverAsAUserExpects) {
    ScratchFolder folder("replace");
    const fs::path target = folder.path() / "book.vtt";
    writeText(target, "old");
    ::chmod(target.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(platform::replaceFile(target.string(), writing("new"), error)) << error;
    EXPECT_EQ(readFile(target), "new");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Through a link: the file it points to is replaced, the link stays.
    const fs::path link = folder.path() / "link.vtt";
    fs::create_symlink("book.vtt", link);
    ASSERT_TRUE(platform::replaceFile(link.string(), writing("linked"), error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(target), "linked");

    // A name as long as the file system allows: the temporary's name does not grow with it.
    const fs::path longName = folder.path() / (std::string(250, 'n') + ".vtt");
    ASSERT_TRUE(platform::replaceFile(longName.string(), writing("long"), error)) << error;
    EXPECT_EQ(readFile(longName), "long");

    // A write that fails half way leaves the old file and no temporary.
    const int before = entries(folder.path());
    const auto failing = [](const std::string& path, std::string& why) {
        platform::writeBytes(path, {'x', 'y'}, why);
        why = "disk full";
        return false;
    };
    EXPECT_FALSE(platform::replaceFile(target.string(), failing, error));
    EXPECT_EQ(readFile(target), "linked");
    EXPECT_EQ(entries(folder.path()), before);

    // A temporary left by a process that is gone (killed) goes with the next save; one of a
    // running process stays.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const fs::path stale = folder.path() / (".ferndrift-" + std::to_string(child) + "-0.part");
    const fs::path live = folder.path() / (".ferndrift-" + std::to_string(::getppid()) + "-0.part");
    const fs::path other = folder.path() / ".ferndrift-notes.part";
    for (const fs::path& p : {stale, live, other}) writeText(p, "x");
    ASSERT_TRUE(platform::replaceFile(target.string(), writing("again"), error)) << error;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
}

// A device or a named pipe is written into, never renamed over (as root that would delete the
// system's device node); what is neither a file, a device nor a pipe is refused.
TEST(ReplaceFile, DevicesAndPipesAreWrittenIntoNotReplaced) {
    ScratchFolder folder("replace-fifo");
    PipeReader pipe(folder.path() / "pipe.vtt");
    std::string error;
    EXPECT_TRUE(platform::replaceFile(pipe.path.string(), writing("through the pipe"), error))
        << error;
    EXPECT_EQ(pipe.all(), "through the pipe");
    const fs::path& fifo = pipe.path;
    EXPECT_TRUE(fs::is_fifo(fifo));

    EXPECT_TRUE(platform::replaceFile("/dev/null", writing("nothing"), error)) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(platform::replaceFile("/dev/full", writing("nothing"), error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Every output that cannot be written makes the run fail with status 4 and a message naming it:
// the trace, a shot, each export; a shot whose time never comes is reported, not skipped.
TEST(ReliabilityExit, AnOutputThatCannotBeWrittenFailsTheRun) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    ScratchFolder folder("exit");
    const std::string assets = " --assets " + kPack.string();
    auto r = runTool("--headless --until 2 --trace /dev/full" + assets);
    EXPECT_EQ(r.status, 4) << r.errors;
    EXPECT_NE(r.errors.find("the trace to /dev/full could not be written"), std::string::npos)
        << r.errors;

    // A shot onto a device that refuses its bytes (through a link, as a shot ends in .png).
    const fs::path full = folder.path() / "full.png";
    fs::create_symlink("/dev/full", full);
    const fs::path trace = folder.path() / "t.txt";
    r = runTool("--headless --until 2 --shot 1:" + full.string() + " --shot 5:" +
                (folder.path() / "late.png").string() + " --trace " + trace.string() + assets);
    EXPECT_EQ(r.status, 4) << r.errors;
    EXPECT_NE(readFile(trace).find("shot.failed \"" + full.string() + "\""), std::string::npos);
    EXPECT_NE(r.errors.find("late.png: the run ended at second 2.000, before second 5.000"),
              std::string::npos)
        << r.errors;

    for (const std::string& tool :
         {std::string("export-captions MowgliWithFather"), std::string("export-epub 1"),
          std::string("storyboard TempleView")}) {
        r = runTool(tool + " /dev/full" + assets);
        EXPECT_EQ(r.status, 4) << tool << ": " << r.errors;
        EXPECT_NE(r.errors.find("/dev/full"), std::string::npos) << r.errors;
    }
}

// An export onto a named pipe streams into it and leaves the pipe a pipe.
TEST(ReliabilityExit, AnExportOntoAPipeStreamsIntoIt) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    ScratchFolder folder("export-fifo");
    PipeReader pipe(folder.path() / "captions.vtt");
    const fs::path& fifo = pipe.path;
    const auto r = runTool("export-captions MowgliWithFather " + fifo.string() + " --assets " +
                           kPack.string());
    const std::string got = pipe.all();
    EXPECT_EQ(r.status, 0) << r.errors;
    EXPECT_EQ(got.rfind("WEBVTT", 0), 0u);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A cut-short voice track: the check decodes it to its end and compares with its Info frame;
// an export that uses it fails naming it; the player reports it once.
TEST(ReliabilityAssets, ACutShortTrackIsFoundByTheCheckTheExportsAndThePlayer) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    PackCopy pack("cut-track");
    pack.cut("Episode1.mp3", 0.05);
    pack.cut("BgSound.wav", 0.5);
    platform::SoundLength length;
    std::string error;
    EXPECT_FALSE(
        platform::checkSound("Episode1.mp3", bytesOf(pack.dir() / "Episode1.mp3"), length, error));
    EXPECT_EQ(error.rfind("cut short", 0), 0u) << error;
    EXPECT_LT(length.decodedFrames * 10, length.declaredFrames);
    EXPECT_FALSE(
        platform::checkSound("BgSound.wav", bytesOf(pack.dir() / "BgSound.wav"), length, error));
    EXPECT_EQ(error.rfind("cut short", 0), 0u) << error;
    for (const char* good : {"Episode1.mp3", "BgSound.wav"}) {
        EXPECT_TRUE(platform::checkSound(good, bytesOf(kPack / good), length, error)) << error;
    }

    int checked = 0;
    const auto problems = commands::checkAssets(pack.dir().string(), checked);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].file, "BgSound.wav");
    EXPECT_EQ(problems[1].file, "Episode1.mp3");

    const fs::path out = pack.scratch() / "out.vtt";
    auto r = runTool("export-captions MowgliWithFather " + out.string() + " --assets " +
                     pack.dir().string());
    EXPECT_EQ(r.status, 1) << r.errors;
    EXPECT_NE(r.errors.find("unreadable: Episode1.mp3: cut short"), std::string::npos) << r.errors;
    EXPECT_FALSE(fs::exists(out));

    const fs::path trace = pack.scratch() / "t.txt";
    r = runTool("--headless --start MowgliWithFather --until 30 --assets " + pack.dir().string() +
                " --trace " + trace.string());
    EXPECT_EQ(r.status, 0) << r.errors;
    const std::string t = readFile(trace);
    const size_t first = t.find("asset.bad \"Episode1.mp3\" \"cut short");
    EXPECT_NE(first, std::string::npos) << t.substr(0, 2000);
    EXPECT_EQ(t.find("asset.bad \"Episode1.mp3\"", first + 1), std::string::npos);
}

// The player started with `args` and its output thrown away; its process id.
pid_t startQuiet(std::vector<std::string> args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(kBinary.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(kBinary.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// SIGINT and SIGTERM stop a headless run and an export at the next frame: 130 / 143, no
// temporary left, the old target as it was.
TEST(ReliabilitySignals, AStoppedRunOrExportLeavesNothingBehind) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    ScratchFolder folder("signals");
    const fs::path book = folder.path() / "book.epub";
    writeText(book, "the old book");
    const auto statusOf = [](pid_t pid) {
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };

    // The signal comes once the book's temporary file is there: the export is under way.
    pid_t pid = startQuiet({"export-epub", "3", book.string(), "--assets", kPack.string()});
    const auto begun = std::chrono::steady_clock::now();
    while (entries(folder.path()) < 2 &&
           std::chrono::steady_clock::now() - begun < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(pid, SIGTERM);
    EXPECT_EQ(statusOf(pid), 143);
    EXPECT_EQ(readFile(book).substr(0, 100), "the old book");
    EXPECT_EQ(entries(folder.path()), 1);

    // A trace into a pipe holds the run at a known point while the signal comes.
    const fs::path fifo = folder.path() / "trace";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    pid = startQuiet(
        {"--headless", "--until", "3600", "--trace", fifo.string(), "--assets", kPack.string()});
    std::ifstream in(fifo);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    ::kill(pid, SIGINT);
    std::string last = line;
    while (std::getline(in, line)) last = line;
    EXPECT_EQ(statusOf(pid), 130);
    EXPECT_LT(std::stod(last), 3600.0) << last;
}

// Files are refused by size and first bytes before they are read whole, pictures by their
// pixels and by data too short for their size before anything is allocated.
TEST(ReliabilityAssets, HugeAndMistakenFilesAreRefusedUnread) {
    ScratchFolder folder("sizes");
    { std::ofstream(folder.path() / "huge.png", std::ios::binary) << "\x89PNG\r\n\x1a\n"; }
    fs::resize_file(folder.path() / "huge.png", uint64_t(1200) << 20);  // sparse: no disk used
    writeText(folder.path() / "text.png", "{\"bones\": []}");
    writeText(folder.path() / "picture.json", "\x89PNG\r\n\x1a\n....");
    platform::FolderFileSource files(folder.path());
    struct Case {
        const char* file;
        const char* refusal;
    };
    for (const Case& c : {Case{"huge.png", "too large for a picture: 1200.0 MB (at most 64.0 MB)"},
                          Case{"text.png", "not a PNG file"},
                          Case{"picture.json", "not a skeleton data file (no JSON object)"}}) {
        std::string refusal;
        EXPECT_FALSE(files.readChecked(c.file, refusal)) << c.file;
        EXPECT_EQ(refusal, c.refusal) << c.file;
    }

    // A valid header declaring 16384 x 16384, and one of 4096 x 4096 with no data after it.
    const auto header = [](uint32_t w, uint32_t h) {
        std::vector<uint8_t> d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                  0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        for (uint32_t v : {w, h})
            for (int s = 24; s >= 0; s -= 8) d.push_back(uint8_t(v >> s));
        for (uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) d.push_back(b);
        return d;
    };
    platform::PngDecoder png;
    int w = 0, h = 0;
    std::string error;
    EXPECT_FALSE(png.probe(header(16384, 16384), w, h, error));
    EXPECT_NE(error.find("larger than a picture may be"), std::string::npos) << error;
    EXPECT_FALSE(png.probe(header(4096, 4096), w, h, error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    EXPECT_TRUE(png.probe(header(64, 64), w, h, error)) << error;
}

// --check-assets also checks what the pack's files promise each other, and cuts long reasons.
TEST(ReliabilityAssets, CheckAssetsComparesPagesAndAnimationLengths) {
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    PackCopy pack("promises");
    std::string atlas = readFile(kPack / "Mowgli.atlas");
    const size_t size = atlas.find("size:");
    ASSERT_NE(size, std::string::npos);
    atlas.replace(size, atlas.find('\n', size) - size, "size: 4096,4096");
    pack.replace("Mowgli.atlas", atlas);
    nlohmann::ordered_json bear = nlohmann::ordered_json::parse(readFile(kPack / "Bhaloo.json"));
    // Every key at 0 s: an animation that never plays.
    std::function<void(nlohmann::ordered_json&)> zero = [&](nlohmann::ordered_json& j) {
        if (j.is_object() && j.contains("time")) j["time"] = 0;
        if (j.is_structured())
            for (auto& child : j) zero(child);
    };
    auto& animations = bear["animations"];
    ASSERT_FALSE(animations.empty());
    const std::string first = animations.begin().key();
    zero(animations[first]);
    pack.replace("Bhaloo.json", bear.dump());

    int checked = 0;
    const auto problems = commands::checkAssets(pack.dir().string(), checked);
    std::string all;
    for (const auto& p : problems) all += commands::describeProblem(p) + "\n";
    EXPECT_NE(all.find("unreadable: Mowgli.atlas: page Mowgli.png is declared 4096x4096 but its "
                       "picture is"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("unreadable: Bhaloo.json: has a length that cannot play: animation \"" +
                       first + "\" lasts 0 s"),
              std::string::npos)
        << all;

    const std::string line = commands::describeProblem({"x.atlas", std::string(100000, 'r')});
    EXPECT_LT(line.size(), 260u);
    EXPECT_NE(line.find("(100000 characters)"), std::string::npos);
}

// A transform constraint with a huge scale, which the player accepts: the probe draws what is
// finite or refuses with a message, never aborts.
TEST(ReliabilityProbe, AHugeScaleIsDrawnOrRefused) {
    ScratchFolder folder("probe");
    writeText(folder.path() / "huge.json", R"({
      "bones": [{"name": "root"}, {"name": "target", "parent": "root", "scaleX": 3e38},
                {"name": "b", "parent": "root"}],
      "slots": [{"name": "s", "bone": "b", "attachment": "head"}],
      "transform": [{"name": "t", "bones": ["b"], "target": "target", "scaleX": 3e38,
                     "scaleMix": 1, "rotateMix": 0, "translateMix": 0, "shearMix": 0}],
      "skins": {"default": {"s": {"head": {"width": 128, "height": 144}}}},
      "animations": {"A": {}}})");
    fs::copy_file(fs::path(FERNDRIFT_TEST_DATA) / "skeleton/basic.atlas",
                  folder.path() / "basic.atlas");
    fs::copy_file(fs::path(FERNDRIFT_TEST_DATA) / "skeleton/basic.png",
                  folder.path() / "basic.png");
    const fs::path png = folder.path() / "out.png";
    const auto r = runTool("skeleton " + (folder.path() / "huge.json").string() + " " +
                           (folder.path() / "basic.atlas").string() +
                           " --animation A --time 0 --png " + png.string());
    ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << " " << r.errors;
    if (r.status == 1) {
        EXPECT_NE(r.errors.find("cannot draw"), std::string::npos) << r.errors;
        EXPECT_FALSE(fs::exists(png));
    }
}

// The window's trace reaches its file at least once a second: a kill keeps what led to it.
TEST(ReliabilityWindowReal, TheTraceSurvivesAKill) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (./test.sh runs this under xvfb-run)";
    if (!headless::haveAssetPack()) GTEST_SKIP() << "no asset pack";
    ScratchFolder folder("window-kill");
    const fs::path trace = folder.path() / "t.txt";
    const pid_t pid =
        startQuiet({"--window", "--assets", kPack.string(), "--trace", trace.string()});
    // Long enough for a second of play after start-up, however slow the machine.
    std::string text;
    const auto begun = std::chrono::steady_clock::now();
    while (text.find("scene.enter") == std::string::npos &&
           std::chrono::steady_clock::now() - begun < std::chrono::seconds(20)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        text = readFile(trace);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    text = readFile(trace);
    EXPECT_NE(text.find("scene.enter MainScreen"), std::string::npos) << text;
}

}  // namespace
