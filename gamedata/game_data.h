// The one game-state object: every data table read at start, the audio objects
// and volumes, window facts, the click bytes the input chain leaves for the
// menus, the open flags of the menus, scene numbers, hero and talk partner,
// timers, save names and the wrapped-text buffer. A plain aggregate of public
// members; the Parts that own a field set and read it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/files/user_folder.h"
#include "gamedata/game_records.h"

namespace snd {
class Engine;
class Sound;
}  // namespace snd
class Character;

struct cGameData {
  cGameData();
  ~cGameData();
  cGameData(const cGameData&) = delete;
  cGameData& operator=(const cGameData&) = delete;

  // ---- audio ------------------------------------------------------------------
  snd::Engine* mSoundEngine = nullptr;
  snd::Sound* mMusic = nullptr;        // level music now playing
  snd::Sound* mScriptMusic = nullptr;  // music started by a level script
  snd::Sound* mPlayerTrack = nullptr;  // track of the music player menu
  snd::Sound* mVoice = nullptr;        // voice of the help mini-dialog and hero choice
  snd::Sound* mEffect = nullptr;       // last sound effect
  std::string mLevelMusicName;
  uint8_t mListenerMoved = 0;
  int32_t mListenerX = 0;
  int32_t mListenerY = 0;
  float mSoundPan = 0.0f;
  float mSoundFactor = 0.0f;
  std::vector<QueuedSoundRecord> mSoundQueue;
  std::vector<PlaceSoundRecord> mPlaceSounds;
  std::vector<SoundRecord> mSounds;
  std::vector<RegionSoundRecord> mRegionSounds;
  std::vector<MusicRecord> mMusicTable;
  uint8_t mPlayerAutoNext = 0;
  uint8_t mPlayerRepeat = 0;
  int32_t mPlayerTrackIndex = 1;
  float mPlayerVolume = 1.0f;
  float mScriptMusicVolume = 1.0f;
  float mMusicFadeVolume = 1.0f;
  float mEffectVolume = 1.0f;
  float mMusicVolume = 1.0f;
  float mSpeechVolume = 1.0f;
  float mSoundVolume = 1.0f;
  uint8_t mMusicFadeOut = 0;
  uint8_t mMusicFadeIn = 0;
  std::string mCurrentMusic;
  std::string mMusicName;

  // ---- window, display and start-up --------------------------------------------
  uint8_t mFullscreenWanted = 0;
  int32_t mDesktopWidth = 0;
  int32_t mDesktopHeight = 0;
  uint8_t mDesktopTooSmall = 0;
  // Asks the next frame for the mode mFullscreenWanted names; it switches only
  // when that differs from the configuration's screen mode (the mode in use).
  uint8_t mApplyWindowMode = 0;
  uint8_t mQuitRequested = 0;
  uint8_t mResolutionFromConfig = 0;
  uint8_t mResolution1024 = 0;
  uint8_t mResolution1280 = 0;
  uint8_t mResolution1440 = 0;
  uint8_t mLeaveGameRequest = 0;
  uint8_t mGameFinished = 0;

  // ---- input bytes ----------------------------------------------------------------
  uint8_t mWheelDown = 0;
  uint8_t mWheelUp = 0;
  uint8_t mDoubleClick = 0;
  uint8_t mLeftDown = 0;
  uint8_t mLeftButtonHeld = 0;
  uint8_t mLeftClick = 0;
  uint8_t mMonchClick = 0;
  uint8_t mRightClick = 0;
  uint8_t mDragging = 0;
  int32_t mHeldItem = -1;
  uint8_t mKeyPageUp = 0;
  uint8_t mKeyPageDown = 0;
  uint8_t mKeyCtrl = 0;
  uint8_t mKeyErase = 0;
  uint8_t mEscapePressed = 0;
  uint8_t mEnterPressed = 0;
  std::array<uint8_t, 5> mKeyBytes = {};
  uint8_t mMouseOverMenu = 0;
  std::u16string mHoverText;
  uint8_t mHoverAction = 0;
  int32_t mHoverX = 0;
  int32_t mHoverY = 0;
  uint8_t mCursorBusy = 0;
  int32_t mScrollX = 0;
  int32_t mScrollY = 0;
  uint8_t mScrollAllowed = 1;
  uint8_t mInterfaceLocked = 0;
  uint8_t mViewMoved = 0;
  uint8_t mTransitRunning = 0;
  uint8_t mKeyToggle = 1;

