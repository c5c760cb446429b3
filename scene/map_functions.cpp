// Script functions of the level object that need no persons and no world
// table: accessors, music, animated objects, exits, level flags, tiles, scene
// numbers, boxes and shop, menus and the interface.
#include <algorithm>
#include <cmath>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/text_colors.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/page_manager.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "scene/map.h"
#include "script/registry.h"

namespace Scene {

namespace {

// Cells passed by scripts: a cell outside the grid gives one warning naming
// the function; a cell inside the grid without tile is silently none.
MapTile* ScriptCell(cMap& map, int x, int y, const char16_t* function) {
  // The range test comes before GetCell so that a cell off the map can be told from one without a
  // tile: both give null, but only the first is logged. On a 50 by 40 grid (49, 39) is in range
  // and (50, 39) gives the warning.
  if (x < 0 || y < 0 || x >= map.GetWidth() || y >= map.GetHeight()) {
    GetLog().Warning(u"Map::%s: cell (%d, %d) is outside the map", function, x, y);
    return nullptr;
  }
  return map.GetCell(x, y);
}

// A music name from a script becomes part of a file path.
bool IsSafeMusicName(const char* name, const char16_t* function) {
  // A null name is refused before the conversion to UTF-16 would read it, and is logged as an
  // empty string.
  if (name && IsPlainFileName(txt::Utf8ToUtf16(name))) return true;
  GetLog().Warning(u"Map::%s: refused music name \"%hs\"", function, name ? name : "");
  return false;
}

}  // namespace

// ---- accessors ------------------------------------------------------------------

std::string cMap::FlagName() { return mFlagName; }

std::string cMap::Language() { return NarrowString(GetConfig().mLanguage); }

// The straight distance is cut down to a whole number, not rounded: differences of 3 and 4 give 5,
// while 2 and 2 give about 2.83 and so 2.
int cMap::Distance(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  const float square = dx * dx + dy * dy;
  return static_cast<int>(std::sqrt(static_cast<double>(square)));
}

void cMap::SetNextUID(int uid) { mNextUid = uid; }

// ---- sound and music ------------------------------------------------------------------

void cMap::PlaySound(int, int, int) {}
void cMap::PlaySoundPlace(std::string, int) {}
void cMap::SetLoop(int, int, bool) {}
void cMap::StopSound(int, int) {}
// PlaySound starts nothing here, so the answer is a constant false and a script loop waiting for a
// sound to end leaves at once.
bool cMap::IsSoundPlay(int, int) { return false; }
bool cMap::SoundMute() { return GetConfig().mMute; }

// Starts the level music, or lets it run on when the same track is already playing, so a script
// may repeat the call without a restart. Setting the fade fields also cancels a fade-out that
// StopMusic asked for.
void cMap::PlayMusic(const char* name) {
  cGameData& data = GetGameData();
  // A std::string must not be built from a null pointer, so null becomes an empty name here and is
  // refused by IsSafeMusicName further down.
  const std::string track = name ? name : "";
  data.mMusicFadeOut = 0;
  data.mMusicFadeIn = 1;
  data.mCurrentMusic = track;
  if (track == "-") {
    // "-" means no music: the level music stops and nothing is opened.
    GetLog().Write(u"3 error. sound empty");
    snd::StopAndRelease(data.mMusic);
    // With no path stored, the next PlayMusic cannot match it and opens its track afresh.
    data.mMusicName.clear();
    return;
  }
  if (!IsSafeMusicName(name, u"PlayMusic")) return;
  const std::string path = "data/sound/music/" + track + ".ogg";
  if (!GetConfig().mMute && data.mSoundEngine) {
    // The handle is tested along with the path because an earlier Play2D may have given none for
    // it; the else branch then tries again. A finished track of the same name is released and
    // started anew, an unfinished one is left alone.
    if (path == data.mMusicName && data.mMusic) {
      if (data.mMusic->IsFinished()) {
        snd::StopAndRelease(data.mMusic);
        data.mMusic = data.mSoundEngine->Play2D(path, false, false, true);
      }
    } else {
      snd::StopAndRelease(data.mMusic);
      data.mMusic = data.mSoundEngine->Play2D(path, false, false, true);
      data.mMusicName = path;
    }
  }
  // A muted game or a missing engine can leave no sound here. A track that was kept gets
  // mMusicVolume again too, which replaces a volume set through SetMusicVolume.
  if (data.mMusic) data.mMusic->SetVolume(data.mMusicVolume);
  data.mMusicFadeIn = 1;
  data.mMusicFadeOut = 0;
}

// Uses its own handle, mScriptMusic, so the level music is not stopped here. The name is checked
// first, so a refused one changes nothing; an accepted one starts from the beginning even if the
// same track is playing.
void cMap::PlayScriptMusic(const char* name) {
  if (!IsSafeMusicName(name, u"PlayScriptMusic")) return;
  cGameData& data = GetGameData();
  data.mCurrentMusic = name;
  if (!GetConfig().mMute && data.mSoundEngine) {
    // The track before stops and gives its handle back: one script track plays.
    snd::StopAndRelease(data.mScriptMusic);
    data.mScriptMusic =
        data.mSoundEngine->Play2D("data/sound/music/" + std::string(name) + ".ogg", false, false, true);
  }
  if (data.mScriptMusic) data.mScriptMusic->SetVolume(data.mMusicVolume);
  data.mMusicFadeIn = 1;
  data.mMusicFadeOut = 0;
}

bool cMap::IsMusicPlaying() {
  const snd::Sound* music = GetGameData().mMusic;
  return music && !music->IsFinished();
}

bool cMap::IsScriptMusicPlaying() {
  const snd::Sound* music = GetGameData().mScriptMusic;
  return music && !music->IsFinished();
}

// Only asks for a fade-out: the sound and its path are kept here, so IsMusicPlaying can still
// answer true afterwards. StopScriptMusic, by contrast, ends its track at once.
void cMap::StopMusic() {
  cGameData& data = GetGameData();
  data.mMusicFadeOut = 1;
  data.mMusicFadeIn = 0;
  data.mCurrentMusic.clear();
}

void cMap::StopScriptMusic() { snd::StopAndRelease(GetGameData().mScriptMusic); }

void cMap::SetMusicVolume(double volume) {
  // A negative value is a percentage, a positive one a fraction: -50 becomes 0.5, 0.5 stays 0.5,
  // and -250 becomes 2.5 and is clamped to 1. Only the current sound is changed, not mMusicVolume.
  if (volume < 0) volume = -(volume * 0.01);
  volume = std::clamp(volume, 0.0, 1.0);
  if (snd::Sound* music = GetGameData().mMusic) music->SetVolume(static_cast<float>(volume));
}

std::string cMap::CurrentMusic() { return GetGameData().GetCurrentMusicName(); }

// ---- animated objects ---------------------------------------------------------------------

namespace {

// Calls f on every animation record in use whose cell is (x, y); true as soon
// as f answers true.
template <class F>
bool AnyAnimationAt(cMap& map, int x, int y, F f) {
  // The second limit keeps the index inside the array whatever the count says. Several records can
  // share a cell, so an f that answers false each time visits them all.
  for (int i = 0; i < map.mAnimationCount && i < cMap::kMaxAnimations; ++i) {
    LevelAnimation& a = map.mAnimations[i];
    if (a.mX == x && a.mY == y && f(a)) return true;
  }
  return false;
}

}  // namespace

// The key is compared with the record's elevation, so of several objects on one cell only those at
// that height are asked. With no such object the answer is false.
bool cMap::IsStopAnimation(int x, int y, int key) {
  return AnyAnimationAt(*this, x, y, [key](const LevelAnimation& a) { return a.mElevation == key && a.mStep == 0; });
}

bool cMap::IsClosed(int x, int y) {
  return AnyAnimationAt(*this, x, y, [](const LevelAnimation& a) { return a.mFrame > 0; });
}

// The lambda answers false so that AnyAnimationAt goes on to every record of the cell. A negative
// frame keeps the current one: Animate(x, y, -1, 1) sets the step to 1 and nothing else.
void cMap::Animate(int x, int y, int frame, int step) {
  AnyAnimationAt(*this, x, y, [frame, step](LevelAnimation& a) {
    if (frame >= 0) a.mFrame = frame;
    a.mStep = step;
    return false;
  });
}

void cMap::SetMinFrame(int x, int y, int frame) {
  // The comma expression assigns and then yields false, so as in Animate all records of the cell
  // get the limit.
  AnyAnimationAt(*this, x, y, [frame](LevelAnimation& a) { return a.mMinFrame = frame, false; });
}

void cMap::SetMaxFrame(int x, int y, int frame) {
  AnyAnimationAt(*this, x, y, [frame](LevelAnimation& a) { return a.mMaxFrame = frame, false; });
}

namespace {

void SetLoopAnimations(cMap& map, int step) {
  GetGameData().mLoopAnimation = step ? 1 : 0;
  for (int i = 0; i < map.mAnimationCount && i < cMap::kMaxAnimations; ++i) {
    LevelAnimation& a = map.mAnimations[i];
    // Objects of mode 0 keep their frame and step. The others go back to frame 0 on start and on
    // stop alike, so they set off together.
    if (a.mMode == 0) continue;
    a.mFrame = 0;
    a.mStep = step;
  }
}

}  // namespace

void cMap::StartLoopAnimation() { SetLoopAnimations(*this, 1); }
void cMap::StopLoopAnimation() { SetLoopAnimations(*this, 0); }

void cMap::SetDialogColor(unsigned char r, unsigned char g, unsigned char b) {
  gTextColors->SetDialogColor(r, g, b);
}

// ---- exits --------------------------------------------------------------------------------

void cMap::SetExit(int set) {
  // Each row of the set overwrites the slot it names. Slots the set does not name keep the exit
  // they had, so one set can be laid over another.
  for (const ExitRecord& row : GetGameData().mExits) {
    if (row.mSet != set) continue;
    if (row.mSlot < 0 || row.mSlot >= kMaxExits) continue;
    LevelExit& exit = mLevelExits[row.mSlot];
    exit.mLeft = row.mLeft;
    exit.mTop = row.mTop;
    exit.mRight = row.mRight;
    exit.mBottom = row.mBottom;
    exit.mEntryX = row.mEntryX;
    exit.mEntryY = row.mEntryY;
    exit.mCursor = row.mDirection;
    exit.mFlag = row.mFlag;
    exit.mNumber = row.mNumber;
    exit.mExitX = row.mExitX;
    exit.mExitY = row.mExitY;
    exit.mTargetScene = row.mTarget;
    exit.mFollowScene = 0;
    exit.mEnabled = 1;
    // The count is the highest filled slot plus one, not the number of exits: a lone row for slot
    // 4 makes it at least 5. IsInExitArea relies on this to reach each filled slot.
    mExitCount = std::max(mExitCount, row.mSlot + 1);
  }
}

namespace {

void SetExitEnabled(cMap& map, int scene, uint8_t enabled) {
  // Exits are found by their target scene, not by slot. The search starts at slot 1 and ends with
  // the first match, so a second exit to the same scene keeps its state.
  for (int slot = 1; slot < cMap::kMaxExits; ++slot) {
    if (map.mLevelExits[slot].mTargetScene == scene) {
      map.mLevelExits[slot].mEnabled = enabled;
      return;
    }
  }
}

}  // namespace

void cMap::OpenExit(int scene) { SetExitEnabled(*this, scene, 1); }
void cMap::CloseExit(int scene) { SetExitEnabled(*this, scene, 0); }

void cMap::DeleteExitArea(int slot) {
  if (slot < 0 || slot >= kMaxExits) {
    GetLog().Warning(u"Map::DeleteExitArea: no exit slot %d", slot);
    return;
  }
  // The record is only switched off and stays in its slot, so the other slot numbers and
  // mExitCount remain valid.
  mLevelExits[slot].mEnabled = 0;
}

bool cMap::IsInExitArea(int x, int y) const {
  for (int slot = 0; slot < mExitCount && slot < kMaxExits; ++slot) {
    const LevelExit& e = mLevelExits[slot];
    // All four edges belong to the area: a left and right edge of 5 make it one cell wide.
    if (e.mEnabled && e.mLeft <= x && x <= e.mRight && e.mTop <= y && y <= e.mBottom) return true;
  }
  return false;
}

// ---- level flags ---------------------------------------------------------------------------

void cMap::AddLevelFlag(const std::string& name, int x, int y, int kind) {
  MapTile* tile = GetCell(x, y);
  if (!tile) return;
  // Index 255 means "none" in a tile's slots, so 255 records at most.
  if (mLevelFlagCount >= kNoLevelFlag) {
    GetLog().Warning(u"Map: level flag \"%hs\" refused, all %d level flags are in use", name.c_str(),
                     int(kNoLevelFlag));
    return;
  }
  // The index links the tile with the record and with the name kept at the same place in
  // mLevelFlagNames. With 12 records in use the new one gets index 12. A tile has two slots; while
  // slot 0 is taken, the index goes to slot 1 and replaces what was there.
  const int index = mLevelFlagCount;
  mLevelFlags[index] = LevelFlag{x, y, 0, kind};
  mLevelFlagNames[index] = name;
  if (tile->mLevelFlags[0] == kNoLevelFlag) {
    tile->mLevelFlags[0] = static_cast<uint8_t>(index);
  } else {
    tile->mLevelFlags[1] = static_cast<uint8_t>(index);
  }
  ++mLevelFlagCount;
}

void cMap::ClearLevelFlags() {
  // The records of the scene that is left go and their places with them, so a
  // long game never runs out of records; the tiles still held are unmarked.
  for (int i = 0; i < mLevelFlagCount && i < kMaxLevelFlags; ++i) {
    if (MapTile* tile = GetCell(mLevelFlags[i].mX, mLevelFlags[i].mY)) {
      tile->mLevelFlags[0] = kNoLevelFlag;
      tile->mLevelFlags[1] = kNoLevelFlag;
    }
    mLevelFlags[i] = LevelFlag{};
    mLevelFlagNames[i].clear();
  }
  mLevelFlagCount = 0;
}

namespace {

void AddScriptFlag(cMap& map, const std::string& name, int x, int y, int kind, const char16_t* function) {
  // ScriptCell runs first so that the warning names the script function; AddLevelFlag alone would
  // pass over a missing tile in silence.
  if (ScriptCell(map, x, y, function)) map.AddLevelFlag(name, x, y, kind);
}

}  // namespace

void cMap::SetOnEnterFlag(const std::string& n, int x, int y) { AddScriptFlag(*this, n, x, y, kFlagEnter, u"SetOnEnterFlag"); }
void cMap::SetOnStayFlag(const std::string& n, int x, int y) { AddScriptFlag(*this, n, x, y, kFlagStay, u"SetOnStayFlag"); }
void cMap::SetOnOutFlag(const std::string& n, int x, int y) { AddScriptFlag(*this, n, x, y, kFlagOut, u"SetOnOutFlag"); }
void cMap::SetOnGetFlag(const std::string& n, int x, int y) { AddScriptFlag(*this, n, x, y, kFlagGet, u"SetOnGetFlag"); }
void cMap::SetOnPutFlag(const std::string& n, int x, int y) { AddScriptFlag(*this, n, x, y, kFlagPut, u"SetOnPutFlag"); }
void cMap::SetOnUseFlag(const std::string& n, int x, int y) { AddScriptFlag(*this, n, x, y, kFlagUse, u"SetOnUseFlag"); }

void cMap::RemoveFlags(int x, int y, int value) {
  MapTile* tile = ScriptCell(*this, x, y, u"RemoveFlags");
  if (!tile) return;
  tile->mLevelFlags[0] = kNoLevelFlag;
  tile->mLevelFlags[1] = kNoLevelFlag;
  for (int i = 0; i < mLevelFlagCount && i < kMaxLevelFlags; ++i) {
    const LevelFlag& f = mLevelFlags[i];
    // The record is emptied in place and the count stays, because other tiles hold indexes into
    // this array. Closing the gap would make them point at the wrong flags.
    if (f.mX == x && f.mY == y && f.mValue == value) mLevelFlags[i] = LevelFlag{};
  }
}

// ---- tiles ------------------------------------------------------------------------------------

void cMap::SetFlagItem(int x, int y, int item) {
  MapTile* tile = ScriptCell(*this, x, y, u"SetFlagItem");
  if (!tile) return;
  // A first slot holding 255 or more counts as free. Once it holds a lower number, such as 12, the
  // item goes to the second slot and replaces what was there.
  const int slot = tile->mFlagItems[0] <= 254 ? 1 : 0;
  tile->mFlagItems[slot] = static_cast<uint16_t>(item);
}

void cMap::SetThru(int x, int y, int value, int passable) {
  MapTile* tile = ScriptCell(*this, x, y, u"SetThru");
  if (!tile) {
    // ScriptCell has already warned about a cell outside the grid, so this error is kept for a
    // cell inside it that has no tile.
    if (x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight())
      GetLog().Error(u"SetThru: map[%d][%d] not exist", y, x);
    return;
  }
  tile->mWalk = static_cast<uint8_t>(value);
  if (passable != 0) {
    tile->mFlags |= 0x80;
  } else {
    // Blocking clears two bits at once with the mask 0xFF5F, so flags of 0x00A1 become 0x0001.
    // Making the tile passable sets 0x80 only; a cleared 0x20 does not come back that way.
    tile->mFlags &= static_cast<uint16_t>(~(0x80 | 0x20));
  }
}

bool cMap::Terrain(int x, int y, int code) {
  const MapTile* tile = ScriptCell(*this, x, y, u"Terrain");
  return tile && tile->mTerrain == code;
}

bool cMap::PlaceFree(int x1, int y1, int x2, int y2) {
  // Only the part of the rectangle that lies on the map can hold a person.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, GetWidth() - 1);
  y2 = std::min(y2, GetHeight() - 1);
  // After the clipping, columns -3 to 2 are walked as 0 to 2. A rectangle wholly off the map, or
  // with its corners swapped, leaves the loops empty and the answer is true.
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      const MapTile* tile = GetCell(x, y);
      if (!tile) continue;
      for (uint16_t uid : tile->mOccupants) {
        if (uid != 0) return false;
      }
    }
  }
  return true;
}

