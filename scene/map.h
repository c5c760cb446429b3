// The level object: the scene being played. It holds the level file's tiles
// (filled by the level loader), the level's exits, animated objects and level
// flags, its ambient colour, and the level script with its private context.
// Scripts reach it as the global "Map".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "quillonu/color.h"
#include "scene/level_macro.h"
#include "scene/map_types.h"

class iTexture;
namespace luabind::adl {
class object;
}

namespace Scene {

class cMap {
 public:
  static constexpr int kMaxExits = 256;
  static constexpr int kMaxAnimations = 256;
  static constexpr int kMaxLevelFlags = 256;
  static constexpr int kPlaceGridSize = 256;

  cMap();
  ~cMap();
  cMap(const cMap&) = delete;
  cMap& operator=(const cMap&) = delete;

  // ---- level data ----------------------------------------------------------
  // Frees the tile grid and empties the three arrays; the header stays.
  void ClearLevelData();
  // Deletes the owned textures, unless a saved game of the scene just left is
  // being loaded (mKeepObjects then says so).
  void ReleaseObjects();
  // ClearLevelData, ReleaseObjects and the level script's slot and context.
  void Unload();
  // Builds mTileGrid (mHeader.mHeight rows of mHeader.mWidth cells, all none).
  void AllocateGrid();

  // Bottom tile of the cell's stack; null outside the grid or for an empty cell.
  MapTile* GetCell(int x, int y);
  const MapTile* GetCell(int x, int y) const;
  // The tile info of an index field of a tile, or null (none or out of range).
  const TileInfo* GetTileInfo(uint32_t index) const;
  // The next tile of a stack, or null (none or out of range).
  MapTile* GetNextTile(const MapTile& tile);
  int GetWidth() const { return mHeader.mWidth; }
  int GetHeight() const { return mHeader.mHeight; }
  // The level's texture for an image id, or null.
  iTexture* GetImage(uint32_t imageId) const;

  // ---- level script --------------------------------------------------------
  void RunLevelScript();
  void Init();
  void CallScriptFunction(const std::string& name);
  void UpdateAmbientColor();
  // Stops and clears the level's animated objects.
  void ResetAnimations();

  // ---- level operations used by the game -------------------------------------
  // True when the cell lies in the rectangle of an enabled exit.
  bool IsInExitArea(int x, int y) const;
  // Registers a level flag on the cell (see map_functions.cpp).
  void AddLevelFlag(const std::string& name, int x, int y, int kind);
  // Empties every level-flag record and their tile slots; at a scene change.
  void ClearLevelFlags();
  // The bench place of the current scene whose rectangle holds the cell or
  // whose point is the cell: its point becomes the walk target.
  bool IsUsablePlaceAt(int x, int y);
  // Story-flag step of a frame: announces the oldest flag event to the level
  // script when it names another flag than the one announced last, then drops
  // it. Minute step: "on_timer" when the flag "new_minute" is set.
  void StepStoryFlags();
  void StepMinute();

  // ---- script functions: accessors ----------------------------------------
  int LevelNumber() const { return mLevelNumber; }
  std::string FlagName();
  std::string Language();
  int Distance(float x1, float y1, float x2, float y2);
  void SetNextUID(int uid);

  // ---- script functions: sound, music, animations, light --------------------
  void PlaySoundXY(int x, int y, int sound, int loop);
  void PlaySound(int, int, int);
  void PlaySoundPlace(std::string, int);
  void SetLoop(int, int, bool);
  void StopSound(int, int);
  bool IsSoundPlay(int, int);
  bool SoundMute();
  void PlayMusic(const char* name);
  void PlayScriptMusic(const char* name);
  bool IsMusicPlaying();
  bool IsScriptMusicPlaying();
  void StopMusic();
  void StopScriptMusic();
  void SetMusicVolume(double volume);
  std::string CurrentMusic();
  bool IsStopAnimation(int x, int y, int key);
  bool IsClosed(int x, int y);
  void Animate(int x, int y, int frame, int step);
  void SetMinFrame(int x, int y, int frame);
  void SetMaxFrame(int x, int y, int frame);
  void StartLoopAnimation();
  void StopLoopAnimation();
  void SetAmbientDay(unsigned char a, unsigned char r, unsigned char g, unsigned char b);
  void SetAmbientNight(unsigned char a, unsigned char r, unsigned char g, unsigned char b);
  void SetDialogColor(unsigned char r, unsigned char g, unsigned char b);

