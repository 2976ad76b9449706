#include "platform/sdl/FrameLoop.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/Director.h"
#include "engine/Platform.h"
#include "engine/Reading.h"
#include "engine/Scene.h"
#include "platform/gl/GlRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlGlContext.h"
#include "platform/sdl/SdlRating.h"

namespace platform {
namespace {

constexpr double kTimeEpsilon = 1e-9;
// Steps that took longer than this held a screen's set-up; the clock restarts after them.
constexpr double kLongSetUp = 0.25;

// The reading key a signal stands for.
std::optional<engine::ReadingCommand> readingCommand(SdlInput::Signal s) {
    using Signal = SdlInput::Signal;
    using engine::ReadingCommand;
    static constexpr std::pair<Signal, ReadingCommand> kKeys[] = {
        {Signal::TogglePause, ReadingCommand::TogglePause},
        {Signal::PreviousLine, ReadingCommand::PreviousLine},
        {Signal::NextLine, ReadingCommand::NextLine},
        {Signal::ReplayLine, ReadingCommand::ReplayLine},
        {Signal::Slower, ReadingCommand::Slower},
        {Signal::Faster, ReadingCommand::Faster},
    };
    for (const auto& [signal, command] : kKeys) {
        if (signal == s) return command;
    }
    return std::nullopt;
}

double seconds(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

FrameLoop::FrameLoop(const Parts& parts, Limits limits)
    : p_(parts),
      limits_(std::move(limits)),
      input_(parts.reading),
      clock_(limits_.speed, parts.reading) {
    remap();
    history_.reset(p_.renderer.frameWidth(), p_.renderer.frameHeight());
}

void FrameLoop::remap() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(p_.context.window(), &ww, &wh);
    input_.setMapping(ww, wh, p_.renderer.frameWidth(), p_.renderer.frameHeight());
}

void FrameLoop::storyRunningChanged() {
    input_.setStoryRunning(!background_);
}

void FrameLoop::flushTrace(bool now) {
    const Uint64 t = SDL_GetPerformanceCounter();
    const void* scene = p_.director.getRunningScene();
    if (!now && scene == flushedScene_ && seconds(lastFlush_, t) < 1.0) return;
    p_.director.trace().flush();
    flushedScene_ = scene;
    lastFlush_ = t;
}

void FrameLoop::enterBackground() {
    if (background_) return;
    background_ = true;
    storyRunningChanged();
    p_.application.enteredBackground();
    p_.audio.pauseAll();
    backgroundSince_ = SDL_GetPerformanceCounter();
}

void FrameLoop::enterForeground() {
    if (!background_) return;
    background_ = false;
    storyRunningChanged();
    const Uint64 t = SDL_GetPerformanceCounter();
    backgroundTime_ += seconds(backgroundSince_, t);
    p_.director.trace().setTime(static_cast<double>(frame_) / 60 + backgroundTime_);
    if (!p_.reading.paused()) p_.audio.resumeAll();
    p_.application.enteringForeground();
    clock_.restart();
    last_ = t;
}

void FrameLoop::handle(const SDL_Event& e) {
    const SdlInput::Signal signal = input_.handle(e);
    switch (signal) {
        case SdlInput::Signal::Quit:
            quit_ = true;
            break;
        case SdlInput::Signal::Background:
            enterBackground();
            break;
        case SdlInput::Signal::Foreground:
            enterForeground();
            break;
        case SdlInput::Signal::Resized:
            remap();
            exposed_ = true;
            // Frames go into the window again only after the swap that sizes its back buffer.
            p_.renderer.leaveWindow();
            break;
        case SdlInput::Signal::Exposed:
            exposed_ = true;
            break;
        default:
            if (auto c = readingCommand(signal)) p_.reading.command(*c);
            break;
    }
}

bool FrameLoop::over() const {
    return quit_ || limitReached_ || sceneEntered_ || p_.director.hasEnded();
}

bool FrameLoop::step(int steps) {
    for (int i = 0; i < steps && !over(); ++i) {
        const double next = static_cast<double>(frame_ + 1) / 60 + backgroundTime_;
        if (next > limits_.until + kTimeEpsilon) {
            limitReached_ = true;
            break;
        }
        ++frame_;
        now_ = next;
        p_.director.trace().setTime(now_);
        const bool boxWasUp = p_.rating.poll([this](bool up) {
            if (up) {
                p_.audio.pauseAll();
            } else if (!p_.reading.paused()) {
                p_.audio.resumeAll();
            }
        });
        if (boxWasUp) {
            // The box blocked the loop: start again from the present.
            clock_.restart();
            last_ = SDL_GetPerformanceCounter();
        }
        p_.reading.step(engine::FrameClock::kStep, now_);
        flushTrace(false);
        if (p_.shots.wantsFrame(now_)) {
            // The frame of the screenshot's time, even inside a catch-up, in the frame target:
            // drawn into the window, a few edge pixels would round otherwise.
            p_.renderer.leaveWindow();
            draw();
            p_.shots.frameDrawn(p_.renderer, now_);
        }
        const engine::Scene* running = p_.director.getRunningScene();
        if (!limits_.untilScene.empty() && running &&
            running->getClassName() == limits_.untilScene) {
            sceneEntered_ = true;
        }
    }
    return !over();
}

void FrameLoop::draw() {
    p_.director.drawFrame();
    history_.drawn(p_.renderer.lastDamage());
    ++stats_.drawn;
    if (p_.renderer.drawsIntoWindow()) ++stats_.direct;
}

void FrameLoop::present() {
    // Where the back buffer keeps the frame shown last, the frame can be drawn into it.
    int dw = 0, dh = 0;
    p_.context.drawableSize(dw, dh);
    const bool wasInWindow = p_.renderer.drawsIntoWindow();
    if (p_.renderer.drawIntoWindow(p_.context.canShowParts(), dw, dh) && !wasInWindow) {
        // A software driver gives the back buffer the window's present size at a swap (it
        // hears of no resize otherwise); the buffer shown is the last frame, or nothing yet.
        p_.context.swap();
    }
    draw();
    // A frame equal to the one shown is not shown again.
    if (history_.pending() || exposed_ || !p_.renderer.tracking()) show(exposed_);
}

void FrameLoop::show(bool whole) {
    int dw = 0, dh = 0;
    p_.context.drawableSize(dw, dh);
    const bool tracking = p_.renderer.tracking();
    // A new drawable has no old frame; without tracking every frame is new everywhere.
    const bool sameDrawable = dw == shownW_ && dh == shownH_;
    const bool parts = tracking && p_.context.canShowParts();
    int age = -1;
    if (parts) {
        // Nothing swaps the back buffer: it holds the frame shown last. A software driver gives
        // it the window's new size only at a swap; until then parts of a grown window lie
        // outside it, which the X server refuses (and the refusal ends the program). Frames
        // drawn into the window had that swap before they were drawn (see present).
        if (!sameDrawable && !p_.renderer.drawsIntoWindow()) p_.context.swap();
        age = whole || !sameDrawable ? 0 : 1;
    } else if (tracking && !whole && sameDrawable) {
        age = p_.context.bufferAge();
    }
    const std::vector<PixelRect>& rects = history_.toCopy(age);
    p_.renderer.present(dw, dh, rects, &windowRects_);
    for (const PixelRect& r : windowRects_) {
        stats_.copied += static_cast<double>(r.area()) / (static_cast<double>(dw) * dh);
    }
    if (parts) {
        p_.context.showParts(windowRects_);
    } else {
        p_.context.swap();
    }
    history_.shown();
    shownW_ = dw;
    shownH_ = dh;
    ++stats_.shown;
    exposed_ = false;
}

void FrameLoop::run() {
    const engine::Scene* first = p_.director.getRunningScene();
    sceneEntered_ =
        !limits_.untilScene.empty() && first && first->getClassName() == limits_.untilScene;
    last_ = SDL_GetPerformanceCounter();
    bool drawn = false;
    while (!over()) {
        SDL_Event e;
        if (background_) {
            // The frame loop stops: nothing runs until an event brings the window back.
            flushTrace(true);
            if (SDL_WaitEvent(&e)) handle(e);
            continue;
        }
        while (SDL_PollEvent(&e)) handle(e);
        if (quit_ || background_) continue;

        const Uint64 t = SDL_GetPerformanceCounter();
        const int steps = clock_.advance(seconds(last_, t));
        last_ = t;
        if (steps == 0 && drawn) {
            // The last frame again, as it was (nothing stepped).
            if (exposed_) show(true);
            SDL_Delay(1);
            continue;
        }
        ++stats_.passes;
        stats_.steps += steps;
        stats_.mostSteps = std::max(stats_.mostSteps, steps);
        if (steps > 1) {
            ++stats_.behind;
            stats_.skipped += steps - 1;
        }
        step(steps);
        const Uint64 stepped = SDL_GetPerformanceCounter();
        if (seconds(t, stepped) > kLongSetUp) {
            // A long set-up (a new screen): the story goes on from the present.
            clock_.restart();
            last_ = stepped;
        }
        present();
        drawn = true;
        exposed_ = false;
    }
    if (quit_ && !p_.director.hasEnded()) p_.director.end();
    p_.director.trace().flush();
}

}  // namespace platform
