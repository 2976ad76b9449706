/*
 * Runs the command-line skeleton tool: it parses the arguments, loads the data and atlas from disk
 * through a SkeletonCache, then either lists animations and slots or poses one animation at a
 * given time. Posing prints the bounds and each bone's world position, and can also draw a PNG.
 * Results go to `out` and messages to `err`, with the exit code as the return value. Picture bytes
 * read while loading are kept and decoded later for drawing, so the load has to come first.
 */
#include "skeleton/Probe.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/Render.h"
#include "engine/Trace.h"
#include "skeleton/ProbeImage.h"
#include "skeleton/SkeletonCache.h"
#include "skeleton/SkeletonInstance.h"

namespace skel {

namespace {

constexpr const char* kUsage =
    "usage: ferndrift skeleton DATA.json ATLAS.atlas --animation NAME --time T [--png OUT.png]\n"
    "       ferndrift skeleton DATA.json ATLAS.atlas --list\n";

// The two files named on the command line by their paths; page pictures beside the atlas.
class ProbeFiles : public engine::FileSource {
  public:
    ProbeFiles(std::string data, std::string atlas)
        : data_(std::move(data)), atlas_(std::move(atlas)) {}

    // Gives nullopt both for a name that pathFor() refuses and for a file that does not open.
    std::optional<std::vector<uint8_t>> read(const std::string& name) override {
        std::filesystem::path path;
        if (!pathFor(name, path)) return std::nullopt;
        // Binary mode keeps the bytes as stored, with no newline translation on platforms that do
        // it.
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) override {
        std::filesystem::path path;
        // With an error code, is_regular_file() answers false on a failed lookup instead of
        // throwing.
        std::error_code ec;
        return pathFor(name, path) && std::filesystem::is_regular_file(path, ec);
    }

  private:
    bool pathFor(const std::string& name, std::filesystem::path& out) const {
        // Compared before the page rules below, because the two command-line paths may be absolute
        // or contain folders, which a page name may not.
        if (name == data_ || name == atlas_) {
            out = name;
            return true;
        }
        // A page picture: a plain name in the atlas's folder, never a path out of it.
        std::filesystem::path page(name);
        if (page.is_absolute() || page.has_parent_path() || name == ".." || name == ".")
            return false;
        // With the atlas at "art/hero.atlas", page "hero.png" becomes "art/hero.png". An atlas
        // path without a folder leaves the page name as it is.
        out = std::filesystem::path(atlas_).parent_path() / page;
        return true;
    }
    std::string data_, atlas_;
};

// An empty animation name and time 0 are both values a user can give, hence the separate flags.
// `png` needs none, since an empty file name is refused and so empty means not asked for.
struct Options {
    std::string data, atlas, animation, png;
    double time = 0;
    bool hasAnimation = false, hasTime = false, list = false;
};

// Options and file names may mix in any order; a repeated option overwrites the earlier value. The
// error returns use the comma operator: the message is assigned, then false is returned.
bool parseArgs(const std::vector<std::string>& args, Options& o, std::string& error) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves `i` past it, so "--animation
        // --list" asks for an animation called "--list".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        if (a == "--list") {
            o.list = true;
        } else if (a == "--animation") {
            if (!value(o.animation)) return error = "--animation needs a name", false;
            o.hasAnimation = true;
        } else if (a == "--png") {
            if (!value(o.png) || o.png.empty()) return error = "--png needs a file", false;
        } else if (a == "--time") {
            std::string t;
            if (!value(t)) return error = "--time needs a number", false;
            char* end = nullptr;
            o.time = std::strtod(t.c_str(), &end);
            // "1.5s" stops at the "s" and is refused. An empty text also leaves `end` at the
            // terminator, so it is tested by itself, and "inf" and "nan" parse but are not finite.
            if (t.empty() || *end != '\0' || !std::isfinite(o.time) || o.time < 0)
                return error = "--time needs a finite number of seconds, not " + t, false;
            // Only a leading "--" marks an option; a name with a single dash counts as a file.
            o.hasTime = true;
        } else if (a.rfind("--", 0) == 0) {
            return error = "unknown option " + a, false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return error = "needs a data file and an atlas file", false;
    o.data = positional[0];
    o.atlas = positional[1];
    if (o.list) {
        if (o.hasAnimation || o.hasTime || !o.png.empty())
            return error = "--list takes no other option", false;
        return true;
    }
    if (!o.hasAnimation || !o.hasTime)
        return error = "needs --animation and --time, or --list", false;
    return true;
}

}  // namespace

// Six decimals with the trailing zeros cut, so equal values print alike: 2.5 gives "2.500000" and
// then "2.5", and 3 gives "3". A tiny negative such as -0.0000001 rounds to "-0.000000", shrinks
// to "-0" and ends as "0".
std::string probeNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    // Text without a point, such as "inf", has no decimals to trim.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