  // ---- script functions: exits, level flags, tiles, scenes -------------------
  void SetExit(int set);
  void OpenExit(int scene);
  void CloseExit(int scene);
  void DeleteExitArea(int slot);
  void SetOnEnterFlag(const std::string& name, int x, int y);
  void SetOnStayFlag(const std::string& name, int x, int y);
  void SetOnOutFlag(const std::string& name, int x, int y);
  void SetOnGetFlag(const std::string& name, int x, int y);
  void SetOnPutFlag(const std::string& name, int x, int y);
  void SetOnUseFlag(const std::string& name, int x, int y);
  void RemoveFlags(int x, int y, int value);
  void SetFlagItem(int x, int y, int item);
  void SetThru(int x, int y, int value, int passable);
  bool Terrain(int x, int y, int code);
  bool PlaceFree(int x1, int y1, int x2, int y2);
  void SetNextScene(int scene);
  int NextScene();
  int LastScene();
  void SetDelayForBlackout(int delay);

  // ---- script functions: vip places ------------------------------------------
  bool WcPlace(int x, int y);
  bool WaterPlace(int x, int y);
  bool EatPlace(int x, int y);
  bool IsBench(int x, int y);
  bool IsBed(int x, int y);
  bool GetPlaceFlag(int a, int b, int c);
  void SetPlaceEnable(std::string name);
  void SetPlaceDisable(std::string name);
  int DirectionPlace(std::string name);
  int GetDirectionForPlace(int x, int y);

  // ---- script functions: hero and persons (map_person_functions.cpp) -----------
  void FindStartPlace(int uid, int scene);
  bool FromAnotherLocation(int uid);
  void JumpToScene(int scene);
  void JumpToNobelScene(int scene);
  bool NPC_In_Scene(int uid, int scene);
  bool Bench(int uid);
  bool Bett(int uid);
  bool Place(int uid, int x, int y);
  bool InRadius(int uid, int x, int y, int r);
  bool ThisPersonIsNear(int uid, int x, int y);
  int PlaceNeedItem();
  int UidProtagonist();
  std::string ProtagonistSex();
  int ProtagonistX();
  int ProtagonistY();
  int ProtagonistGetMoney();
  void ProtagonistSetMoney(int amount);
  bool ProtagonistHasItem(int item);
  int ProtagonistCountItem(int item);
  bool ProtagonistHasItemInSlot();
  int ItemInSlot();
  bool ProtagonistHasInSlot(int item);
  bool ItemIsFixed(int);
  float ProtagonistGetProperty(int index);
  // Queues the hero's stop-plan action.
  void ProtagonistBreakPlan();
  // The hero's plan bound to the flag is timed from now and started.
  void ProtagonistActivatePlanForFlag(std::string flag);
  // One of the hero's plans studies that lecture.
  bool ProtagonistHasLector(std::string lecture);
  // The hero's knowledge of the lection (0..49).
  int LectionProcent(int index);
  // The examiner of the science becomes the talk and exam partner.
  void SetPartnerForExamen(int science);
  bool ProtagonistWait();
  int ProtagonistGetAnimation();
  std::string ProtagonGetCostum();
  int GetXPerson(int uid);
  int GetYPerson(int uid);
  int GetScenePerson(int uid);
  int PersonScene(int uid);
  bool PersonInMoving(int uid);
  bool PersonActive(int uid);
  void QuickActivePerson(int uid, int value);
  void ClearPlan(int uid);
  void MoveTo(int uid, const std::string& mode, float x, float y);
  void GiveItem(int uid, int item);
  void PutInSlot(int uid, int item);
  void CharacterName(int uid, int index);
  std::string NamePartner();
  void SetAsPartner(int uid);
  void ClearPartner();
  void SetDialogPerson(int uid);
  int GetDialogPerson();
  int ItemByDialog();
  int TakedItem();
  int UsedItem();
  int MixedItem();
  int GetItemPrice(int item);
  // The hero's click on a vip place at the cell: its point becomes the walk
  // target; a toilet for the other sex is refused (mRefusedPlace).
  bool FindVipPlaceAt(int x, int y);
  // A person of the current scene stands on the cell.
  bool IsCharacterAt(int x, int y) const;