// ---- scenes ------------------------------------------------------------------------------------

void cMap::SetNextScene(int scene) {
  cGameData& data = GetGameData();
  // NextScene reads the requested scene, so both values are written to keep it in step with the
  // scene set here.
  data.SetNextScene(scene);
  data.SetRequestedScene(scene);
}

int cMap::NextScene() { return GetGameData().GetRequestedScene(); }
int cMap::LastScene() { return GetGameData().GetLastScene(); }
void cMap::SetDelayForBlackout(int delay) { GetGameData().mBlackoutDelay = delay; }

// ---- boxes and shop ---------------------------------------------------------------------------

void cMap::ItemToBox(int box, int item) {
  cGameData& data = GetGameData();
  const int scene = data.GetCurrentScene();
  // An item already in this box of the current scene is not added twice. DeleteItemInBox counts on
  // that, since it erases the first match only.
  for (const BoxItemRecord& r : data.mBoxItems) {
    if (r.mScene == scene && r.mBoxKind == box && r.mItem == item) return;
  }
  data.mBoxItems.push_back({scene, box, item});
}

void cMap::DeleteItemInBox(int box, int item) {
  cGameData& data = GetGameData();
  const int scene = data.GetCurrentScene();
  auto& items = data.mBoxItems;
  auto it = std::find_if(items.begin(), items.end(), [&](const BoxItemRecord& r) {
    return r.mScene == scene && r.mBoxKind == box && r.mItem == item;
  });
  if (it != items.end()) items.erase(it);
}

