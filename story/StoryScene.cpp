/*
 * Runs what narrated story screens share: the level button, the narration panel with its portrait
 * and label, the letter-by-letter reading highlight and the ways out of the screen. A line goes
 * from ShowLine to TextShow, which gives each letter with a glyph its own timed actions;
 * HighlightStep colours the letter and has TextMove scroll when the next one lies on a lower row,
 * and EndCheck on the last letter clears the area. LeaveToLevelScreen and HandOff both start with
 * beginLeave, so whichever comes first decides the next screen. The FrameConfig given at
 * construction selects the layout, the timing and the narration.
 */
#include "story/StoryScene.h"

#include <algorithm>
#include <memory>

#include "app/Effects.h"
#include "app/Globals.h"
#include "app/Narration.h"
#include "engine/Action.h"
#include "engine/Director.h"

namespace story {

using namespace engine;

namespace {

const char* const kLevelScreen = "LevelScreen";
const char* const kNarrationFont = "ANTQUAB.TTF";
const char* const kAmbientLoop = "BgSound.wav";
constexpr float kFade = 1.0f;

Color4B opaque(Color3B c) {
    return {c.r, c.g, c.b, 255};
}

}  // namespace

// The base reads config.className before the move empties config; after it only config_ may be
// read. handOff_ depends on config_, so config_ has to be declared before it.
StoryScene::StoryScene(FrameConfig config)
    : app::Screen(config.className),
      config_(std::move(config)),
      handOff_(handOffRow(config_.className)) {}

bool StoryScene::init() {
    if (!app::Screen::init()) return false;
    // Played as an effect, not as music, so the stopAllEffects in HandOff ends it while a voice
    // track is a separate matter.
    Director::get()->audio().playEffect(kAmbientLoop, true);
    return true;
}

std::string StoryScene::nextScreen() const {
    if (!handOff_) return kLevelScreen;
    return app::isContinueModeOn ? handOff_->withContinue : handOff_->withoutContinue;
}

void StoryScene::addLevelButton() {
    auto button = Sprite::create("Common_LevelBtn.png");
    button->setPosition(60 - app::i5Width, visibleSize.height - 60);
    button->setGlobalZOrder(10);
    levelButton = add(std::move(button), 50);
}

// Panel and portrait start hidden: TextShow reveals the one, ShowPortrait the other. The clip
// comes last because it needs both panel and label.
void StoryScene::addNarrationArea() {
    const float w = visibleSize.width;

    auto panel = Sprite::create("Common_Panel.png");
    panel->setPosition(w / 2, 45);
    panel->setScale(0.83f, 1.0f);
    panel->setGlobalZOrder(5);
    panel->setVisible(false);
    textPanel = add(std::move(panel));

    // Without a picture an empty sprite still takes the place, so that ShowPortrait has a node to
    // give a texture to.
    auto portrait = config_.portraitPicture.empty() ? Sprite::create()
                                                    : Sprite::create(config_.portraitPicture);
    portrait->setPosition(config_.portraitPosition);
    portrait->setScale(1.1f);
    portrait->setGlobalZOrder(5);
    portrait->setVisible(false);
    narratorPortrait = add(std::move(portrait));

    // Never shown text: letterAt compares against its single letter to recognise characters
    // without a glyph.
    spaceLabel = add(Label::create(" ", kNarrationFont, 30));

    auto label = Label::create("", kNarrationFont, 55);
    if (config_.centredLabel) {
        label->setPosition(w / 2, -120);
    } else {
        label->setPosition(w / 2 - 80, -120);
    }
    label->setAlignment(TextHAlign::Center, TextVAlign::Top);
    label->setGlobalZOrder(5);
    label->setTextColor(opaque(kTextNormal));
    label->setDimensions(config_.centredLabel ? w - 150 : w - 280, 400);
    label->setLineSpacing(5);
    narrationLabel = add(std::move(label));
    clipNarrationToPanel();
}

// Limits the label to the part of its first row that lies over the panel, in the label's own
// coordinates. With a label height of 400, a pitch of 70 and a spacing of 5, the first row's strip
// ends at 400 - 70 + 2.5 = 332.5; a panel edge at 300 is then raised to 332.5, which keeps the
// second row out of sight until TextMove lifts it.
void StoryScene::clipNarrationToPanel() {
    if (!narrationLabel || !textPanel) return;
    const Size panel = textPanel->getContentSize();
    // A panel without a size would clip away the whole text, so the label is left unclipped
    // instead.
    if (panel.width <= 0 || panel.height <= 0) {
        narrationLabel->clearClipRect();
        return;
    }
    const Vec2 low = narrationLabel->convertToNodeSpace(textPanel->convertToWorldSpace({0, 0}));
    const Vec2 high = narrationLabel->convertToNodeSpace(
        textPanel->convertToWorldSpace({panel.width, panel.height}));
    // The label is top-aligned: its first line ends one pitch below the top, and the next line
    // begins a line spacing further down. The strip ends half-way between the two.
    const float firstLineEnd = narrationLabel->getDimensions().height -
                               narrationLabel->getLinePitch() +
                               narrationLabel->getLineSpacing() / 2;
    const float bottom = std::max(std::min(low.y, high.y), firstLineEnd);
    const float top = std::max(low.y, high.y);
    const float left = std::min(low.x, high.x), right = std::max(low.x, high.x);

    // A panel lying wholly below the strip's end gives a height of zero, not a negative one.
    narrationLabel->setClipRect({{left, bottom}, {right - left, std::max(0.0f, top - bottom)}});
}

void StoryScene::finishSetup(const std::vector<Node*>& backgrounds) {
    applyScreenFit(backgrounds);
    // Without perFrameUpdate the label stays as addNarrationArea laid it out, and changes to
    // narrationCentered do not move it.
    if (config_.perFrameUpdate) scheduleUpdate();
    addListeners();
}

bool StoryScene::onTouchBegan(const Touch& touch) {
    recordTouch(touch);
    // While the button still runs its tap animation, another tap on it starts nothing.
    if (levelButton && levelButton->getBoundingBox().containsPoint(touchPoint) &&
        levelButton->getNumberOfRunningActions() == 0) {
        LeaveToLevelScreen(true);
    }
    // The scene's own tap tests run on every touch, whatever the level button test found: a
    // touch on the level button where a cloud passes starts the cloud's reaction too.
    onSceneTap(touchPoint);
    return true;
}

void StoryScene::onKeyReleased(int keyCode) {
    if (keyCode == kKeyBack) LeaveToLevelScreen(false);
}

// The back key replaces the screen at once; the button first pulses for 0.3 + 0.3 = 0.6 s. Pass
// true only when levelButton exists, as it is used unchecked.
void StoryScene::LeaveToLevelScreen(bool withButton) {
    if (!beginLeave()) return;
    LeaveScope scope;
    stopForLeave();
    if (!withButton) {
        Director::get()->replaceScene(kLevelScreen, kFade);
        return;
    }
    app::TapSound();
    HoldTouchOff(1);
    levelButton->runAction(
        act::sequence({act::scaleTo(0.3, 1.1f), act::scaleTo(0.3, 1.0f), act::call([]() {
                           // This runs after the function has returned and its scope has ended, so
                           // the replace needs a scope of its own.
                           LeaveScope replaceScope;
                           Director::get()->replaceScene(kLevelScreen, kFade);
                       })}));
}

void StoryScene::HandOff() {
    // A scene already leaving (level button, back key) keeps that leave: no second replace.
    if (!beginLeave()) return;
    LeaveScope scope;
    Audio& audio = Director::get()->audio();
    // Voice tracks play as background music, so only a row with stopsEverything cuts them here;
    // effects stop on every hand-off.
    if (handOff_ && handOff_->stopsEverything) {
        stopLayer();
        audio.stopBackgroundMusic();
    }
    audio.stopAllEffects();
    Director::get()->replaceScene(nextScreen(), kFade);
}

// Lines count from 1. An unknown line shows empty text, which has no letters and so no EndCheck:
// the panel stays up until a later line or ClearNarration.
void StoryScene::ShowLine(int n) {
    const app::SceneNarration* narration = app::narrationFor(config_.className);
    if (!narration || n < 1 || n > static_cast<int>(narration->lines.size())) {
        TextShow("");
        return;
    }
    const app::NarrationLine& line = narration->lines[n - 1];
    // Set before TextShow, which reads the pace once and schedules the whole line with it.
    letterDelay = line.pace;
    TextShow(line.text);
}

ActionPtr StoryScene::LineAt(int n) {
    return act::call([this, n]() { ShowLine(n); });
}

void StoryScene::ShowPortrait(const std::string& picture) {
    narrationCentered = false;
    if (!narratorPortrait) return;
    narratorPortrait->setVisible(true);
    narratorPortrait->setTexture(picture);
}

// Leaves narrationCentered alone: it undoes the hiding done by ClearNarration, but after
// HidePortrait the text would stay centred.
void StoryScene::ShowPortraitAgain() {
    if (narratorPortrait) narratorPortrait->setVisible(true);
}

void StoryScene::HidePortrait() {
    narrationCentered = true;
    if (narratorPortrait) narratorPortrait->setVisible(false);
}

void StoryScene::ClearNarration() {
    if (textPanel) textPanel->setVisible(false);
    if (narratorPortrait) narratorPortrait->setVisible(false);
    if (!narrationLabel) return;
    // At length 0 a leftover EndCheck cannot match, since index + 1 is at least 1.
    narrationLabel->setString("");
    narrationLabel->setTextColor(opaque(kTextNormal));
}

void StoryScene::PlayVoice(const std::string& file) {
    Director::get()->audio().playBackgroundMusic(file, false);
}

void StoryScene::PlayEffect(const std::string& file) {
    Director::get()->audio().playEffect(file);
}

// Follows narrationCentered: at a width of 1000 the label sits at x 500 and is 850 wide when
// centred, else at 420 and 750 wide. The clip is in label coordinates, so it is worked out again
// after the move.
void StoryScene::update(float /*dt*/) {
    if (!narrationLabel) return;
    const float w = visibleSize.width;
    if (narrationCentered) {
        narrationLabel->setPosition(w / 2, -120);
        narrationLabel->setDimensions(w - 150, 400);
    } else {
        narrationLabel->setPosition(w / 2 - 80, -120);
        narrationLabel->setDimensions(w - 250, 400);
    }
    clipNarrationToPanel();
}

Sprite* StoryScene::letterAt(int index) const {
    if (!narrationLabel) return nullptr;
    Sprite* letter = narrationLabel->getLetter(index);
    // A character without a glyph looks up like the space label's only letter.
    Sprite* space = spaceLabel ? spaceLabel->getLetter(0) : nullptr;
    return letter == space ? nullptr : letter;
}

void StoryScene::TextShow(const std::string& text) {
    if (!narrationLabel) return;
    if (textPanel) textPanel->setVisible(true);
    narrationLabel->setString(text);
    narrationLabel->setTextColor(opaque(kTextNormal));

    const int n = narrationLabel->getStringLength();
    const float step = pace();
    // SceneTimeline takes each of these events as the start of a line, for seeking and line
    // replay: send exactly one per line shown.
    Director::get()->trace().event(
        "text.show", Trace::num(n) + " " + Trace::num(step) + " " + Trace::quote(text));
    for (int i = 0; i < n; ++i) {
        Sprite* letter = letterAt(i);
        // A character without a glyph gets no actions but still counts: at a step of 0.1, "a b"
        // lights its letters at 0 and 0.2.
        if (!letter) continue;
        letter->setVisible(true);
        letter->setColor(kTextNormal);
        letter->runAction(act::moments({
            {i * static_cast<double>(step), [this, i, text]() { HighlightStep(i, text); }},
            {config_.endGap, [this, i]() { EndCheck(i); }},
        }));
    }
}

void StoryScene::HighlightStep(int index, const std::string& text) {
    // Letters are looked up now: a newer line may have replaced the text this step was made for.
    Sprite* letter = letterAt(index);
    if (!letter) return;
    letter->setColor(kTextHighlight);
    const int n = narrationLabel->getStringLength();
    // The last two characters never cause a scroll: of 10, indexes 8 and 9 stop here.
    if (index + 1 >= n || index + 2 >= n) return;
    // The next word may follow a run of spaces or a line break: compare with the next letter
    // that has a glyph.
    for (int j = index + 1; j < n; ++j) {
        Sprite* next = letterAt(j);
        if (!next) continue;
        // Y grows upwards, so a large positive difference means the next letter is on a lower row.
        // Only the first letter found decides.
        if (letter->getPositionY() - next->getPositionY() > kScrollThreshold) {
            TextMove(index, text);
        }
        return;
    }
}

// Hides the letters already read and lifts all of them by one pitch, so the next row lands in the
// clipped strip. The bound n - 1 covers a text shorter than count.
void StoryScene::TextMove(int count, const std::string& /*text*/) {
    if (!narrationLabel) return;
    const int n = narrationLabel->getStringLength();
    for (int i = 0; i <= std::min(count, n - 1); ++i) {
        if (Sprite* letter = letterAt(i)) letter->setVisible(false);
    }
    const float pitch = narrationLabel->getLinePitch();
    for (int i = 0; i < n; ++i) {
        if (Sprite* letter = letterAt(i)) letter->setPositionY(letter->getPositionY() + pitch);
    }
    Director::get()->trace().event("text.scroll");
}

void StoryScene::EndCheck(int index) {
    if (!narrationLabel) return;
    // Only the last character's check clears the area, so a line clears itself only if it ends in
    // a character with a glyph.
    if (index + 1 != narrationLabel->getStringLength()) return;
    ClearNarration();
    Director::get()->trace().event("text.clear");
}

}  // namespace story
