// Music choice, sound effects, positional and place sounds, on the recording
// sound engine.
#include "app/shell/config.h"
#include "scene/game_clock.h"
#include "startmenu/fake_sound.h"
#include "table_fixture.h"

using table_test::TableTest;

namespace {

class SoundTest : public TableTest {
 protected:
  void SetUp() override {
    g->mSoundEngine = &mEngine;
    g->mSounds = {{0, "click", 1.0f, 0}, {3, "fountain", 1.0f, 0}, {4, "bell", 1.0f, 0}};
    g->mListenerX = 10;
    g->mListenerY = 10;
    mOldMute = GetConfig().mMute;
    mOldWidth = GetConfig().mScreenWidth;
    GetConfig().mMute = false;
    GetConfig().mScreenWidth = 1024;
  }
  void TearDown() override {
    GetConfig().mMute = mOldMute;
    GetConfig().mScreenWidth = mOldWidth;
    g->mSoundEngine = nullptr;
  }
  fake::Sound* Last() { return mEngine.mSounds.empty() ? nullptr : mEngine.mSounds.back().get(); }

  fake::SoundEngine mEngine;
  bool mOldMute = false;
  int mOldWidth = 1024;
};

TEST_F(TableTest, MusicChoiceByTimeFlagAndWhatPlays) {
  g->mCurrentScene = 101;
  g->mMusicTable = {
      {101, "day", 8, 0, 21, 59, "u", "-"},       {101, "night", 22, 0, 23, 59, "u", "-"},
      {101, "evening", 18, 0, 21, 59, "u", "-"},  {101, "festival", 8, 0, 23, 59, "u", "party"},
      {102, "hall", 0, 0, 23, 59, "u", "-"},      {101, "keep", 12, 0, 12, 30, "x", "-"},
      {101, "after_keep", 12, 0, 12, 30, "u", "-"},
  };
  auto flags = [](const std::string& f) { return f == "party_on"; };
  struct Case {
    int hour, minute;
    const char* levelMusic;
    const char* expected;
  };
  for (Case c : {Case{8, 0, "", "day"}, Case{21, 59, "", "evening"},  // both windows count: the later row wins
                 Case{17, 59, "", "day"}, Case{22, 0, "", "night"}, Case{7, 59, "", "-"},
                 Case{12, 15, "", "after_keep"},  // mode "x" with other music: the search goes on
                 Case{12, 15, "keep", "*"},       // mode "x" that already plays: keep it
                 Case{12, 31, "keep", "day"}}) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    GetGameClock().SetDate(9, 3, 1, c.hour, c.minute);
    g->mLevelMusicName = c.levelMusic;
    EXPECT_EQ(g->GetSceneMusic(flags), c.expected);
  }
  // A row counts only while its flag is set.
  GetGameClock().SetDate(9, 3, 1, 9, 0);
  EXPECT_EQ(g->GetSceneMusic([](const std::string& f) { return f == "party"; }), "festival");
  g->mMusicTable.clear();
  EXPECT_EQ(g->GetSceneMusic(flags), "-");
}

TEST_F(TableTest, SoundTableLoadsOnceWhateverTheCallsAndRefusesPaths) {
  Write8("data/sound/sound.csv", "0;click;1.0;0\n5;../../etc/passwd;1;0\n6;a/b;1;0\n0;other;1;0\n");
  g->LoadSounds();
  g->LoadSounds();
  EXPECT_EQ(g->mSounds.size(), 4u);
  EXPECT_EQ(g->GetSoundName(0), "click");  // the first row with the id
  EXPECT_EQ(g->GetSoundName(5), "");
  EXPECT_EQ(g->GetSoundName(6), "");
  EXPECT_EQ(g->GetSoundName(9), "");
  EXPECT_EQ(LogCount("is refused"), 4);  // two rows, loaded twice
  Write8("data/sound/music.csv", "101;../start;0;0;23;59;u;-\n101;start;0;0;23;59;u;-\n");
  g->LoadMusicTable();
  ASSERT_EQ(g->mMusicTable.size(), 2u);
  EXPECT_EQ(g->mMusicTable[0].mMusic, "-");
  EXPECT_EQ(g->mMusicTable[1].mMusic, "start");
}