void cMap::ItemToShop(int shop, int item, int number) {
  cGameData& data = GetGameData();
  // There is no test for duplicates: two calls for one item leave two records, each with its own
  // number.
  data.mShopItems.push_back({data.GetCurrentScene(), shop, item, number});
}

bool cMap::NotInShop(int shop, int item) {
  // The scene of the record is not compared, so an item put into this shop from another scene
  // counts as well.
  for (const ShopItemRecord& r : GetGameData().mShopItems) {
    if (r.mShop == shop && r.mItem == item) return false;
  }
  return true;
}

void cMap::ClearShop(int) { GetGameData().mShopItems.clear(); }
void cMap::UseBox() {}

// ---- menus and interface --------------------------------------------------------------------

void cMap::StartMenuShop(int shop) {
  cGameData& data = GetGameData();
  data.mShopOpen = 1;
  data.ResumeAudio();
  data.mInventoryOpen = 1;
  data.mShopNumber = shop;
}

// This menu and the one of StartMenuChange share mChangeOpen and differ in mBaggageMode and
// mInventoryOpen. Both functions set both fields, or the values of the menu opened before would
// remain.
void cMap::StartMenuBaggage() {
  cGameData& data = GetGameData();
  data.mChangeOpen = 1;
  data.ResumeAudio();
  data.mInventoryOpen = 0;
  data.mBaggageMode = 1;
}

