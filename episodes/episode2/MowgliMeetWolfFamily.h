#pragma once
// Episode 2: Bagheera brings the man-cub to the wolf pack, Akela and Raksha adopt him, he grows
// up with Tabaquie through a day, a night and a morning, Sherkhan comes for him and falls into the
// river, and Bagheera leads the grown boy away into the jungle. About 282 s of timed beats; the
// child can tap the sun, the clouds and the moon for short reactions.
//
// The code is split by act: the set and cast (MowgliMeetWolfFamily.cpp), the arrival and the
// adoption (...Arrival.cpp), the night, the cave and the growing up (...Night.cpp), Sherkhan and
// the departure (...Departure.cpp), and the sun moods and taps (...Taps.cpp).
#include <array>
#include <memory>
#include <string>

#include "app/Cast.h"
#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "story/PanelStrip.h"
#include "story/StoryScene.h"

namespace episodes {

class MowgliMeetWolfFamily : public story::StoryScene {
  public:
    static constexpr int kPanelCount = 7;

    MowgliMeetWolfFamily();
    static std::shared_ptr<engine::Scene> createScene();
    bool init() override;

    // --- beats, in the order the timeline runs them ---
    void BagheeraMowgliWalk();
    void ReachedToWolfFamily();
    void MowgliTabaquiFriendship();
    void MowgliTabaquiPlay();
    void RoarAnim();
    void GoIntoCave();
    void ComeOutFromCave();
    void MowgliGrownup();
    void BagheeraCome();
    void SherkhanCome();
    void SherkhanJump();
    void BagheeraMowgliGotoJungle();

    // The sun's idle moods, scheduled on the scene layer (2.3 s, 2.4 s after a sun tap).
    void SunRandomAnim();

    // --- set ---
    // The jungle: its world layer, the panel count, the extra distance of the wide profile and
    // the x distance from one panel to the next (negative).
    story::PanelStrip strip;
    float sideShift = 0;
    float roadShift = 0;
    engine::Layer* companionLayer = nullptr;
    std::array<engine::Sprite*, 7> backgrounds{};
    std::array<engine::Sprite*, 7> mountains{};
    std::array<engine::Sprite*, 5> bgTrees{};
    std::array<engine::Sprite*, 7> roads{};
    std::array<engine::Sprite*, 7> grass{};
    engine::Sprite* cave = nullptr;
    engine::Sprite* caveFront = nullptr;
    engine::Sprite* caveDark = nullptr;
    skel::SkeletonNode* water = nullptr;
    engine::Sprite* riverBridge = nullptr;
    std::array<engine::Sprite*, 2> splashes{};
    std::array<engine::Sprite*, 2> leaves{};
    engine::Sprite* nightImage = nullptr;

    // --- sky ---
    skel::SkeletonNode* sun = nullptr;
    skel::SkeletonNode* moon = nullptr;
    std::array<skel::SkeletonNode*, 4> clouds{};
    std::array<engine::Sprite*, 4> cloudTimers{};

    // --- cast, each with its blink timer ---
    app::Character akela;
    app::Character raksha;
    app::Character tabaquie;
    app::Character bagheera;
    // The cub riding on Bagheera's back, part of his node.
    skel::SkeletonNode* mowgliOnBack = nullptr;
    app::Character mowgliChild;
    app::Character mowgli;
    app::Character sherkhan;

    // --- sounds and state ---
    engine::Sprite* soundTimer = nullptr;
    unsigned int loopEffectId = 0;
    bool sunTapLocked = false;

  protected:
    // Sun, clouds and moon, tested one after the other on every touch.
    void onSceneTap(engine::Vec2 touchPoint) override;

  private:
    // Set-up steps, in the order the set-up runs them.
    void addBackgrounds();
    void addSunAndMoon();
    void addClouds();
    void addTrees();
    void addRoadsAndGrass();
    void addCaveRiverAndNight();
    void addCast();
    void StartOpeningLines();

    // Arrival and adoption call-backs.
    void BagheeraSitsDown();
    void BagheeraTellsOfTheCub();
    void WolvesAdoptTheCub();
    void RakshaTalks();
    void RakshaSaysHeStays();
    void RakshaNamesMowgli();
    void BagheeraThanksAndLeaves();
    void CubsMeet();
    void CubsPlay();
    void CubsClap();
    void CubsRest();

    // Night call-backs.
    void Nightfall();
    void PackHowls();

    // Sherkhan call-backs.
    void BagheeraBringsNews();
    void FamilySendsCubsAway();
    void CompanionsTakeTheirPlaces();
    void SherkhanRoars();
    void SherkhanLeaps();
    void FamilyDucks();
    void WaterSplashes();
    void AkelaSpeaks();
    void AkelaFinishes();

    // Taps.
    void SunTap(engine::Vec2 worldPoint);
    void CloudTaps(engine::Vec2 layerPoint);
    void MoonTap(engine::Vec2 worldPoint);
    // The touch point taken from the scene layer through world space into the world layer's.
    engine::Vec2 toWorldLayer(engine::Vec2 layerPoint) const;
    void ScheduleSunMoods(float interval);

    // The mood sequence SunRandomAnim started last. The next call stops only this one, so the
    // sun's own rise and set (which run on the sun too) survive a mood change.
    engine::ActionPtr sunMood;
};

}  // namespace episodes
