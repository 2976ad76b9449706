/*
 * Reads the command line into an `Options` and holds the help and version texts. `parseOptions`
 * walks the arguments once: plain flags are handled first, then options that take the next word as
 * their value. Small helpers read the compound values by splitting at a separator and checking
 * each part as a number, time or word. Everything collects in a local `Options` that is moved to
 * the caller's only when the whole line is good, so a failure leaves the caller's untouched.
 */
#include "player/CommandLine.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "engine/NumberText.h"

namespace player {

namespace {

// A finite number written in full (no trailing junk, no "nan" or "inf").
bool toNumber(const std::string& s, double& out) {
    return engine::readNumber(s, out, /*fixed=*/true) && std::isfinite(out);
}

// Times are seconds from zero up; negative ones are refused.
bool toTime(const std::string& s, double& out) {
    return toNumber(s, out) && out >= 0;
}

bool toUnsigned(const std::string& s, uint32_t& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // `from_chars` takes no sign or leading space for an unsigned value. "12x" fails because `ptr`
    // stops before `end`, and 4294967296 fails as out of range.
    return ec == std::errc() && ptr == end;
}

// "A<sep>B" split at the first separator.
bool splitAt(const std::string& s, char sep, std::string& a, std::string& b) {
    // Later separators stay in `b`: "1:2:3" gives "1" and "2:3", and the number check then refuses
    // "2:3".
    size_t at = s.find(sep);
    if (at == std::string::npos) return false;
    a = s.substr(0, at);
    b = s.substr(at + 1);
    return true;
}

bool parseFrameSize(const std::string& s, Options& o) {
    std::string w, h;
    uint32_t wi = 0, hi = 0;
    if (!splitAt(s, 'x', w, h) || !toUnsigned(w, wi) || !toUnsigned(h, hi)) return false;
    constexpr uint32_t kMaxSide = 16384;
    // The parts are unsigned, so only zero and the upper limit need a test. Sides up to 16384 are
    // exact as floats.
    if (wi == 0 || hi == 0 || wi > kMaxSide || hi > kMaxSide) return false;
    o.frameWidth = static_cast<float>(wi);
    o.frameHeight = static_cast<float>(hi);
    return true;
}

// "2.5:100,40" is a touch at 2.5 seconds at pixel (100, 40).
bool parseTap(const std::string& s, Options& o) {
    std::string t, point, x, y;
    TapEvent tap;
    double px = 0, py = 0;
    if (!splitAt(s, ':', t, point) || !splitAt(point, ',', x, y)) return false;
    if (!toTime(t, tap.time) || !toNumber(x, px) || !toNumber(y, py)) return false;
    constexpr double kMaxPixel = 1e6;
    // Checked while still double, before the narrowing to float. Negative pixels pass, so a tap
    // may lie outside the window.
    if (std::fabs(px) > kMaxPixel || std::fabs(py) > kMaxPixel) return false;
    tap.x = static_cast<float>(px);
    tap.y = static_cast<float>(py);
    o.taps.push_back(tap);
    return true;
}

// "3:10" goes to the background at second 3 for 10 seconds; a duration of 0 is accepted.
bool parseBackground(const std::string& s, Options& o) {
    std::string t, d;
    BackgroundSpan span;
    if (!splitAt(s, ':', t, d) || !toTime(t, span.time) || !toTime(d, span.duration)) {
        return false;
    }
    o.backgrounds.push_back(span);
    return true;
}

bool parsePause(const std::string& s, Options& o) {
    std::string t, d;
    // `kind` is not set here, so this relies on the default of `ReadingEvent` being the pause.
    ReadingEvent e;
    if (!splitAt(s, ':', t, d) || !toTime(t, e.time) || !toTime(d, e.duration)) return false;
    // Pauses, seeks and line jumps share this list in the order given on the command line, not
    // sorted by time.
    o.reading.push_back(e);
    return true;
}

bool parseSeek(const std::string& s, Options& o) {
    std::string t, to;
    ReadingEvent e;
    e.kind = ReadingEvent::Kind::Seek;
    if (!splitAt(s, ':', t, to) || !toTime(t, e.time) || !toTime(to, e.sceneTime)) return false;
    constexpr double kLongest = 3600;
    // The limit holds for the scene time only: "10:42" jumps at second 10 to scene time 42, and
    // 3600 itself is still allowed.
    if (e.sceneTime > kLongest) return false;
    o.reading.push_back(e);
    return true;
}

bool parseLine(const std::string& s, Options& o) {
    std::string t, which;
    ReadingEvent e;
    if (!splitAt(s, ':', t, which) || !toTime(t, e.time)) return false;
    // The words must match exactly, in lower case.
    if (which == "prev") {
        e.kind = ReadingEvent::Kind::PreviousLine;
    } else if (which == "next") {
        e.kind = ReadingEvent::Kind::NextLine;
    } else if (which == "replay") {
        e.kind = ReadingEvent::Kind::ReplayLine;
    } else {
        return false;
    }
    o.reading.push_back(e);
    return true;
}

bool parseRatingAnswer(const std::string& s, Options& o) {
    if (s == "rate") {
        o.ratingAnswer = engine::RatingAnswer::Rate;
    } else if (s == "later") {
        o.ratingAnswer = engine::RatingAnswer::Later;
    } else if (s == "decline") {
        o.ratingAnswer = engine::RatingAnswer::Decline;
    } else {
        return false;
    }
    // Tells an explicit "later" apart from the default answer.
    o.ratingAnswerGiven = true;
    return true;
}

}  // namespace

// Starts at 1 because `argv[0]` is the program's name. On failure it returns false with a message
// in `error`.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
    Options o;
    std::set<std::string> given;  // the single-valued options seen so far
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options without a value.
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after a flag, so a bad option later on the line still fails even
            // with --help. Repeating a flag does no harm.
            o.help = true;
            continue;
        }
        if (arg == "--version") {
            o.version = true;
            continue;
        }
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--window") {
            o.window = true;
            continue;
        }
        if (arg == "--continue-mode") {
            o.continueMode = true;
            continue;
        }
        if (arg == "--bar") {
            o.bar = true;
            continue;
        }
        if (arg == "--full-redraw") {
            o.fullRedraw = true;
            continue;
        }
        // Options with one value.
        if (i + 1 >= argc) {
            // The name has not been checked against the known options yet, so the message leaves
            // both causes open.
            error = arg.rfind("--", 0) == 0 ? arg + " needs a value or is unknown"
                                            : "unexpected argument " + arg;
            return false;
        }
        // The next word is the value whatever it begins with. That lets "--trace -" and negative
        // numbers through, and "--start --bar" takes "--bar" as the screen.
        const std::string value = argv[i + 1];
        // These add an entry to a list each time. A new option that collects entries must be named
        // here, or its second use is refused.
        const bool repeatable =
            arg == "--tap" || arg == "--back" || arg == "--background" || arg == "--shot" ||
            arg == "--pause" || arg == "--seek" || arg == "--line";
        // `insert` reports false in `second` when the name is already in the set, so a repeat is
        // refused before its value is read.
        if (!repeatable && arg.rfind("--", 0) == 0 && !given.insert(arg).second) {
            error = arg + " is given more than once";
            return false;
        }
        bool ok = true;
        if (arg == "--assets") {
            ok = !value.empty();
            o.assetsDir = value;
        } else if (arg == "--frame-size") {
            ok = parseFrameSize(value, o);
        } else if (arg == "--start") {
            ok = !value.empty();
            o.start = value;
        } else if (arg == "--seed") {
            ok = toUnsigned(value, o.seed);
        } else if (arg == "--until") {
            double t = 0;
            ok = toTime(value, t);
            // Storing before `ok` is tested does no harm: a bad value ends the parse and `o` is
            // dropped.
            o.until = t;
        } else if (arg == "--until-scene") {
            ok = !value.empty();
            o.untilScene = value;
        } else if (arg == "--trace") {
            ok = !value.empty();
            o.trace = value;
        } else if (arg == "--tap") {
            ok = parseTap(value, o);
        } else if (arg == "--back") {
            double t = 0;
            ok = toTime(value, t);
            o.backs.push_back(t);
        } else if (arg == "--background") {
            ok = parseBackground(value, o);
        } else if (arg == "--rating-answer") {
            ok = parseRatingAnswer(value, o);
        } else if (arg == "--shot") {
            Shot shot;
            std::string why;
            // The reason in `why` is not passed on; the user gets the general message below.
            ok = parseShot(value, shot, why);
            if (ok) o.shots.push_back(std::move(shot));
        } else if (arg == "--speed") {
            // Both ends of the range are allowed. The usage text repeats these limits, so change
            // them together.
            ok = toNumber(value, o.speed) && o.speed >= 0.05 && o.speed <= 100;
        } else if (arg == "--pause") {
            ok = parsePause(value, o);
        } else if (arg == "--seek") {
            ok = parseSeek(value, o);
        } else if (arg == "--line") {
            ok = parseLine(value, o);
        } else if (arg == "--reading-speed") {
            double f = 0;
            ok = toNumber(value, f) && f >= 0.5 && f <= 2;
            o.readingSpeed = f;
        } else {
            error = "unknown option " + arg;
            return false;
        }
        if (!ok) {
            error = "bad value for " + arg + ": '" + value + "'";
            return false;
        }
        // Steps over the value, and the loop's own step then reaches the next option: with "--seed
        // 7" at i = 1, the next round starts at i = 3.
        ++i;
    }
    // Tested after the loop, so the order of the two flags does not matter.
    if (o.headless && o.window) {
        error = "--headless and --window exclude each other";
        return false;
    }
    out = std::move(o);
    return true;
}