void cMap::StartMenuChange() {
  cGameData& data = GetGameData();
  data.mChangeOpen = 1;
  data.ResumeAudio();
  data.mInventoryOpen = 1;
  data.mBaggageMode = 0;
}

void cMap::StartMenuAvi(std::string) { GetGameData().mAviOpen = 1; }
void cMap::StopMenuAvi() { GetGameData().mAviOpen = 0; }

void cMap::StartMenuPuzzle() {
  cGameData& data = GetGameData();
  data.mPuzzleOpen = 1;
  data.MuteAudio(true);
}

void cMap::SetNumberPuzzle(int number) { GetGameData().mPuzzleNumber = number; }
void cMap::SetPuzzleGrosse(int size) { GetGameData().mPuzzleSize = size; }
void cMap::StartMiniGame(const std::string&, int, int) {}
void cMap::StopMenuSpeech() { GetGameData().ResumeAudio(); }
void cMap::SetKey(std::string code) { GetGameData().mKeyCode = std::move(code); }

// The flag of a new window has to be added to this list, or scripts are told that no menu is open
// while it shows.
bool cMap::MenuOpened() {
  const cGameData& d = GetGameData();
  const uint8_t flags[] = {d.mLogOpen,     d.mContextOpen,   d.mSpeechOpen,       d.mLappyOpen,  d.mSureOpen,
                           d.mInventoryOpen, d.mMainOpen,    d.mOptionsOpen,      d.mPersonChoiceOpen,
                           d.mShopOpen,    d.mAviOpen,       d.mExtraModeOpen,    d.mLaboratoryOpen,
                           d.mChangeOpen,  d.mBoxOpen,       d.mPostOpen,         d.mTestOpen,   d.mPuzzleOpen,
                           d.mPlanetOpen,  d.mMp3Open,       d.mKeyOpen,          d.mFileDialogOpen,
                           d.mDebugOpen};
  return std::any_of(std::begin(flags), std::end(flags), [](uint8_t f) { return f != 0; });
}

