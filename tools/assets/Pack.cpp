/*
 * Builds the pack from the asset table in app/AssetLists.h: makePack draws the pictures, writes
 * skeletons, fonts and sounds into a working folder, checks the result and then swaps it for the
 * previous pack. The steps are chained with &&, so the first one that fails stops the rest, and
 * its reason comes back through the shared error string. MP3 encoding is queued and run in
 * parallel as the last act of writeSounds. A second folder holds intermediate files; TempDir
 * removes both when their scope ends.
 */
#include "tools/assets/Pack.h"

#include <sched.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "app/AssetLists.h"
#include "tools/assets/Creatures.h"
#include "tools/assets/Fonts.h"
#include "tools/assets/Jobs.h"
#include "tools/assets/Pictures.h"
#include "tools/assets/Sound.h"
#include "tools/assets/Voices.h"

namespace gen {

namespace {

namespace fs = std::filesystem;

// Counts the cores in this process's affinity mask, so a run pinned to 2 cores of a 16-core
// machine gets 2. If the mask can't be read, the hardware count stands in; that may be 0 when
// unknown, which makePack raises to 2.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

// Removes a folder when the pack is abandoned or done with.
class TempDir {
  public:
    // Clears whatever an interrupted run left under the same name, so that stale files don't end
    // up in the new pack.
    explicit TempDir(fs::path p) : path_(std::move(p)) {
        std::error_code ec;
        fs::remove_all(path_, ec);
        fs::create_directories(path_, ec);
    }
    // The error_code form is used because an exception leaving a destructor would end the program.
    // Once makePack has renamed the folder into place, the path no longer exists and this removes
    // nothing.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would delete the same folder when it went away, while the first owner might still be
    // using it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    fs::path path_;
};

bool writePictures(const std::string& dir, std::string& error) {
    for (const auto& f : app::allAssetFiles()) {
        if (f.kind != app::AssetKind::Picture) continue;
        if (!drawPicture(f.name).savePng(dir + "/" + f.name)) {
            error = "cannot write " + f.name;
            return false;
        }
    }
    return true;
}

// Writes just those rows of the skeleton table whose data file the asset table lists; other rows
// are skipped without an error.
bool writeSkeletons(const std::string& dir, std::string& error) {
    std::set<std::string> used;
    for (const auto& f : app::allAssetFiles())
        if (f.kind == app::AssetKind::SkeletonData) used.insert(f.name);
    for (const auto& entry : app::skeletonTable()) {
        if (!used.count(entry.data)) continue;
        if (!writeSkeleton(entry, dir, error)) return false;
    }
    return true;
}

// Effects and loops: WAV directly, MP3 through lame (together with the voice tracks).
bool writeSounds(const std::string& dir, const std::string& scratch, int parallel,
                 std::string& error, std::string& report) {
    std::vector<Command> encode;
    std::vector<std::string> voiceTracks;
    for (const auto& f : app::allAssetFiles()) {
        if (f.kind != app::AssetKind::Effect && f.kind != app::AssetKind::Music) continue;
        // Music other than the background loop is a spoken track. These names are collected so
        // that makeVoiceTracks gets them in one batch.
        const bool voice = f.kind == app::AssetKind::Music && f.name != "BackgroundSound.mp3";
        if (voice) {
            voiceTracks.push_back(f.name);
            continue;
        }
        Pcm pcm = synthesize(f.name);
        // The size test keeps the subtraction from wrapping on short names. A WAV goes straight
        // into the pack, while BackgroundSound.mp3 is first written to scratch as
        // BackgroundSound.mp3.wav.
        const bool wav = f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".wav") == 0;
        const std::string target = wav ? dir + "/" + f.name : scratch + "/" + f.name + ".wav";
        if (!writeWav(target, pcm)) {
            error = "cannot write " + target;
            return false;
        }
        if (!wav) encode.push_back({mp3Command(target, dir + "/" + f.name), f.name});
    }
    std::vector<VoiceTrackPlan> plans;
    if (!makeVoiceTracks(voiceTracks, scratch, parallel, plans, error)) return false;
    for (const auto& p : plans) {
        encode.push_back({mp3Command(scratch + "/" + p.file + ".wav", dir + "/" + p.file), p.file});
        char line[512];
        std::snprintf(line, sizeof line, "%s: %.2f s, %zu lines\n", p.file.c_str(), p.length,
                      p.lines.size());
        report += line;
        for (const auto& l : p.lines) {
            std::snprintf(line, sizeof line,
                          "  %s line %d at %.2f s (%s: %s, tempo %.2f, %.2f s%s)\n",
                          l.scene.c_str(), l.number, l.offset, l.engine.c_str(), l.voices.c_str(),
                          l.tempo, l.duration, l.cut ? ", cut short" : "");
            report += line;
        }
    }
    // The queued encoders read their WAV input from scratch, so that folder has to outlive this
    // call.
    return runAll(encode, parallel, error);
}

// Every file of the table, and every atlas page, is in the new pack.
bool complete(const std::string& dir, std::string& error) {
    // An empty file counts as not made. The size is asked for only after the existence test,
    // because this form of file_size throws on a missing path.
    for (const auto& f : app::allAssetFiles()) {
        if (!fs::exists(dir + "/" + f.name) || fs::file_size(dir + "/" + f.name) == 0) {
            error = "not made: " + f.name;
            return false;
        }
    }
    return true;
}

void summary(const std::string& dir, double seconds) {
    std::map<std::string, std::pair<int, uintmax_t>> byKind;
    uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        // By the rules of std::filesystem .stamp has no extension but .voices.txt has .txt, so the
        // leading dot is tested too; neither file is counted.
        if (ext.empty() || e.path().filename().string()[0] == '.') continue;
        auto& k = byKind[ext];
        k.first += 1;
        k.second += e.file_size();
        total += e.file_size();
    }
    std::printf("ferndrift-assets: %s in %.1f s, %.1f MB:", dir.c_str(), seconds, total / 1e6);
    for (const auto& [ext, k] : byKind) std::printf(" %d %s", k.first, ext.c_str());
    std::printf("\n");
}

}  // namespace

