// The SDL2_mixer backend against the dummy audio driver (no sound card needed): effect ids,
// stop by id, the channel limit, music replacement and volume, background pause and resume,
// bad files and a missing device.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/Trace.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/support/files_support.h"

namespace {

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        trace.setObserver([this](const std::string& line) { lines.push_back(line); });
        assets.setFiles(&files);
        assets.setTrace(&trace);
    }
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
    int count(const std::string& part) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // Waits (up to a generous limit) until the effect has finished.
    static bool waitUntilSilent(const platform::SdlAudio& audio, int id) {
        for (int i = 0; i < 500 && audio.effectPlaying(id); ++i) SDL_Delay(10);
        return !audio.effectPlaying(id);
    }

    // The test fixtures by asset name.
    testsupport::FolderFiles files{FERNDRIFT_TEST_DATA};
    engine::Trace trace;
    engine::AssetCache assets;
    std::vector<std::string> lines;
};

TEST_F(SdlAudioTest, StopByIdStopsOnlyThatEffect) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    for (int id = 1; id <= 3; ++id) audio.playEffect(id, "audio_beep.wav", true, 1, 0, 1);
    audio.stopEffect(2);
    EXPECT_TRUE(audio.effectPlaying(1));
    EXPECT_FALSE(audio.effectPlaying(2));
    EXPECT_TRUE(audio.effectPlaying(3));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.effectPlaying(1));
    EXPECT_FALSE(audio.effectPlaying(3));
}

TEST_F(SdlAudioTest, IdZeroAndUnknownIdsStopNothing) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    audio.playEffect(1, "audio_beep.wav", true, 1, 0, 1);
    audio.stopEffect(0);
    audio.stopEffect(-1);
    audio.stopEffect(99);
    EXPECT_TRUE(audio.effectPlaying(1));
}

TEST_F(SdlAudioTest, TheIdOfAFinishedEffectDoesNotStopTheNextOneOnItsChannel) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    audio.playEffect(1, "audio_beep.wav", false, 1, 0, 1);
    ASSERT_TRUE(waitUntilSilent(audio, 1));
    // The freed channel takes the next effect.
    audio.playEffect(2, "audio_beep.wav", true, 1, 0, 1);
    audio.stopEffect(1);
    EXPECT_TRUE(audio.effectPlaying(2));
}

TEST_F(SdlAudioTest, AnEffectFindingNoFreeChannelIsDroppedAndItsIdStopsNothing) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    const int n = platform::SdlAudio::kChannels;
    for (int id = 1; id <= n + 1; ++id) audio.playEffect(id, "audio_beep.wav", true, 1, 0, 1);
    EXPECT_FALSE(audio.effectPlaying(n + 1));
    audio.stopEffect(n + 1);
    for (int id = 1; id <= n; ++id) EXPECT_TRUE(audio.effectPlaying(id)) << id;
}

TEST_F(SdlAudioTest, MusicIsReplacedByTheNextAndKeepsTheLastVolume) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    audio.setMusicVolume(0.3f);
    audio.playMusic("audio_tone.mp3", true);
    EXPECT_TRUE(audio.musicPlaying());
    audio.playMusic("audio_tone2.mp3", false);
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.currentMusic(), "audio_tone2.mp3");
    EXPECT_EQ(Mix_VolumeMusic(-1), 38);  // 0.3 of 128, still as set before both tracks
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_EQ(count("asset."), 0);
}

TEST_F(SdlAudioTest, BackgroundPausesEverythingAndResumesIt) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    audio.playMusic("audio_tone.mp3", true);
    audio.playEffect(1, "audio_beep.wav", true, 1, 0, 1);
    audio.playEffect(2, "audio_tone.mp3", true, 1, 0, 1);
    audio.pauseAll();
    EXPECT_EQ(Mix_Paused(-1), 2);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.resumeAll();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_TRUE(audio.effectPlaying(1));
    EXPECT_TRUE(audio.effectPlaying(2));
    EXPECT_TRUE(audio.musicPlaying());
}