bool cMap::InventoryOpened() { return GetGameData().mInventoryOpen != 0; }

void cMap::LockInterface(int lock) {
  cGameData& data = GetGameData();
  // Values of 1 and above lock, 0 and below unlock. Locking also resets the modes, the talk
  // character and the clock rate, and unlocking brings none of them back.
  if (lock >= 1) {
    data.SetInterfaceLock(true);
    data.ResetModes();
    data.ClearTalkCharacter();
    data.mClockRate = data.mTimeScaleNormal;
  } else {
    data.SetInterfaceLock(false);
  }
}

bool cMap::IsLockInterface() { return GetGameData().IsInterfaceLocked(); }
void cMap::StartScroll() { GetGameData().mScrollAllowed = 1; }
void cMap::StopScroll() { GetGameData().mScrollAllowed = 0; }

void cMap::SetSpeechDirectory(std::string directory) {
  // The folder goes into the paths of speech samples: relative, below the
  // speech folder, without "..".
  bool safe = !directory.empty() && directory.front() != '/';
  size_t start = 0;
  // Tests each piece between slashes: "a/b" gives "a" from 0 to 1 and "b" from 2 to 3, then start
  // is 4 and the loop ends. The <= lets the empty piece after a closing slash be tested too.
  while (safe && start <= directory.size()) {
    size_t end = directory.find('/', start);
    if (end == std::string::npos) end = directory.size();
    safe = IsPlainFileName(txt::Utf8ToUtf16(directory.substr(start, end - start)));
    start = end + 1;
  }
  if (!safe) {
    GetLog().Warning(u"Map::SetSpeechDirectory: refused folder \"%hs\"", directory.c_str());
    return;
  }
  GetGameData().mSpeechDirectory = std::move(directory);
}