  // ---- person script tables ---------------------------------------------------------
  // Indexed by person uid: repository slot and context handle of the person's
  // script; -1 = none.
  static constexpr int kPersonSlots = 255;
  static constexpr std::array<int32_t, kPersonSlots> kNoScripts = [] {
    std::array<int32_t, kPersonSlots> none{};
    none.fill(-1);
    return none;
  }();
  std::array<int32_t, kPersonSlots> mScriptSlotOfPerson = kNoScripts;
  std::array<int32_t, kPersonSlots> mScriptContextOfPerson = kNoScripts;

  // ---- start menu and intro -----------------------------------------------------------
  static constexpr int kMaxLogos = 5;
  uint8_t mLogoSequenceRunning = 1;
  int32_t mLogoIndex = 0;
  int32_t mLogoAlpha = 0;
  int32_t mLogoPhase = 0;  // 0 fade in, 1 hold, 2 fade out
  int32_t mLogoCount = 0;
  std::array<std::u16string, kMaxLogos> mLogoNames;
  std::array<double, kMaxLogos> mLogoFadeInStep = {};   // seconds per alpha step
  std::array<double, kMaxLogos> mLogoFadeOutStep = {};  // seconds per alpha step
  std::array<double, kMaxLogos> mLogoHold = {};         // seconds at full alpha
  int32_t mHeroChoice = 24;
  uint8_t mPersonChoicePrepared = 0;
  std::array<uint8_t, 2> mChoicePageBytes = {};
  uint8_t mNewGameConfirmed = 0;
  uint8_t mPersonChoiceRunning = 0;
  uint8_t mSystemMenuFromStart = 1;

  // ---- scenes ------------------------------------------------------------------------
  // Remembered view positions per pair (scene, previous scene).
  struct OutLevelMemory {
    std::array<std::array<int32_t, 255>, 6> mValues = {};
    int32_t mCount = 0;
  };
  OutLevelMemory mOutLevel;
  int32_t mCurrentScene = 0;
  int32_t mNextScene = 0;  // 999 ends the game loop
  int32_t mLastScene = 0;
  int32_t mOriginScene = 0;
  int32_t mSavedScene = 0;
  int32_t mRequestedScene = 0;  // 0 = none
  uint8_t mSceneChange = 0;
  uint8_t mTeleported = 0;
  uint8_t mNewGameStart = 1;
  uint8_t mTransitPlanFlag = 0;
  uint8_t mJumpRequested = 0;
  int32_t mStartLevel = 0;
  // The scene the start menu's next new game begins in, 0 for mStartLevel
  // (quitting a game sets it; the configured start scene stays as it is).
  int32_t mNewGameScene = 0;
  int32_t mBlackoutDelay = 0;

  // ---- hero, talk and dialog -------------------------------------------------------------
  int32_t mDialogPerson = 0;
  uint8_t mSpeechDone = 0;
  uint8_t mSpeechStart = 0;
  std::u16string mDialogText;
  std::string mSpeechDirectory;
  std::string mSpeechKey;
  int32_t mGivenItem = 0;
  Character* mTalkPartner = nullptr;
  Character* mExamPartner = nullptr;
  int32_t mDialogLineIndex = 0;
  int32_t mRestDayLimit = 0;
  int32_t mTakenItem = 0;
  int32_t mUsedItem = 0;
  int32_t mMixedItem = 0;
  int32_t mDoctorworkSubject = -1;
  uint8_t mRefusedPlace = 0;
  uint8_t mPlaceNeedsItem = 0;
  uint8_t mPlaceItemMissing = 0;
  int32_t mVipPlaceX = 0;
  int32_t mVipPlaceY = 0;
  int32_t mSmsTargetScene = 0;
  uint8_t mQuestNotice = 0;
  std::string mQuestNoticeKey;
  std::string mQuestNoticeKind;  // "update" or "close"
  std::string mLastStoryFlag;
  std::u16string mNewsText;
  // A document reached the hero (the letter bag's notice); the text the
  // conversation box waits to show; the text of the next idle plan.
  uint8_t mDocumentNotice = 0;
  uint8_t mSpeechPending = 0;
  std::u16string mIdlePlanText;
  // The person whose face the conversation box shows, and the partner of the
  // last conversation the answer choice started, kept as uids: a person may
  // be gone after a world reset, so every use looks it up (0 none).
  int32_t mSpeakerUid = 0;
  int32_t mConversationPartnerUid = 0;
  uint8_t mInConversation = 0;
  // The person the answer choice offers its topics for (0 none).
  int32_t mSpeechPartnerUid = 0;

