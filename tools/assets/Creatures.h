#pragma once
// The skeleton characters and animated things of the asset table, each built from its entry's
// animation list: bipeds (boys, the father, the bear, monkeys), four-legged animals, the snake,
// and the sky, water, honeycomb and bee.
#include <string>
#include <vector>

#include "app/AssetLists.h"
#include "tools/assets/Canvas.h"
#include "tools/assets/SkeletonBuilder.h"

namespace gen {

// Writes <base>.json, <base>.atlas and <base>.png for the entry into dir.
bool writeSkeleton(const app::SkeletonEntry& entry, const std::string& dir, std::string& error);

// What a biped looks like; facing +1 is right, -1 left (the setup pose).
struct BipedLook {
    double height = 440;
    double width = 1.0;  // body breadth factor
    int facing = 1;
    Colour skin, cloth, hair;
    enum class Head { Boy, Man, Bear, Monkey, King } head = Head::Boy;
    bool tail = false;
    bool props = false;       // stick, stone, torch slots (the older boy)
    bool carriesBoy = false;  // a small boy in the arms (the monkeys' chain)
    bool torch = false;       // a burning torch always in hand (the father)
};

struct QuadLook {
    double length = 300;  // body length
    double legHeight = 70;
    Colour fur, belly;
    enum class Kind { Cat, Tiger, Wolf } kind = Kind::Cat;
    // How it rests in its idles: standing, sitting up on its haunches, or lying down with the
    // forepaws stretched out (the wolves each rest their own way, so the pack reads as a group).
    enum class Rest { Stand, Sit, Lie } rest = Rest::Stand;
};

void buildBiped(SkeletonBuilder& b, const BipedLook& look,
                const std::vector<app::AnimationEntry>& animations);
// A biped's parts standing on `parent` (its feet at the parent's origin), with no animations:
// for a figure inside another skeleton (the father in the fight). Its bones take the biped names.
void addFigure(SkeletonBuilder& b, const BipedLook& look, const std::string& parent);
void buildQuadruped(SkeletonBuilder& b, const QuadLook& look,
                    const std::vector<app::AnimationEntry>& animations);
void buildFight(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);
void buildVineBoy(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);
void buildSnake(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);
void buildSun(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);
void buildCloud(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);
void buildMoon(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);
void buildWater(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);
void buildHoneyComb(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);
void buildBee(SkeletonBuilder& b, const std::vector<app::AnimationEntry>& animations);

// Name tests shared by the builders.
bool isBlinkTwin(const std::string& name);  // "..._EB" or "..._Eb"
bool has(const std::string& name, const char* part);
// Eyes open at the start; a blink twin closes them mid-way and opens them again.
void keyEyes(Animation& a, const std::string& slot, const std::string& open,
             const std::string& closed);

}  // namespace gen