std::string cMap::GetSpeechDirectory() { return GetGameData().mSpeechDirectory; }

// ---- log and mouse -----------------------------------------------------------------------------

void cMap::Log(std::string text) {
  if (text == "nill") {
    GetLog().Write(u"empty parameter  from script  s. Map.Log(....)");
    return;
  }
  // The script's text is passed as an argument and not as the format, so a percent sign in it is
  // not read as a placeholder.
  GetLog().Write(u"%s\n", txt::Utf8ToUtf16(text).c_str());
}

void cMap::Console(std::string) {}
void cMap::AddToLog(const luabind::adl::object&) {}
void cMap::MakeNewInfo(int) {}
void cMap::AutoScroll(int) {}
int cMap::MouseX() { return static_cast<int>(GetCursor().GetX()); }
int cMap::MouseY() { return static_cast<int>(GetCursor().GetY()); }
int cMap::MouseZ() { return 0; }
int cMap::GetResolution() { return GetConfig().GetWidth(); }

// ---- exams -------------------------------------------------------------------------------------

int cMap::GetCurrExamen() { return GetGameData().mCurrentExam; }
int cMap::GetExamenNumber() { return GetGameData().mCurrentExam; }
void cMap::SetExamenNumber(int number) { GetGameData().mCurrentExam = number; }