TEST_F(SoundTest, EffectPlaysTheNamedWaveOnceAndGivesBackTheHandleBefore) {
  g->mEffectVolume = 0.25f;
  g->PlaySoundEffect(0);
  ASSERT_EQ(mEngine.mPlayed, (std::vector<std::string>{"data/sound/wav/click.wav"}));
  fake::Sound* first = Last();
  EXPECT_FLOAT_EQ(first->mVolume, 0.25f);
  EXPECT_EQ(g->mEffect, first);
  g->PlaySoundEffect(4);
  EXPECT_TRUE(first->mReleased);
  EXPECT_FALSE(first->mStopped);  // the effect before plays to its end
  EXPECT_EQ(mEngine.mPlayed.back(), "data/sound/wav/bell.wav");
  g->PlaySoundEffect(77);  // no such sound
  GetConfig().mMute = true;
  g->PlaySoundEffect(0);
  EXPECT_EQ(mEngine.mPlayed.size(), 2u);
  g->mSoundEngine = nullptr;
  GetConfig().mMute = false;
  g->PlaySoundEffect(0);
  EXPECT_EQ(mEngine.mPlayed.size(), 2u);
}

TEST_F(SoundTest, PlacementPanIsSignedAndTheRangeFollowsTheWidth) {
  struct Case {
    int x, y, width;
    float pan, factor;
  };
  for (Case c : {Case{0, 0, 1024, 0.0f, 1.0f},        // (0, 0) is everywhere
                 Case{10, 10, 1024, 0.0f, 1.0f},      // on the listener
                 Case{13, 10, 1024, 0.2f, 1.0f - 9.0f / 400},
                 Case{7, 10, 1024, -0.2f, 1.0f - 9.0f / 400},   // the other side
                 Case{10, 7, 1024, 0.2f, 1.0f - 9.0f / 400},    // dy = listener y - y
                 Case{20, 10, 1024, 1.0f, 1.0f - 100.0f / 400}, // pan is limited
                 Case{20, 10, 1280, 1.0f, 1.0f - 100.0f / 500},
                 Case{20, 10, 1600, 1.0f, 1.0f - 100.0f / 625},
                 Case{13, 13, 1024, 0.0f, 1.0f - 18.0f / 400},  // straight ahead
                 Case{40, 10, 1024, 1.0f, 0.0f}}) {             // out of hearing
    GetConfig().mScreenWidth = c.width;
    g->ComputeSoundPlacement(c.x, c.y);
    EXPECT_NEAR(g->mSoundPan, c.pan, 1e-6) << c.x << "," << c.y << " " << c.width;
    EXPECT_NEAR(g->mSoundFactor, c.factor, 1e-6) << c.x << "," << c.y << " " << c.width;
  }
  g->mListenerX = INT32_MAX;
  g->ComputeSoundPlacement(INT32_MIN, 1);
  EXPECT_EQ(g->mSoundFactor, 0.0f);
}