int makePack(const std::string& outDir) {
    const auto started = std::chrono::steady_clock::now();
    fs::path out = fs::absolute(outDir).lexically_normal();
    // "build/assets/" names the folder itself: the new pack goes beside it, not into it.
    if (out.filename().empty()) out = out.parent_path();
    std::error_code ec;
    fs::create_directories(out.parent_path(), ec);
    // As many speech and encoder processes at once as there are cores this process may use.
    const int parallel = std::max(2, usableCores());
    std::string error, report;
    bool ok = true;
    {
        // Both folders are siblings of the target, so the final rename normally stays within one
        // filesystem, where it needs no copying.
        TempDir fresh(out.string() + ".new");
        TempDir scratch(out.string() + ".work");
        const std::string dir = fresh.str();
        ok = writePictures(dir, error) && writeSkeletons(dir, error) &&
             writeFonts(dir, scratch.str(), error) &&
             writeSounds(dir, scratch.str(), parallel, error, report) && complete(dir, error);
        if (ok) {
            // The unnamed stream is destroyed at the end of the statement, so the file is flushed
            // and closed before the folder is renamed.
            std::ofstream(dir + "/.voices.txt") << report;
            // The stamp goes last: a pack with a stamp is a whole pack.
            std::ofstream(dir + "/.stamp") << "ferndrift asset pack\n";
            // A rename can't replace a folder that has files in it, so the previous pack first
            // moves aside to .old. If the new one then fails to move in, the old one is renamed
            // back.
            const fs::path old = out.string() + ".old";
            fs::remove_all(old, ec);
            if (fs::exists(out)) fs::rename(out, old, ec);
            if (!ec) fs::rename(fresh.path(), out, ec);
            if (ec) {
                error = "cannot move the pack into place: " + ec.message();
                if (fs::exists(old) && !fs::exists(out)) fs::rename(old, out, ec);
                ok = false;
            }
            fs::remove_all(old, ec);
        }
    }
    if (!ok) {
        std::fprintf(stderr, "ferndrift-assets: %s; %s left unchanged\n", error.c_str(),
                     out.string().c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    summary(out.string(), seconds);
    return 0;
}

}  // namespace gen