bool cMap::SceneForExamen(int science) {
  const cGameData& data = GetGameData();
  for (const StudyRecord& row : data.mStudiesAndJobs) {
    if (row.mKind == "study" && row.mScienceId == science && row.mNumber == data.GetCurrentScene()) return true;
  }
  return false;
}

// ---- story-flag and minute steps ----------------------------------------------------------------

void cMap::StepStoryFlags() {
  Story& story = GetStory();
  // At most one event is handled per call, and the others wait for later calls. The same flag
  // twice in a row runs the script once, yet both events are popped.
  if (!story.HasFlagEvents()) return;
  cGameData& data = GetGameData();
  const std::string name = story.LastFlag();
  if (name != data.mLastStoryFlag) {
    data.mLastStoryFlag = name;
    CallScriptFunction("on_story_flag");
  }
  story.PopFlagEvent();
}

void cMap::StepMinute() {
  Story& story = GetStory();
  if (!story.FlagPresent("new_minute")) return;
  // The flag is removed after the script, so it is still set when on_timer starts. Left in place,
  // it would run the script again on each call.
  CallScriptFunction("on_timer");
  story.RemoveFlag("new_minute");
}

}  // namespace Scene

namespace Scene {

// ---- vip places ------------------------------------------------------------------------------

namespace {

// The first vip place of the current scene of one of the kinds whose
// rectangle holds the cell or whose point is exactly the cell; its point
// becomes the walk target.
bool TakePlaceAt(int x, int y, bool (*kindMatches)(const std::string&)) {
  // The callers look like plain questions, but a true answer also changes mWalkTarget; a false one
  // leaves it alone. The lambdas they pass must capture nothing, or they would not convert to a
  // function pointer.
  cGameData& data = GetGameData();
  const int scene = data.GetCurrentScene();
  for (const VipPlaceRecord& place : data.mVipPlaces) {
    if (place.mScene != scene || !kindMatches(place.mKind)) continue;
    const bool inRect = place.mLeft <= x && x <= place.mRight && place.mTop <= y && y <= place.mBottom;
    // The comparison is exact: cell 12 meets a point at 12.0 but not at 12.5. A place with such a
    // point is found through its rectangle only.
    const bool onPoint = place.mPointX == float(x) && place.mPointY == float(y);
    if (!inRect && !onPoint) continue;
    data.mWalkTarget = {place.mPointX, place.mPointY};
    return true;
  }
  return false;
}

}  // namespace

bool cMap::WcPlace(int x, int y) {
  return TakePlaceAt(x, y, [](const std::string& kind) { return kind == "w"; });
}

bool cMap::WaterPlace(int x, int y) {
  return TakePlaceAt(x, y, [](const std::string& kind) { return kind == "a"; });
}

bool cMap::EatPlace(int x, int y) {
  return TakePlaceAt(x, y, [](const std::string& kind) { return kind == "o"; });
}

bool cMap::IsUsablePlaceAt(int x, int y) {
  // The three kinds are searched together, so the first fitting place in table order wins,
  // whichever kind it has.
  return TakePlaceAt(x, y, [](const std::string& kind) { return kind == "s" || kind == "u" || kind == "p"; });
}

bool cMap::GetPlaceFlag(int a, int b, int c) {
  // The numbers are padded to three digits: 3, 12 and 5 ask for "003_012_005". The flag has to be
  // set under exactly that form.
  return GetStory().FlagPresent(txt::Format("%03d_%03d_%03d", a, b, c));
}

}  // namespace Scene
