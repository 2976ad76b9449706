// Episode 2's interactive side: the sun's idle moods, and the taps on the sun, the four clouds and
// the moon. The story never waits for a tap: a tap only starts a short reaction on what it hit,
// guarded so that a second tap too soon does nothing.
#include "engine/Director.h"
#include "episodes/episode2/MowgliMeetWolfFamily.h"

namespace episodes {

namespace act = engine::act;
using engine::Vec2;

namespace {
constexpr const char* kSunMoods = "SunRandomAnim";
}  // namespace

void MowgliMeetWolfFamily::ScheduleSunMoods(float interval) {
    // Scheduling the same key again replaces the old timer with a fresh phase.
    schedule([this](float) { SunRandomAnim(); }, interval, kSunMoods);
}

// Every 2.3 s (2.4 s after a sun tap) the sun takes one of three moods at random. Each call ends
// the mood the previous call left running. Only that mood sequence is stopped: the sun's rise at
// morning also runs on the sun, and a mood change during it must not leave the sun behind the
// mountains for the rest of the scene.
void MowgliMeetWolfFamily::SunRandomAnim() {
    if (sunMood) sun->stopAction(sunMood.get());
    sunMood.reset();
    sun->clearTracks();
    const int mood = engine::Director::get()->random().draw(1, 3);
    switch (mood) {
        case 1:
            sunMood = act::sequence(
                {act::call([this] { sun->setAnimation(0, "Happy", false); }), act::wait(1.4),
                 act::call([this] { sun->addAnimation(0, "Happy_EB", false, 0); }),
                 act::wait(1.4)});
            break;
        case 2:
            sun->setAnimation(0, "Random", false);
            sunMood = act::sequence(
                {act::call([this] { sun->setAnimation(0, "Random", false); }), act::wait(2.4)});
            break;
        default:
            sunMood = act::sequence(
                {act::call([this] { sun->setAnimation(0, "Idle", false); }), act::wait(1.4),
                 act::call([this] { sun->addAnimation(0, "Idle_EB", false, 0); }), act::wait(1.4)});
            break;
    }
    sun->runAction(sunMood);
}

// All three tests run on every touch, whatever the level button test found, so one touch may
// start several reactions.
void MowgliMeetWolfFamily::onSceneTap(Vec2 layerPoint) {
    const Vec2 worldPoint = toWorldLayer(layerPoint);
    SunTap(worldPoint);
    CloudTaps(layerPoint);
    MoonTap(worldPoint);
}

Vec2 MowgliMeetWolfFamily::toWorldLayer(Vec2 layerPoint) const {
    return strip.worldLayer->convertToNodeSpace(convertToWorldSpace(layerPoint));
}

// The sun laughs when tapped, by day only; the first background carries the 2.4 s guard. The
// tap does not stop a running mood: a blink it has still pending queues after "Tap_2".
void MowgliMeetWolfFamily::SunTap(Vec2 worldPoint) {
    engine::Sprite* guard = backgrounds[0];
    if (!sun->getBoundingBox().containsPoint(worldPoint)) return;
    if (guard->getNumberOfRunningActions() != 0 || sunTapLocked) return;
    ScheduleSunMoods(2.4f);
    sun->clearTracks();
    sun->setAnimation(0, "Tap_2", false);
    guard->runAction(act::wait(2.4));
}

// A tapped cloud plays "Tap" once and drifts on; its own timer guards it for 1.2 s.
void MowgliMeetWolfFamily::CloudTaps(Vec2 layerPoint) {
    for (int c = 0; c < 4; ++c) {
        if (!clouds[c]->getBoundingBox().containsPoint(layerPoint)) continue;
        if (cloudTimers[c]->getNumberOfRunningActions() != 0) continue;
        clouds[c]->clearTracks();
        clouds[c]->setAnimation(0, "Tap", false);
        cloudTimers[c]->runAction(act::wait(1.2));
    }
}

// The moon reacts only while it runs no action: not while it rises or sets, and not within 3 s
// of its last tap.
void MowgliMeetWolfFamily::MoonTap(Vec2 worldPoint) {
    if (!moon->getBoundingBox().containsPoint(worldPoint)) return;
    if (moon->getNumberOfRunningActions() != 0) return;
    moon->clearTracks();
    moon->setAnimation(0, "Tap", false);
    moon->runAction(act::wait(3));
}

}  // namespace episodes
