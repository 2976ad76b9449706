/*
 * Each frame, random draws become touches, drags, key presses, reading commands and background
 * trips, counted in the report as they are made. play() drives it: the current mood's mean gaps
 * decide when the next event of a kind is due, a finger already down is moved or lifted first, and
 * a new touch then comes from the planned gate answer or from a chosen point. Points are found by
 * walking the running scene's tree and are kept in window pixels. All choices share one dice, so
 * adding, dropping or reordering a draw changes everything after it for the same seed.
 */
#include "tools/monkey/MonkeyHand.h"

#include <algorithm>
#include <cstring>

#include "app/Globals.h"
#include "engine/Director.h"
#include "engine/Events.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "story/ReadingControls.h"

namespace monkey {

namespace {

// Picture files and node names of the things a child taps.
const char* const kControlPictures[] = {"Btn", "Episode", "Setting_Text", "Number_Box"};
const char* const kControlNames[] = {".sun", ".cloud", ".moon", ".Sun", ".Cloud", ".Moon"};

// A sprite whose picture does not match still gets the name test, so either test is enough. Both
// look for a case-sensitive part anywhere in the string.
bool isControl(const engine::Node& node) {
    if (!node.isVisible()) return false;
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        const std::string& file = sprite->getPictureFile();
        for (const char* part : kControlPictures)
            if (file.find(part) != std::string::npos) return true;
    }
    const std::string& name = node.getName();
    for (const char* part : kControlNames)
        if (name.find(part) != std::string::npos) return true;
    return false;
}

// The node's box in window pixels: its bounding box (in the parent's space) through the
// parent's world transform, then the exact fit.
bool windowBox(engine::Director& director, const engine::Node& node, Target& out) {
    const engine::Node* parent = node.getParent();
    if (!parent) return false;
    const engine::Rect box = node.getBoundingBox();
    if (box.size.width <= 0 || box.size.height <= 0) return false;
    const engine::Affine world = parent->getNodeToWorldTransform();
    // All four corners go through the transform because a rotated or mirrored parent can make any
    // of them the extreme one. The start values lie far outside any screen, so the first corner
    // replaces them.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (engine::Vec2 corner :
         {engine::Vec2{box.minX(), box.minY()}, engine::Vec2{box.maxX(), box.minY()},
          engine::Vec2{box.minX(), box.maxY()}, engine::Vec2{box.maxX(), box.maxY()}}) {
        const engine::Vec2 p = director.designToWindow(world.apply(corner));
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    out.center = {(minX + maxX) / 2, (minY + maxY) / 2};
    out.half = {(maxX - minX) / 2, (maxY - minY) / 2};
    return true;
}

// A hidden node ends the walk for its whole subtree, since its children are not drawn either. Only
// the centre has to lie in the frame, so a control partly over the edge still counts.
void collect(engine::Director& director, const engine::Node& node, std::vector<Target>& out) {
    if (!node.isVisible()) return;
    Target t;
    // Controls still waiting outside the frame (a button before its entrance) are no target.
    const engine::Size frame = director.getFrameSize();
    if (isControl(node) && windowBox(director, node, t) && t.center.x >= 0 && t.center.y >= 0 &&
        t.center.x <= frame.width && t.center.y <= frame.height) {
        out.push_back(t);
    }
    for (const auto& child : node.getChildren()) collect(director, *child, out);
}

// The word must be followed by the end of the text or a comma, which keeps it from matching the
// start of a longer word. Text shorter than the word fails the comparison, and no match gives -1.
int digitOfWord(const std::string& text) {
    for (int d = 0; d < 10; ++d) {
        const size_t n = std::strlen(app::randomNumText[d]);
        if (text.compare(0, n, app::randomNumText[d]) == 0 &&
            (text.size() == n || text[n] == ',')) {
            return d;
        }
    }
    return -1;
}

// The gate, when one is open: its digit words (by x) and its number keys (by tag).
struct Gate {
    std::vector<std::pair<float, int>> words;  // (x, digit)
    std::vector<const engine::Node*> keys;     // index = key number, null when not found
};

// The caller must size gate.keys to 10 first, as keys are stored by index. A label counts only
// when its tag equals the digit its text spells, which keeps other labels with the same word out.
void findGate(const engine::Node& node, Gate& gate) {
    if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
        const int d = digitOfWord(label->getString());
        if (d >= 0 && label->getTag() == d) {
            // World x is used because labels under different parents have no common local space,
            // and tree order need not be reading order.
            gate.words.emplace_back(label->convertToWorldSpace({0, 0}).x, d);
        }
    }
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        const int k = sprite->getTag();
        if (sprite->getPictureFile() == "Number_Box.png" && k >= 0 && k < 10) {
            gate.keys[size_t(k)] = sprite;
        }
    }
    for (const auto& child : node.getChildren()) findGate(*child, gate);
}

}  // namespace

std::vector<Target> findControls(engine::Director& director) {
    std::vector<Target> out;
    if (engine::Scene* running = director.getRunningScene()) collect(director, *running, out);
    return out;
}