// The ranges and defaults in this text are written by hand and not taken from the parser, so they
// must be kept in step with it. The TOOL form has no branch in `parseOptions`, which refuses a
// bare word.
std::string usageText() {
    return "Usage: ferndrift [OPTION]...\n"
           "  or:  ferndrift TOOL ARGUMENT...\n"
           "Plays the picture book in its window, or headless with --headless.\n"
           "\n"
           "Options:\n"
           "  --headless        no window: fixed 1/60 s steps of simulated time, no sleeping\n"
           "  --assets DIR      asset folder (default: assets/ next to the executable, else\n"
           "                    ../share/ferndrift/assets from the executable's folder)\n"
           "  --frame-size WxH  device frame size in pixels (default 1024x768)\n"
           "  --start CLASS     first screen instead of the title screen\n"
           "  --continue-mode   start with continue mode on\n"
           "  --seed N          seed of the shared random source (default 5489)\n"
           "  --until SECONDS   stop after that much simulated time\n"
           "  --until-scene C   stop right after screen C's set-up (exit 3 if never entered)\n"
           "  --trace FILE|-    write the trace to FILE, or to standard output\n"
           "  --tap T:X,Y       touch at second T at window pixel (X, Y), origin top-left\n"
           "  --back T          release the back key at second T\n"
           "  --background T:D  go to the background at second T for D seconds\n"
           "  --rating-answer rate|later|decline\n"
           "                    what the rating prompt answers (default later; in the window\n"
           "                    it answers without showing the prompt)\n"
           "  --window          play in a window (the default without --headless)\n"
           "  --shot T:FILE.png\n"
           "                    write the frame drawn at second T as a PNG of the frame size\n"
           "                    (repeatable)\n"
           "  --speed F         window only: play F times as fast (0.05 to 100)\n"
           "  --pause T:D       headless: pause the story at second T for D seconds\n"
           "  --seek T:S        headless: at second T, take the story scene to its scene time S\n"
           "  --line T:L        headless: at second T, go to the prev, next or replay line's "
           "start\n"
           "  --reading-speed F\n"
           "                    read F times as fast (0.5 to 2; the window's clock and voice\n"
           "                    follow it, times --speed; headless it is traced only)\n"
           "  --bar             headless: draw the reading bar and let it take touches\n"
           "  --full-redraw     draw every frame whole instead of only what changed (the same\n"
           "                    pixels; for tests and comparison)\n"
           "  --help            this text, then the built-in tools\n"
           "  --version         the program's name and version\n";
}

std::string versionText() {
    // Starting with a `std::string` makes each + join text; two plain literals cannot be added.
    return std::string("ferndrift ") + FERNDRIFT_VERSION + "\n";
}

}  // namespace player
