/*
 * Parses screenshot requests and keeps them as a queue ordered by time. Shots taken are not
 * erased: next_ marks where the waiting ones begin, and add, due and take work from there.
 */
#include "player/ScreenshotPlan.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace player {

bool parseShot(const std::string& text, Shot& out, std::string& error) {
    // The first colon splits, so "2.5:a:b.png" gives time 2.5 and file "a:b.png".
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) {
        error = "--shot wants T:FILE.png";
        return false;
    }
    const std::string t = text.substr(0, colon);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(t.c_str(), &end);
    // The end check refuses trailing text such as "2s"; strtod itself accepts "inf" and "nan",
    // hence isfinite.
    if (errno != 0 || end != t.c_str() + t.size() || !std::isfinite(v) || v < 0) {
        error = "--shot: bad time \"" + t + "\"";
        return false;
    }
    std::string file = text.substr(colon + 1);
    const std::string ext = ".png";
    if (file.size() <= ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0) {
        error = "--shot: the file must end in .png";
        return false;
    }
    out.time = v;
    out.file = std::move(file);
    return true;
}

void ScreenshotPlan::add(Shot shot) {
    // Keeps the order given among shots of the same time.
    auto at = std::upper_bound(shots_.begin() + static_cast<long>(next_), shots_.end(), shot.time,
                               [](double t, const Shot& s) { return t < s.time; });
    // The search began at next_, so a shot added late still lands among those waiting.
    shots_.insert(at, std::move(shot));
}

bool ScreenshotPlan::due(double t) const {
    // Trace times are frame counts times 1/60: allow for the rounding of that sum.
    return !empty() && shots_[next_].time <= t + 1e-9;
}

std::vector<std::string> ScreenshotPlan::take(double t) {
    std::vector<std::string> files;
    while (due(t)) files.push_back(shots_[next_++].file);
    return files;
}

}  // namespace player
