/*
 * Turns one asset table entry into skeleton files by choosing a look or a builder from the entry's
 * base name. writeSkeleton searches the tables of bipeds, quadrupeds and own builders in that
 * order, lets the match fill a fresh SkeletonBuilder from the entry's animation list, then has it
 * write the result. The small name tests and the blink keying are shared helpers for the builders.
 */
#include "tools/assets/Creatures.h"

#include <map>

namespace gen {

// The suffix needs something before it, so "_EB" alone is no twin. Only these two spellings match.
bool isBlinkTwin(const std::string& name) {
    auto n = name.size();
    return n > 3 && (name.compare(n - 3, 3, "_EB") == 0 || name.compare(n - 3, 3, "_Eb") == 0);
}

bool has(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

// The blink is centred and 0.16 s long: a 1.0 s animation closes at 0.42 and reopens at 0.58. The
// name and duration must be set beforehand, and a duration above 0.16 keeps the closing key after
// the one at 0.
void keyEyes(Animation& a, const std::string& slot, const std::string& open,
             const std::string& closed) {
    a.show(slot, 0, open);
    if (!isBlinkTwin(a.name)) return;
    const double mid = a.duration / 2;
    a.show(slot, mid - 0.08, closed);
    a.show(slot, mid + 0.08, open);
}

// The looks are positional aggregates, so reordering the fields of BipedLook or QuadLook changes
// what these rows mean. Trailing fields left out keep their defaults; the father spells out three
// false flags only to reach torch, the last one.
bool writeSkeleton(const app::SkeletonEntry& entry, const std::string& dir, std::string& error) {
    using H = BipedLook::Head;
    using K = QuadLook::Kind;
    // The figures on two legs, those on four, and the skeletons with a builder of their own, by
    // the data file's base name.
    static const std::map<std::string, BipedLook> kBipeds{
        {"Mowgli", {470, 1.0, 1, rgb(0xc68642), rgb(0xc0392b), rgb(0x1e1410), H::Boy, false, true}},
        {"Mowgli_Child", {340, 1.0, -1, rgb(0xc68642), rgb(0xc0392b), rgb(0x1e1410), H::Boy}},
        {"Mowgli_Father",
         {520, 1.1, -1, rgb(0xb0733a), rgb(0xe8e0c8), rgb(0x2a1a10), H::Man, false, false, false,
          true}},
        {"Bhaloo", {820, 1.8, 1, rgb(0x7b5a3c), rgb(0xc9a27a), rgb(0x7b5a3c), H::Bear}},
        {"Monkey",
         {460, 1.25, -1, rgb(0x9c6b3c), rgb(0xeccfa4), rgb(0x8a5a30), H::Monkey, true, false,
          true}},
        {"Monkey_Black",
         {460, 1.25, -1, rgb(0x3a3030), rgb(0xd8bca4), rgb(0x3a3030), H::Monkey, true, false,
          true}},
        {"Monkey_King", {540, 1.2, -1, rgb(0x8a5a30), rgb(0xeccfa4), rgb(0x8a5a30), H::King, true}},
    };
    static const std::map<std::string, QuadLook> kQuadrupeds{
        {"Bhageera", {300, 52, rgb(0x2a2a36), rgb(0x4a4a5a), K::Cat}},
        {"sharkhan", {340, 72, rgb(0xe67e22), rgb(0xfbe9d0), K::Tiger}},
        {"Akela", {300, 72, rgb(0x7f8c8d), rgb(0xc8ccd0), K::Wolf, QuadLook::Rest::Sit}},
        {"Raksha", {290, 68, rgb(0xb0a89a), rgb(0xe8e2d8), K::Wolf, QuadLook::Rest::Lie}},
        {"tabaquie", {240, 58, rgb(0x9aa4a8), rgb(0xdde2e4), K::Wolf}},
    };
    using Build = void (*)(SkeletonBuilder&, const std::vector<app::AnimationEntry>&);
    // These builders take no look, so one function pointer type serves them all.
    static const std::map<std::string, Build> kOwnBuilders{
        {"Fight", buildFight}, {"Mowgli_Jump", buildVineBoy}, {"Snek", buildSnake},
        {"Sun", buildSun},     {"Cloud", buildCloud},         {"Moon", buildMoon},
        {"Water", buildWater}, {"skeleton", buildHoneyComb},  {"Honey_Bee", buildBee},
    };

    // Drops a five-character extension: "Snek.json" becomes "Snek". The result is both the lookup
    // key and the base name of the output, and the match is case-sensitive.
    const std::string base = entry.data.substr(0, entry.data.size() - 5);
    const auto& anims = entry.animations;
    SkeletonBuilder b;
    if (auto biped = kBipeds.find(base); biped != kBipeds.end()) {
        buildBiped(b, biped->second, anims);
    } else if (auto quadruped = kQuadrupeds.find(base); quadruped != kQuadrupeds.end()) {
        buildQuadruped(b, quadruped->second, anims);
    } else if (auto own = kOwnBuilders.find(base); own != kOwnBuilders.end()) {
        own->second(b, anims);
    } else {
        // A skeleton the generator has no look for yet: a plain figure with every animation.
        buildBiped(b, {360, 1.0, 1, rgb(0xa0a0a0), rgb(0x607d8b), rgb(0x404040), H::Man}, anims);
    }
    // Nothing is written until here, after the chosen builder has finished; a failure reaches the
    // caller through the result and error.
    return b.write(dir, base, error);
}

}  // namespace gen
