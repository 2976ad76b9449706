/*
 * Holds two tables, one of skeletons with their timed animations and hidden slots, one of screens
 * with the files they load, and answers lookups on them. A screen names a skeleton only by its
 * data file; findSkeleton joins that name to the skeleton table, which is where the atlas comes
 * from. assetFilesOf walks the screens and merges their files into one sorted list without
 * repeats, and allAssetFiles and isKnownAsset build on it. The tables are made on first use and
 * not changed afterwards, so the pointers and references handed out stay valid while the program
 * runs. Names are compared exactly, letter case included.
 */
#include "app/AssetLists.h"

#include <algorithm>
#include <map>

namespace app {

namespace {

// The monkeys of the troop, brown and dark, are one figure in two coats: they play the same moves
// at the same pace (the chain passes the boy from one to the next), and only the brown one hangs
// from the branch. The order is the data file's.
std::vector<AnimationEntry> troopMonkeyAnimations(bool hangs) {
    // These six moves open the list of both monkeys. A length changed here changes for the brown
    // and the dark one together, which keeps Pass_Mogli on one monkey in step with Catch_Mogli on
    // the next. Idle and Idle_EB need the same length because EyeBlink plays each once and waits
    // the same interval after both.
    std::vector<AnimationEntry> animations{{"Idle", 1.4f},
                                           {"Idle_EB", 1.4f},
                                           {"Sitting_Idle", 1.4f},
                                           {"Sitting_Clap", 1.5f},
                                           // One pass of the boy per second along the chain.
                                           {"Pass_Mogli", 1.0f},
                                           {"Catch_Mogli", 1.0f}};
    // The hanging moves belong between the passing moves and the dances, so the list is built in
    // steps rather than having them added last. The brown monkey ends with 6 + 3 + 9 = 18 entries
    // and the dark one with 6 + 9 = 15, so skeletonHasAnimation("Monkey_Black.json", "Hanging") is
    // false.
    if (hangs)
        animations.insert(animations.end(),
                          {{"Hanging__1", 1.6f}, {"Hanging_Throw", 1.2f}, {"Hanging", 1.6f}});
    // The four moves that lead into and out of the dance and the clap share one length. One pass
    // of Idle_To_Dance, Dance and Dance_To_Idle therefore takes 0.4 + 1.0 + 0.4 = 1.8 s.
    animations.insert(animations.end(), {{"Dance", 1.0f},
                                         {"Clap", 0.6f},
                                         {"Idle_To_Dance", 0.4f},
                                         {"Dance_To_Idle", 0.4f},
                                         {"Idle_To_Clap", 0.4f},
                                         {"Clap_To_Idle", 0.4f},
                                         {"Random", 1.4f},
                                         {"Talk_1", 1.2f},
                                         {"Talk_2", 1.2f}});
    return animations;
}

// Entries are filled by position: data file, atlas, animations with their seconds, hidden slots.
// Empty braces at the end mean that no slot is listed as hidden. Each data file may stand here
// once only, since findSkeleton stops at the first match. Lengths belong to the skeleton and not
// to the animation name: Walk lasts 1.0 s for Mowgli.json but 1.6 s for sharkhan.json. Spelling
// has to be kept as it is, such as Akela's Idle_Eb with its small b, because lookups compare
// letter by letter.
std::vector<SkeletonEntry> makeSkeletons() {
    // Several lengths are worked out from beats of the scenes, so changing one moves what is timed
    // against it. Stick_Pick and Stick_Idle add up to 1.0 + 2.6 = 3.6 s, the moment the walk with
    // the stick starts. A Stick_Hit loop of 1.75 s has its middle at 0.875 s, so four loops strike
    // at 0.875, 2.625, 4.375 and 6.125 s. In Fight.json three Roar_1 and two Roar_2 take 3 x 1.5 +
    // 2 x 2.45 = 9.4 s.
    return {
        {"Mowgli.json",
         "Mowgli.atlas",
         {{"Walk", 1.0f},
          {"Walk_EB", 1.0f},
          {"Idle", 1.4f},
          {"Idle_EB", 1.4f},
          {"Talk", 1.0f},
          {"Talk_1", 1.2f},
          {"Talk_2", 1.2f},
          {"Down", 1.5f},
          // The stick is picked at 0.5 s; the walk with it starts 3.6 s after the pick began.
          {"Stick_Pick", 1.0f},
          {"Stick_Idle", 2.6f},
          {"Walk_With_Stick", 1.0f},
          // Each loop strikes at its middle: 0.9, 2.6, 4.4, 6.1 s, near the four hit sounds.
          {"Stick_Hit", 1.75f},
          {"Stick_Throw", 1.2f},
          // The pebble is picked at 0.6 s and thrown at 2.0 s; it lands 4.1 s after the pick.
          {"Stone_Pick", 1.2f},
          {"Stone_Throw", 3.0f},
          {"Ep_5_Walk_flam", 1.0f},
          // The pit appears 2.7 s after the torch wood is put down: 1.0 s + 1.7 s into the put.
          {"Ep_5_Flam_Idle", 1.0f},
          {"Ep_5_Flam_put", 2.0f},
          {"Ep_5_Idle", 1.6f},
          // Rubs sound at 2.0, 4.0 and 5.8 s after the pick began, the fire at 6.8 s.
          {"Ep_5_Stone_Pick", 1.0f},
          {"Ep_5_Stone_Spark", 1.9f},
          {"Ep_5_Stone_Spark_Flambeau", 2.7f},
          {"Ep_5_Flambeau_Pick", 1.7f},
          {"Ep_5_Walk_flambeau", 1.0f},
          {"Ep_5_Flambeau_Idle", 1.6f},
          {"Ep_5_Walk_flambeau_To_ontree", 0.8f},
          {"Ep_5_Walk_flambeau_Ontree", 1.0f},
          {"Ep_5_Flambeau_Throw", 1.5f},
          {"Ep_5_Idle_Jumppose", 1.6f}},
         {}},
        {"Mowgli_Child.json",
         "Mowgli_Child.atlas",
         {{"Walk", 1.2f},
          {"Walk_EB", 1.2f},
          {"Idle", 1.6f},
          {"Idle_EB", 1.6f},
          {"Sad_EB", 1.6f},
          {"Find", 2.4f},
          {"Sad_Walk", 1.2f},
          {"Sitting", 1.4f},
          {"Idle_To_Random_2", 0.5f},
          {"Random_2", 1.0f},
          {"Random_2_To_Idle", 0.5f},
          {"Random_1", 0.8f},
          {"Clap", 0.5f},
          {"Roar", 1.5f}},
         {"leg l"}},
        {"Mowgli_Father.json",
         "Mowgli_Father.atlas",
         {{"Walk", 1.1f}, {"Walk_EB", 1.1f}, {"Idle", 1.3f}, {"Idle_EB", 1.3f}},
         {}},
        {"Mowgli_Jump.json",
         "Mowgli_Jump.atlas",
         {{"Ep_5_Idle_Jumppose", 1.6f},
          {"Ep_5_Idle_To_Jump", 0.6f},
          {"Ep_5_Jump_Branches", 1.0f},
          {"Ep_5_Jump_Branches_Flip", 1.0f},
          {"Ep_5_Jump_Branches_Going_Up", 1.5f},
          {"Ep_5_End", 2.0f}},
         {}},
        // Roar_1 + Roar_2 cover the 4.5 s roar of the title screen; Idle before Roar_1 lasts
        // the 1 s after which the roar is heard in episode 1.
        {"sharkhan.json",
         "sharkhan.atlas",
         {{"Walk", 1.6f},
          {"Walk_EB", 1.6f},
          {"Idle", 1.0f},
          {"Roar_1", 2.25f},
          {"Roar_2", 2.25f},
          {"Talk_1", 1.0f},
          {"Talk_2", 1.0f},
          {"Run", 0.7f},
          {"Jump_In_River", 2.0f},
          {"Jump_on_Mowgli", 1.0f}},
         {}},
        // Three Roar_1 and two Roar_2 last the 9.4 s until the father falls in Fight_1.
        {"Fight.json",
         "Fight.atlas",
         {{"Idle", 1.0f}, {"Roar_1", 1.5f}, {"Roar_2", 2.45f}, {"Fight_1", 3.0f}},
         {}},
        {"Bhageera.json",
         "Bhageera.atlas",
         {{"Walk", 1.4f}, {"Walk_EB", 1.4f}, {"Idle", 1.7f}, {"Idle_EB", 1.7f}, {"Talk", 1.0f}},
         {}},
        {"Raksha.json",
         "Raksha.atlas",
         {{"Walk", 1.4f},
          {"Walk_EB", 1.4f},
          {"Idle", 1.7f},
          {"Idle_EB", 1.7f},
          {"Talk_1", 1.0f},
          {"Talk_2", 1.0f},
          {"Roar", 2.0f}},
         {"Tail", "leg 1", "leg 2", "leg 3", "leg 4"}},
        {"Akela.json",
         "Akela.atlas",
         {{"Walk", 1.4f},
          {"Walk_EB", 1.4f},
          {"Idle", 1.7f},
          {"Idle_Eb", 1.7f},
          {"Roar", 2.0f},
          {"Down", 1.5f}},
         {}},
        {"tabaquie.json",
         "tabaquie.atlas",
         {{"Walk", 1.2f},
          {"Walk_EB", 1.2f},
          {"Idle", 1.7f},
          {"Idle_EB", 1.7f},
          {"Random", 1.5f},
          {"Yes", 0.8f},
          {"Roar", 2.0f}},
         {}},
        {"Bhaloo.json",
         "Bhaloo.atlas",
         {{"Walk", 1.0f},
          {"Walk_EB", 1.0f},
          {"Idle", 1.7f},
          {"Idle_EB", 1.7f},
          {"Sit_Idle", 1.7f},
          {"Sit_Talk_1", 1.5f},
          {"Sit_Talk_2", 1.5f},
          {"Eating", 1.0f},
          {"Talk_1", 1.5f},
          {"Talk_2", 1.5f}},
         {}},
        {"Monkey.json", "Monkey.atlas", troopMonkeyAnimations(true), {"leg r"}},
        {"Monkey_Black.json", "Monkey_Black.atlas", troopMonkeyAnimations(false), {"leg r"}},
        {"Monkey_King.json",
         "Monkey_King.atlas",
         {{"Idle", 1.6f}, {"Idle_EB", 1.6f}, {"Talk_1", 1.2f}, {"Talk_2", 1.2f}},
         {}},
        {"Snek.json",
         "Snek.atlas",
         {{"Idle", 1.9f}, {"Idle_EB", 1.9f}, {"Random", 2.0f}, {"Talk", 1.2f}},
         {}},
        // The honeycomb: it wobbles under the hits, falls in Idle_4 (heard landing at 2.0 s)
        // and breaks open on the ground.
        {"skeleton.json",
         "skeleton.atlas",
         {{"Idle_1", 1.5f},
          {"Idle_2", 1.0f},
          {"Idle_3", 0.6f},
          {"Idle_4", 3.0f},
          {"Break_1", 1.0f},
          {"Break_2", 1.5f}},
         {}},
        {"Honey_Bee.json", "Honey_Bee.atlas", {{"Fly_2", 0.4f}}, {}},
        // Moods: each one and its blink twin last the 1.4 s before the twin is queued.
        {"Sun.json",
         "Sun.atlas",
         {{"Idle", 1.4f},
          {"Idle_EB", 1.4f},
          {"Happy", 1.4f},
          {"Happy_EB", 1.4f},
          {"Random", 2.3f},
          {"Tap_2", 2.3f}},
         {}},
        {"Cloud.json", "Cloud.atlas", {{"Idle", 3.0f}, {"Tap", 1.2f}}, {}},
        {"Moon.json", "Moon.atlas", {{"Idle", 3.0f}, {"Tap", 2.0f}}, {}},
        {"Water.json", "Water.atlas", {{"Idle_1", 1.5f}, {"Idle_2", 1.0f}}, {}},
    };
}

// Entries are filled by position: class name, pictures, skeletons, fonts, effects, music. The five
// lists have the same type, so the compiler cannot notice one that is left out, and empty braces
// must hold its place. Without the empty skeleton list of LevelScreen, ERASBD.TTF would count as a
// skeleton, TapSound.mp3 as a font and BackgroundSound.mp3 as an effect.
std::vector<ScreenAssets> makeScreens() {
    // A screen lists its files even when others use them too, as with MWF_Bg.png; assetFilesOf
    // drops the repeats. The shared frame is the exception: the story scenes do not repeat
    // Common_Panel.png or BgSound.wav from StoryScene, so the complete set for one scene takes
    // both names, as in assetFilesOf({"StoryScene", "MowgliMeetKaa"}). A skeleton named here also
    // needs its entry in makeSkeletons, or its atlas will not appear in the file list.
    std::vector<ScreenAssets> screens = {
        {"MainScreen",
         {"MS_Bg.png", "MS_Title.png", "MS_PlayBtn.png", "Common_SettingBtn.png"},
         {"Mowgli.json", "Bhageera.json", "sharkhan.json", "Raksha.json", "Akela.json",
          "Bhaloo.json"},
         {},
         {"TapSound.mp3", "lion_roar.mp3", "BounceEffect.mp3"},
         {"BackgroundSound.mp3"}},
        {"LevelScreen",
         {"Common_HomeBtn.png", "Common_SettingBtn.png", "MS_Bg.png", "LS_Unlock_Episode1.png",
          "LS_Unlock_Episode2.png", "LS_Unlock_Episode3.png", "LS_Unlock_Episode4.png",
          "LS_Unlock_Episode5.png"},
         {},
         {"ERASBD.TTF"},
         {"TapSound.mp3"},
         {"BackgroundSound.mp3"}},
        {"SettingPopup",
         {"Setting_BG.png", "Setting_Popup.png", "Close_Btn.png", "Setting_Text1.png",
          "Setting_Text1_1.png", "Setting_Text4.png"},
         {},
         {},
         {"TapSound.mp3"},
         {}},
        // The reading controls' bar over the story scenes.
        {"ReadingBar",
         {"Reading_Bar.png", "Reading_Previous.png", "Reading_Replay.png", "Reading_Pause.png",
          "Reading_Play.png", "Reading_Next.png", "Reading_Slower.png", "Reading_Faster.png"},
         {},
         {"ANTQUAB.TTF"},
         {},
         {}},
        {"PermissionPopup",
         {"Setting_BG.png", "Permission_Popup.png", "Close_Btn.png", "Answer_Box.png",
          "Number_Box.png"},
         {},
         {"SourceSansPro-Bold.otf"},
         {"TapSound.mp3"},
         {}},
        // The frame every story scene shares (level button, narration area), and the ambient loop
        // each of them plays.
        {"StoryScene",
         {"Common_LevelBtn.png", "Common_Panel.png"},
         {},
         {"ANTQUAB.TTF"},
         {"TapSound.mp3", "BgSound.wav"},
         {}},
        {"MowgliWithFather",
         {"MWF_Bg.png", "MWF_Bg_Tree.png", "MWF_Round_Tree.png", "MWF_Branch_Tree.png",
          "MWF_Cave.png", "MWF_Cave_Upper.png", "MWF_Road.png", "MWF_Grass.png", "MWF_Mushroom.png",
          "MWF_NightImage.png"},
         {"Mowgli_Child.json", "Mowgli_Father.json", "sharkhan.json", "Fight.json",
          "Bhageera.json"},
         {},
         {"Fire.mp3", "FireAttack.mp3", "lion_roar.mp3", "body-fall-in-grass.mp3"},
         {"Episode1.mp3"}},
        {"MowgliMeetWolfFamily",
         {"MWF_Bg.png",          "MMW_Mountain.png",        "MMW_Xmas_Tree.png",
          "MWF_Round_Tree.png",  "MWF_Branch_Tree.png",     "MWF_Bg_Tree.png",
          "MMW_Road1.png",       "MMW_Road2.png",           "MMW_Road3.png",
          "MMW_Road4.png",       "MMW_Grass1.png",          "MMW_Grass2.png",
          "MMW_Grass3.png",      "MMW_Grass4.png",          "MMW_Cave.png",
          "MMW_Cave_Upper.png",  "MMW_Cave_upper_Dark.png", "MMW_River_Bridge.png",
          "MMW_Water.png",       "MMW_Leaves.png",          "MMW_NightImage.png",
          "Narrator_Raksha.png", "Narrator_Bagheera.png",   "Narrator_Akela.png"},
         {"Sun.json", "Moon.json", "Cloud.json", "Water.json", "Akela.json", "Raksha.json",
          "tabaquie.json", "Bhageera.json", "Mowgli_Child.json", "Mowgli.json", "sharkhan.json"},
         {},
         {"NEW_clap-single.mp3", "Wolf roar.mp3", "lion_roar.mp3", "WaterJump.mp3"},
         {"Episode2_Part1.mp3", "Episode2_Part2.mp3", "Episode2_Part3.mp3", "Episode2_Part4.mp3",
          "Episode2_Part5.mp3", "Episode2_Part6.mp3"}},
        {"MowgliHelpsBhalu",
         {"MWF_Bg.png", "MWF_Bg_Tree.png", "MWF_Round_Tree.png", "MWF_Branch_Tree.png",
          "MHB_Broad_Tree1.png", "MHB_Broad_Tree2.png", "MHB_BroadTree_Branch.png",
          "MHB_HoneyComb.png", "MWF_Road.png", "MWF_Grass.png", "MWF_Mushroom.png", "MHB_Stick.png",
          "Narrator_Raksha.png", "Narrator_Bhalu.png", "Narrator_Mowgli.png",
          "Narrator_Bagheera.png"},
         {"skeleton.json", "Monkey.json", "Monkey_Black.json", "Bhageera.json", "Mowgli.json",
          "Bhaloo.json", "Honey_Bee.json"},
         {},
         {"bees-1.mp3", "Hitting.mp3", "throwing.mp3", "body-fall-in-grass.mp3", "NEW_eating.mp3"},
         {"Episode3_Part1.mp3", "Episode3_Part1_1.mp3", "Episode3_Part1_2.mp3",
          "Episode3_Part2.mp3", "Episode3_Part3.mp3", "Episode3_Part4.mp3", "Episode3_Part5.mp3"}},
        {"TempleView",
         {"MWF_Bg.png", "MWF_Round_Tree.png", "MWF_Branch_Tree.png", "TV_Floor.png",
          "TV_Temple.png", "TV_Piller1.png", "TV_Piller2.png", "TV_Tree1.png", "TV_Tree2.png",
          "Narrator_Raksha.png", "Narrator_MonkeyKing.png", "Narrator_Mowgli.png"},
         {"Bhageera.json", "Monkey.json", "Monkey_Black.json", "Monkey_King.json", "Mowgli.json",
          "Bhaloo.json"},
         {},
         {},
         {"Episode3_Part6.mp3", "Episode3_Part7.mp3"}},
        {"MowgliMeetKaa",
         {"MWF_Bg.png", "MWF_Bg_Tree.png", "MWF_Round_Tree.png", "MWF_Branch_Tree.png",
          "MWF_Road.png", "MWF_Grass.png", "MWF_Mushroom.png", "MMK_Stone1.png", "MMK_Stone2.png",
          "MMK_Stone3.png", "MMK_Stone4.png", "MMK_Pick_Stone1.png", "MMK_Pick_Stone2.png",
          "MMK_Pick_Stone3.png", "Narrator_Raksha.png", "Narrator_Kaa.png"},
         {"Snek.json", "Bhageera.json", "Mowgli.json", "Bhaloo.json"},
         {},
         {"SnakeHiss.mp3", "StoneThrow.mp3"},
         {"Episode4_Part1.mp3", "Episode4_Part2.mp3"}},
        {"MowgliTrapToKillSherkhan",
         {"MWF_Bg.png",           "MWF_Bg_Tree.png",
          "MWF_Round_Tree.png",   "MTS_Round_Tree.png",
          "MWF_Branch_Tree.png",  "MTS_Branch_Tree.png",
          "MTS_Big_Dry_Tree.png", "MTS_Big_Dry_Tree_Branch.png",
          "MTS_Fire1.png",        "MTS_Fire2.png",
          "MTS_Fire3.png",        "MTS_Fire4.png",
          "MTS_Road.png",         "MWF_Grass.png",
          "MTS_Grass.png",        "MTS_Mushroom.png",
          "MWF_Mushroom.png",     "MMK_Stone1.png",
          "MMK_Pick_Stone1.png",  "MMK_Pick_Stone2.png",
          "MTS_Hole.png",         "MTS_Hanging_Branch.png",
          "Narrator_Raksha.png",  "Narrator_Sherkhan.png",
          "Narrator_Mowgli.png"},
         {"sharkhan.json", "Mowgli.json", "Mowgli_Jump.json"},
         {},
         {"NEW_put.mp3", "StoneRub.mp3", "Fire.mp3", "lion_roar.mp3", "broken.mp3"},
         {"Episode5_Part1.mp3", "Episode5_Part2.mp3"}},
        {"AllAnimalsHappy",
         {"MWF_Bg.png", "MMW_Mountain.png", "MMW_Xmas_Tree.png", "MWF_Round_Tree.png",
          "MWF_Branch_Tree.png", "MWF_Bg_Tree.png", "MMW_Road1.png", "MMW_Road2.png",
          "MMW_Grass1.png", "MMW_Grass2.png", "MMW_Cave.png", "Narrator_Raksha.png"},
         {"Sun.json", "Cloud.json", "Snek.json", "Akela.json", "Raksha.json", "tabaquie.json",
          "Bhageera.json", "Mowgli.json", "Bhaloo.json", "Monkey.json"},
         {},
         {},
         {"Episode5_Part3.mp3"}},
    };
    return screens;
}

}  // namespace

const std::vector<SkeletonEntry>& skeletonTable() {
    // Built by the first call and kept from then on; C++ runs this initialisation once even when
    // threads arrive together. Being local to the function, the table is also ready for a caller
    // that runs while other global objects are still being set up.
    static const std::vector<SkeletonEntry> table = makeSkeletons();
    return table;
}

const std::vector<ScreenAssets>& screenTable() {
    // Made on first use in the same way. Neither table needs the other to be built first, because
    // the screens hold skeleton file names and the join happens only at lookup.
    static const std::vector<ScreenAssets> table = makeScreens();
    return table;
}

// The argument is the full file name with its ending: "Mowgli.json" is found, while "Mowgli" and
// "mowgli.json" give null. The table keeps ownership of the entry, so the caller must not delete
// it.
const SkeletonEntry* findSkeleton(const std::string& dataFile) {
    // The loop variable has to be a reference. With a copy, the address returned would belong to a
    // local object that is gone once the function ends.
    for (const auto& s : skeletonTable())
        if (s.data == dataFile) return &s;
    return nullptr;
}

// Gives the screen's own lists as they were written. They hold no atlas names and, for a story
// scene, nothing of StoryScene; assetFilesOf adds the atlases.
const ScreenAssets* assetsFor(const std::string& screen) {
    for (const auto& s : screenTable())
        if (s.screen == screen) return &s;
    return nullptr;
}

// False covers two cases, a skeleton that is not in the table and a known one without that
// animation. For example, "Idle_Eb" is true for Akela.json and "Idle_EB" is not. A caller that
// must tell the cases apart asks findSkeleton first.
bool skeletonHasAnimation(const std::string& dataFile, const std::string& animation) {
    const SkeletonEntry* s = findSkeleton(dataFile);
    if (!s) return false;
    return std::any_of(s->animations.begin(), s->animations.end(),
                       [&](const AnimationEntry& a) { return a.name == animation; });
}

// Answers from the hidden slots alone, so false does not prove that the skeleton lacks the slot,
// only that it is not listed here. "leg r" is true for Monkey.json, and for Mowgli.json every slot
// name gives false because its list is empty.
bool skeletonHasSlot(const std::string& dataFile, const std::string& slot) {
    const SkeletonEntry* s = findSkeleton(dataFile);
    if (!s) return false;
    return std::find(s->hiddenSlots.begin(), s->hiddenSlots.end(), slot) != s->hiddenSlots.end();
}

std::vector<AssetFile> allAssetFiles() {
    // The empty braces are an empty screen list, which assetFilesOf takes as a request for all
    // screens.
    return assetFilesOf({});
}

std::vector<AssetFile> assetFilesOf(const std::vector<std::string>& screens) {
    // Keyed by file name, the map keeps a file shared by several screens only once and also does
    // the sorting. The order is that of the character codes, capitals before small letters, so
    // Water.json comes before sharkhan.json.
    std::map<std::string, AssetKind> files;
    for (const auto& s : screenTable()) {
        // The empty test comes first because a search in an empty list would skip every screen. A
        // name that matches no screen adds nothing and reports nothing, so a list of unknown names
        // alone gives an empty result, not the full one.
        if (!screens.empty() &&
            std::find(screens.begin(), screens.end(), s.screen) == screens.end()) {
            continue;
        }
        // emplace leaves an entry that already exists untouched, so the first kind recorded for a
        // name stays. lion_roar.mp3 goes in as an Effect with MainScreen, and the later scenes
        // that list it change nothing. A file name should therefore keep to one kind throughout
        // the table.
        for (const auto& f : s.pictures) files.emplace(f, AssetKind::Picture);
        for (const auto& f : s.fonts) files.emplace(f, AssetKind::Font);
        for (const auto& f : s.effects) files.emplace(f, AssetKind::Effect);
        for (const auto& f : s.music) files.emplace(f, AssetKind::Music);
        for (const auto& f : s.skeletons) {
            files.emplace(f, AssetKind::SkeletonData);
            // Screens list only the data file, so the atlas is looked up and added here under its
            // own kind. Mowgli.json, for instance, brings in Mowgli.atlas. For a skeleton without
            // an entry the data file is still listed and the atlas is left out.
            if (const SkeletonEntry* entry = findSkeleton(f))
                files.emplace(entry->atlas, AssetKind::SkeletonAtlas);
        }
    }
    std::vector<AssetFile> out;
    out.reserve(files.size());
    // The map is walked in key order, so the vector comes out sorted without a separate sort.
    for (const auto& [name, kind] : files) out.push_back({name, kind});
    return out;
}

bool isKnownAsset(const std::string& name) {
    // The complete list is built anew on each call, so the cost grows with the tables; to test
    // many names, keep one result of allAssetFiles and search that. Atlas names count as known
    // too, since the list includes them.
    for (const auto& f : allAssetFiles())
        if (f.name == name) return true;
    return false;
}

}  // namespace app
