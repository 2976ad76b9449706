/*
 * Builds the title screen and runs its timed opening, then takes the player to the next screen or
 * out of the application. init() places the characters, the title and the play button outside the
 * view, and AnimalCome() starts the walks. From there the sequence on sherkhan's node drives the
 * rest: its arrival calls SherkhanRoars(), which starts the roar and calls TitleCome() to bring in
 * the title and the play button. Touches and the back key lead out, and a button does not answer
 * while it has actions running.
 */
#include "menus/MainScreen.h"

#include "app/Effects.h"
#include "app/Globals.h"
#include "app/Popups.h"
#include "engine/Action.h"
#include "engine/Director.h"

namespace menus {

using namespace engine;

MainScreen::MainScreen() : MenuScreen("MainScreen") {}

std::shared_ptr<Scene> MainScreen::createScene() {
    return makeScreen<MainScreen>("MainScreen");
}

bool MainScreen::init() {
    if (!app::Screen::init()) return false;
    app::PlayBgSound("BackgroundSound.mp3", 0.3f);
    buildInterface();
    buildCast();
    // Comes after buildInterface() and buildCast(): it acts on the character nodes at once, and
    // the steps it schedules use the title and the play button.
    AnimalCome();
    applyScreenFit({background});
    addListeners();
    return true;
}

void MainScreen::buildInterface() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    interfaceLayer = add(Layer::create());

    auto bg = Sprite::create("MS_Bg.png");
    bg->setPosition(w / 2, h / 2);
    background = interfaceLayer->add(std::move(bg));

    // The title hangs by its top edge, so its drop ends with that edge at the top of the screen.
    auto titlePicture = Sprite::create("MS_Title.png");
    titlePicture->setAnchorPoint({0.5f, 1.0f});
    titlePicture->setPosition(w / 2, h + 500);
    title = interfaceLayer->add(std::move(titlePicture));

    auto play = Sprite::create("MS_PlayBtn.png");
    play->setPosition(w / 2, -500);
    playButton = interfaceLayer->add(std::move(play));

    auto settings = Sprite::create("Common_SettingBtn.png");
    settings->setPosition(w - 60 + app::i5Width, h - 60);
    settings->setOpacity(0);
    settingButton = interfaceLayer->add(std::move(settings));
    // Its entrance (3.5 s) also keeps it from being pressed before it has appeared.
    settingButton->runAction(
        act::sequence({act::wait(1), act::fadeTo(1, 255), act::scaleTo(0.5, 1.1f),
                       act::scaleTo(0.5, 0.9f), act::scaleTo(0.5, 1.0f)}));
}

void MainScreen::buildCast() {
    // Raksha, Akela and Bhaloo are never seen on this screen (nothing ever moves them into
    // view), so their skeletons are not loaded: they would only cost memory and start-up time.
    mowgli = app::addCharacter(this, *this,
                               {.member = "mowgli",
                                .skeleton = "Mowgli",
                                .at = {-500, 61},
                                .scale = 0.5f,
                                .blink = {"Walk", "Walk_EB", 1.0f}});
    bagheera = app::addCharacter(this, *this,
                                 {.member = "bagheera",
                                  .skeleton = "Bhageera",
                                  .at = {-500, 106},
                                  .blink = {"Walk", "Walk_EB", 1.4f}});
    sherkhan = app::addCharacter(this, *this,
                                 {.member = "sherkhan",
                                  .skeleton = "sharkhan",
                                  .at = {1500, 115},
                                  .mirrored = true,
                                  .blink = {"Walk", "Walk_EB", 1.6f}});
}

void MainScreen::AnimalCome() {
    app::WalkIn(mowgli, 1, {60, 61}, 5, "Idle", "Idle_EB", 1.4f);
    app::WalkIn(bagheera, 0, {31, 104}, 5, "Idle", "Idle_EB", 1.7f);
    // Sherkhan gets his own sequence instead of WalkIn() because later steps hang on his arrival:
    // 2 s of waiting plus 5 s of walking put the roar at 7 s, and its end at 11.5 s.
    sherkhan.node->runAction(act::sequence({act::wait(2), act::moveTo(5, {1018, 115}),
                                            act::call([this]() { SherkhanRoars(); }),
                                            act::wait(4.5), act::call([this]() { RoarEnds(); })}));
}

void MainScreen::SherkhanRoars() {
    Audio& audio = Director::get()->audio();
    // The effects are stopped before the loop starts; the other way round the roar would silence
    // itself.
    audio.stopAllEffects();
    roarEffect = audio.playEffect("lion_roar.mp3", true);
    // The blink cycle would wipe the roar at its next turn.
    sherkhan.blink->stopAllActions();
    // Roar_1 replaces what plays on track 0, and the other two queue behind it, with Idle looping
    // at the end.
    sherkhan.node->setAnimation(0, "Roar_1", false);
    sherkhan.node->addAnimation(0, "Roar_2", false);
    sherkhan.node->addAnimation(0, "Idle", true);
    TitleCome();
}

void MainScreen::RoarEnds() {
    // Stops by id, so a BounceEffect.mp3 that is still sounding plays on.
    Director::get()->audio().stopEffect(roarEffect);
}

void MainScreen::TitleCome() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    title->runAction(act::bounceOut(act::moveTo(2, {w / 2, h})));
    title->runAction(act::sequence({act::wait(0.8), act::call([]() {
                                        Director::get()->audio().playEffect("BounceEffect.mp3");
                                    })}));
    // The button waits 0.5 s, then rises and makes one full turn in the same second, standing
    // still 1.5 s after this call; until then a touch on it does nothing.
    playButton->runAction(act::sequence(
        {act::wait(0.5), act::spawn({act::moveTo(1, {w / 2, 200}), act::rotateBy(1, 360)})}));
}

bool MainScreen::onTouchBegan(const Touch& touch) {
    recordTouch(touch);
    if (playButton->getBoundingBox().containsPoint(touchPoint) &&
        playButton->getNumberOfRunningActions() == 0) {
        PressPlay();
    } else if (settingButton->getBoundingBox().containsPoint(touchPoint) &&
               settingButton->getNumberOfRunningActions() == 0) {
        PressSettings(settingButton);
    }
    return true;
}

void MainScreen::PressPlay() {
    LeaveByButton(playButton, "LevelScreen");
}

void MainScreen::onKeyReleased(int keyCode) {
    if (keyCode != kKeyBack) return;
    if (!beginLeave()) return;
    LeaveScope scope;
    // The title's sequence may still hold the call that plays BounceEffect.mp3; stopping it here
    // keeps that sound from starting after stopForLeave().
    title->stopAllActions();
    stopForLeave();
    Director::get()->end();
}

}  // namespace menus