TEST_F(SoundTest, PositionalSoundsStartAtTheirPlaceAndFollowTheListener) {
  g->mEffectVolume = 0.5f;
  g->PlaySoundAt(13, 10, 3, 1);  // looping fountain, right of the listener
  ASSERT_EQ(g->mRegionSounds.size(), 1u);
  fake::Sound* fountain = Last();
  EXPECT_EQ(fountain->mPath, "data/sound/wav/fountain.wav");
  EXPECT_FALSE(fountain->mPaused);
  EXPECT_NEAR(fountain->mVolume, 0.5f * (1.0f - 9.0f / 400), 1e-6);
  EXPECT_NEAR(fountain->mPan, 0.2f, 1e-6);
  g->PlaySoundAt(7, 10, 4, 0);  // a bell on the left
  ASSERT_EQ(g->mRegionSounds.size(), 2u);
  fake::Sound* bell = Last();
  EXPECT_NEAR(bell->mPan, -0.2f, 1e-6);
  // Out of hearing: a one-shot sound is not started, a looping one starts silent.
  g->PlaySoundAt(40, 10, 4, 0);
  EXPECT_EQ(mEngine.mPlayed.size(), 2u);
  g->PlaySoundAt(40, 10, 3, 1);
  EXPECT_EQ(mEngine.mPlayed.size(), 3u);
  EXPECT_EQ(Last()->mVolume, 0.0f);
  EXPECT_EQ(mEngine.mVolume, 1.0f);  // the engine-wide volume is never touched

  // The listener moves right: each sound keeps its own side and distance.
  g->SetListenerCell(13, 10);
  EXPECT_EQ(g->mListenerMoved, 1);
  g->UpdatePositionalSounds();
  EXPECT_EQ(g->mListenerMoved, 0);
  EXPECT_NEAR(fountain->mVolume, 0.5f, 1e-6);
  EXPECT_NEAR(fountain->mPan, 0.0f, 1e-6);
  EXPECT_NEAR(bell->mVolume, 0.5f * (1.0f - 36.0f / 400), 1e-6);
  EXPECT_NEAR(bell->mPan, -0.8f, 1e-6);
  g->SetListenerCell(13, 10);
  EXPECT_EQ(g->mListenerMoved, 0);

  // A finished one-shot sound is dropped and its handle given back; loops stay.
  bell->mStopped = true;
  g->UpdatePositionalSounds();
  ASSERT_EQ(g->mRegionSounds.size(), 2u);
  EXPECT_TRUE(bell->mReleased);
  g->StopPositionalSounds();
  EXPECT_TRUE(g->mRegionSounds.empty());
  EXPECT_TRUE(fountain->mStopped);
  EXPECT_TRUE(fountain->mReleased);
}

TEST_F(SoundTest, MutedOrUnnamedSoundsStartNothing) {
  GetConfig().mMute = true;
  g->PlaySoundAt(10, 10, 3, 1);  // a muted loop would play on out of reach
  g->PlaySoundAt(11, 10, 4, 0);
  GetConfig().mMute = false;
  g->PlaySoundAt(11, 10, 42, 1);  // no such sound
  EXPECT_TRUE(mEngine.mPlayed.empty());
  EXPECT_TRUE(g->mRegionSounds.empty());
}

TEST_F(TableTest, PlaceSoundsOfTheCurrentSceneWhoseFlagIsSet) {
  g->mCurrentScene = 101;
  using table_test::Vip;
  g->mVipPlaces = {Vip("101_fountain", 5.9f, 6.1f, "-", "fountain_on", 3), Vip("101_a", 1, 1, "-", "-", 4),
                   Vip("101_b", 2, 2, "-", "fountain_on", 0), Vip("102_c", 3, 3, "-", "fountain_on", 4),
                   Vip("101_d", 4, 4, "-", "closed", 8)};
  g->mPlaceSounds = {{9, 9, 9}};
  g->CollectPlaceSounds([](const std::string& f) { return f == "fountain_on"; });
  ASSERT_EQ(g->mPlaceSounds.size(), 1u);
  EXPECT_EQ(g->FindPlaceSound(5, 6), 3);
  EXPECT_EQ(g->FindPlaceSound(9, 9), -1);
  EXPECT_EQ(g->FindPlaceSound(4, 4), -1);
}

TEST_F(TableTest, QueuedSoundsRegionsAndTheMusicChannel) {
  g->QueueSound(1, 2, 3, 4, 5);
  ASSERT_EQ(g->mSoundQueue.size(), 1u);
  EXPECT_EQ((std::vector<int>(std::begin(g->mSoundQueue[0].mValues), std::end(g->mSoundQueue[0].mValues))),
            (std::vector<int>{1, 4, 5, 2, 3}));
  struct Case {
    int scene, region;
  };
  for (Case c : {Case{INT32_MIN, 0}, Case{0, 0}, Case{1, 1}, Case{150, 1}, Case{151, 2}, Case{199, 1}, Case{200, 2},
                 Case{299, 2}, Case{300, 3}, Case{450, 4}, Case{599, 5}, Case{600, 6}, Case{700, 7},
                 Case{INT32_MAX, 7}}) {
    EXPECT_EQ(cGameData::RegionOfScene(c.scene), c.region) << c.scene;
  }
  g->SetMusicChannelVolume(0.3f);  // no music: nothing to set
  fake::Sound music;
  g->mMusic = &music;
  g->SetMusicChannelVolume(0.3f);
  EXPECT_FLOAT_EQ(music.mVolume, 0.3f);
  g->mMusic = nullptr;
}

}  // namespace