  // ---- script functions: shop, boxes, menus, speech words, news, interface ---
  void ItemToBox(int box, int item);
  void DeleteItemInBox(int box, int item);
  void ItemToShop(int shop, int item, int number);
  bool NotInShop(int shop, int item);
  void ClearShop(int);
  void UseBox();
  void SetMenu(std::string name, int box);
  void StartMenuShop(int shop);
  void StartMenuBaggage();
  void StartMenuChange();
  void StartMenuAvi(std::string);
  void StopMenuAvi();
  void StartMenuPuzzle();
  void SetNumberPuzzle(int number);
  void SetPuzzleGrosse(int size);
  void StartMiniGame(const std::string&, int, int);
  void StopMenuSpeech();
  void SetKey(std::string code);
  bool MenuOpened();
  bool InventoryOpened();
  void LockInterface(int lock);
  bool IsLockInterface();
  void StartScroll();
  void StopScroll();
  void SpeechActive(std::string word);
  // Starts the help mini-dialog of that dialog number (the game waits for it).
  void StartMonchDialog(int dialog, int startAlpha);
  void SetWordAsActual(std::string word);
  void SpeechUnactive(std::string word);
  bool IsOneWordActual();
  void SetSpeechDirectory(std::string directory);
  std::string GetSpeechDirectory();
  void SetNews(std::string key);
  int GetNextNews();
  void Log(std::string text);
  void Console(std::string);
  void AddToLog(const luabind::adl::object&);
  void MakeNewInfo(int);
  void AutoScroll(int);
  int MouseX();
  int MouseY();
  int MouseZ();
  int GetResolution();

  // ---- script functions: time, exams -------------------------------------------
  int GetMinute();
  int GetHour();
  int GetDay();
  int GetDayWeek();
  void SetTime(int month, int weekday, int day, int hour, int minute);
  void RememberDay();
  int GetRememberDay();
  int GetDaysInRememberMonth();
  void SetGlobalTimer(int index);
  int DeltaGlobalTimer(int index);
  void SetDayInTiming(std::string name, int weekday, int value);
  bool Night();
  bool RestPrison();
  int GetCurrExamen();
  int GetExamenNumber();
  void SetExamenNumber(int number);
  void TestRun();
  bool SceneForExamen(int science);

  // ---- script functions: the hero's papers (map_papers.cpp) --------------------
  bool ProtagonistHasCheck();
  bool ProtagonistHasInvoice();
  bool ProtagonistHasInvoiceFromPerson(std::string person);
  int ProtagonistHasDutyFromPerson(std::string person);
  bool ProtagonistHasTicket(int destination);
  bool ProtagonistDeleteTicket(int destination);
  bool ProtagonistCreditInvoiceDataDelayed();
  void ProtagonistCreditInvoiceResetDataDelayed();
  bool ProtagonistHasMobilNumber(int uid);
  bool ProtagonistHasMail(int uid);
  void SendMail(int signal, int uid, int hours);
  void AddToPostPocket(int item);
  void TakeFromPostman();
  bool ProtagonHasPocket();
  void GetCertificat();
  void AddCertificat(int id);
  void AddDiplom();
  void AddDoctorwork();
  bool HasCertificat(int id);
  bool ProtagonistHasCertificats();

  // ---- data ----------------------------------------------------------------
  std::vector<iTexture*> mOwnedObjects;  // the level's textures by image id, owned
  uint8_t mKeepObjects = 0;              // set while a load keeps the textures
  LevelArray<TileInfo> mTileInfos;
  LevelArray<MapTile> mTiles;
  LevelArray<uint32_t> mBaseCells;  // bottom tile index per cell; only while loading
  MapHeader mHeader;
  std::vector<std::vector<MapTile*>> mTileGrid;  // [y][x], null = no tile
  int32_t mLevelNumber = 0;
  int32_t mScriptSlot = -1;
  int32_t mScriptContext = -1;
  std::array<LevelExit, kMaxExits> mLevelExits;
  int32_t mExitCount = -1;  // one more than the highest slot filled
  int32_t mCurrentExit = -1;
  int32_t mScriptExit = -1;  // exit chosen by the script; read by nothing
  LevelMacros mMacros;  // animation macros 1..9 (macros.csv)
  std::array<LevelAnimation, kMaxAnimations> mAnimations;
  int32_t mAnimationCount = 0;
  std::array<LevelFlag, kMaxLevelFlags> mLevelFlags;
  int32_t mLevelFlagCount = 0;
  std::string mFlagName;  // the level flag that fired last
  std::array<std::string, kMaxLevelFlags> mLevelFlagNames;
  ArgbColor mAmbientColor;
  int32_t mNextUid = -1;
  nUtil::cTimer mTimer;
  // [x][y]: 1 where a cell belongs to a bench or bed place of the scene.
  std::array<std::array<uint8_t, kPlaceGridSize>, kPlaceGridSize> mPlaceGrid = {};
};

}  // namespace Scene
