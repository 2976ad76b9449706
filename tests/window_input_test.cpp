// The window's input mapping on made-up SDL events (no display needed): the mouse as the
// finger, window points to design units through the exact fit, the back keys, and the window
// events the shell acts on.
#include <gtest/gtest.h>

#include "engine/Events.h"
#include "engine/Scene.h"
#include "platform/sdl/SdlInput.h"
#include "tests/support/engine_support.h"

namespace {

using Signal = platform::SdlInput::Signal;

// Positions are in window points with y running down from the top, while the fixture's log shows y
// running up, so with a 768 high frame a press at y 68 is logged as 700.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// `held` sets the left button's bit in the motion state, which is what separates a dragging finger
// from a pointer that merely moves.
SDL_Event motion(int x, int y, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    return e;
}

// SDL sets `repeat` to nonzero on the extra key-down events sent while a key is held, so the
// default 0 stands for a first press.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Runs the whole path: SDL events go through `SdlInput` to a real director, whose dispatcher calls
// the listeners on the scene, and these write each touch or key to `log` as text. Tests call
// `h.step()` before comparing the log, so that a frame has delivered the input.
class WindowInput : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = engine::Scene::create("Fixture");
        h.director().runWithScene(scene);
        h.step();
        auto l = std::make_shared<engine::TouchListener>();
        l->onBegan = [this](const engine::Touch& t) {
            log.push_back("began " + str(t.location));
            return true;
        };
        l->onMoved = [this](const engine::Touch& t) { log.push_back("moved " + str(t.location)); };
        l->onEnded = [this](const engine::Touch& t) { log.push_back("ended " + str(t.location)); };
        h.director().dispatcher().addTouchListener(l, scene.get());
        auto k = std::make_shared<engine::KeyListener>();
        k->onReleased = [this](int code) { log.push_back("key " + std::to_string(code)); };
        h.director().dispatcher().addKeyListener(k, scene.get());
        h.director().dispatcher().setEnabled(true);
    }
    // Rounds rather than truncates, so a small float error in the mapping can't change the
    // expected text: 699.9999 is written as 700, not 699.
    static std::string str(engine::Vec2 p) {
        return std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    }

    testsupport::EngineHarness h;
    std::shared_ptr<engine::Scene> scene;
    std::vector<std::string> log;
};

TEST_F(WindowInput, TheMouseIsTheFingerInDesignUnits) {
    platform::SdlInput in(h.director());
    in.setMapping(1024, 768, 1024, 768);
    // Comes before the press on purpose: if it counted as a touch move, the log would not start
    // with "began".
    in.handle(motion(10, 10, false));  // moves without a button are not touches
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 68));
    in.handle(motion(200, 168, true));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 300, 268));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"began 100,700", "moved 200,600", "ended 300,500"}));
    EXPECT_FALSE(in.touching());
}

// The pointer moving with no button held is reported as the pointer's, not as a touch (the
// reading bar shows when it comes near the top).
TEST(WindowPointer, MovesWithoutAButtonAreThePointers) {
    // Stands in for the director, so it receives the raw calls at once and needs no frame step
    // before the log is checked.
    struct Sink : engine::InputSink {
        void touchBegan(engine::Vec2) override { log.push_back("began"); }
        void touchMoved(engine::Vec2) override { log.push_back("moved"); }
        void touchEnded(engine::Vec2) override { log.push_back("ended"); }
        void keyReleased(int) override { log.push_back("key"); }
        void pointerMoved(engine::Vec2 p) override {
            log.push_back("pointer " + std::to_string(std::lround(p.x)) + "," +
                          std::to_string(std::lround(p.y)));
        }
        std::vector<std::string> log;
    } sink;
    platform::SdlInput in(sink);
    // A 512 x 384 window on a 1024 x 768 frame doubles both axes, so 100,10 arrives as 200,20. The
    // y is not flipped here: the sink gets frame coordinates from the top, and the flip seen in
    // the other tests happens past it.
    in.setMapping(512, 384, 1024, 768);
    in.handle(motion(100, 10, false));
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 10));
    in.handle(motion(110, 10, true));
    EXPECT_EQ(sink.log, (std::vector<std::string>{"pointer 200,20", "began", "moved"}));
}

TEST_F(WindowInput, AResizedOrHighDensityWindowMapsThroughTheFrame) {
    platform::SdlInput in(h.director());
    // The window was made twice as wide; the frame (and the design area) stays as it was.
    in.setMapping(2048, 768, 1024, 768);
    // The x is halved and the y only flipped: 2048 / 2 = 1024 and 768 - 384 = 384. The release at
    // 1024,0 becomes 512,768, the top edge.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 2048, 384));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 1024, 0));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"began 1024,384", "ended 512,768"}));
}

TEST_F(WindowInput, AReleaseOutsideTheWindowStillEndsTheTouch) {
    platform::SdlInput in(h.director());
    in.setMapping(1024, 768, 1024, 768);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    // The point is passed on without clamping, so y 900 becomes 768 - 900 = -132 and x stays -50.
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, -50, 900));  // reported while the mouse is held
    // A release we never saw: the next move without the button ends the touch.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 20, 20));
    // This move ends the touch at its own position, 30,30, not at the press. The one after it
    // finds no touch to end and adds nothing to the log.
    in.handle(motion(30, 30, false));
    in.handle(motion(40, 40, false));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"began 10,758", "ended -50,-132", "began 20,748",
                                             "ended 30,738"}));
}