  // ---- hero and places -----------------------------------------------------------------
  static constexpr int kRoutePoints = 20;
  Character* mHero = nullptr;
  Character* mOtherHero = nullptr;
  uint8_t mOtherHeroActive = 0;
  std::array<float, 2> mWalkTarget = {};  // cell x, y
  int32_t mWalkAppend = 0;
  int32_t mHoverPlace = -1;
  std::string mCurrentPlaceName;
  std::array<float, kRoutePoints> mRouteX = {};
  std::array<float, kRoutePoints> mRouteY = {};
  std::array<int32_t, kRoutePoints> mRouteDir = {};
  int32_t mRouteCount = 0;
  std::array<std::u16string, kPersonSlots> mCharacterNames;  // display names by uid
  // One more than the id of the last characters_name.csv row whose prototype exists.
  int32_t mPersonNameCount = 1;
  // The hero holds one of the items 65-68 / the laptop (item 108).
  uint8_t mHasItem65 = 0;
  uint8_t mHasLaptop = 0;
  // What the hover found under the mouse for the hero's click: the person, the
  // object value and story flag of a hotspot; the flag key a hotspot action sets.
  Character* mHoveredPerson = nullptr;
  int32_t mActionObject = 0;
  std::string mActionFlag;
  std::string mHotspotFlagName;
  uint8_t mTargetIsPlace = 0;  // the click was on a place: no walk without one

  // ---- data tables ------------------------------------------------------------------------
  std::vector<DialogRecord> mDialogs;
  std::vector<DialogRecord> mNewsDialogs;
  std::vector<SpeechWordRecord> mSpeechWords;
  std::vector<ScenePlaceRecord> mScenePlaces;
  std::vector<PathRecord> mPaths;
  std::vector<ExitRecord> mExits;
  std::vector<VipPlaceRecord> mVipPlaces;
  std::vector<QuestHelpRecord> mQuestHelp;
  std::vector<ExperimentRecord> mExperiments;
  std::vector<AppointmentRecord> mAppointments;
  std::vector<TreasureRecord> mTreasures;
  std::vector<LightRecord> mLights;
  std::vector<LightPointRecord> mLightPoints;
  std::vector<CountryRecord> mCountries;
  std::vector<PlaceRecord> mPlaces;
  std::vector<JumpPlaceRecord> mJumpPlaces;
  std::vector<CenterRecord> mCenters;
  std::vector<CenterRecord> mHiddenAreas;
  std::vector<TimingRecord> mTimings;
  std::vector<QuestFlagRecord> mQuestFlags;
  std::vector<NewsTextRecord> mNewsTexts;
  std::deque<NewsQueueRecord> mNewsQueue;
  std::vector<SmsTextRecord> mSmsTexts;
  std::vector<SmsListRecord> mSmsList;
  std::vector<double> mGlobalTimers;
  std::vector<SceneNameRecord> mSceneNames;
  std::vector<StudyRecord> mStudiesAndJobs;
  std::vector<BoxItemRecord> mBoxItems;
  std::vector<BoxItemRecord> mSceneBoxItems;
  std::vector<ShopItemRecord> mShopItems;
  std::vector<ShopItemRecord> mShopShelf;
  std::vector<int32_t> mLaboratoryItems;

  // ---- time and day ------------------------------------------------------------------------
  int32_t mStepCounter = 0;
  uint8_t mScreenshotRequest = 0;
  // A save asked for its thumbnail; a screenshot taken first does not drop it.
  uint8_t mThumbnailRequest = 0;
  int32_t mScreenshotDelay = 1;
  uint8_t mClockFlag = 0;
  uint8_t mNightLight = 0;
  int32_t mAmbientLevel = 0;  // 0..16
  uint8_t mDayFlag = 0;
  uint8_t mNightFlag = 0;
  uint8_t mAmbientFading = 0;   // the clock's ambient colour lies between day and night
  double mClockRate = 0.0;
  float mTimeScaleNormal = 0.0f;
  float mTimeScaleFast = 0.0f;
  float mTimeScaleSlow = 0.0f;
  double mIdleTimer = 0.0;
  double mMusicStepTime = 0.0;
  int32_t mRememberedDay = 0;
  int32_t mRememberedMonth = 0;
  double mSpeedTimeLength = 0.0;
  double mSpeedTimeStart = 0.0;
  int32_t mCertificateCounter = 0;
  uint8_t mNewsPending = 0;
  int32_t mNewsIndex = 0;
  int32_t mNewsTimer = 0;
  int32_t mNewsY = 0;              // y of the news line, set by the ticker every frame
  uint8_t mShowDebugPlaces = 0;    // the debug paint of places and exits (debug key U)
  uint8_t mLoopAnimation = 1;

