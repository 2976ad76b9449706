/*
 * Moves a pose to an animation's state at a given time. applyAnimation turns the running time into
 * a time within the animation, then goes through the timelines in order, so a later one wins where
 * two set the same property. For most kinds findSpan locates the keys around that time, and
 * valueAt, angleAt or applyDeform blends between them. Attachments work differently: they change
 * when a key is passed, so they need the previous time as well. resetUnkeyed clears what one
 * animation leaves behind when another takes over.
 */
#include "skeleton/AnimationApply.h"

#include <algorithm>
#include <cmath>

#include "skeleton/Angles.h"

namespace skel {

namespace {

// Where time t falls: the key at or before it and the progress towards the next key (already
// shaped by the key's curve). False before the first key.
struct Span {
    size_t key = 0;
    float progress = 0;
    // At the last key there is no next one, so the readers return its values as they are and never
    // look at key + 1.
    bool last = false;
};

// Needs the key times in ascending order, since it searches by halves. With keys at 0, 1 and 3,
// time 2 finds the key at 3 as the next one, so key is 1 and the progress before shaping is (2 -
// 1) / (3 - 1) = 0.5.
bool findSpan(const Timeline& t, float time, Span& span) {
    if (t.times.empty() || time < t.times.front()) return false;
    if (time >= t.times.back()) {
        span = {t.times.size() - 1, 0, true};
        return true;
    }
    size_t next = size_t(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin());
    size_t key = next - 1;
    float t0 = t.times[key], t1 = t.times[next];
    float x = t1 > t0 ? (time - t0) / (t1 - t0) : 1;
    span = {key, t.curves[key].apply(x), false};
    return true;
}

// The key's values, or the blend towards the next key's values.
float valueAt(const Timeline& t, const Span& s, int stride, int i) {
    float v0 = t.values[s.key * size_t(stride) + size_t(i)];
    if (s.last) return v0;
    float v1 = t.values[(s.key + 1) * size_t(stride) + size_t(i)];
    return v0 + (v1 - v0) * s.progress;
}

// From 170 to -170 the plain difference is -340, which wraps to 20, so halfway gives 180 instead
// of 0. The result may pass 180 and is not wrapped again.
float angleAt(const Timeline& t, const Span& s) {
    float v0 = t.values[s.key];
    if (s.last) return v0;
    // The short way round.
    return v0 + wrapDegrees(t.values[s.key + 1] - v0) * s.progress;
}

// The last attachment key in (from, to], or in [from, to] when `inclusive`; -1 when none.
int lastKeyIn(const Timeline& t, double from, double to, bool inclusive) {
    auto end = std::upper_bound(t.times.begin(), t.times.end(), float(to));
    if (end == t.times.begin()) return -1;
    size_t k = size_t(end - t.times.begin()) - 1;
    double time = t.times[k];
    // This is the latest key not after `to`, so if it is too early, every key before it is too.
    // Leaving out `from` keeps a key that the previous call already applied from firing again.
    if (time > from || (inclusive && time >= from)) return int(k);
    return -1;
}

// Sets the attachment only when a key has been passed since the last call; otherwise the pose
// keeps what it has, even if other code changed it. With a duration of 2, going from 1.8 to 0.1 in
// the next round searches (1.8, 2] and then [0, 0.1].
void applyAttachment(Pose& pose, const Timeline& t, double lastLocal, double local, bool wrapped,
                     double duration, bool start) {
    int key = -1;
    if (wrapped) {
        // The rest of the passed iteration, then the new one from its start.
        key = lastKeyIn(t, lastLocal, duration, start);
        int again = lastKeyIn(t, 0, local, true);
        // A key in the new round comes later in time, so it replaces one found at the end of the
        // old round.
        if (again >= 0) key = again;
    } else {
        key = lastKeyIn(t, lastLocal, local, start);
    }
    if (key >= 0) pose.setAttachment(t.target, t.ints[size_t(key)]);
}

// Writes blended offsets into the slot, one for each value of the key. Neighbouring keys must hold
// equally many offsets, because v1 is read by v0's length.
void applyDeform(Pose& pose, const Timeline& t, const Span& s) {
    Slot& slot = pose.slots[size_t(t.target)];
    if (slot.attachment < 0) return;
    // Keys move the mesh they were made for and the linked meshes that share its deform.
    if (pose.data().attachments[size_t(slot.attachment)].deformSource != t.attachment) return;
    const std::vector<float>& v0 = t.deforms[s.key];
    slot.deform.resize(v0.size());
    if (s.last) {
        std::copy(v0.begin(), v0.end(), slot.deform.begin());
        return;
    }
    const std::vector<float>& v1 = t.deforms[s.key + 1];
    for (size_t i = 0; i < v0.size(); ++i) slot.deform[i] = v0[i] + (v1[i] - v0[i]) * s.progress;
}

}  // namespace

void applyAnimation(Pose& pose, const Animation& animation, double lastTime, double time, bool loop,
                    LoopRounds* rounds) {
    if (time < 0) return;  // a queued entry whose delay has not passed
    const double duration = animation.duration;
    // A negative last time marks the first call, which lets attachment keys at exactly time 0
    // count.
    bool start = lastTime < 0;
    double local = time, lastLocal = start ? 0 : lastTime;
    bool wrapped = false;
    if (loop) {
        if (duration > 0) {
            // Within the first round the remainder is the time itself.
            auto remainder = [duration](double t) {
                return t < duration ? t : std::fmod(t, duration);
            };
            double lastRound = 0;
            // The stored round and remainder are reused only if they belong to exactly the
            // previous time; otherwise they are worked out again from it. This saves a division on
            // each steady step and does not change the result.
            if (rounds && rounds->time >= 0 && rounds->time == lastLocal) {
                lastRound = rounds->round;
                lastLocal = rounds->local;
            } else {
                lastRound = std::floor(lastLocal / duration);
                lastLocal = remainder(lastLocal);
            }
            const double round = std::floor(time / duration);
            local = remainder(time);
            // With a duration of 2, going from 1.5 to 2.5 moves from round 0 to round 1 and gives
            // a local time of 0.5. A time of exactly 2 already counts as the start of round 1.
            wrapped = round > lastRound;
            if (rounds) *rounds = {time, local, round};
        } else {
            local = lastLocal = 0;  // nothing to wrap: no division by zero
        }
    } else {
        // Past the end both times stay at the duration, so the last values hold and the range of
        // passed attachment keys is empty.
        local = std::min(time, duration);
        lastLocal = std::min(lastLocal, duration);
    }
    const float t = float(local);
    const SkeletonData& data = pose.data();
    Span s;
    for (const Timeline& tl : animation.timelines) {
        if (tl.kind == TimelineKind::Attachment) {
            applyAttachment(pose, tl, lastLocal, local, wrapped, duration, start);
            continue;
        }
        // Before its first key a timeline leaves the property untouched rather than putting it
        // back to setup.
        if (!findSpan(tl, t, s)) continue;
        size_t i = size_t(tl.target);
        switch (tl.kind) {
            case TimelineKind::Rotate:
                // Bone values are relative to the setup pose, not to the current one, so applying
                // the same time twice does not add up. Scale multiplies instead: a setup of 2 with
                // a key of 1.5 gives 3.
                pose.bones[i].rotation = data.bones[i].rotation + angleAt(tl, s);
                break;
            case TimelineKind::Translate:
                pose.bones[i].x = data.bones[i].x + valueAt(tl, s, 2, 0);
                pose.bones[i].y = data.bones[i].y + valueAt(tl, s, 2, 1);
                break;
            case TimelineKind::Scale:
                pose.bones[i].scaleX = data.bones[i].scaleX * valueAt(tl, s, 2, 0);
                pose.bones[i].scaleY = data.bones[i].scaleY * valueAt(tl, s, 2, 1);
                break;
            case TimelineKind::Shear:
                pose.bones[i].shearX = data.bones[i].shearX + valueAt(tl, s, 2, 0);
                pose.bones[i].shearY = data.bones[i].shearY + valueAt(tl, s, 2, 1);
                break;
            case TimelineKind::Color:
                // Colours replace the slot's colour outright, without regard to the setup colour.
                pose.slots[i].color = {valueAt(tl, s, 4, 0), valueAt(tl, s, 4, 1),
                                       valueAt(tl, s, 4, 2), valueAt(tl, s, 4, 3)};
                break;
            case TimelineKind::TwoColor:
                pose.slots[i].color = {valueAt(tl, s, 7, 0), valueAt(tl, s, 7, 1),
                                       valueAt(tl, s, 7, 2), valueAt(tl, s, 7, 3)};
                pose.slots[i].dark = {valueAt(tl, s, 7, 4), valueAt(tl, s, 7, 5),
                                      valueAt(tl, s, 7, 6), 1};
                break;
            case TimelineKind::Ik:
                pose.ik[i].mix = valueAt(tl, s, 2, 0);
                pose.ik[i].bend = tl.values[s.key * 2 + 1];  // the bend holds until the next key
                break;
            case TimelineKind::Transform:
                pose.transforms[i] = {valueAt(tl, s, 4, 0), valueAt(tl, s, 4, 1),
                                      valueAt(tl, s, 4, 2), valueAt(tl, s, 4, 3)};
                break;
            case TimelineKind::Deform:
                applyDeform(pose, tl, s);
                break;
            case TimelineKind::DrawOrder: {
                // Orders cannot be blended, so the key's order holds until the next key. A stored
                // order must not be longer than the pose's own list, which is overwritten in
                // place.
                const std::vector<int>& order = tl.orders[s.key];
                if (order.empty())
                    for (size_t k = 0; k < pose.drawOrder.size(); ++k) pose.drawOrder[k] = int(k);
                else
                    std::copy(order.begin(), order.end(), pose.drawOrder.begin());
                break;
            }
            case TimelineKind::Attachment:
                break;
        }
    }
}

// Puts back to setup what `from` keyed and `to` does not; a null `to` resets everything `from`
// keyed. Properties that both key are left for `to` to set. The search relies on the keyed list of
// `to` being sorted.
void resetUnkeyed(Pose& pose, const Animation& from, const Animation* to) {
    for (const PropertyKey& key : from.keyed)
        if (!to || !std::binary_search(to->keyed.begin(), to->keyed.end(), key))
            pose.resetProperty(key);
}

}  // namespace skel
