#include "menus/SettingPopup.h"

#include "app/Effects.h"
#include "app/Globals.h"
#include "app/Popups.h"
#include "engine/Action.h"
#include "engine/Director.h"

namespace menus {

using namespace engine;

namespace {
constexpr int kCloseButtonZ = 50;
constexpr int kGateZ = 50;
constexpr float kToggleHold = 0.7f;
constexpr float kGateDelay = 0.6f;

const char* const kContinueOff = "Setting_Text1.png";
const char* const kContinueOn = "Setting_Text1_1.png";
}  // namespace

SettingPopup::SettingPopup() : Popup("SettingPopup") {}

SettingPopup::~SettingPopup() {
    // Gone without closing itself (its screen released under it, or taken away by the back key):
    // the flag and the pointer must not claim a popup that is not there any more.
    if (!closing_) app::settingOpen = false;
    if (app::LS_setting == this) app::LS_setting = nullptr;
    Director* director = Director::current();
    if (!director) return;
    if (RatingService* rating = director->ratingService()) rating->removeListener(this);
    // A hold or a gate still to come would have switched input back on; they went with us.
    if (holdsTouchOff() || awaitingGate_) EnableTouch();
}

std::shared_ptr<Node> SettingPopup::create() {
    auto popup = std::make_shared<SettingPopup>();
    if (!popup->init()) return nullptr;
    return popup;
}

bool SettingPopup::init() {
    if (!app::Screen::init()) return false;
    if (RatingService* rating = Director::get()->ratingService()) rating->setListener(this);

    const float w = visibleSize.width;
    const float h = visibleSize.height;
    auto bg = Sprite::create("Setting_BG.png");
    bg->setPosition(w / 2, h / 2);
    bg->setOpacity(0);
    backdrop = add(std::move(bg));
    backdrop->runAction(act::fadeTo(kPopTime, 255));

    auto content = std::make_shared<Layer>();
    content->init();
    content->setPosition(0, 0);
    content->setScale(0);
    contentLayer = add(std::move(content));

    addPopupPicture();
    addRows();
    PopIn();
    scheduleUpdate();
    addTouchListener(true);
    EnableTouch();
    return true;
}

void SettingPopup::addPopupPicture() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // Hung by its top edge, 80 below the top of the screen.
    auto picture = Sprite::create("Setting_Popup.png");
    picture->setAnchorPoint({0.5f, 1.0f});
    picture->setPosition(w / 2, h - 80);
    popupPicture = contentLayer->add(std::move(picture));

    auto close = Sprite::create("Close_Btn.png");
    close->setPosition(848, 666);
    closeButton = contentLayer->add(std::move(close), kCloseButtonZ);
}

void SettingPopup::addRows() {
    const float w = visibleSize.width;
    auto continuing = Sprite::create(app::isContinueModeOn ? kContinueOn : kContinueOff);
    continuing->setPosition(w / 2, 580);
    continueRow = contentLayer->add(std::move(continuing));

    auto rate = Sprite::create("Setting_Text4.png");
    rate->setPosition(w / 2, 220);
    rateRow = contentLayer->add(std::move(rate));
}

void SettingPopup::PopIn() {
    contentLayer->runAction(act::scaleTo(kPopTime, 1.0f));
}

void SettingPopup::update(float /*dt*/) {
    if (!app::isVerify || !ratePending) return;
    app::isVerify = false;
    ratePending = false;
    Director::get()->ratingShowForced();
}

bool SettingPopup::onTouchBegan(const Touch& touch) {
    // Every touch is the popup's, whether or not it meets a control.
    touchPoint = contentLayer->convertToNodeSpace(touch.location);
    if (closing_) return true;
    // The close button waits for the pop-in to end exactly on scale 1.
    if (hits(closeButton, touchPoint) && contentLayer->getScale() == 1.0f) {
        PressClose();
    } else if (hits(continueRow, touchPoint)) {
        PressContinue();
    } else if (hits(rateRow, touchPoint)) {
        PressRate();
    }
    return true;
}

void SettingPopup::PressClose() {
    app::settingOpen = false;
    CloseByButton();
}

void SettingPopup::Closed() {
    // Removing the popup releases it; keep it alive until this call-back has finished.
    std::shared_ptr<Node> self = shared_from_this();
    stopAllActions();
    unscheduleAllCallbacks();
    removeFromParent();
}

void SettingPopup::PressContinue() {
    Director::get()->audio().stopAllEffects();
    app::TapSound();
    app::ScaleInOutOnce(continueRow);
    HoldTouchOff(kToggleHold);
    app::isContinueModeOn = !app::isContinueModeOn;
    continueRow->setTexture(app::isContinueModeOn ? kContinueOn : kContinueOff);
}

void SettingPopup::PressRate() {
    Director::get()->audio().stopAllEffects();
    app::TapSound();
    app::ScaleInOutOnce(rateRow);
    // Input stays off until the gate's own set-up switches it on.
    DisableTouch();
    awaitingGate_ = true;
    ratePending = true;
    rateRow->runAction(act::sequence({act::wait(kGateDelay), act::call([this]() { OpenGate(); })}));
}

void SettingPopup::OpenGate() {
    awaitingGate_ = false;
    const app::PopupFactory make = app::findPopup("PermissionPopup");
    std::shared_ptr<Node> gate = make ? make() : nullptr;
    if (!gate) {
        // No gate to switch input on: the popup does it, or input would stay off for good.
        EnableTouch();
        return;
    }
    addChild(std::move(gate), kGateZ);
}

}  // namespace menus