  // ---- menu and mode flags -------------------------------------------------------------------
  uint8_t mInventoryOpen = 0;
  uint8_t mEventsOpen = 0;
  uint8_t mSubmenuOpen = 0;
  uint8_t mDialogOpen = 0;
  uint8_t mStudyOpen = 0;
  uint8_t mTimeOpen = 0;
  uint8_t mFileDialogOpen = 0;
  uint8_t mMainOpen = 0;
  uint8_t mOptionsOpen = 0;
  uint8_t mF1Open = 0;
  uint8_t mPersonChoiceOpen = 0;
  uint8_t mShopOpen = 0;
  uint8_t mAviOpen = 0;
  uint8_t mExtraModeOpen = 0;
  uint8_t mLaboratoryOpen = 0;
  uint8_t mChangeOpen = 0;
  uint8_t mBoxOpen = 0;
  uint8_t mPostOpen = 0;
  uint8_t mSmsOpen = 0;
  uint8_t mTestOpen = 0;
  uint8_t mPuzzleOpen = 0;
  uint8_t mPlanetOpen = 0;
  uint8_t mMp3Open = 0;
  uint8_t mKeyOpen = 0;
  uint8_t mLappyOpen = 0;
  uint8_t mHelpOpen = 0;
  uint8_t mMapOpen = 0;
  uint8_t mDebugOpen = 0;
  uint8_t mLogOpen = 0;
  uint8_t mContextOpen = 0;
  uint8_t mSpeechOpen = 0;
  uint8_t mSureOpen = 0;
  uint8_t mPaused = 0;
  int32_t mBoxKind = 0;  // 0 box, 1 shelf, 2 "tumba", 9 the box of scene 400
  int32_t mBaggageMode = 0;
  int32_t mSceneBox = 0;
  int32_t mOpenBoxNumber = 0;  // the box whose items mSceneBoxItems holds
  int32_t mShopNumber = 1;
  int32_t mLappyMode = 0;
  int32_t mPostMenuPage = 1;
  int32_t mSmsPage = 0;
  int32_t mPhoneMode = 0;
  int32_t mIconBarHint = 0;
  int32_t mF1State = 0;
  uint8_t mTimeMenuState = 0;
  uint8_t mQuestBarMode = 0;
  std::array<uint8_t, 7> mNoticeFlags = {1, 1, 1, 1, 1, 1, 1};
  // Which optional icons the icon bar shows (letters, laptop, phone, map,
  // music player); all off in a new game, so it shows box, hints and menu.
  uint8_t mMailIconOn = 0;
  uint8_t mLaptopIconOn = 0;
  uint8_t mPhoneIconOn = 0;
  uint8_t mMapIconOn = 0;
  uint8_t mMp3IconOn = 0;
  uint8_t mDialogBrowse = 0;        // the dialog browser runs (the HUD hides)
  std::u16string mHeroActivityText;  // what the hero started from the action menu
  std::array<uint8_t, 2> mNoticeBytes = {};

  // ---- save and load ----------------------------------------------------------------------------
  // Per-language folder of the user's files: the file layer's string, which
  // its streams (log.xml) are opened in.
  std::u16string& mUserFolder = UserFolder();
  std::u16string mSaveFolder;     // mUserFolder + "/save"
  std::u16string mProgramFolder;  // working folder at start
  std::u16string mSaveName;       // "quicksave", "lastsave" or a typed name
  uint8_t mLoadSavedGame = 0;
  uint8_t mSaveDone = 0;
  uint8_t mSaveRunning = 0;
  std::array<uint8_t, 2> mSaveDialogBytes = {};
  uint8_t mTextEntryActive = 0;
  int32_t mTextEntryMax = 0;
  std::u16string mTextEntry;
  uint8_t mFileDialogLoadMode = 0;
  uint8_t mReservedSaveFlag = 0;
  std::string mKeyCode;
  std::array<int32_t, 5> mKeyDigits = {};
  int32_t mPuzzleNumber = 0;
  int32_t mPuzzleSize = 32;
  uint8_t mFileListDirty = 0;  // the save dialog reads the save folder again
  uint8_t mSureQuestion = 0;   // question of the confirmation box: 0 quit, 1 overwrite a save
  uint8_t mSureConfirmed = 0;  // yes to the overwrite question, for the save dialog's next frame

