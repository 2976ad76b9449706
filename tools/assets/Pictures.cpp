/*
 * Turns an asset name into a drawn canvas by looking it up in a table of painter functions. The
 * table only binds names to closures that hold the sizes, colours and other arguments; drawing
 * happens when drawPicture calls the one it found, and the shapes themselves come from the scenery
 * functions. A name missing from the table gets a green card with the name on it, so every request
 * yields a picture. Scatter, a small generator of repeatable numbers, stands apart from the table
 * and keeps its state in the object.
 */
#include "tools/assets/Pictures.h"

#include <cmath>
#include <functional>
#include <map>

#include "tools/assets/Scenery.h"

namespace gen {

// A linear congruential step: the 32-bit unsigned state wraps around, which serves as the modulus.
// The low 8 bits are dropped because they repeat with short periods, and the other 24 are divided
// by 2^24, so the result can be 0 but stays below 1. With seed 0 the state starts at 1, becomes
// 1015568748, and gives 3967065 / 16777216, about 0.236. Changing either constant changes every
// sequence, and with it whatever is drawn from a given seed.
double Scatter::next() {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 8) / 16777216.0;
}

namespace {

using Painter = std::function<Canvas()>;

// The card leaves a margin of 4 on each side (4 + 248 = 252 of 256, 4 + 120 = 124 of 128), and the
// text is given the canvas centre, 128, 64. The text size is fixed at 16 whatever the length of
// the name.
Canvas placeholderCard(const std::string& name) {
    Canvas cv(256, 128);
    cv.fillRoundRect(4, 4, 248, 120, 16, rgb(0x6b8e23));
    cv.text(name, 128, 64, 16, rgb(0xffffff));
    return cv;
}

// Builds the whole table anew on each call, which is cheap because nothing is painted here. Keys
// must match the asset names exactly, extension and case included. Assigning the same key twice
// would silently keep the later painter.
std::map<std::string, Painter> painters() {
    std::map<std::string, Painter> p;
    // Title, episode select and popups.
    p["MS_Bg.png"] = [] { return titleBackground(); };
    p["MS_Title.png"] = [] { return titleBanner(); };
    p["MS_PlayBtn.png"] = [] { return roundButton(220, ButtonSymbol::Play, rgb(0xf39c12)); };
    p["Common_SettingBtn.png"] = [] { return roundButton(100, ButtonSymbol::Cog, rgb(0x8e5a2b)); };
    p["Common_HomeBtn.png"] = [] { return roundButton(100, ButtonSymbol::Home, rgb(0x8e5a2b)); };
    p["Common_LevelBtn.png"] = [] { return roundButton(100, ButtonSymbol::Level, rgb(0x8e5a2b)); };
    p["Close_Btn.png"] = [] { return roundButton(90, ButtonSymbol::Cross, rgb(0xc0392b)); };
    p["Common_Panel.png"] = [] { return textPanel(); };
    // The reading bar.
    const Colour bar = rgb(0x8e5a2b);
    p["Reading_Bar.png"] = [] { return readingBar(456, 56); };
    // The closures outlive this function, so bar is captured by value; a reference would dangle
    // once the table is returned. The episode and flame loops below capture n by value for the
    // same reason, and so that each closure keeps its own number.
    p["Reading_Previous.png"] = [bar] { return roundButton(50, ButtonSymbol::Previous, bar); };
    p["Reading_Replay.png"] = [bar] { return roundButton(50, ButtonSymbol::Replay, bar); };
    p["Reading_Pause.png"] = [bar] { return roundButton(50, ButtonSymbol::Pause, bar); };
    p["Reading_Play.png"] = [bar] { return roundButton(50, ButtonSymbol::Play, bar); };
    p["Reading_Next.png"] = [bar] { return roundButton(50, ButtonSymbol::Next, bar); };
    p["Reading_Slower.png"] = [bar] { return roundButton(50, ButtonSymbol::Slower, bar); };
    p["Reading_Faster.png"] = [bar] { return roundButton(50, ButtonSymbol::Faster, bar); };
    for (int n = 1; n <= 5; ++n)
        p["LS_Unlock_Episode" + std::to_string(n) + ".png"] = [n] { return episodeEntry(n); };
    // Wide and tall enough to dim the whole frame on every profile (the widest shows 1,660 units).
    p["Setting_BG.png"] = [] { return dimmer(2000, 1000, 0.6); };
    p["Setting_Popup.png"] = [] { return board(720, 580, "Settings"); };
    // This row and the next share one label and differ only in the mark, so a change to the text
    // belongs in both.
    p["Setting_Text1.png"] = [] { return settingRow("Continue mode", RowMark::Off); };
    p["Setting_Text1_1.png"] = [] { return settingRow("Continue mode", RowMark::On); };
    p["Setting_Text4.png"] = [] { return settingRow("Rate this app", RowMark::Star); };
    p["Permission_Popup.png"] = [] { return board(760, 720, ""); };
    p["Answer_Box.png"] = [] { return answerBox(); };
    p["Number_Box.png"] = [] { return numberBox(); };
    // Narrator portraits: round faces with the narrator's initial.
    p["Narrator_Raksha.png"] = [] { return portrait(Face::Wolf, rgb(0xb0a89a), "R"); };
    p["Narrator_Akela.png"] = [] { return portrait(Face::Wolf, rgb(0x7f8c8d), "A"); };
    p["Narrator_Bagheera.png"] = [] { return portrait(Face::Cat, rgb(0x2c2c3a), "B"); };
    // Initials repeat: Bagheera and Bhalu are both B, the Monkey King and Kaa both K. The face and
    // the colour are what tell them apart.
    p["Narrator_Bhalu.png"] = [] { return portrait(Face::Bear, rgb(0x7b5a3c), "B"); };
    p["Narrator_Mowgli.png"] = [] { return portrait(Face::Boy, rgb(0xc68642), "M"); };
    p["Narrator_MonkeyKing.png"] = [] { return portrait(Face::Monkey, rgb(0x9c6b3c), "K"); };
    p["Narrator_Kaa.png"] = [] { return portrait(Face::Snake, rgb(0x6a8d3a), "K"); };
    p["Narrator_Sherkhan.png"] = [] { return portrait(Face::Tiger, rgb(0xe67e22), "S"); };
    // The jungle sets.
    p["MWF_Bg.png"] = [] { return skyPanel(); };
    p["MWF_Bg_Tree.png"] = [] { return backTrees(1300, 768, rgb(0x3d6b35), 11); };
    // The MWF and MTS versions of the trees, road and grass use the same painters and dimensions,
    // and differ in colour and in the last argument. The round tree, for one, is 300 by 420 in
    // both sets.
    p["MWF_Round_Tree.png"] = [] { return roundTree(300, 420, rgb(0x2e8b3a), 21); };
    p["MWF_Branch_Tree.png"] = [] { return branchTree(280, 460, rgb(0x3a9a40), 22); };
    p["MTS_Round_Tree.png"] = [] { return roundTree(300, 420, rgb(0x6f8f2a), 23); };
    p["MTS_Branch_Tree.png"] = [] { return branchTree(280, 460, rgb(0x7a9a30), 24); };
    // Both cave pictures come from one painter at one size; only the flag separates the upper part
    // from the rest.
    p["MWF_Cave.png"] = [] { return caveRock(460, 440, false); };
    p["MWF_Cave_Upper.png"] = [] { return caveRock(460, 440, true); };
    p["MWF_Road.png"] = [] { return road(1300, 212, rgb(0x9b7a4a), 31); };
    p["MTS_Road.png"] = [] { return road(1300, 212, rgb(0x8a6a3e), 32); };
    p["MWF_Grass.png"] = [] { return grassStrip(1300, 100, rgb(0x3f9b2f), 33); };
    p["MTS_Grass.png"] = [] { return grassStrip(1300, 100, rgb(0x5f8f2a), 34); };
    p["MWF_Mushroom.png"] = [] { return mushroom(rgb(0xd9412b)); };
    p["MTS_Mushroom.png"] = [] { return mushroom(rgb(0xe8a33c)); };
    p["MWF_NightImage.png"] = [] { return nightTint(1500, 768, 41); };
    p["MMW_NightImage.png"] = [] { return nightTint(1500, 768, 42); };
    p["MMW_Mountain.png"] = [] { return mountains(1300, 400); };
    p["MMW_Xmas_Tree.png"] = [] { return firTree(160, 260); };
    // Each numbered road has a grass strip with the same first argument further down: 2600, 600,
    // 1750 and 1300 for 1 to 4. Change a road and its grass together.
    p["MMW_Road1.png"] = [] { return road(2600, 300, rgb(0x9b7a4a), 51); };
    p["MMW_Road2.png"] = [] { return road(600, 300, rgb(0x9b7a4a), 52); };
    p["MMW_Road3.png"] = [] { return road(1750, 300, rgb(0x9b7a4a), 53); };
    p["MMW_Road4.png"] = [] { return road(1300, 300, rgb(0x9b7a4a), 54); };
    p["MMW_Grass1.png"] = [] { return grassStrip(2600, 90, rgb(0x3f9b2f), 55); };
    p["MMW_Grass2.png"] = [] { return grassStrip(600, 90, rgb(0x3f9b2f), 56); };
    p["MMW_Grass3.png"] = [] { return grassStrip(1750, 90, rgb(0x3f9b2f), 57); };
    p["MMW_Grass4.png"] = [] { return grassStrip(1300, 90, rgb(0x3f9b2f), 58); };
    // The 420 and the 500 come back in the upper part and the shadow below, so the three calls
    // have to be changed together.
    p["MMW_Cave.png"] = [] { return caveWithLedge(1700, 420, 500); };
    p["MMW_Cave_Upper.png"] = [] { return caveRock(500, 420, true); };
    // Placed 112 to the left of the cave: 724 wide, its right end is the cave's right end.
    p["MMW_Cave_upper_Dark.png"] = [] { return caveShadow(724, 420, 500); };
    p["MMW_River_Bridge.png"] = [] { return logBridge(520, 110); };
    p["MMW_Water.png"] = [] { return splash(200, 150); };
    p["MMW_Leaves.png"] = [] { return leaves(150, 100); };
    p["MHB_Broad_Tree1.png"] = [] { return broadTree(600, 700, rgb(0x2f7d32), 61); };
    p["MHB_Broad_Tree2.png"] = [] { return broadTree(600, 700, rgb(0x357a38), 62); };
    p["MHB_BroadTree_Branch.png"] = [] { return hangingBranch(300, 160); };
    p["MHB_HoneyComb.png"] = [] { return honeyComb(60, 80); };
    p["MHB_Stick.png"] = [] { return stick(160, 24); };
    p["TV_Floor.png"] = [] { return templeFloor(1300, 560); };
    p["TV_Temple.png"] = [] { return temple(700, 400); };
    p["TV_Piller1.png"] = [] { return pillar(90, 380, false); };
    p["TV_Piller2.png"] = [] { return pillar(100, 500, true); };
    // The temple trees reuse the jungle tree painters with a taller 300 by 460 for the round one,
    // so a change to those painters shows up here as well.
    p["TV_Tree1.png"] = [] { return roundTree(300, 460, rgb(0x2b7a3a), 71); };
    p["TV_Tree2.png"] = [] { return branchTree(300, 460, rgb(0x3b8a3a), 72); };
    p["MMK_Stone1.png"] = [] { return rock(170, 110, 81); };
    p["MMK_Stone2.png"] = [] { return rock(140, 90, 82); };
    p["MMK_Stone3.png"] = [] { return rock(120, 80, 83); };
    p["MMK_Stone4.png"] = [] { return rock(150, 100, 84); };
    p["MMK_Pick_Stone1.png"] = [] { return rock(34, 24, 85); };
    p["MMK_Pick_Stone2.png"] = [] { return rock(30, 22, 86); };
    // Shown where the thrown pebble lands on the rocks: it strikes sparks there.
    p["MMK_Pick_Stone3.png"] = [] { return sparkingPebble(250, 200); };
    p["MTS_Big_Dry_Tree.png"] = [] { return dryTree(460, 880); };
    p["MTS_Big_Dry_Tree_Branch.png"] = [] { return dryBranch(360, 80); };
    // The two flame pictures stand 659 apart, one mirrored: 660 wide, they meet edge to edge.
    for (int n = 1; n <= 4; ++n)
        p["MTS_Fire" + std::to_string(n) + ".png"] = [n] { return flames(660, 320, n); };
    p["MTS_Hole.png"] = [] { return pit(260, 90); };
    p["MTS_Hanging_Branch.png"] = [] { return vine(120, 700); };
    return p;
}

}  // namespace

// The table is local to the call, and the painter runs while it still exists; the canvas is
// returned by value, so nothing refers back to the table.
Canvas drawPicture(const std::string& name) {
    const std::map<std::string, Painter> table = painters();
    auto it = table.find(name);
    // An unknown name is not an error. A misspelt key therefore doesn't stop makePack: the picture
    // is still written and passes its completeness check, and the mistake shows only as a card
    // bearing the asset's name.
    if (it == table.end()) return placeholderCard(name);
    return it->second();
}

}  // namespace gen
