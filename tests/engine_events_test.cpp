// Input: the app-wide switch, listener priority, claiming and swallowing, hit tests through a
// scaled layer, and changes made during one dispatch.
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Events.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/engine_support.h"

using namespace engine;

namespace {

// Puts touch and key listeners on nodes of a stage, queues input at the director and checks who
// heard what, and in which order. Queued input is delivered by the next h.step, so a test queues
// first, steps, and then reads log. A touch goes from the front-most listener backwards; claiming
// it on began earns the later moved and ended, and swallowing a claimed touch hides it from those
// behind. Nodes own their listeners' place in that order, and removing a node ends its listening.
class EventsTest : public testsupport::StageTest {
  protected:
    EventDispatcher& dispatcher() { return h.director().dispatcher(); }
    // A touch listener on `owner` that logs `name` and returns `claim` on began.
    std::shared_ptr<TouchListener> listen(Node* owner, std::string name, bool claim, bool swallow) {
        auto l = std::make_shared<TouchListener>();
        // name and claim are copied into the call-back, since it runs long after listen has
        // returned.
        l->onBegan = [this, name, claim](const Touch&) {
            log.push_back(name + ".began");
            return claim;
        };
        l->onMoved = [this, name](const Touch&) { log.push_back(name + ".moved"); };
        l->onEnded = [this, name](const Touch&) { log.push_back(name + ".ended"); };
        l->swallow = swallow;
        dispatcher().addTouchListener(l, owner);
        // Handed back so that a test can change the listener while it is registered, as the
        // swallowing test does.
        return l;
    }
    // Began and ended go out in separate frames, so a change made by the first is in force when
    // the second arrives.
    void tap(Vec2 pixel = {100, 100}) {
        h.director().queueTouchBegan(pixel);
        h.step();
        h.director().queueTouchEnded(pixel);
        h.step();
    }
    std::vector<std::string> log;
};

TEST_F(EventsTest, SwitchedOffDispatcherBlocksTouchAndBackKeyButTheyAreStillTraced) {
    auto layer = scene->add(std::make_shared<Layer>());
    listen(layer, "layer", true, false);
    auto keys = std::make_shared<KeyListener>();
    keys->onReleased = [&](int code) { log.push_back("key " + std::to_string(code)); };
    dispatcher().addKeyListener(keys, layer);

    dispatcher().setEnabled(false);
    // The second call changes nothing and is not traced. Calls are not counted either: one
    // setEnabled(true) below undoes both.
    dispatcher().setEnabled(false);
    tap({10, 758});
    h.director().queueKeyReleased(kKeyBack);
    h.step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(h.events("input"), (std::vector<std::string>{"input off"}));
    // Pixel y = 758 is counted from the top, so in design units it is 768 - 758 = 10. The tap's
    // began is traced and its ended is not, hence one line.
    EXPECT_EQ(h.events("touch"), (std::vector<std::string>{"touch 10 10"}));
    EXPECT_EQ(h.events("key"), (std::vector<std::string>{"key 6"}));

    dispatcher().setEnabled(true);
    // Queued ahead of the tap and not stepped, so it is delivered in the same frame as the began
    // and must come first in the log.
    h.director().queueKeyReleased(kKeyBack);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"key 6", "layer.began", "layer.ended"}));
    EXPECT_EQ(h.events("input"), (std::vector<std::string>{"input off", "input on"}));
}

TEST_F(EventsTest, FrontMostListenerFirstByGlobalZThenTreeOrder) {
    auto back = scene->add(std::make_shared<Layer>());
    auto front = scene->add(std::make_shared<Layer>());
    // The 60 counts among back's children alone. It lifts popup over back but not over front,
    // which is drawn after back and all that it holds.
    auto popup = back->add(std::make_shared<Layer>(), 60);  // above back's own drawing
    auto badge = back->add(Sprite::create(), -1);           // below back
    auto overlay = scene->add(Sprite::create(), -5);
    overlay->setGlobalZOrder(10);  // draws last of all, so it hears first
    // The order of registration differs from the order expected below, so registering early or
    // late cannot produce the right result by chance.
    for (auto [n, name] : std::vector<std::pair<Node*, std::string>>{{back, "back"},
                                                                     {front, "front"},
                                                                     {popup, "popup"},
                                                                     {badge, "badge"},
                                                                     {overlay, "overlay"}})
        listen(n, name, false, false);
    // Nobody claims, so the touch passes through all five and no ended follows.
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"overlay.began", "front.began", "popup.began",
                                             "back.began", "badge.began"}));
}