  // ---- intro and scene clicks -----------------------------------------------------------------------
  uint8_t mIntroTextDone = 0;     // the intro text has run out (or was skipped)
  int32_t mExitClickPending = 0;  // the last accepted scene click was on an exit
  uint8_t mPartnerReached = 0;    // the hero has come near the person to talk with
  // Uid of the person an arriving hero is placed beside (with mTeleported); 0 none.
  int32_t mPhoneTravelTarget = 0;

  // ---- exams and tests -----------------------------------------------------------------------------
  std::u16string mExamSubjectName;
  uint8_t mTestFlag = 1;
  int32_t mTestAnswer = -1;
  int32_t mCurrentExam = 0;
  uint8_t mTestState = 0;
  int32_t mExamQuestion = 0;  // id of the question the quiz shows

  // ---- wrapped text --------------------------------------------------------------------------------
  static constexpr int kWrappedLines = 250;
  std::array<std::u16string, kWrappedLines> mWrappedLines;
  int32_t mWrappedLineCount = 0;
  std::array<std::u16string, 500> mWrappedLineEnds;  // "#" forced break, " " soft break

  // ---- scene flow, pointing and keys -------------------------------------------------------------------
  uint8_t mSceneEntered = 0;     // set at the end of every scene entry
  uint8_t mSaveListChanged = 0;  // the file dialog reads the list of saves again
  uint8_t mRightButtonHeld = 0;
  std::array<uint8_t, 9> mDigitPressed = {};  // digits 1..9 typed in this frame
  uint8_t mShowDebugText = 0;                 // debug key V
  uint8_t mDebugDialogMode = 0;               // key G with "localisation"
  int32_t mDialogTestPerson = 0;
  int32_t mTimeMenuMode = 0;
  uint8_t mTestOpenedByKey = 0;
  std::u16string mTestNumberText;
  std::u16string mTestPageText;
  // The hover over exits: the exit may not be taken (its scene's owner is
  // away), and the cell the label stands on.
  uint8_t mExitLocked = 0;
  int32_t mHoveredExitCellX = 0;
  int32_t mHoveredExitCellY = 0;
  std::string mActionName;  // name key of the hovered vip place ("shovel", ...)
  uint8_t mGlobalFlagA = 1;
  uint8_t mGlobalFlagB = 1;

  // ---- accessors ------------------------------------------------------------------------------------
  int32_t GetRequestedScene() const { return mRequestedScene; }
  void SetRequestedScene(int32_t scene) { mRequestedScene = scene; }
  int32_t GetCurrentScene() const { return mCurrentScene; }
  void SetCurrentScene(int32_t scene) { mCurrentScene = scene; }
  int32_t GetNextScene() const { return mNextScene; }
  void SetNextScene(int32_t scene) { mNextScene = scene; }
  int32_t GetLastScene() const { return mLastScene; }
  void SetPreviousScene(int32_t scene) { mLastScene = scene; }
  void SetOriginScene(int32_t scene) { mOriginScene = scene; }
  bool IsPaused() const { return mPaused != 0; }
  void SetMusicFadeOut(bool fadeOut) { mMusicFadeOut = fadeOut ? 1 : 0; }
  bool IsMusicFadingOut() const { return mMusicFadeOut != 0; }
  void SetInterfaceLock(bool locked) { mInterfaceLocked = locked ? 1 : 0; }
  bool IsInterfaceLocked() const { return mInterfaceLocked != 0; }
  void ClearClicks() {
    mLeftClick = 0;
    mLeftDown = 0;
  }
  void ClearAllClicks() {
    ClearClicks();
    mMonchClick = 0;
  }
  std::string GetCurrentMusicName() const { return mCurrentMusic; }
  void ClearTalkCharacter() { mTalkPartner = nullptr; }
  void SetPartnerReached(uint8_t reached) { mPartnerReached = reached; }

