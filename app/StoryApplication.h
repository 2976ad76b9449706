#pragma once
// The application object: the start hook, the rendering-context attributes, the start-up
// sequence (rating service, render view, frame interval, screen profile, design resolution,
// first screen) and the background and foreground handlers. One exists per process.
#include <memory>
#include <string>

#include "engine/Platform.h"
#include "engine/Types.h"

namespace app {

// Rendering-context attributes asked of the platform before the render view exists.
struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8;
    int depth = 24, stencil = 8;
    int multisampling = 0;
};

// The design resolution: every screen is laid out on it, and it is stretched to fill the frame.
inline constexpr float kDesignWidth = 1024;
inline constexpr float kDesignHeight = 768;

// Screen profile of a device frame size (exact float comparison, in the table's order).
enum class FrameClass { None, Standard, Wide };
FrameClass classifyFrame(float width, float height);

class StoryApplication : public engine::AppLifecycle {
  public:
    StoryApplication() = default;
    StoryApplication(const StoryApplication&) = delete;
    StoryApplication& operator=(const StoryApplication&) = delete;

    // The start hook: logs under "main", then creates the single application object, replacing
    // an earlier one. Returns it.
    static StoryApplication& start();
    // The application made by the last start(), or null.
    static StoryApplication* instance();
    // Destroys the application object (the process is ending, or a test is done).
    static void shutdown();

    ContextAttributes contextAttributes() const { return {}; }

    // The screen created last in the start-up ("MainScreen" unless a shell says otherwise).
    void setFirstScreen(std::string className) { firstScreen_ = std::move(className); }
    const std::string& firstScreen() const { return firstScreen_; }

    // The start-up sequence; the director's frame size must be the device's. Returns true.
    bool launchFinished();
    // Stops the engine's frame loop (traced app.background); no audio call.
    void enteredBackground() override;
    // Restarts it (traced app.foreground).
    void enteringForeground() override;

  private:
    std::string firstScreen_ = "MainScreen";
};

}  // namespace app
