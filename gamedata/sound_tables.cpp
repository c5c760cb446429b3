// The music and sound tables, the choice of the level music, sound effects,
// the positional sounds placed on map cells and the place sounds of vip places.
#include <algorithm>
#include <cmath>

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gamedata/table_reader.h"
#include "platform/sound.h"
#include "scene/game_clock.h"

namespace {

// A name from a table becomes part of a file path: one that could leave its
// folder is dropped with a warning.
std::string CheckedStem(const std::string& name, const char16_t* table) {
  if (name == "-" || tables::IsPlainName(name)) return name;
  GetLog().Warning(u"%s: the name \"%hs\" is refused", table, name.c_str());
  return {};
}

}  // namespace

void cGameData::LoadMusicTable() {
  mMusicTable.clear();
  cCsvTable table;
  if (!tables::Open(table, {u"data/sound/music.pkg", u"data/sound", u"music.csv", u"ERROR: not found music.csv"}))
    return;
  // The first row is a row like the others.
  tables::ForEachRow(table, {0, true}, u"music.csv", [this](const cCsvTable& t) {
    std::string music = CheckedStem(t.GetCell(1), u"music.csv");
    if (music.empty()) music = "-";
    mMusicTable.push_back(MusicRecord{t.GetInt(0), music, tables::Hour(t.GetInt(2)), tables::Minute(t.GetInt(3)),
                                      tables::Hour(t.GetInt(4)), tables::Minute(t.GetInt(5)), t.GetCell(6),
                                      t.GetCell(7)});
  });
}

std::string cGameData::GetSceneMusic(const FlagTest& flagSet) const {
  const int now = GetGameClock().GetDayMinute();
  std::string result = "-";
  for (const MusicRecord& m : mMusicTable) {
    const int start = m.mStartHour * 60 + m.mStartMinute;
    const int end = m.mEndHour * 60 + m.mEndMinute;
    if (m.mScene != mCurrentScene || now < start || now > end) continue;
    if (m.mFlag != "-" && !flagSet(m.mFlag)) continue;
    // Music that already plays as the level music goes on playing.
    if (m.mMode != "u" && m.mMusic == mLevelMusicName) return "*";
    result = m.mMusic;
  }
  return result;
}

std::string cGameData::GetSceneMusic() const {
  return GetSceneMusic([](const std::string& flag) { return GetStory().FlagPresent(flag); });
}

void cGameData::LoadSounds() {
  // Emptied first: the start menu loads the table each time it starts.
  mSounds.clear();
  cCsvTable table;
  if (!tables::Open(table, {u"data/sound/sound.pkg", u"data/sound", u"sound.csv", u"File sound.csv not found"})) return;
  // No heading: every row is a sound.
  tables::ForEachRow(table, {0, false}, u"sound.csv", [this](const cCsvTable& t) {
    mSounds.push_back(SoundRecord{t.GetInt(0), CheckedStem(t.GetCell(1), u"sound.csv"), t.GetFloat(2), t.GetInt(3)});
  });
}

std::string cGameData::GetSoundName(int32_t id) const {
  for (const SoundRecord& s : mSounds) {
    if (s.mId == id) return s.mName;
  }
  return {};
}

namespace {

std::string WavPath(const std::string& name) { return "data/sound/wav/" + name + ".wav"; }

}  // namespace

void cGameData::PlaySoundEffect(int32_t id) {
  if (!mSoundEngine || GetConfig().mMute) return;
  const std::string name = GetSoundName(id);
  if (name.empty() || name == "-") return;
  // The handle of the effect before is given back; that sound plays to its end.
  if (mEffect) mEffect->Release();
  mEffect = mSoundEngine->Play2D(WavPath(name), false, false, true);
  if (mEffect) mEffect->SetVolume(mEffectVolume);
}