  // ---- modes ---------------------------------------------------------------------------------------
  // True while a menu or mode is open that takes the game's input.
  bool IsAnyModeOpen() const;
  // Closes every mode; restores the audio first when the action menu, the quiz,
  // the conversation box or the answer picker was open.
  void EndModes();
  // As EndModes, but the answer picker stays and the audio is left alone; the
  // quest-hint state of the icon bar is cleared too.
  void ResetModes();
  // Puts the box items of the open box back and closes the box menu.
  void CloseBoxMenu();
  void ReturnSceneBoxItems();
  // Closes the laboratory: after a mix the result, otherwise every item on
  // the table goes back to the hero (in table order); the table is emptied.
  // True when a mixed result went back.
  bool CloseLaboratory();
  // The one way the storage box and the laboratory close: their items go
  // back (CloseBoxMenu, CloseLaboratory). EndModes and ResetModes call it
  // first, so every road that closes them keeps their items.
  void CloseItemMenus();
  void ResumeAudio();
  // Pauses (true) or restores (false) the music channels; with the conversation
  // box open, or the configuration's mute switch set, see the definition.
  void MuteAudio(bool mute);

  // ---- loaders -------------------------------------------------------------------------------------
  // Reads data/logos/list.csv (UTF-16): picture name, fade-in step, hold time
  // and fade-out step of up to five logos.
  void LoadLogos();

  // Story flags as the lookups see them (the story object answers and sets
  // them); whether a person (by display name) carries an item.
  using FlagTest = std::function<bool(const std::string&)>;
  using FlagSetter = std::function<void(const std::string&)>;
  using ItemTest = std::function<bool(const std::string&, int32_t)>;

  // ---- world tables (8-bit, data/csv_files.pkg) -------------------------------------------------------
  // Each loader empties its table and fills it from its file (archive first,
  // then the loose copy); a missing file gives one error line and an empty
  // table. See gamedata/world_tables.cpp for the files and their columns.
  void LoadJumpPlaces();
  void LoadCenters();
  void LoadScenePlaces();
  void LoadPaths();
  void LoadExits();
  void LoadVipPlaces();
  void LoadLights();
  void LoadExperiments();
  void LoadTreasures();
  void LoadAppointments();
  void LoadLightPoints();
  void LoadStudiesAndJobs();  // data/new_plans.pkg
  void LoadPlaces();
  void LoadCountries();
  void LoadHiddenAreas();
  void LoadQuestFlags();

  // Lookups over the world tables; the current scene is mCurrentScene and the
  // first matching row wins.
  bool IsInCenterArea(int32_t x, int32_t y) const;
  bool IsInHiddenArea(int32_t x, int32_t y) const;
  // The value of the first light row with the name, of the current scene, with
  // from <= x <= to; its from goes to `from`. -1 when none.
  int32_t FindLight(const std::string& name, int32_t x, int32_t& from) const;
  // 80 next to a light point of the current scene (a distance of 1 on an
  // axis), 50 further within two cells, -1 when none is that near.
  int8_t FindLightPointNear(int32_t x, int32_t y) const;
  int32_t GetCountryField(int32_t key, const std::string& name) const;   // x, 0 when none
  int32_t GetCountryField2(int32_t key, const std::string& name) const;  // y, 0 when none
  std::string GetStudyName(int32_t science) const;                       // "-" when none
  std::u16string GetCountryName(int32_t science) const;
  int32_t FindStudyIndexByScience(int32_t science) const;
  int32_t GetStudyByScience(int32_t science) const;
  int32_t FindStudyByTypeAndName(const std::string& kind, const std::string& type) const;
  int32_t FindStudyByCode(const std::string& kind, const std::string& code, int32_t startHour) const;
  int32_t FindStudyByNameAndScience(const std::string& kind, int32_t science) const;
  std::u16string GetScienceName(int32_t science) const;
  std::u16string GetScienceNameW(int32_t science) const { return GetScienceName(science); }
  // Uid of the first person whose display name is `name`; 0 when none.
  int32_t FindCharacterUidByName(const std::string& name) const;
  // True while fewer whole days than mRestDayLimit have passed since global timer 10.
  bool IsBeforeDayLimit() const;
  static std::string ToNarrow(std::u16string_view text);
  static std::u16string ToWide(std::string_view text);
  bool IsBenchPlace(int32_t index) const;
  bool IsBedPlace(int32_t index) const;
  bool IsBenchAt(int32_t x, int32_t y) const;
  bool IsUKindPlaceAt(int32_t x, int32_t y) const;
  bool IsBedAt(int32_t x, int32_t y) const;
  bool IsWcAt(int32_t x, int32_t y) const;
  // The first quest_flags.csv row of the story flag starts, else updates, else
  // ends its quest.
  void UpdateQuestFlag(const std::string& flag) const;

