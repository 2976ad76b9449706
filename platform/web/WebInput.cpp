/*
 * Turns browser events into touches and back-key releases for the engine's input sink, and page
 * visibility into listener calls. The callbacks find their `WebInput` through the user data
 * pointer and call its public event methods. Mouse and touch share one held state, so the sink
 * sees one touch at a time: `press` begins it, `move` follows it, and `release` or `cancelTouch`
 * ends it. The object must stay at one address while bound, and its destructor removes the
 * callbacks.
 */
#include "platform/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>

#include "engine/Events.h"

extern "C" {
void ferndrift_canvas_box(const char* selector, double* out);
void ferndrift_back_button(void (*callback)(void*), void* userData);
}

namespace platform {

namespace {

WebInput& input(void* userData) {
    return *static_cast<WebInput*>(userData);
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* userData) {
    WebInput& in = input(userData);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (e->button != 0) return EM_FALSE;
            in.press(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Bit 0 of `buttons` is the left button. If it is up while a touch is held, the
            // release was missed and `move` ends the touch.
            in.move(static_cast<double>(e->clientX), static_cast<double>(e->clientY),
                    (e->buttons & 1) != 0);
            return EM_FALSE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (e->button != 0) return EM_FALSE;
            in.release(static_cast<double>(e->clientX), static_cast<double>(e->clientY));
            return EM_FALSE;
        default:
            return EM_FALSE;
    }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* userData) {
    WebInput& in = input(userData);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event lists touches that did not change as well; only the changed ones matter here.
        if (!t.isChanged) continue;
        const double x = static_cast<double>(t.clientX), y = static_cast<double>(t.clientY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            // `finger` guards against a second finger, `touching()` against a press the mouse
            // already holds.
            if (in.finger >= 0 || in.touching()) continue;  // one finger: the first
            in.finger = t.identifier;
            in.press(x, y);
        } else if (t.identifier == in.finger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                in.move(x, y, true);
            } else {
                // Touch end and touch cancel both come here, so a touch the system takes away ends
                // like a lifted one.
                in.finger = -1;
                in.release(x, y);
            }
        }
    }
    // Handled here: no scrolling, no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* userData) {
    const bool backKey =
        std::strcmp(e->key, "Escape") == 0 || std::strcmp(e->key, "Backspace") == 0;
    if (!backKey) return EM_FALSE;
    // The key acts when let go, so holding it down does not repeat it. The key-down is only
    // consumed, to stop the browser's own action.
    if (type == EMSCRIPTEN_EVENT_KEYUP) input(userData).back();
    // Backspace must not take the browser back a page.
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* userData) {
    input(userData).visibility(e->hidden != 0);
    return EM_FALSE;
}

void onBackButton(void* userData) {
    input(userData).back();
}

}  // namespace

// Sets the page's callbacks to this input's, or clears them (`self` null).
void WebInput::bind(WebInput* self) {
    const char* c = canvas_.c_str();
    const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    // A null callback removes the listener set before for the same event.
    auto mouse = self ? onMouse : nullptr;
    auto touch = self ? onTouch : nullptr;
    auto key = self ? onKey : nullptr;
    // A press must start on the canvas, but moves and releases are heard on the whole document, so
    // a drag that leaves the canvas can still end. Touch events keep going to the element where
    // the touch began, so the canvas is enough for them.
    emscripten_set_mousedown_callback(c, self, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(document, self, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(document, self, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(c, self, EM_TRUE, touch);
    emscripten_set_touchmove_callback(c, self, EM_TRUE, touch);
    emscripten_set_touchend_callback(c, self, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(c, self, EM_TRUE, touch);
    emscripten_set_keydown_callback(document, self, EM_TRUE, key);
    emscripten_set_keyup_callback(document, self, EM_TRUE, key);
    emscripten_set_visibilitychange_callback(self, EM_TRUE, self ? onVisibility : nullptr);
    ferndrift_back_button(self ? onBackButton : nullptr, self);
}

WebInput::WebInput(engine::InputSink& sink, std::string canvas, int frameW, int frameH,
                   Listener& listener)
    : sink_(sink),
      canvas_(std::move(canvas)),
      frameW_(frameW),
      frameH_(frameH),
      listener_(listener) {
    bind(this);
}

WebInput::~WebInput() {
    bind(nullptr);
}

engine::Vec2 WebInput::toFrame(double clientX, double clientY) const {
    double box[4] = {0, 0, 0, 0};
    ferndrift_canvas_box(canvas_.c_str(), box);
    // The box is left, top, width and height in CSS pixels. With a frame of 1024x768 and a box of
    // 100, 50, 512, 384, the scale is 2 and the page point (356, 242) becomes (512, 384). An empty
    // box keeps the scale at 1 instead of dividing by zero. Points outside the canvas are not
    // clamped.
    const double sx = box[2] > 0 ? frameW_ / box[2] : 1.0;
    const double sy = box[3] > 0 ? frameH_ / box[3] : 1.0;
    return {static_cast<float>((clientX - box[0]) * sx),
            static_cast<float>((clientY - box[1]) * sy)};
}

void WebInput::press(double clientX, double clientY) {
    if (held_) return;
    held_ = true;
    last_ = toFrame(clientX, clientY);
    sink_.touchBegan(last_);
}

void WebInput::move(double clientX, double clientY, bool stillDown) {
    if (!held_) return;
    last_ = toFrame(clientX, clientY);
    if (stillDown) {
        sink_.touchMoved(last_);
    } else {
        // The release happened where the page did not see it: the touch ends here.
        cancelTouch();
    }
}

void WebInput::release(double clientX, double clientY) {
    if (!held_) return;
    // The state is cleared before the sink is called, so a `cancelTouch` made from inside that
    // call finds nothing to end twice.
    held_ = false;
    finger = -1;
    last_ = toFrame(clientX, clientY);
    sink_.touchEnded(last_);
}

void WebInput::cancelTouch() {
    if (!held_) return;
    held_ = false;
    finger = -1;
    // No new position is known here, so the touch ends at the last one seen.
    sink_.touchEnded(last_);
}

void WebInput::back() {
    sink_.keyReleased(engine::kKeyBack);
}

// A held touch is not ended here; that takes a call of `cancelTouch`.
void WebInput::visibility(bool hidden) {
    if (hidden) {
        listener_.pageHidden();
    } else {
        listener_.pageShown();
    }
}

}  // namespace platform
