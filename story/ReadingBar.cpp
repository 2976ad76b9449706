/*
 * Lays out a row of equal cells, maps points to the cells' commands and shows the row as the
 * director's overlay. Pictures and hit tests take their places from the same box() and cellBox(),
 * so they stay aligned. The caller supplies the clock: show() and used() note a time, and update()
 * hides the bar once that time is too long ago. Hiding keeps the nodes for the next show.
 */
#include "story/ReadingBar.h"

#include "app/StoryApplication.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Trace.h"

namespace story {

using engine::ReadingCommand;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kCellWidth = 64;
constexpr float kHeight = 56;
// The bar's top edge sits this far below the screen's.
constexpr float kTopGap = 2;
const char* const kFont = "ANTQUAB.TTF";

// The cells from left to right; the sixth shows the reading speed.
constexpr std::optional<ReadingCommand> kCellCommands[ReadingBar::kCells] = {
    ReadingCommand::PreviousLine, ReadingCommand::ReplayLine, ReadingCommand::TogglePause,
    ReadingCommand::NextLine,     ReadingCommand::Slower,     std::nullopt,
    ReadingCommand::Faster,
};
const char* const kCellPictures[ReadingBar::kCells] = {
    "Reading_Previous.png", "Reading_Replay.png", "Reading_Pause.png",
    "Reading_Next.png",     "Reading_Slower.png", nullptr,
    "Reading_Faster.png",
};
// These index both tables above, so reordering the cells means changing them too. The null picture
// at the speed cell is never loaded, as build() puts a label there.
constexpr int kPauseCell = 2;
constexpr int kSpeedCell = 5;

std::string speedText(double speed) {
    return engine::Trace::num(speed) + "x";
}

}  // namespace

ReadingBar::ReadingBar(engine::Director& director) : director_(director) {}

ReadingBar::~ReadingBar() {
    // The overlay is a raw pointer to root_, so the director must let go of it before the node is
    // freed.
    if (shown_) director_.setOverlay(nullptr);
}

Rect ReadingBar::box() const {
    // Seven cells of 64 make the bar 448 wide; cell 2 then starts 128 from its left edge.
    const float width = kCells * kCellWidth;
    return Rect{{(app::kDesignWidth - width) / 2, app::kDesignHeight - kTopGap - kHeight},
                {width, kHeight}};
}

Rect ReadingBar::cellBox(int i) const {
    const Rect bar = box();
    return Rect{{bar.minX() + static_cast<float>(i) * kCellWidth, bar.minY()},
                {kCellWidth, kHeight}};
}

std::optional<ReadingCommand> ReadingBar::cellCommand(int i) {
    if (i < 0 || i >= kCells) return std::nullopt;
    return kCellCommands[i];
}

std::optional<ReadingCommand> ReadingBar::buttonAt(Vec2 design) const {
    for (int i = 0; i < kCells; ++i) {
        // The first cell that contains the point decides, so a hit on the speed cell ends the
        // search with no command.
        if (cellBox(i).containsPoint(design)) return cellCommand(i);
    }
    return std::nullopt;
}

void ReadingBar::build() {
    root_ = engine::Node::create();
    const Rect bar = box();
    auto panel = engine::Sprite::create("Reading_Bar.png");
    panel->setPosition(bar.minX() + bar.size.width / 2, bar.minY() + bar.size.height / 2);
    root_->addChild(panel);
    for (int i = 0; i < kCells; ++i) {
        const Rect cell = cellBox(i);
        const Vec2 centre{cell.minX() + cell.size.width / 2, cell.minY() + cell.size.height / 2};
        if (i == kSpeedCell) {
            auto label = engine::Label::create(speedText(showsSpeed_), kFont, 24);
            label->setAnchorPoint({0.5f, 0.5f});
            label->setPosition(centre);
            speedLabel_ = root_->add(std::move(label));
            continue;
        }
        auto button = engine::Sprite::create(kCellPictures[i]);
        button->setPosition(centre);
        engine::Sprite* raw = root_->add(std::move(button));
        // The Pause picture agrees with showsPaused_, which is still false here: update() does not
        // touch it before root_ exists.
        if (i == kPauseCell) pauseButton_ = raw;
    }
}

void ReadingBar::show(double now) {
    if (!root_) build();
    lastUse_ = now;
    // For a bar already up, only the time of last use is renewed.
    if (shown_) return;
    shown_ = true;
    director_.setOverlay(root_.get());
}

void ReadingBar::hide() {
    if (!shown_) return;
    shown_ = false;
    director_.setOverlay(nullptr);
}

void ReadingBar::update(double now, bool paused, double speed) {
    // The small tolerance lets a difference that rounding left just under 3 s count as 3 s.
    if (shown_ && now - lastUse_ >= kShowSeconds - 1e-9) hide();
    // From here the state is followed even while the bar is hidden, so it is right when shown
    // again. Without root_ the button and label pointers are still null.
    if (!root_) return;
    if (paused != showsPaused_) {
        showsPaused_ = paused;
        pauseButton_->setTexture(paused ? "Reading_Play.png" : "Reading_Pause.png");
    }
    if (speed != showsSpeed_) {
        showsSpeed_ = speed;
        speedLabel_->setString(speedText(speed));
    }
}

}  // namespace story