int runProbe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const ProbeServices& services) {
    Options o;
    std::string error;
    if (!parseArgs(args, o, error)) {
        err << "skeleton: " << error << "\n" << kUsage;
        return kProbeUsage;
    }

    ProbeFiles files(o.data, o.atlas);
    // Page bytes by page name. The callbacks below hold references to this map, `files` and `err`;
    // the map and `files` are declared before the cache so that they outlive it.
    std::map<std::string, std::vector<uint8_t>> pictures;
    LoadServices load;
    load.files = &files;
    load.textures = [&](const std::string& name) -> std::shared_ptr<engine::Texture> {
        auto bytes = files.read(name);
        if (!bytes) {
            err << "skeleton: missing page picture " << name << "\n";
            return nullptr;
        }
        auto texture = std::make_shared<engine::Texture>();
        texture->name = name;
        std::string why;
        // A picture whose size cannot be read is reported but still gets a texture, so the text
        // output remains possible.
        if (services.images &&
            !services.images->probe(*bytes, texture->width, texture->height, why))
            err << "skeleton: page picture " << name << " is not a picture: " << why << "\n";
        // Moves the bytes away, so it has to follow the size probe that reads them.
        pictures[name] = std::move(*bytes);
        return texture;
    };
    load.reportMissing = [&](const std::string& f) { err << "skeleton: missing " << f << "\n"; };
    load.reportBad = [&](const std::string& f, const std::string& why) {
        err << "skeleton: bad " << f << ": " << why << "\n";
    };
    SkeletonCache cache(std::move(load));
    std::shared_ptr<const SkeletonData> data = cache.data(o.data, o.atlas, 1.0f);
    if (!data) return kProbeFailed;

    if (o.list) {
        for (const Animation& a : data->animations)
            out << "animation " << engine::Trace::quote(a.name) << " " << probeNumber(a.duration)
                << "\n";
        for (const SlotData& s : data->slots)
            out << "slot " << engine::Trace::quote(s.name) << "\n";
        return kProbeOk;
    }

    SkeletonInstance skeleton(data);
    if (!skeleton.setAnimation(o.animation, true)) {
        err << "skeleton: no animation " << engine::Trace::quote(o.animation) << " in " << o.data
            << "\n";
        return kProbeFailed;
    }
    // One step from 0 to T, looping.
    skeleton.update(o.time);
    // Printed as the lowest corner, then width and height: x from -10 to 30 prints -10 and 40.
    Bounds box = skeleton.bounds();
    if (box.empty)
        out << "bounds 0 0 0 0\n";
    else
        out << "bounds " << probeNumber(box.minX) << " " << probeNumber(box.minY) << " "
            << probeNumber(box.maxX - box.minX) << " " << probeNumber(box.maxY - box.minY) << "\n";
    for (size_t i = 0; i < data->bones.size(); ++i) {
        const Bone& b = skeleton.pose().bones[i];
        out << "bone " << engine::Trace::quote(data->bones[i].name) << " " << probeNumber(b.worldX)
            << " " << probeNumber(b.worldY) << "\n";
    }

    // The text is already written by now, so a failure in the drawing below changes the exit code
    // but not the printed numbers.
    if (o.png.empty()) return kProbeOk;
    if (!services.writePng) {
        err << "skeleton: this build cannot write PNG files\n";
        return kProbeFailed;
    }
    PagePixels pages;
    // `pages` is keyed by the addresses of this atlas's pages, so the pointer must be held until
    // drawing is done.
    std::shared_ptr<const Atlas> atlas = cache.atlas(o.atlas);
    for (const AtlasPage& page : atlas->pages()) {
        auto it = pictures.find(page.name);
        std::string why;
        // A page without bytes, or a build without a decoder, simply gets no entry in `pages`.
        if (it == pictures.end() || !services.images) continue;
        if (!services.images->decode(it->second, pages[&page], why)) {
            // `pages[&page]` made the entry before decoding began, so a failed page has to be
            // taken out again or drawing would find an entry without a decoded picture.
            pages.erase(&page);
            err << "skeleton: page picture " << page.name << " does not decode: " << why << "\n";
        }
    }
    engine::Image image;
    if (!drawPose(skeleton, box, pages, image, error)) {
        err << "skeleton: cannot draw " << engine::Trace::quote(o.animation) << " of " << o.data
            << " at " << probeNumber(o.time) << " s: " << error << "\n";
        return kProbeFailed;
    }
    if (!services.writePng(o.png, image, error)) {
        err << "skeleton: cannot write " << o.png << ": " << error << "\n";
        return kProbeFailed;
    }
    return kProbeOk;
}

}  // namespace skel
