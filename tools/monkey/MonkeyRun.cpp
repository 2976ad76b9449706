/*
 * Plays the app through simulated launches at a fixed frame step, with random input before each
 * frame and the invariants checked after it, then prints the counts and violations. run() owns the
 * report, dice, checker, hand and services and repeats launch() until the requested hours are used
 * up; each launch builds its own director, audio, rating service and controls. The clock runs on
 * from one launch to the next and includes background time, while the limit counts frame time
 * only. Frame size, app seed and rating answer come from the same dice as the input.
 */
#include "tools/monkey/MonkeyRun.h"

#include <charconv>
#include <cmath>

#include "app/Globals.h"
#include "app/StoryApplication.h"
#include "engine/Director.h"
#include "platform/headless/HeadlessRating.h"
#include "player/PlayerSetup.h"
#include "story/ReadingControls.h"
#include "tools/monkey/InvariantChecker.h"
#include "tools/monkey/MonkeyHand.h"

namespace monkey {

namespace {

// Simulated time, independent of how fast the machine runs: an hour is 216,000 frames.
constexpr double kFrameStep = 1.0 / 60;

// Plays nothing; tells the checker of every start.
class CheckedAudio : public engine::AudioBackend {
  public:
    explicit CheckedAudio(InvariantChecker& checker) : checker_(checker) {}
    void playMusic(const std::string& file, bool) override { checker_.audioStarted(file); }
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(int, const std::string& file, bool, float, float, float) override {
        checker_.audioStarted(file);
    }
    void stopEffect(int) override {}
    void stopAllEffects() override {}

  private:
    InvariantChecker& checker_;
};

// Device frames of both screen profiles, so hit tests run through both squeezes.
struct FrameSize {
    float width, height;
};
constexpr FrameSize kFrames[] = {{1024, 768}, {2280, 1080}, {1136, 640}, {2048, 1536}};

// One launch: runs until the app ends or the time is used up. Returns false when time is up.
bool launch(const Options& options, player::PlayerServices& services, Dice& dice, Report& report,
            InvariantChecker& checker, MonkeyHand& hand, double& now, double endFrames) {
    ++report.launches;
    // Globals outlive a launch, so they are reset before the app starts again in the same process.
    app::resetGlobals();
    player::Options player;
    const FrameSize& frame = kFrames[dice.index(std::size(kFrames))];
    player.frameWidth = frame.width;
    player.frameHeight = frame.height;
    player.seed = dice.word();

    engine::Director director;
    // The clock is set and the checker attached before the player is prepared, so what is traced
    // during setup has the run's time and is seen by the checker.
    director.trace().setTime(now);
    checker.attach(director);
    player::preparePlayer(director, services, player);
    CheckedAudio audio(checker);
    director.audio().setBackend(&audio);
    const engine::RatingAnswer answers[] = {engine::RatingAnswer::Rate, engine::RatingAnswer::Later,
                                            engine::RatingAnswer::Decline};
    // One answer is drawn per launch and serves for all of it.
    platform::HeadlessRating rating(answers[dice.index(3)]);
    director.setRatingService(&rating);
    hand.reset();
    story::ReadingControls controls(director);
    controls.enableBar(true);

    app::StoryApplication& application = app::StoryApplication::start();
    application.launchFinished();
    bool timeLeft = true;
    while (!director.hasEnded()) {
        // The total covers all launches so far. Leaving by break still goes through the teardown
        // below, and the false result stops the loop in run().
        if (report.frameSeconds >= endFrames) {
            timeLeft = false;
            break;
        }
        // Each launch has a new director with its own trace, so the output has to be set again in
        // each one, not just once when the time is reached.
        if (options.traceOut && options.traceFrom >= 0 && now >= options.traceFrom) {
            director.trace().setOutput(options.traceOut);
        }
        // The clock moves first, so this frame's input and trace lines carry the new time.
        now += kFrameStep;
        director.trace().setTime(now);
        const double away = hand.play(director, controls, now);
        // A trip of 30 s moves the clock by 30 s without running a frame, so it adds nothing to
        // frameSeconds. The trace gets the later time before the app returns to the foreground.
        if (away > 0) {
            application.enteredBackground();
            now += away;
            report.backgroundSeconds += away;
            director.trace().setTime(now);
            application.enteringForeground();
        }
        rating.poll();
        controls.step(kFrameStep, now);
        report.frameSeconds += kFrameStep;
        ++report.frames;
        if (controls.paused()) ++report.pausedFrames;
        // Scene time only: a paused frame or a seek is no time with input off.
        checker.afterFrame(controls.sceneStepped() ? kFrameStep : 0, now);
    }
    // The checker lets go before the shutdown, so the release of the screens is not observed as
    // part of a frame.
    checker.detach();
    app::StoryApplication::shutdown();
    // The rating service and the audio backend go before the director: a popup still open when
    // the screens are released must not reach them.
    director.setRatingService(nullptr);
    // Both objects are locals declared after the director and are destroyed before it, so it would
    // otherwise be left with dangling pointers.
    director.audio().setBackend(nullptr);
    return timeLeft;
}

// The whole string must be a number: "1.5x" fails because ptr stops at the x. from_chars accepts
// "inf" and "nan", which isfinite then turns away.
bool toNumber(const std::string& s, double& out) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// Values go into a local copy, so out is untouched on failure. A repeated option takes its last
// value.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options come in pairs, so a lone last argument is an error even when its name is known.
        // The value is taken as it stands, even if it begins with dashes.
        if (i + 1 >= argc) {
            error = arg + " needs a value or is unknown";
            return false;
        }
        const std::string value = argv[++i];
        bool ok = true;
        if (arg == "--seed") {
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), o.seed);
            ok = !value.empty() && ec == std::errc() && ptr == value.data() + value.size();
        } else if (arg == "--hours") {
            ok = toNumber(value, o.hours) && o.hours > 0 && o.hours <= 1000;
        } else if (arg == "--assets") {
            ok = !value.empty();
            o.assetsDir = value;
        } else if (arg == "--trace-from") {
            ok = toNumber(value, o.traceFrom) && o.traceFrom >= 0;
        } else {
            error = "unknown option " + arg;
            return false;
        }
        if (!ok) {
            error = "bad value for " + arg + ": '" + value + "'";
            return false;
        }
    }
    out = o;
    return true;
}