// Mood and event times stay as they are, because the clock runs on across launches. A finger still
// down is dropped without a touchEnded, as the controls it was pressing belonged to the previous
// launch.
void MonkeyHand::reset() {
    screen_.clear();
    down_ = false;
    holdFrames_ = 0;
    typing_.clear();
    resumeAt_ = -1;
}

const MonkeyHand::Mood MonkeyHand::kWatch = {"watch", 1e9, 1e9, 1e9, 1e9};

void MonkeyHand::pickMood(double now) {
    // Watching lets scenes play to their hand-offs; mashing finds races between presses.
    // Reading keys come seldom: a line key replays its scene from the start.
    static const Mood kMoods[] = {
        {"watch", 1e9, 1e9, 1e9, 1e9}, {"calm", 6.0, 400, 900, 120}, {"normal", 0.9, 90, 300, 40},
        {"busy", 0.3, 40, 120, 20},    {"mash", 0.05, 15, 60, 10},
    };
    static const double kWeights[] = {0.05, 0.15, 0.35, 0.3, 0.15};
    // The roll walks down the weights, which sum to 1. A roll of 0.5 loses 0.05 and 0.15, and the
    // remaining 0.3 is below 0.35, so i stops at 2, "normal". The loop bound keeps rounding from
    // running past the last mood.
    double roll = dice_.unit();
    size_t i = 0;
    while (i + 1 < std::size(kMoods) && roll >= kWeights[i]) roll -= kWeights[i++];
    mood_ = &kMoods[i];
    // A watch lasts long enough for most scenes to reach their hand-off.
    moodEnds_ = now + (i == 0 ? dice_.between(120, 420) : dice_.between(20, 150));
    // Every due time is drawn afresh; otherwise the huge gaps of a watch would silence the moods
    // after it.
    nextTap_ = now + dice_.gap(mood_->tapGap);
    nextBack_ = now + dice_.gap(mood_->backGap);
    nextKey_ = now + dice_.gap(mood_->keyGap);
    nextReading_ = now + dice_.gap(mood_->readingGap);
}

engine::Vec2 MonkeyHand::choosePoint(engine::Director& director,
                                     const story::ReadingControls& reading, bool& onControl) {
    const engine::Size frame = director.getFrameSize();
    std::vector<Target> controls = findControls(director);
    if (reading.bar().shown()) {
        for (int i = 0; i < story::ReadingBar::kCells; ++i) {
            const engine::Rect cell = reading.bar().cellBox(i);
            // Cells are in design space. The corners may swap order on the way to window pixels,
            // hence the abs() on the half extents.
            const engine::Vec2 a = director.designToWindow({cell.minX(), cell.minY()});
            const engine::Vec2 b = director.designToWindow({cell.maxX(), cell.maxY()});
            controls.push_back({{(a.x + b.x) / 2, (a.y + b.y) / 2},
                                {std::abs(b.x - a.x) / 2, std::abs(b.y - a.y) / 2}});
        }
    }
    onControl = !controls.empty() && dice_.chance(0.75);
    if (!onControl) {
        return {float(dice_.between(0, frame.width)), float(dice_.between(0, frame.height))};
    }
    // With a half width of 50, a reach of 0.9 stays within 45 pixels of the centre, while 1.3
    // allows up to 65, so some of those points miss the box.
    const Target& t = controls[dice_.index(controls.size())];
    // Mostly inside the box, sometimes just past its edge.
    const double reach = dice_.chance(0.85) ? 0.9 : 1.3;
    return {float(t.center.x + t.half.x * dice_.between(-reach, reach)),
            float(t.center.y + t.half.y * dice_.between(-reach, reach))};
}

void MonkeyHand::planGateAnswer(engine::Director& director, double now) {
    // An answer still being typed is left to finish; a second plan would mix its digits into the
    // first.
    if (!typing_.empty()) return;
    engine::Scene* running = director.getRunningScene();
    if (!running) return;
    Gate gate;
    gate.keys.assign(10, nullptr);
    findGate(*running, gate);
    if (gate.words.size() != 4) return;
    // Pairs sort by x first, which puts the digits in left-to-right order.
    std::sort(gate.words.begin(), gate.words.end());
    double at = now;
    for (const auto& [x, digit] : gate.words) {
        Target t;
        // One key that cannot be found or placed cancels the whole plan, so a partial answer is
        // never queued.
        if (!gate.keys[size_t(digit)] || !windowBox(director, *gate.keys[size_t(digit)], t)) {
            typing_.clear();
            return;
        }
        // A key pulses for 0.6 s and cannot be pressed again meanwhile.
        at += 0.7;
        // The four presses fall due 0.7, 1.4, 2.1 and 2.8 s from now, at the places the keys have
        // at planning time.
        typing_.emplace_back(at, t.center);
    }
    ++report_.gateAnswers;
}

