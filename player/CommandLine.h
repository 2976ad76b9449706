#pragma once
// The player's command line:
//   ferndrift [--headless] [--assets DIR] [--frame-size WxH] [--start CLASS] [--continue-mode]
//             [--seed N] [--until SECONDS] [--until-scene CLASS] [--trace FILE|-]
//             [--tap T:X,Y]... [--back T]... [--background T:D]...
//             [--rating-answer rate|later|decline]
//             [--window] [--shot T:FILE.png]... [--speed F]
//             [--pause T:D]... [--seek T:S]... [--line T:prev|next|replay]...
//             [--reading-speed F] [--bar] [--full-redraw]
//   ferndrift --help | --version
// Times are simulated seconds on the trace clock; tap points are window pixels, origin top-left.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Rating.h"
#include "player/ScreenshotPlan.h"

namespace player {

struct TapEvent {
    double time = 0;
    float x = 0, y = 0;
};

struct BackgroundSpan {
    double time = 0;
    double duration = 0;
};

// The reading controls' scripted commands (headless): a pause of `duration` seconds, a seek to
// scene time `sceneTime`, or a line command.
struct ReadingEvent {
    enum class Kind { Pause, Seek, PreviousLine, NextLine, ReplayLine };
    Kind kind = Kind::Pause;
    double time = 0;
    double duration = 0;   // a pause
    double sceneTime = 0;  // a seek
};

struct Options {
    bool help = false;
    bool version = false;  // --version: the name and version on standard output
    bool headless = false;
    std::string assetsDir;  // "" = assets/ next to the executable
    float frameWidth = 1024, frameHeight = 768;
    std::string start;  // "" = the title screen
    bool continueMode = false;
    uint32_t seed = 5489u;
    std::optional<double> until;
    std::string untilScene;
    std::optional<std::string> trace;  // "-" = standard output
    std::vector<TapEvent> taps;
    std::vector<double> backs;
    std::vector<BackgroundSpan> backgrounds;
    engine::RatingAnswer ratingAnswer = engine::RatingAnswer::Later;
    bool ratingAnswerGiven = false;  // in the window: answer without showing the prompt
    bool window = false;             // --window: the window (also the default without --headless)
    std::vector<Shot> shots;         // --shot T:FILE.png, on the trace clock
    double speed = 1;                // --speed F: the window plays F times as fast
    std::vector<ReadingEvent> reading;   // --pause, --seek, --line, in the order given
    std::optional<double> readingSpeed;  // --reading-speed F (0.5 to 2)
    bool bar = false;                    // --bar: headless, the reading bar takes touches
    bool fullRedraw = false;  // --full-redraw: draw every frame whole (no damage tracking)
};

// Parses argv[1..argc-1]. False with a one-line reason on a malformed command line.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error);
// The usage text (several lines, ending with a line break).
std::string usageText();
// "ferndrift 0.1.0": what --version prints (with a line break).
std::string versionText();

}  // namespace player