std::string usageText() {
    return "usage: ferndrift-monkey --seed N --hours H [--assets DIR] [--trace-from T]\n"
           "  --seed N        seed of the monkey's random input (default 1)\n"
           "  --hours H       simulated hours of frames to play (default 0.5, at most 1000)\n"
           "  --assets DIR    asset folder (default: assets/ next to the executable)\n"
           "  --trace-from T  write the trace to standard output from simulated second T on\n";
}

// The checker and hand keep references to the report and the dice, so those are declared first.
Report run(const Options& options, const std::string& assetsDir) {
    Report report;
    report.seed = options.seed;
    Dice dice(options.seed);
    InvariantChecker checker(report);
    MonkeyHand hand(dice, report);
    player::PlayerServices services(assetsDir);
    // Half an hour gives 1800 s, about 108,000 frames.
    const double endFrames = options.hours * 3600;
    double now = 0;
    while (launch(options, services, dice, report, checker, hand, now, endFrames)) {
    }
    app::resetGlobals();
    return report;
}

void printReport(const Report& r, const Options& options, std::FILE* out) {
    std::fprintf(out,
                 "monkey: seed %u, %.2f simulated hours of frames (%ld frames), %.0f s in the "
                 "background\n",
                 r.seed, r.frameSeconds / 3600, r.frames, r.backgroundSeconds);
    std::fprintf(out,
                 "monkey: %ld taps (%ld on controls), %ld moves, %ld back keys, %ld other keys, "
                 "%ld background trips, %ld launches, %ld gate answers typed, %ld rating prompts, "
                 "input off at most %.2f s at a stretch\n",
                 r.taps, r.controlTaps, r.moves, r.backKeys, r.otherKeys, r.backgrounds, r.launches,
                 r.gateAnswers, r.ratingPrompts, r.longestInputOff);
    // The divisor is the frame rate behind kFrameStep and must change with it.
    std::fprintf(out,
                 "monkey: %ld reading keys, %ld taps on the reading bar, %ld seeks, %.0f s "
                 "paused\n",
                 r.readingKeys, r.barTaps, r.seeks, static_cast<double>(r.pausedFrames) / 60);
    std::fprintf(out, "monkey: screens entered:");
    for (const auto& [screen, count] : r.screensEntered)
        std::fprintf(out, " %s %ld", screen.c_str(), count);
    std::fprintf(out, "\nmonkey: invariants checked after every frame:\n");
    for (const std::string& line : invariantList()) std::fprintf(out, "  %s\n", line.c_str());
    std::fprintf(out, "  (in the sanitizer build every sanitizer report also ends the run)\n");
    // Only the first violations are kept in full, so the total printed last can be higher than the
    // number listed.
    for (const Violation& v : r.violations) {
        // The replay starts its trace 10 s early to show what led up to the violation: 125 s gives
        // 115. One at 4 s gives 0, since --trace-from refuses negative values.
        std::fprintf(out,
                     "VIOLATION %s at %.3f s (seed %u): %s\n  replay: ferndrift-monkey --seed %u "
                     "--hours %.6g --trace-from %.3f\n",
                     v.invariant.c_str(), v.time, r.seed, v.detail.c_str(), r.seed, options.hours,
                     std::max(0.0, v.time - 10));
    }
    std::fprintf(out, "monkey: %ld violations\n", r.violationCount);
}

}  // namespace monkey