void MonkeyHand::pressReadingKey(story::ReadingControls& controls, double now) {
    using engine::ReadingCommand;
    static const ReadingCommand kKeys[] = {
        ReadingCommand::TogglePause, ReadingCommand::PreviousLine, ReadingCommand::ReplayLine,
        ReadingCommand::NextLine,    ReadingCommand::Slower,       ReadingCommand::Faster,
    };
    const ReadingCommand key = kKeys[dice_.index(std::size(kKeys))];
    controls.command(key);
    ++report_.readingKeys;
    // A pause is mostly short; now and then it lasts a while.
    if (controls.paused() && key == ReadingCommand::TogglePause) {
        // Set only when this press led to a pause. play() resumes at that time, so a paused scene
        // does not wait for another random key.
        resumeAt_ = now + (dice_.chance(0.8) ? dice_.between(0.2, 5) : dice_.between(5, 60));
    }
}

double MonkeyHand::play(engine::Director& director, story::ReadingControls& controls, double now) {
    // A story scene just begun is often watched to its hand-off; watching ends when it does.
    const engine::Scene* running = director.getRunningScene();
    const std::string screen = running ? running->getClassName() : "";
    // Scenes are told apart by class name alone, so going straight to another scene of the same
    // class is not noticed. Ending the mood here makes the check below pick a new one in this same
    // call.
    if (screen != screen_) {
        screen_ = screen;
        if (watching_) moodEnds_ = now;
        watching_ = false;
        const bool story = screen != "MainScreen" && screen != "LevelScreen" && !screen.empty();
        if (story && dice_.chance(0.05)) {
            // The watch overrides the mood just picked. It lasts until the screen's class changes,
            // or 900 s at most.
            pickMood(now);
            mood_ = &kWatch;
            moodEnds_ = now + 900;
            nextTap_ = nextBack_ = nextKey_ = now + 1e9;
            watching_ = true;
        }
    }
    // On the first call there is no mood yet, so this must come before anything below reads mood_.
    if (!mood_ || now >= moodEnds_) {
        pickMood(now);
        watching_ = false;
    }

    // A count of 1 means the finger lifts on the next frame. A lift clears down_, so a new touch
    // can begin in the same call. Drags add up, by at most 12 pixels per axis each frame.
    if (down_) {
        if (--holdFrames_ <= 0) {
            controls.touchEnded(finger_);
            down_ = false;
        } else if (dice_.chance(0.5)) {
            finger_.x += float(dice_.between(-12, 12));
            finger_.y += float(dice_.between(-12, 12));
            controls.touchMoved(finger_);
            ++report_.moves;
        }
    }

    // Now and then the gate gets its right answer, so the rating prompt is reached too.
    if (app::settingOpen && dice_.chance(1.0 / 240)) planGateAnswer(director, now);

    // One finger at a time. A due gate key goes before a random tap, which keeps its due time and
    // comes at the next free frame; random taps can still fall between two gate keys.
    if (!down_) {
        bool tap = false, onControl = false;
        engine::Vec2 point;
        if (!typing_.empty() && typing_.front().first <= now) {
            point = typing_.front().second;
            typing_.pop_front();
            tap = onControl = true;
        } else if (now >= nextTap_) {
            nextTap_ = now + dice_.gap(mood_->tapGap);
            point = choosePoint(director, controls, onControl);
            tap = true;
        }
        if (tap) {
            // Counted by where the point lands, so a random point on the bar counts too. The bar
            // is read before the touch reaches it and can change it.
            if (controls.bar().shown() &&
                controls.bar().box().containsPoint(director.windowToDesign(point))) {
                ++report_.barTaps;
            }
            controls.touchBegan(point);
            finger_ = point;
            down_ = true;
            // Mostly quick taps; some long presses and drags.
            holdFrames_ = dice_.chance(0.9) ? 1 + int(dice_.index(4)) : 5 + int(dice_.index(120));
            ++report_.taps;
            if (onControl) ++report_.controlTaps;
        }
    }

    if (now >= nextBack_) {
        nextBack_ = now + dice_.gap(mood_->backGap);
        controls.keyReleased(engine::kKeyBack);
        ++report_.backKeys;
    }
    if (now >= nextKey_) {
        nextKey_ = now + dice_.gap(mood_->keyGap);
        controls.keyReleased(int(dice_.index(200)));  // mostly keys the app ignores
        ++report_.otherKeys;
    }
    // The pause may already have been ended by another key, and a toggle would then start a new
    // one, hence the paused() test.
    if (resumeAt_ >= 0 && now >= resumeAt_) {
        resumeAt_ = -1;
        if (controls.paused()) controls.command(engine::ReadingCommand::TogglePause);
    }
    if (now >= nextReading_) {
        nextReading_ = now + dice_.gap(mood_->readingGap);
        pressReadingKey(controls, now);
    }
    // The due time starts at 0, so the first call only schedules a trip. This comes last because
    // its early return would skip any input below it.
    if (now >= nextBackground_) {
        const bool first = nextBackground_ == 0;
        nextBackground_ = now + dice_.gap(150);
        if (!first) {
            ++report_.backgrounds;
            return dice_.chance(0.7) ? dice_.between(0.05, 3) : dice_.between(3, 60);
        }
    }
    return 0;
}

}  // namespace monkey