  // ---- language tables (UTF-16, data/language.pkg) ------------------------------------------------------
  // Each keeps the text of the configured language; a language a table has no
  // column for reads the English column (one log line).
  void LoadSceneNames();
  void LoadQuestHelp();
  void LoadNewsVocabulary();  // also empties the news queue
  void LoadSmsVocabulary();   // rows naming a place also enter the SMS list
  void LoadSpeechWords();
  std::u16string GetQuestHelp(std::u16string_view key) const;  // "" when none
  int32_t FindNewsText(std::u16string_view key) const;         // -1 when none
  int32_t FindSmsText(int32_t id) const;                       // -1 when none
  // Queues a news key with the clock's day, month, hour and minute.
  void QueueNews(std::u16string_view key);
  bool IsSmsListed(int32_t id) const;
  // Lists the message at the place its record names, once per id.
  void AddSmsToList(const SmsTextRecord& sms);
  // The scene name of a scene; "" when none.
  std::u16string GetSceneName(int32_t scene) const;

  // ---- sound and music (data/sound/*.pkg) -------------------------------------------------------------
  void LoadMusicTable();
  // The music wanted now in the current scene ("-" none, "*" keep the current
  // one); `flagSet` tells whether a story flag is set.
  std::string GetSceneMusic(const FlagTest& flagSet) const;
  std::string GetSceneMusic() const;  // with the story's flags
  // Reads sound.csv; every row is a sound (no heading).
  void LoadSounds();
  std::string GetSoundName(int32_t id) const;  // "" when none
  // Plays data/sound/wav/<name>.wav once at mEffectVolume unless muted.
  void PlaySoundEffect(int32_t id);
  // Pan and volume factor of a sound at cell (x, y) heard from the listener cell.
  struct SoundPlacement {
    float mPan = 0.0f;
    float mFactor = 1.0f;
  };
  SoundPlacement PlacementOf(int32_t x, int32_t y) const;
  void ComputeSoundPlacement(int32_t x, int32_t y);  // into mSoundPan, mSoundFactor
  // Places and plays a positional sound (see sound_tables.cpp).
  void PlaySoundAt(int32_t x, int32_t y, int32_t id, uint8_t loop);
  void SetListenerCell(int32_t x, int32_t y);
  void UpdatePositionalSounds();
  void StopPositionalSounds();
  // Rebuilds mPlaceSounds from the vip places of the current scene whose sound
  // flag is set.
  void CollectPlaceSounds(const FlagTest& flagSet);
  void CollectPlaceSounds();  // with the story's flags
  int32_t FindPlaceSound(int32_t x, int32_t y) const;  // -1 when none
  void QueueSound(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
  void SetMusicChannelVolume(float volume);
  static int32_t RegionOfScene(int32_t scene);

  // ---- places (places.csv, vip_places.csv) --------------------------------------------------------------
  static int32_t StringToInt(std::string_view text);  // first three characters
  int32_t GetPlaceLeft(const std::string& name) const;
  int32_t GetPlaceTop(const std::string& name) const;
  int32_t GetPlaceRight(const std::string& name) const;
  int32_t GetPlaceBottom(const std::string& name) const;
  int32_t GetPlaceX(const std::string& name) const;
  int32_t GetPlaceY(const std::string& name) const;
  int32_t GetPlaceDirection(const std::string& name) const;
  int32_t GetPlaceDirectionAt(int32_t scene, int32_t x, int32_t y) const;
  int32_t GetPlaceOrVipDirectionAt(int32_t scene, int32_t x, int32_t y) const;
  int32_t GetPlaceOrVipDirection(const std::string& name) const;  // -1 when none
  bool IsPlaceAt(int32_t scene, int32_t x, int32_t y) const;
  bool PlaceMatches(const std::string& name, int32_t scene, int32_t x, int32_t y) const;
  bool IsKnownPlaceName(const std::string& name) const;
  float GetCurrentPlaceX() const;
  float GetCurrentPlaceY() const;
  int32_t GetCurrentPlaceScene() const;
  std::string GetCurrentPlaceType() const;
  // Route of three points to the current place; false when no place has its name.
  bool TargetCurrentPlace();
  // Scene of the vip place with the name and user (else user "-"); its point
  // goes to mVipPlaceX, mVipPlaceY. 0 (and a log line) when none.
  int32_t GetVipPlace(const std::string& user, const std::string& name);
  int32_t GetVipPlaceX(const std::string& name) const;
  int32_t GetVipPlaceY(const std::string& name) const;
  int32_t GetVipPlaceScene(const std::string& name) const;
  int32_t GetVipPlaceDirection(const std::string& name) const;
  int32_t GetVipPlaceDirectionAt(int32_t scene, int32_t x, int32_t y) const;
  std::string GetVipPlaceFlag(const std::string& name) const;  // "" when none
  std::string GetVipPlaceNameAt(int32_t x, int32_t y) const;   // current scene; "" when none
  std::string GetVipPlaceKindAt(int32_t x, int32_t y) const;   // any scene; "s" when none
  std::string GetVipPlaceAnimationAt(int32_t x, int32_t y) const;        // "" when none
  std::string GetVipPlaceAnimationOrNoneAt(int32_t x, int32_t y) const;  // "-" when none
  // Whether the person may use the vip place at (x, y); sets the item flags.
  // `flagSet` tells whether a story flag is set, `hasItem` whether the person
  // carries an item.
  bool CanUseVipPlace(const std::string& person, const std::string& place, int32_t x, int32_t y,
                      const FlagTest& flagSet, const ItemTest& hasItem);
  void EnableVipPlace(const std::string& name);
  void DisableVipPlace(const std::string& name);
  bool AnySpeechWordActive() const;
  void ActivateSpeechWord(std::u16string_view word);
  void DeactivateSpeechWord(std::u16string_view word);
  void DeactivateAllSpeechWords();

  // ---- SMS list and dialog tables ----------------------------------------------------------------------
  bool HasReceivedSms(int32_t id) const;
  std::u16string GetSmsSceneName(int32_t id);
  // The first message with the id counts as received and new, and its place's
  // story flag (when it has one) is set through `setFlag`.
  void ReceiveSms(int32_t id, const FlagSetter& setFlag);
  void ReceiveSms(int32_t id);  // sets the flag in the story
  // Marks a new message read (new 0, stamped now); false when none was new.
  bool MarkSmsRead(int32_t id);
  // The first listed message of the region of `heroScene` (RegionOfScene)
  // that is neither new nor received becomes new; its id, or -1 when none.
  int32_t TakeDueSms(int32_t heroScene);
  void LoadDialogs();      // data/dialog/speech.pkg: speech/dialog.csv
  void LoadNewsDialogs();  // data/dialog/speech.pkg: speech/news.csv

  // ---- scene boxes, current place, timers and day timing -------------------------------------------------
  // Moves the items of the current scene's box mSceneBox into mSceneBoxItems
  // (an open list left from another box goes back first) and remembers the
  // box as mOpenBoxNumber.
  void CollectSceneBoxItems();
  // Route from the current place's points (20 at most); false when unknown.
  bool ResolveCurrentPlace();
  // mGlobalTimers becomes 50 entries, each the clock's minute stamp.
  void StampTimers();
  // Sets day switch `weekday` (1..7) of every timing record named `name`.
  void SetTimingDay(const std::string& name, int32_t weekday, int32_t value);
  // Per game minute: the timing table is empty, so nothing is due.
  void DispatchNews();
  int32_t GetScreenWidth() const;

  // ---- the persons' side of talk, day and flags (person_operations.cpp) ------------------------------
  // Starts the hero's first conversation with the person; false when it did not start.
  bool HandleFirstSpeech(int32_t uid);
  // The first person other than the hero with that id name (model name)
  // becomes the talk partner; with none the partner stays.
  void SelectCharacterByName(std::u16string_view name);
  // Per game minute: the persons' task count-downs and the end of their talks.
  void UpdateTalkFlags();
  // Tells every person but the hero that a story flag was removed.
  void NotifyFlagRemoved(const std::string& flag);
  // At the start of a day every person stops and drops its plan.
  void ResetCharactersForDay();
  // The first person with this display name carries the item.
  bool PersonHasItem(std::u16string_view name, int32_t item) const;
  // CanUseVipPlace with the story's flags and the persons' items.
  bool CanUseVipPlace(const std::string& person, const std::string& place, int32_t x, int32_t y);
  // The message is read: its record, and the hero's copy is removed.
  void SetSmsRead(int32_t id);
  // Delivers the first due message of the hero's region to the hero; false when none was due.
  bool DeliverDueSms();

  // Writes the settings back to the user folder's config.cfg.
  void WriteConfig();
};

// The one game-state object, built on first use.
cGameData& GetGameData();

