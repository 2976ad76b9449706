/*
 * Parses tab-separated narration text into tracks and numbered lines, and serves the built-in
 * scenes by name. The first lookup parses all embedded sources through parseNarration; those that
 * succeed go into a map and the rest leave an error text. Later calls read that same table, so
 * references and pointers into it stay valid.
 */
#include "app/Narration.h"

#include <charconv>
#include <map>
#include <string_view>
#include <utility>

#include "engine/NumberText.h"

namespace app {

// Defined in the source generated from narration/*.txt.
const std::vector<std::pair<std::string_view, std::string_view>>& embeddedNarration();

namespace {

// Empty fields are kept, so "a", two tabs and "b" give three fields. The result has at least one
// field even for an empty string, which is why the parser may read f[0] unchecked.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Negative values fail, and so does NaN, because comparing it with 0 is false.
bool parseNumber(const std::string& s, double& out) {
    return engine::readNumber(s, out) && out >= 0;
}

bool parseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // The whole field must be used up: "3" passes, "3x" and "+3" do not.
    return ec == std::errc() && ptr == end;
}

std::string at(int lineNo, const std::string& what) {
    return "line " + std::to_string(lineNo) + ": " + what;
}

struct BuiltIn {
    std::map<std::string, SceneNarration> scenes;
    std::vector<std::string> errors;
};

// The parsed built-in table, made on first use; a source that does not parse is left out and
// its error kept (the narration test reports it).
const BuiltIn& builtIn() {
    static const BuiltIn table = [] {
        BuiltIn out;
        for (const auto& [scene, source] : embeddedNarration()) {
            SceneNarration parsed;
            std::string error;
            if (parseNarration(std::string(scene), std::string(source), parsed, error)) {
                // If two sources carry the same scene name, emplace keeps the first.
                out.scenes.emplace(parsed.scene, std::move(parsed));
            } else {
                out.errors.push_back(std::string(scene) + ": " + error);
            }
        }
        return out;
    }();
    return table;
}

}  // namespace

bool parseNarration(const std::string& scene, const std::string& source, SceneNarration& out,
                    std::string& error) {
    // Filled apart from `out`, which is assigned only at the end, so a failed parse leaves the
    // caller's data as it was.
    SceneNarration result;
    result.scene = scene;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < source.size()) {
        size_t nl = source.find('\n', pos);
        std::string line =
            source.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? source.size() : nl + 1;
        // Blank and comment lines are counted too, so the number in an error matches the source
        // text.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;

        std::vector<std::string> f = splitTabs(line);
        if (f[0] == "track") {
            VoiceTrack track;
            // The comma expression stores the message and then returns false.
            if (f.size() != 3) return error = at(lineNo, "a track has 3 fields"), false;
            if (f[1].empty()) return error = at(lineNo, "empty track file"), false;
            if (!parseNumber(f[2], track.start)) return error = at(lineNo, "bad start"), false;
            track.file = f[1];
            result.tracks.push_back(std::move(track));
        } else if (f[0] == "line") {
            NarrationLine nline;
            double pace = 0;
            if (f.size() != 7) return error = at(lineNo, "a line has 7 fields"), false;
            if (!parseInt(f[1], nline.number)) return error = at(lineNo, "bad number"), false;
            // With two lines stored the next must be number 3. narrationLine relies on this when
            // it takes line n from index n - 1.
            if (nline.number != static_cast<int>(result.lines.size()) + 1) {
                return error = at(lineNo, "line numbers must run 1, 2, 3 ..."), false;
            }
            if (!parseNumber(f[2], nline.start)) return error = at(lineNo, "bad start"), false;
            if (!parseNumber(f[3], pace) || pace <= 0) {
                return error = at(lineNo, "bad pace"), false;
            }
            if (f[4].empty()) return error = at(lineNo, "empty narrator (use -)"), false;
            if (f[5].empty()) return error = at(lineNo, "empty track file"), false;
            if (f[6].empty()) return error = at(lineNo, "empty text"), false;
            nline.pace = static_cast<float>(pace);
            // A dash stands for no narrator and is stored as an empty string, so a field left
            // blank by mistake can still be reported.
            nline.narrator = f[4] == "-" ? "" : f[4];
            nline.track = f[5];
            nline.text = f[6];
            result.lines.push_back(std::move(nline));
        } else {
            return error = at(lineNo, "unknown record '" + f[0] + "'"), false;
        }
    }
    out = std::move(result);
    return true;
}

const SceneNarration* narrationFor(const std::string& scene) {
    const auto& table = builtIn().scenes;
    auto it = table.find(scene);
    return it == table.end() ? nullptr : &it->second;
}

const std::string& narrationLine(const std::string& scene, int n) {
    // Static because the function returns a reference, which must outlive the call. An unknown
    // scene or a number out of range gives this empty text.
    static const std::string kNone;
    const SceneNarration* narration = narrationFor(scene);
    if (!narration || n < 1 || n > static_cast<int>(narration->lines.size())) return kNone;
    return narration->lines[n - 1].text;
}

std::vector<std::string> narrationScenes() {
    // Names come out in map order, sorted, without the scenes that failed to parse.
    std::vector<std::string> names;
    for (const auto& [name, narration] : builtIn().scenes) names.push_back(name);
    return names;
}

std::vector<std::string> narrationErrors() {
    return builtIn().errors;
}

}  // namespace app