TEST_F(SdlAudioTest, AtAReadingSpeedTheMusicPlaysFromATempoCopyOnItsOwnChannel) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    EXPECT_FALSE(audio.tempoCopySeconds("audio_tone.mp3").has_value());  // at 1, none
    audio.setTempo(0.75, 0, {});
    const auto slow = audio.tempoCopySeconds("audio_tone.mp3");
    audio.setTempo(1.25, 0, {});
    const auto fast = audio.tempoCopySeconds("audio_tone.mp3");
    ASSERT_TRUE(slow && fast);
    // Each copy lasts the track's time over the speed: what is said at t is heard at t / speed.
    EXPECT_NEAR(*slow * 0.75, *fast * 1.25, 0.01);
    EXPECT_GT(*slow, *fast * 1.6);
    audio.playMusic("audio_tone.mp3", true);
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 0);  // not through the mixer's music stream
    audio.playEffect(1, "audio_beep.wav", true, 1, 0, 1);
    audio.stopAllEffects();
    EXPECT_TRUE(audio.musicPlaying());  // the voice is no effect
    audio.pauseAll();
    EXPECT_EQ(Mix_Paused(-1), 1);
    audio.resumeAll();
    // Back to 1: the mixer's music stream again, from where the voice was.
    audio.setTempo(1, 0.1, {});
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_EQ(count("asset."), 0);
}

TEST_F(SdlAudioTest, ASeekStartsTheMusicAndALoopAtTheirPositionsAndAPauseKeepsThem) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    audio.playMusic("audio_tone.mp3", true);
    // Paused first, so that the mixer's own thread cannot move the music on between the seek
    // and the reading of its position, however busy the machine is.
    audio.pauseAll();
    audio.seekMusic(0.2);
    const double at = Mix_GetMusicPosition(nullptr);  // the music playing
    EXPECT_NEAR(at, 0.2, 0.05);
    SDL_Delay(120);
    EXPECT_DOUBLE_EQ(Mix_GetMusicPosition(nullptr), at);  // paused: the voice waits where it was
    audio.resumeAll();
    audio.playEffect(1, "audio_beep.wav", true, 1, 0.5f, 1);
    audio.seekEffect(1, 0.05);
    EXPECT_TRUE(audio.effectPlaying(1));
    audio.stopEffect(1);
    EXPECT_FALSE(audio.effectPlaying(1));
}

TEST_F(SdlAudioTest, AnUndecodableSoundIsReportedOnceAndPlaysNothing) {
    platform::SdlAudio audio(assets, trace);
    ASSERT_TRUE(audio.isOpen());
    audio.playMusic("audio_bad.mp3", false);
    audio.playMusic("audio_bad.mp3", false);
    EXPECT_FALSE(audio.musicPlaying());
    audio.playEffect(1, "audio_bad.mp3", false, 1, 0, 1);
    audio.playEffect(2, "audio_bad.mp3", false, 1, 0, 1);
    EXPECT_FALSE(audio.effectPlaying(1));
    EXPECT_FALSE(audio.effectPlaying(2));
    EXPECT_EQ(count("asset.bad \"audio_bad.mp3\""), 1);
    // A missing file is the audio front's to report: nothing here, and nothing plays.
    audio.playEffect(3, "no_such.wav", false, 1, 0, 1);
    EXPECT_FALSE(audio.effectPlaying(3));
}

TEST_F(SdlAudioTest, TheMixedOutputOfMusicAndAnEffectIsNotSilent) {
    // The disk driver writes what the device would play into a file.
    const std::string out =
        ::testing::TempDir() + "ferndrift_audio_disk_" + std::to_string(getpid()) + ".raw";
    std::remove(out.c_str());
    SDL_setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "disk", SDL_HINT_OVERRIDE);
    {
        platform::SdlAudio audio(assets, trace);
        ASSERT_TRUE(audio.isOpen());
        audio.playMusic("audio_tone.mp3", false);
        audio.playEffect(1, "audio_beep.wav", false, 1, 0, 1);
        for (int i = 0; i < 300 && audio.musicPlaying(); ++i) SDL_Delay(10);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(out, std::ios::binary);
    const std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(bytes.size(), 4096u);
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t v = static_cast<int16_t>((static_cast<uint8_t>(bytes[i + 1]) << 8) |
                                               static_cast<uint8_t>(bytes[i]));
        loud += std::abs(v) > 1000 ? 1 : 0;
    }
    EXPECT_GT(loud, 1000);
    std::remove(out.c_str());
}

TEST_F(SdlAudioTest, WithNoAudioDeviceItSaysSoOnceAndStaysSilent) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    platform::SdlAudio audio(assets, trace);
    EXPECT_FALSE(audio.isOpen());
    audio.playMusic("audio_tone.mp3", true);
    audio.setMusicVolume(0.5f);
    audio.playEffect(1, "audio_beep.wav", false, 1, 0, 1);
    audio.stopEffect(1);
    audio.pauseAll();
    audio.resumeAll();
    audio.stopAllEffects();
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_EQ(count("audio.off"), 1);
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
