/*
 * Produces the three font files from fonts installed on the system. Two are plain copies under new
 * names; the third goes through a Python script, written to the scratch directory and run as a
 * child process, that adjusts its line gap. Both directories must already exist, since nothing
 * here creates them.
 */
#include "tools/assets/Fonts.h"

#include <filesystem>
#include <fstream>

#include "tools/assets/Jobs.h"

namespace gen {

namespace {

namespace fs = std::filesystem;

// The order is the preference: the earlier path wins when several exist.
std::string firstExisting(std::initializer_list<const char*> paths) {
    for (const char* p : paths)
        if (fs::exists(p)) return p;
    return "";
}

// Sets the line gap (hhea and OS/2) so that FreeType's line height at 55 px is 67, keeping the
// file's timestamps so the output is the same on every run.
const char* kLineGapScript = R"py(
import math, sys
from fontTools.ttLib import TTFont
src, dst = sys.argv[1], sys.argv[2]
font = TTFont(src, recalcTimestamp=False)
upem = font['head'].unitsPerEm
hhea = font['hhea']
body = hhea.ascent - hhea.descent
gap = round(67 * upem / 55) - body
while round((body + gap) * 55 / upem) > 67: gap -= 1
while round((body + gap) * 55 / upem) < 67: gap += 1
hhea.lineGap = gap
font['OS/2'].sTypoLineGap = gap
font.save(dst, reorderTables=False)
)py";

}  // namespace

bool writeFonts(const std::string& dir, const std::string& scratch, std::string& error) {
    const std::string serif = firstExisting({"/usr/share/fonts/opentype/urw-base35/C059-Bold.otf",
                                             "/usr/share/fonts/opentype/urw-base35/P052-Bold.otf"});
    const std::string rounded =
        firstExisting({"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"});
    const std::string sans = firstExisting({"/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
                                            "/usr/share/fonts/truetype/cabin/Cabin-Bold.ttf"});
    // All sources are checked before anything is copied, so a missing font leaves the output
    // directory untouched.
    if (serif.empty() || rounded.empty() || sans.empty()) {
        error = "fonts missing: install fonts-urw-base35, fonts-comfortaa and fonts-open-sans";
        return false;
    }
    std::error_code ec;
    fs::copy_file(rounded, dir + "/ERASBD.TTF", fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::copy_file(sans, dir + "/SourceSansPro-Bold.otf", fs::copy_options::overwrite_existing,
                      ec);
    // One check serves both copies: the second runs only if the first succeeded, so ec still holds
    // the first failure.
    if (ec) {
        error = "cannot copy fonts: " + ec.message();
        return false;
    }
    const std::string script = scratch + "/linegap.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts. For 1000 units per em, its first estimate of body plus gap is round(67
    // * 1000 / 55) = 1218, which gives 66.99 at 55 px and rounds to 67.
    std::ofstream(script) << kLineGapScript;
    // Debian's own interpreter has python3-fonttools, whatever python3 comes first on PATH.
    const std::string python = haveProgram("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // The arguments after the script are its source and destination, in that order. On failure the
    // label begins the error text.
    return runAll({{{python, script, serif, dir + "/ANTQUAB.TTF"}, "ANTQUAB.TTF line gap"}}, 1,
                  error);
}

}  // namespace gen
