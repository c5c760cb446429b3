// One person of the world, the hero or anyone else: its fixed description
// (CharacterPrototype), its place and walk on the grid (CharacterMovement), and
// everything it owns and remembers while the game runs: plans, the action
// queue, items and money, documents, messages, speech memory, study results,
// costumes, timers and small flags. Persons are registered by uid in the
// character registry, which owns them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "character/action_list.h"
#include "character/character_movement.h"
#include "character/character_prototype.h"
#include "character/character_records.h"
#include "character/inventory.h"
#include "character/plan_record.h"
#include "quillonu/color.h"

class Character : public CharacterPrototype, public CharacterMovement {
 public:
  static constexpr int kMaxUid = 175;
  static constexpr int kSpeechPartners = kMaxUid + 1;  // partner uids 0..175
  static constexpr int kProperties = 10;
  static constexpr int kSpeedParameters = 10;
  static constexpr int kTimers = 30;
  static constexpr int kAbilities = 29;
  static constexpr int kTerrains = 10;
  static constexpr int kKnowledge = 50;
  static constexpr int kCostumes = 5;
  static constexpr float kPropertyLimit = 100.0f;
  // Timers with a fixed use.
  static constexpr int kFrameTimer = 20;
  static constexpr int kWaitTimer = 21;
  static constexpr int kTransitTimer = 22;
  static constexpr int kDetectorTimer = 29;

  Character(int prototypeId, int uid);
  ~Character() override;
  Character(const Character&) = delete;
  Character& operator=(const Character&) = delete;

  // The prototype part takes a copy of a prototype (the uid and the
  // movement stay).
  void AssignPrototype(const CharacterPrototype& prototype) { CharacterPrototype::operator=(prototype); }

  int GetUid() const { return mUid; }
  bool IsHero() const;

  // ---- action queue --------------------------------------------------------
  cActionList& GetActions() { return *mActions; }
  const cActionList& GetActions() const { return *mActions; }
  // Type of the action at the front of the queue (kActionNone after Clear).
  int GetAction() const { return mActions->Get(0).mType; }
  // Empties the action queue; nothing else.
  void ClearPlan() { mActions->Clear(); }

  // ---- placing -------------------------------------------------------------
  // Puts the person on (x, y): out of the occupant slots around its old cell,
  // into the slots of the new one.
  void PlaceAt(float x, float y);

  // ---- costumes ----------------------------------------------------------------
  // Adds a costume the person owns (once; at most kCostumes).
  void AddCostum(const std::string& costume);
  // Back to the costume "normal".
  void SetNormalCloth() { mCostume = "normal"; }

  cInventory& GetInventory() { return *mInventory; }
  const cInventory& GetInventory() const { return *mInventory; }

  // ---- checked access for script-facing indexes (out of range: a warning and 0)
  // Whether the person may walk on a cell of that terrain number (numbers
  // outside the ten kinds are allowed).
  bool AllowsTerrain(int terrain) const {
    return terrain < 0 || terrain >= kTerrains || mTerrains[static_cast<size_t>(terrain)];
  }
  bool GetTerrain(int index) const;
  void SetTerrain(int index, bool allowed);
  nUtil::cTimer* GetTimer(int index);

  // ---- identity, scene presence and drawing state ----------------------------------
  int mFadeLevel = 16;
  std::u16string mSaveText;
  int mUid = 0;
  bool mUnderMouse = false;
  std::string mAlias;
  bool mActivePerson = true;
  bool mInCurrentScene = false;
  bool mCellDrawFlag = false;
  ArgbColor mTint;
  bool mStoppedByHover = false;
  bool mFrameSoundDue = false;
  bool mAnimationReady = false;
  int mSaveValue = 0;

  // ---- plans and the current task ----------------------------------------------------
  PlanRecord mPlanRow;
  PlanRecord mCurrentPlan;
  PlanRecord mNextPlan;
  std::vector<PlanRecord> mPlans;
  int mTaskActive = 0;
  std::unique_ptr<cActionList> mActions;
  ActionRecord mCurrentAction;
  int mLastActionArg = 0;
  bool mWalkDone = false;
  int mStateType = 0;  // 0 standing, 1 seated, 2 lying
  bool mAutoMode = false;
  int mWaitTime = 0;
  std::string mLastFlag;
  bool mGoingToEndStation = false;
  bool mAtEndStation = false;

  // ---- items, money, documents and messages ----------------------------------------------
  std::unique_ptr<cInventory> mInventory;
  std::vector<int> mPostPocket;
  std::vector<DocumentRecord> mDocuments;
  bool mNewMail = false;
  std::vector<SmsRecord> mSmsList;
  bool mNewSms = false;
  std::vector<int> mKnownNumbers;

  // ---- speech memory ----------------------------------------------------------------------
  std::array<std::vector<SpeechRecord>, kSpeechPartners> mSpeeches;
  double mLastSpeechWork = 0.0;

  // ---- study, knowledge and examinations ------------------------------------------------------
  std::array<int, kKnowledge> mKnowledge = {};
  std::vector<CertificateRecord> mCertificates;
  std::vector<AnswerPair> mCorrectAnswers;
  std::vector<AnswerPair> mAskedQuestions;

  // ---- appearance --------------------------------------------------------------------------
  std::string mCostume = "normal";
  std::array<std::string, kCostumes> mCostumes;
  int mCostumeCount = 0;

  // ---- script-visible numbers, timers and abilities -------------------------------------------
  int mAscType = 0;
  std::array<float, kProperties> mFloatProperties = {};
  std::array<int, kSpeedParameters> mSpeedParameters = {};
  std::array<float, kProperties> mPropertyLimits;
  std::array<nUtil::cTimer, kTimers> mTimers;
  std::array<double, kSpeedParameters> mTimerSpeeds = {};
  std::array<bool, kAbilities> mAbilities;
  std::array<bool, kTerrains> mTerrains;
  int mNewsValue = 0;
  int mMenuValueA = 0, mMenuValueB = 0;
};
