/*
 * Binds class names to the functions that create the screens and popups, so a caller can ask for
 * one by name without including its header. Screens go into the registry passed in; popups go
 * through app::registerPopup and do not touch that registry.
 */
#include "player/Screens.h"

#include "app/Popups.h"
#include "episodes/episode1/MowgliWithFather.h"
#include "episodes/episode2/MowgliMeetWolfFamily.h"
#include "episodes/episode3/MowgliHelpsBhalu.h"
#include "episodes/episode3/TempleView.h"
#include "episodes/episode4/MowgliMeetKaa.h"
#include "episodes/episode5/AllAnimalsHappy.h"
#include "episodes/episode5/MowgliTrapToKillSherkhan.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "menus/PermissionPopup.h"
#include "menus/SettingPopup.h"

namespace player {

// One line per screen class: registry.add("<Class>", &<namespace>::<Class>::createScene);
void registerScreens(engine::SceneRegistry& registry) {
    // Only the function's address is handed over, so no scene is created here.
    registry.add("MainScreen", &menus::MainScreen::createScene);
    registry.add("LevelScreen", &menus::LevelScreen::createScene);
    // The key is the bare class name without its namespace, so a class of the same name in another
    // namespace would need the same key.
    registry.add("MowgliWithFather", &episodes::MowgliWithFather::createScene);
    registry.add("MowgliMeetWolfFamily", &episodes::MowgliMeetWolfFamily::createScene);
    registry.add("MowgliHelpsBhalu", &episodes::MowgliHelpsBhalu::createScene);
    registry.add("TempleView", &episodes::TempleView::createScene);
    registry.add("MowgliMeetKaa", &episodes::MowgliMeetKaa::createScene);
    registry.add("MowgliTrapToKillSherkhan", &episodes::MowgliTrapToKillSherkhan::createScene);
    registry.add("AllAnimalsHappy", &episodes::AllAnimalsHappy::createScene);
    // The popups the menus open by class name.
    app::registerPopup("SettingPopup", &menus::SettingPopup::create);
    app::registerPopup("PermissionPopup", &menus::PermissionPopup::create);
}

}  // namespace player