TEST_F(EventsTest, ClaimingAndSwallowing) {
    auto below = scene->add(std::make_shared<Layer>());
    auto middle = scene->add(std::make_shared<Layer>());
    auto top = scene->add(std::make_shared<Layer>());
    listen(below, "below", true, false);
    listen(middle, "middle", false, true);  // swallows only what it claims
    auto popup = listen(top, "top", true, false);
    tap();
    EXPECT_EQ(log, (std::vector<std::string>{"top.began", "middle.began", "below.began",
                                             "top.ended", "below.ended"}));
    log.clear();
    // Takes effect without registering again, so the flag is read while a touch is being
    // dispatched.
    popup->swallow = true;
    h.director().queueTouchBegan({5, 5});
    h.step();
    h.director().queueTouchMoved({6, 6});
    // Moved and ended share one frame here. Both must be delivered, in the order queued, and not
    // merged into the last one.
    h.director().queueTouchEnded({6, 6});
    h.step();
    EXPECT_EQ(log, (std::vector<std::string>{"top.began", "top.moved", "top.ended"}));
}

TEST_F(EventsTest, HitTestThroughALayerScaledAboutItsCentre) {
    auto layer = scene->add(std::make_shared<Layer>());
    ASSERT_TRUE(layer->init());
    layer->setScaleX(0.8f);
    h.files.addPicture("button.png", 80, 80);
    auto button = layer->add(Sprite::create("button.png"));
    button->setPosition(60 - 130, 768 - 60);  // pushed left of the layer's x = 0
    bool hit = false;
    auto l = std::make_shared<TouchListener>();
    l->onBegan = [&](const Touch& t) {
        // The button's box is in the layer's coordinates, so the touch has to be taken back
        // through the layer's scale before the two can be compared.
        hit = button->getBoundingBox().containsPoint(layer->convertToNodeSpace(t.location));
        return true;
    };
    dispatcher().addTouchListener(l, layer);
    // The button's centre on screen: 512 + 0.8 * (-70 - 512) = 46.4.
    const Vec2 world = layer->convertToWorldSpace(button->getPosition());
    EXPECT_NEAR(world.x, 46.4f, 1e-3);
    // In the layer this touch is at x = 512 + (46 - 512) / 0.8 = -70.5, inside the button's -110
    // to -30. Without undoing the scale, x = 46 would miss it. Height is not scaled: 768 - 60 =
    // 708 is the button's own y.
    tap({46, 60});
    EXPECT_TRUE(hit);
}

TEST_F(EventsTest, ChangesDuringOneDispatch) {
    auto a = scene->add(std::make_shared<Layer>());
    auto b = scene->add(std::make_shared<Layer>());
    auto c = scene->add(std::make_shared<Layer>());
    auto late = scene->add(std::make_shared<Layer>());
    listen(a, "a", false, false);
    listen(b, "b", false, false);
    // The front-most listener switches input off, removes `a` and adds a listener to `late`.
    auto first = std::make_shared<TouchListener>();
    bool once = true;
    first->onBegan = [&](const Touch&) {
        log.push_back("c.began");
        // exchange yields true on the first touch and false from then on, so the changes below are
        // made once and the second touch passes straight through.
        if (!std::exchange(once, false)) return false;
        // The switch is looked at when an event begins, not before each listener, so b still hears
        // this touch.
        dispatcher().setEnabled(false);
        // a lies behind b, so it is removed before its turn has come. A list of listeners fixed at
        // the start has to be checked again for ones that are gone.
        a->removeFromParent();
        listen(late, "late", false, false);
        return false;
    };
    dispatcher().addTouchListener(first, c);
    h.director().queueTouchBegan({1, 1});
    h.step();
    // The event still reaches b; a was removed and is skipped; late gets only later events.
    EXPECT_EQ(log, (std::vector<std::string>{"c.began", "b.began"}));
    log.clear();
    dispatcher().setEnabled(true);
    h.director().queueTouchBegan({1, 1});
    h.step();
    // late was added to the scene last and is therefore front-most. Its absence from the first
    // touch was due to its joining midway, not to its place.
    EXPECT_EQ(log, (std::vector<std::string>{"late.began", "c.began", "b.began"}));
}

TEST_F(EventsTest, ListenerRemovingItsOwnNodeKeepsItAliveUntilItReturns) {
    auto popup = scene->add(std::make_shared<Layer>());
    std::weak_ptr<Node> watch = popup->weak_from_this();
    auto l = std::make_shared<TouchListener>();
    l->swallow = true;
    // popup is captured as a plain pointer and the scene was its owner. The dispatcher has to hold
    // the node during the call, or the setPosition would reach a destroyed object.
    l->onBegan = [&, popup](const Touch&) {
        popup->removeFromParent();
        popup->setPosition(3, 3);  // still alive inside its own call-back
        return true;
    };
    dispatcher().addTouchListener(l, popup);
    tap();
    EXPECT_TRUE(watch.expired());
    // l still holds the listener here, so a count of 0 means that it was dropped from the
    // dispatcher along with its node.
    EXPECT_EQ(dispatcher().listenerCount(), 0u);
}

}  // namespace
