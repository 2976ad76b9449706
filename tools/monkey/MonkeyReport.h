#pragma once
// What a monkey run counts and finds.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace monkey {

struct Violation {
    std::string invariant;  // its short name, as listed by invariantList()
    std::string detail;
    double time = 0;  // on the trace clock: simulated seconds since the run's start
};

struct Report {
    uint32_t seed = 0;
    double frameSeconds = 0;       // simulated time the frame loop ran
    double backgroundSeconds = 0;  // simulated time spent in the background
    long frames = 0;
    long taps = 0, controlTaps = 0, moves = 0, backKeys = 0, otherKeys = 0;
    long backgrounds = 0, launches = 0, gateAnswers = 0, levelReturns = 0;
    long ratingPrompts = 0;  // rating prompts shown (the gate passed)
    long readingKeys = 0, barTaps = 0, seeks = 0, pausedFrames = 0;
    double longestInputOff = 0;  // the longest stretch of screen time with input off
    std::map<std::string, long> screensEntered;
    long violationCount = 0;
    std::vector<Violation> violations;  // the first ones in full
};

// "name  what it checks", one line per invariant.
const std::vector<std::string>& invariantList();

}  // namespace monkey
