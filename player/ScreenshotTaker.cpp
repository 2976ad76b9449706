/*
 * Turns the plan's due entries into PNG files. Headless, afterFrame first draws the frame
 * offscreen; in the window it reads back what the renderer has drawn. Both then go through write,
 * and fail counts the screenshots lost, which finishRun checks for the exit status.
 */
#include "player/ScreenshotTaker.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Trace.h"
#include "platform/io/PngWriter.h"
#include "platform/io/ReplaceFile.h"

namespace player {

ScreenshotTaker::ScreenshotTaker(ScreenshotPlan plan, int frameW, int frameH, engine::Trace& trace,
                                 bool tracking)
    : plan_(std::move(plan)), trace_(trace), offscreen_(frameW, frameH), tracking_(tracking) {
    offscreen_.setTracking(tracking);
}

void ScreenshotTaker::fail(const std::string& file, const std::string& reason) {
    ++failures_;
    trace_.event("shot.failed", engine::Trace::quote(file) + " " + engine::Trace::quote(reason));
    std::fprintf(stderr, "ferndrift: screenshot %s: %s\n", file.c_str(), reason.c_str());
}

void ScreenshotTaker::write(platform::GlRenderer& renderer, const std::string& file) {
    engine::Image image;
    std::string error;
    if (!renderer.readPixels(image)) {
        fail(file, "the frame could not be read back");
    } else if (!platform::replaceFile(
                   file,
                   [&image](const std::string& path, std::string& why) {
                       return platform::writePng(path, image, why);
                   },
                   error)) {
        fail(file, error);
    }
}

void ScreenshotTaker::afterFrame(engine::Director& director, double t) {
    if (!plan_.due(t)) {
        // For a shot at second 10 drawing starts at second 8; for one at second 1 the bound is -1,
        // so it starts with the first frame.
        if (tracking_ && !plan_.empty() && plan_.nextTime() - kLeadIn <= t + 1e-9) {
            // A frame on the way to a screenshot; whether it could be drawn is told there.
            std::string ignored;
            offscreen_.draw(director, ignored);
        }
        return;
    }
    // Taken before drawing, so a failed draw reports these files once and does not try them again
    // next frame.
    const auto files = plan_.take(t);
    std::string error;
    if (!offscreen_.draw(director, error)) {
        for (const auto& f : files) fail(f, error);
        return;
    }
    // One drawing serves all files due at this frame.
    for (const auto& f : files) write(*offscreen_.renderer(), f);
}

void ScreenshotTaker::afterFrame(platform::GlRenderer& renderer, double t) {
    for (const auto& f : plan_.take(t)) write(renderer, f);
}

void ScreenshotTaker::runEnded(double t) {
    while (!plan_.empty()) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "the run ended at second %.3f, before second %.3f", t,
                      plan_.nextTime());
        // Taking at the next shot's own time removes at least that one, so the loop ends; shots of
        // the same time share the reason.
        const auto files = plan_.take(plan_.nextTime());
        for (const auto& f : files) fail(f, reason);
    }
}

}  // namespace player
