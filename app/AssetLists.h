#pragma once
// Every asset file a screen loads, and every animation and hidden slot the screens use on each
// skeleton. One table shared by the screens, the asset generator (tools/assets/) and
// `--check-assets`, so a misspelt file or animation name is caught in one place. Pure data: no
// outside library.
#include <string>
#include <vector>

namespace app {

// One animation of a skeleton, with the length the generator gives it (seconds). The blink twins
// ("Walk" and "Walk_EB", Akela's "Idle" and "Idle_Eb") have equal lengths, at least the longest
// eye-blink interval used with them; beats timed against an animation set its length here.
struct AnimationEntry {
    std::string name;
    float seconds = 1.0f;
};

struct SkeletonEntry {
    std::string data;   // "Mowgli.json"
    std::string atlas;  // "Mowgli.atlas"
    std::vector<AnimationEntry> animations;
    std::vector<std::string> hiddenSlots;  // slots the screens hide with HideSlot
};

// The files one screen (or popup, or the frame all story scenes share: "StoryScene") loads, by
// kind.
struct ScreenAssets {
    std::string screen;                  // class name, "MowgliWithFather"
    std::vector<std::string> pictures;   // ".png", frame animation frames included
    std::vector<std::string> skeletons;  // data files (".json"); the atlas is in the SkeletonEntry
    std::vector<std::string> fonts;      // ".TTF", ".otf"
    std::vector<std::string> effects;    // sound effects (".mp3", the ambient ".wav")
    std::vector<std::string> music;      // background music: menu music and voice tracks
};

const std::vector<SkeletonEntry>& skeletonTable();
const std::vector<ScreenAssets>& screenTable();

// The entry of a skeleton by its data file, or null.
const SkeletonEntry* findSkeleton(const std::string& dataFile);
// The files of a screen by class name, or null.
const ScreenAssets* assetsFor(const std::string& screen);
bool skeletonHasAnimation(const std::string& dataFile, const std::string& animation);
bool skeletonHasSlot(const std::string& dataFile, const std::string& slot);

enum class AssetKind { Picture, SkeletonData, SkeletonAtlas, Font, Effect, Music };

struct AssetFile {
    std::string name;
    AssetKind kind = AssetKind::Picture;
};

// Every file of every screen once, sorted by name (skeleton data and atlas both; not the atlas
// page pictures, which the atlas names itself).
std::vector<AssetFile> allAssetFiles();
// The files of the screens named (all screens for an empty list), in the same form.
std::vector<AssetFile> assetFilesOf(const std::vector<std::string>& screens);
// True when the name is one of allAssetFiles().
bool isKnownAsset(const std::string& name);

}  // namespace app