TEST_F(WindowInput, OtherButtonsAreNotTheFinger) {
    platform::SdlInput in(h.director());
    in.setMapping(1024, 768, 1024, 768);
    // Both halves of the click matter: a release let through alone would log an "ended" with no
    // "began" before it.
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT));
    h.step();
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowInput, EscapeAndBackspaceReleaseTheBackKey) {
    platform::SdlInput in(h.director());
    // Were the press counted as well, the log would hold three entries of key 6 instead of two,
    // one each for Escape and Backspace.
    in.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));  // only the release counts
    in.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    in.handle(key(SDL_KEYUP, SDLK_BACKSPACE));
    in.handle(key(SDL_KEYUP, SDLK_a));
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"key 6", "key 6"}));
    // The harness's own record must agree with the listener's log, so the letter key has left no
    // key event there either.
    EXPECT_EQ(h.events("key").size(), 2u);
}

struct SignalCase {
    const char* name;
    SDL_Event event;
    Signal want;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowSignals : public ::testing::TestWithParam<SignalCase> {};

// Checks only what `handle` returns, the part meant for the shell, so no scene or listener is set
// up. Each case gets a new harness and input, so no state passes from one to the next.
TEST_P(WindowSignals, WindowEventsBecomeShellSignals) {
    testsupport::EngineHarness h;
    platform::SdlInput in(h.director());
    EXPECT_EQ(in.handle(GetParam().event), GetParam().want) << GetParam().name;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Losing the focus gives no signal, unlike being minimised or hidden, so the story isn't sent to
// the background just because another window is in front. The repeat rows keep a held P or Space
// from flipping the pause on and off.
INSTANTIATE_TEST_SUITE_P(
    Window, WindowSignals,
    ::testing::Values(
        SignalCase{"quit", plain(SDL_QUIT), Signal::Quit},
        SignalCase{"close", window(SDL_WINDOWEVENT_CLOSE), Signal::Quit},
        SignalCase{"minimised", window(SDL_WINDOWEVENT_MINIMIZED), Signal::Background},
        SignalCase{"hidden", window(SDL_WINDOWEVENT_HIDDEN), Signal::Background},
        SignalCase{"restored", window(SDL_WINDOWEVENT_RESTORED), Signal::Foreground},
        SignalCase{"shown", window(SDL_WINDOWEVENT_SHOWN), Signal::Foreground},
        SignalCase{"app_background", plain(SDL_APP_DIDENTERBACKGROUND), Signal::Background},
        SignalCase{"app_foreground", plain(SDL_APP_DIDENTERFOREGROUND), Signal::Foreground},
        SignalCase{"focus_lost_is_no_background", window(SDL_WINDOWEVENT_FOCUS_LOST), Signal::None},
        SignalCase{"resized", window(SDL_WINDOWEVENT_SIZE_CHANGED), Signal::Resized},
        SignalCase{"p_pauses", key(SDL_KEYDOWN, SDLK_p), Signal::TogglePause},
        SignalCase{"p_repeat_ignored", key(SDL_KEYDOWN, SDLK_p, 1), Signal::None},
        SignalCase{"f1_overlay", key(SDL_KEYDOWN, SDLK_F1), Signal::ToggleOverlay},
        SignalCase{"space_pauses", key(SDL_KEYDOWN, SDLK_SPACE), Signal::TogglePause},
        SignalCase{"space_repeat_ignored", key(SDL_KEYDOWN, SDLK_SPACE, 1), Signal::None},
        SignalCase{"left_previous_line", key(SDL_KEYDOWN, SDLK_LEFT), Signal::PreviousLine},
        SignalCase{"right_next_line", key(SDL_KEYDOWN, SDLK_RIGHT), Signal::NextLine},
        SignalCase{"up_replays_the_line", key(SDL_KEYDOWN, SDLK_UP), Signal::ReplayLine},
        SignalCase{"minus_slower", key(SDL_KEYDOWN, SDLK_MINUS), Signal::Slower},
        SignalCase{"equals_faster", key(SDL_KEYDOWN, SDLK_EQUALS), Signal::Faster},
        SignalCase{"down_is_nothing", key(SDL_KEYDOWN, SDLK_DOWN), Signal::None}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// While the story does not run (hidden, paused), its input is dropped, not replayed on return:
// a back key sent while hidden must not end the app when it comes back. A touch held when the
// story stops ends there; the pause key still comes back as its signal.
TEST_F(WindowInput, InputWhileTheStoryDoesNotRunIsDropped) {
    platform::SdlInput in(h.director());
    in.setMapping(1024, 768, 1024, 768);
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 68));
    // Stopping ends the held touch at its last point, 100,68, which is why the log has "ended
    // 100,700" although the button is still down.
    in.setStoryRunning(false);
    EXPECT_FALSE(in.touching());
    // The real release arrives after the touch was already ended and must not log a second
    // "ended".
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 68));
    in.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 200, 168));
    in.handle(motion(210, 178, true));
    EXPECT_EQ(in.handle(key(SDL_KEYDOWN, SDLK_p)), Signal::TogglePause);
    // Released before the story resumes, so this press lies wholly inside the stopped time and
    // none of it may show up later.
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 210, 178));
    in.setStoryRunning(true);
    // Input kept back instead of dropped would come out in this step, after the two expected
    // entries.
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"began 100,700", "ended 100,700"}));
    // Shows that dropping stops with the pause: the same key that was ignored above gets through
    // now.
    in.handle(key(SDL_KEYUP, SDLK_ESCAPE));
    h.step();
    EXPECT_EQ(log.back(), "key 6");
}

}  // namespace