cGameData::SoundPlacement cGameData::PlacementOf(int32_t x, int32_t y) const {
  SoundPlacement p;
  if (x == 0 && y == 0) return p;
  const double dx = double(x) - mListenerX;
  const double dy = double(mListenerY) - y;
  const double d2 = dx * dx + dy * dy;
  // Left of the listener is negative, right positive; full at a sum of about 7 cells.
  const double side = dx + dy;
  p.mPan = float(std::copysign(std::min(1.0, side * side / 45.0), side));
  if (d2 > 0) {
    const int width = GetConfig().mScreenWidth;
    const double range = width == 1280 ? 500.0 : (width == 1600 ? 625.0 : 400.0);
    p.mFactor = float(std::max(0.0, 1.0 - d2 / range));
  }
  return p;
}

void cGameData::ComputeSoundPlacement(int32_t x, int32_t y) {
  const SoundPlacement p = PlacementOf(x, y);
  mSoundPan = p.mPan;
  mSoundFactor = p.mFactor;
}

void cGameData::PlaySoundAt(int32_t x, int32_t y, int32_t id, uint8_t loop) {
  ComputeSoundPlacement(x, y);
  // Muted, nothing starts: a sound started silent could loop on out of reach.
  if (!mSoundEngine || GetConfig().mMute) return;
  if (!loop && mSoundFactor == 0.0f) return;  // out of hearing
  const std::string name = GetSoundName(id);
  if (name.empty() || name == "-") return;
  // Started paused, so it is heard first at its own volume and pan.
  snd::Sound* sound = mSoundEngine->Play2D(WavPath(name), loop != 0, true, true);
  if (!sound) return;
  sound->SetVolume(mSoundFactor * mEffectVolume);
  sound->SetPan(mSoundPan);
  sound->SetPaused(false);
  mRegionSounds.push_back(RegionSoundRecord{x, y, id, loop, sound});
}

void cGameData::SetListenerCell(int32_t x, int32_t y) {
  mListenerMoved = (x != mListenerX || y != mListenerY) ? 1 : 0;
  mListenerX = x;
  mListenerY = y;
}

void cGameData::UpdatePositionalSounds() {
  // Each sound follows the listener from its own cell.
  for (const RegionSoundRecord& r : mRegionSounds) {
    const SoundPlacement p = PlacementOf(r.mX, r.mY);
    r.mSound->SetVolume(p.mFactor * mEffectVolume);
    r.mSound->SetPan(p.mPan);
  }
  // Finished one-shot sounds give their handles back.
  std::erase_if(mRegionSounds, [](RegionSoundRecord& r) {
    if (r.mLoop || !r.mSound->IsFinished()) return false;
    snd::StopAndRelease(r.mSound);
    return true;
  });
  mListenerMoved = 0;
}

void cGameData::StopPositionalSounds() {
  for (RegionSoundRecord& r : mRegionSounds) snd::StopAndRelease(r.mSound);
  mRegionSounds.clear();
}

void cGameData::CollectPlaceSounds(const FlagTest& flagSet) {
  mPlaceSounds.clear();
  for (const VipPlaceRecord& v : mVipPlaces) {
    if (v.mScene != mCurrentScene || v.mNumber == 0 || v.mFlag == "-" || !flagSet(v.mFlag)) continue;
    mPlaceSounds.push_back(PlaceSoundRecord{v.mNumber, tables::TruncCell(v.mPointX), tables::TruncCell(v.mPointY)});
  }
}

void cGameData::CollectPlaceSounds() {
  CollectPlaceSounds([](const std::string& flag) { return GetStory().FlagPresent(flag); });
}

int32_t cGameData::FindPlaceSound(int32_t x, int32_t y) const {
  for (const PlaceSoundRecord& p : mPlaceSounds) {
    if (p.mX == x && p.mY == y) return p.mSoundId;
  }
  return -1;
}

void cGameData::QueueSound(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  mSoundQueue.push_back(QueuedSoundRecord{{a, d, e, b, c}});
}

void cGameData::SetMusicChannelVolume(float volume) {
  if (mMusic) mMusic->SetVolume(volume);
}

int32_t cGameData::RegionOfScene(int32_t scene) {
  if (scene < 1) return 0;
  if (scene == 151) return 2;
  if (scene < 200) return 1;
  if (scene >= 700) return 7;
  return scene / 100;
}
