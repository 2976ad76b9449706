/*
 * Draws a four-digit challenge, collects key presses and decides whether the gate was passed.
 * init() builds the content layer first and hangs the pictures and labels on it, so one scale
 * action shrinks the whole gate. A touch on a key goes to PressKey(), which fills the first empty
 * slot and calls CheckNumbers() once all four are full. The digits compared live in node tags, not
 * in the label texts. A right answer ends in Passed(), a wrong one in ClearAnswer() for another
 * try, and the close button in Closed().
 */
#include "menus/PermissionPopup.h"

#include <cstdio>
#include <string>

#include "app/Effects.h"
#include "app/Globals.h"
#include "engine/Action.h"
#include "engine/Director.h"

namespace menus {

using namespace engine;

namespace {
constexpr int kFrontZ = 50;
constexpr float kFade = 1.0f;
constexpr float kWrongHold = 0.5f;
// Seven steps of 0.07 s make the shake 0.49 s long, just inside the 0.5 s of kWrongHold;
// lengthening the shake calls for a longer hold, or keys could be pressed before the slots are
// emptied.
constexpr float kShakeStep = 0.07f;
constexpr float kShakeAngle = 3;
constexpr double kRightWait = 1.0;

const char* const kFont = "SourceSansPro-Bold.otf";
constexpr float kTextSize = 35;
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kWordColour{247, 255, 163, 255};
constexpr Color4B kKeyColour{129, 72, 0, 255};

const std::array<Vec2, PermissionPopup::kDigitCount> kWordPositions{
    Vec2{327, 530}, {449, 530}, {572, 530}, {690, 530}};
constexpr std::array<float, PermissionPopup::kDigitCount> kSlotX{60, 110, 160, 210};
// Key 0 alone on the bottom row, 1 to 9 in three rows above it.
const std::array<Vec2, PermissionPopup::kKeyCount> kKeyPositions{
    Vec2{511, 110}, {396, 368}, {511, 368}, {628, 368}, {396, 282},
    {511, 282},     {628, 282}, {396, 196}, {511, 196}, {628, 196}};

std::shared_ptr<Label> gateText(const std::string& text, float size, Color4B colour) {
    auto label = Label::create(text, kFont, size);
    label->setTextColor(colour);
    return label;
}

std::string formatKey(int key) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", key);
    return text;
}
}  // namespace

PermissionPopup::PermissionPopup() : Popup("PermissionPopup") {}

PermissionPopup::~PermissionPopup() {
    // A wrong answer's hold that went with the gate would have switched input back on.
    if (Director::current() && holdsTouchOff()) EnableTouch();
}

// The gate has to be owned by a shared_ptr, as Closed() and Passed() call shared_from_this().
std::shared_ptr<Node> PermissionPopup::create() {
    auto gate = std::make_shared<PermissionPopup>();
    if (!gate->init()) return nullptr;
    return gate;
}

bool PermissionPopup::init() {
    if (!app::Screen::init()) return false;
    contentLayer = add(Layer::create());
    addPictures();
    addTexts();
    addDigitWords();
    addAnswerBox();
    addNumberKeys();
    addTouchListener(true);
    // The rate row switched input off for the gate's coming.
    EnableTouch();
    addKeyListener();
    return true;
}

void PermissionPopup::addPictures() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    auto bg = Sprite::create("Setting_BG.png");
    bg->setPosition(w / 2, h / 2);
    backdrop = contentLayer->add(std::move(bg));

    auto picture = Sprite::create("Permission_Popup.png");
    picture->setPosition(w / 2, h / 2);
    gatePicture = contentLayer->add(std::move(picture));

    auto close = Sprite::create("Close_Btn.png");
    close->setPosition(845, 722);
    closeButton = contentLayer->add(std::move(close), kFrontZ);
}

void PermissionPopup::addTexts() {
    auto title = gateText("FOR ADULT ONLY!", 65, kWhite);
    title->setPosition(518, 660);
    heading = contentLayer->add(std::move(title));

    auto line = gateText("To access, enter the numbers:", 30, kWhite);
    line->setPosition(515, 590);
    instruction = contentLayer->add(std::move(line));
}

void PermissionPopup::addDigitWords() {
    Random& random = Director::get()->random();
    for (int k = 0; k < kDigitCount; ++k) {
        // The draws are independent, so the same digit may come up more than once. It picks the
        // word to show and becomes the label's tag, which CheckNumbers() reads; the comma added to
        // the first three words plays no part.
        const int digit = random.draw(0, 9);
        std::string text = app::randomNumText[digit];
        if (k < kDigitCount - 1) text += ",";
        auto word = gateText(text, kTextSize, kWordColour);
        word->setHorizontalAlignment(TextHAlign::Center);
        word->setPosition(kWordPositions[k]);
        word->setTag(digit);
        digitWords[k] = contentLayer->add(std::move(word));
    }
}

