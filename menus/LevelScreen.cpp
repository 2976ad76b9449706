#include "menus/LevelScreen.h"

#include <cstdio>

#include "app/Effects.h"
#include "app/Globals.h"
#include "app/Popups.h"
#include "engine/Action.h"
#include "engine/Director.h"

namespace menus {

using namespace engine;

namespace {
constexpr float kFade = 1.0f;
constexpr int kButtonZ = 50;
constexpr Color4B kLabelColour{41, 27, 5, 255};

bool hits(const Node* node, Vec2 point) {
    return node->getBoundingBox().containsPoint(point) && node->getNumberOfRunningActions() == 0;
}
}  // namespace

LevelScreen::LevelScreen() : MenuScreen("LevelScreen") {}

std::shared_ptr<Scene> LevelScreen::createScene() {
    return makeScreen<LevelScreen>("LevelScreen");
}

bool LevelScreen::init() {
    if (!app::Screen::init()) return false;
    // A new screen has no popup open over it; a popup left over from an earlier screen (one
    // that screen was replaced under) is gone with that screen.
    app::settingOpen = false;
    app::LS_setting = nullptr;
    app::PlayBgSound("BackgroundSound.mp3", 0.3f);
    addButtons();
    addEntries();
    applyScreenFit({background});
    addListeners();
    return true;
}

void LevelScreen::addButtons() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    // Both buttons slide in for 0.7 s, and cannot be pressed until they stand still.
    auto home = Sprite::create("Common_HomeBtn.png");
    home->setPosition(-500, h - 60);
    homeButton = add(std::move(home), kButtonZ);
    homeButton->runAction(act::moveTo(0.7, {60 - app::i5Width, h - 60}));

    auto settings = Sprite::create("Common_SettingBtn.png");
    settings->setPosition(1300, h - 60);
    settingButton = add(std::move(settings), kButtonZ);
    settingButton->runAction(act::moveTo(0.7, {w - 60 + app::i5Width, h - 60}));

    auto bg = Sprite::create("MS_Bg.png");
    bg->setPosition(w / 2, h / 2);
    background = add(std::move(bg), 0);
}

void LevelScreen::addEntries() {
    char text[32];
    for (int i = 0; i < kEntryCount; ++i) {
        const int n = i + 1;
        std::snprintf(text, sizeof text, "LS_Unlock_Episode%d.png", n);
        auto entry = Sprite::create(text);
        entry->setPosition(entryPositions[i]);
        entries[i] = add(std::move(entry), 0);
        // One pulse each, one after the other; an entry cannot be chosen while it pulses.
        entries[i]->runAction(
            act::sequence({act::wait(i * 0.2), act::scaleTo(0.5, 1.1f), act::scaleTo(0.5, 1.0f)}));

        std::snprintf(text, sizeof text, "Episode : %d", n);
        auto label = Label::create(text, "ERASBD.TTF", 35);
        label->setHorizontalAlignment(TextHAlign::Center);
        label->setTextColor(kLabelColour);
        label->setPosition(167, 53);
        entryLabels[i] = entries[i]->add(std::move(label));
    }
}

bool LevelScreen::onTouchBegan(const Touch& touch) {
    recordTouch(touch);
    // Only the first control that matches acts.
    if (hits(homeButton, touchPoint)) {
        PressHome();
        return true;
    }
    for (int i = 0; i < kEntryCount; ++i) {
        if (hits(entries[i], touchPoint)) {
            PressEntry(i);
            return true;
        }
    }
    if (hits(settingButton, touchPoint)) PressSettings(settingButton);
    return true;
}

void LevelScreen::PressHome() {
    LeaveByButton(homeButton, "MainScreen");
}

void LevelScreen::PressEntry(int index) {
    const char* scene = kEntryScenes[index];
    Sprite* entry = entries[index];
    // An episode whose scene does not exist yet only answers the tap: the menu stays, and so
    // does its music.
    if (!Director::get()->registry().has(scene)) {
        stopAllActions();
        Director::get()->audio().stopAllEffects();
        app::TapSound();
        HoldTouchOff(1);
        app::ScaleInOutOnce(entry);
        return;
    }
    if (!beginLeave()) return;
    LeaveScope scope;
    stopAllActions();
    Director::get()->audio().stopAllEffects();
    app::TapSound();
    HoldTouchOff(1);
    app::ScaleInOutOnce(entry);
    entry->runAction(act::sequence({act::wait(0.6), act::call([scene]() {
                                        LeaveScope replaceScope;
                                        Director::get()->audio().stopBackgroundMusic();
                                        Director::get()->replaceScene(scene, kFade);
                                    })}));
}

void LevelScreen::OpenSettings() {
    if (Node* popup = AddSettingPopup()) app::LS_setting = popup;
}

bool LevelScreen::holdsPopup() const {
    if (!app::LS_setting) return false;
    for (const auto& child : getChildren()) {
        if (child.get() == app::LS_setting) return true;
    }
    return false;
}

void LevelScreen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    // The gate's back key replaced this screen and then reaches it in the same dispatch: the
    // screen leaves with that fade, so nothing it still runs may act during it.
    const Scene* scene = getScene();
    if (scene && scene == Director::get()->getOutgoingScene()) beginLeave();
    if (app::settingOpen && holdsPopup()) {
        app::settingOpen = false;
        Node* popup = app::LS_setting;
        app::LS_setting = nullptr;
        popup->removeFromParent();
        return;
    }
    // The flag may outlive its popup (closed by itself): then there is nothing to close.
    app::settingOpen = false;
    LeaveToTitle();
}

void LevelScreen::LeaveToTitle() {
    // While a fade runs the replace would be refused anyway, and its stops would silence the
    // incoming screen (the gate's back key replaces this screen, then reaches it too).
    if (Director::get()->isInTransition()) return;
    if (!beginLeave()) return;
    LeaveScope scope;
    stopForLeave();
    Director::get()->replaceScene("MainScreen", kFade);
}

}  // namespace menus