void PermissionPopup::addAnswerBox() {
    auto box = Sprite::create("Answer_Box.png");
    box->setPosition(515, 454);
    answerBox = contentLayer->add(std::move(box));
    const float middle = answerBox->getContentSize().height / 2;
    for (int k = 0; k < kDigitCount; ++k) {
        auto slot = gateText("", kTextSize, kKeyColour);
        slot->setHorizontalAlignment(TextHAlign::Center);
        slot->setPosition(kSlotX[k], middle);
        // Hidden from the start, because visibility is what marks a slot as taken.
        slot->setVisible(false);
        answerLabels[k] = answerBox->add(std::move(slot));
    }
}

void PermissionPopup::addNumberKeys() {
    for (int key = 0; key < kKeyCount; ++key) {
        auto box = Sprite::create("Number_Box.png");
        box->setPosition(kKeyPositions[key]);
        box->setTag(key);
        numberKeys[key] = contentLayer->add(std::move(box), kFrontZ);

        auto label = gateText(formatKey(key), kTextSize, kKeyColour);
        label->setHorizontalAlignment(TextHAlign::Center);
        const Size size = numberKeys[key]->getContentSize();
        label->setPosition(size.width / 2, size.height / 2);
        keyLabels[key] = numberKeys[key]->add(std::move(label));
    }
}

bool PermissionPopup::onTouchBegan(const Touch& touch) {
    // Every touch is the gate's: nothing below it hears of it.
    touchPoint = contentLayer->convertToNodeSpace(touch.location);
    // After the close button has been pressed the gate still takes touches, but types nothing and
    // does not close twice.
    if (closing_) return true;
    // The scale drops below 1 when a right answer's shrink begins, and from then on the close
    // button no longer answers.
    if (hits(closeButton, touchPoint) && contentLayer->getScale() == 1.0f) {
        PressClose();
        return true;
    }
    for (int key = 0; key < kKeyCount; ++key) {
        // A key is not hit while its own press animation runs, so typing the same digit twice in a
        // row takes a short wait.
        if (hits(numberKeys[key], touchPoint)) {
            PressKey(key);
            break;
        }
    }
    return true;
}

void PermissionPopup::PressClose() {
    // isVerify stays as it is: closing is no answer.
    CloseByButton();
}

void PermissionPopup::Closed() {
    // Removing the gate releases it; keep it alive until this call-back has finished.
    std::shared_ptr<Node> self = shared_from_this();
    removeFromParent();
}

void PermissionPopup::PressKey(int key) {
    Director::get()->audio().stopAllEffects();
    app::TapSound();
    app::ScaleInOutOnce(numberKeys[key]);
    // The first hidden slot takes the key, and only that one: with two slots showing, a press of 7
    // sets enteredKeys[2] to 7 and shows "7" in the third slot.
    for (int k = 0; k < kDigitCount; ++k) {
        if (answerLabels[k]->isVisible()) continue;
        enteredKeys[k] = key;
        answerLabels[k]->setVisible(true);
        answerLabels[k]->setString(formatKey(numberKeys[key]->getTag()));
        break;
    }
    // enteredKeys may hold old values for hidden slots, so the comparison waits until none is
    // hidden.
    for (const Label* slot : answerLabels) {
        if (!slot->isVisible()) return;
    }
    // All four slots are full, also on every press after the fourth.
    CheckNumbers();
}

void PermissionPopup::CheckNumbers() {
    bool right = true;
    // Order counts, not just the set of digits: for the words 4, 0, 9, 1 the keys 4, 0, 1, 9 fail
    // at k = 2.
    for (int k = 0; k < kDigitCount; ++k) {
        if (digitWords[k]->getTag() != numberKeys[enteredKeys[k]]->getTag()) right = false;
    }
    if (right) {
        contentLayer->runAction(act::sequence({act::wait(kRightWait), act::scaleTo(kPopTime, 0.0f),
                                               act::call([this]() { Passed(); })}));
        return;
    }
    HoldTouchOff(kWrongHold);
    std::vector<ActionPtr> shake;
    for (int i = 0; i < 3; ++i) {
        shake.push_back(act::rotateTo(kShakeStep, kShakeAngle));
        shake.push_back(act::rotateTo(kShakeStep, -kShakeAngle));
    }
    // The last swing ends at -3 degrees, so the box is turned back to 0 before the slots are
    // emptied.
    shake.push_back(act::rotateTo(kShakeStep, 0));
    shake.push_back(act::call([this]() { ClearAnswer(); }));
    answerBox->runAction(act::sequence(std::move(shake)));
}

void PermissionPopup::ClearAnswer() {
    // enteredKeys keeps the old keys; each is overwritten when its slot is filled again.
    for (Label* slot : answerLabels) slot->setVisible(false);
}

void PermissionPopup::Passed() {
    // Removing the gate releases it; keep it alive until this call-back has finished.
    std::shared_ptr<Node> self = shared_from_this();
    removeFromParent();
    // Of the ways this gate closes, this alone raises isVerify.
    app::isVerify = true;
}

void PermissionPopup::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    // The key goes on to the screen below as well (over the title screen it ends the app).
    Director::get()->replaceScene("LevelScreen", kFade);
}

}  // namespace menus
