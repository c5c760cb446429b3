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

namespace luabind::adl {
class object;
}  // namespace luabind::adl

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
  // PlaceAt, then the standing pose.
  void SetPlace(float x, float y);
  // At the end of a walk to a seat: onto the walk target, turned to the
  // place, seated and stopped.
  void SitDownAtTarget();
  // Direction the place tables give for the person's cell (0 when none).
  int GetDirectionForPlace() const;
  bool IsInShownScene() const;
  int GetScene() const { return mScene; }
  void SetScene(int scene) { mScene = scene; }
  void SetLevelOfPerson(Scene::cMap* level) {
    SetLevel(level);
    mInventory->SetLevel(level);
  }

  // ---- poses and clips --------------------------------------------------------
  // The standing (or seated) pose at rest: animation state 0, "waitstand" or
  // "waitsit".
  void UpdatePoseName();
  // Names the clip of the animation state and pose and shows it.
  void UpdatePose();
  // Turns the clip name, costume and held item into a clip of the clip cache,
  // falling back to more general clips, and gives it to the clip player.
  void UpdateAnimation();
  // The next clip frame is due (timer 20 against the clip's frame time).
  bool IsFrameDue();
  // The sound effect of a flagged frame for this person, or -1.
  int GetStepSoundId(int flag) const;
  // Plays the sound effect of the clip frame shown last, once per shown frame.
  void CheckFrameSound();
  void QuickStateType(int type);
  void QuickDirection(int direction);
  // The animation state 0..58 name prefix ("wait", "go", ...); "" beyond.
  static const char* AnimationPrefix(int state);

  // ---- stopping and walking ----------------------------------------------------
  void ClearPath() { ClearPathPoints(); }
  // A person of the shown scene stops where it is: no walk, no queued action.
  void Stop();
  // Drops the running plan and stops; ResetToIdle also asks for the next thing
  // to do ("on_idle").
  void SetIdle();
  void ResetToIdle();
  // ResetToIdle without the "on_idle" event: no queue, no path, no target.
  void StopPlanQuietly();
  // Takes and starts the next queued action; false when nothing was started.
  bool RunNextAction();
  // Queues a walk ("run" runs) to (x, y); a point on a cell corner means the
  // cell's centre; nothing when the person stands in that cell.
  void MoveTo(const std::string& mode, float x, float y);
  // Queues a wait of the given seconds.
  void Wait(int seconds);
  // The person's cell is the cell of (x, y).
  bool Place(float x, float y) const;
  // One frame of the person: clip frames, walking, the end of a walk.
  void UpdateMovement();
  bool IsMoveModeDone(int kind);
  // Walking to the dialog person (move mode 4): once within reach the hero
  // stops and the talk begins (first speech or the answer choice).
  bool ReachedDialogPerson();
  static constexpr float kTalkReach = 4.0f;
  bool IsActionDone();
  // A person on a seat stands up onto a neighbouring cell before walking.
  void LeaveSeat();
  // The hero at the end of a walk takes the items of the item places of its
  // cell whose story flag is set.
  void TakeItemHere();
  // A person on a cell that cannot be walked on moves to the nearest free one.
  void UnstickFromCell();
  // The cell may not be a walk target for the person `uid`.
  bool IsCellTakenFor(int x, int y, int uid);
  // At the end of a walk on an exit point: the person takes that exit.
  bool TakeExitAtWalkEnd();
  void MoveToScene(int scene);
  // Index of the first of 20 enabled exits whose rectangle holds the standing
  // person's cell; -1 when none or walking.
  int FindExitAround() const;

  // ---- the end of a task (character_tasks.cpp) ---------------------------------
  // A walking person whose walk ends on the hero's cell (and is less than 6
  // cells off) walks somewhere else; one following another walker the same
  // way stops. True when the person gave way.
  bool AvoidHeroAtTarget();
  // After a game is read: persons of the shown scene sit again on a bench
  // they stood on, or stand; the queue and the path are emptied.
  void RestoreSeatAfterLoad();

  // ---- start places, named places and exits (character_places.cpp) ----------------
  // LoadScript, then the standing pose.
  void LoadScriptAndPose(int scene);
  // A person not placed yet (cell x 0) goes to the scene's start place.
  void InitPlace();
  // Puts the person on the first free walkable cell of the rectangle, or of
  // rings around it (20 at most); x2 and y2 both 0: exactly on (x1, y1)'s cell
  // centre. The hero never starts inside an exit.
  void SetstartPlace(float x1, float y1, float x2, float y2);
  // Onto the named place's cell centre, turned the way the place tables say;
  // an unknown place leaves the person where it is (with a log line).
  void SetPlaceByName(const std::string& place);
  float XForPlace(const std::string& place);
  float YForPlace(const std::string& place);
  int GetPlaceScene(const std::string& place);
  // Queues a walk to a named place (the queue emptied first); nothing when the
  // place is unknown (log line) or the person is already there.
  void MoveToPlace(const std::string& mode, const std::string& place);
  // Queues a walk to the first free cell of the place's rectangle.
  void MoveToFreePlace(const std::string& mode, const std::string& place);
  // Walkable, nobody of the current scene but `uid` standing there or bound for it.
  bool IsCellFree(int x, int y, int uid) const;
  // Standing (not walking) in the rectangle of one of the first 20 enabled exits.
  bool IsInExit() const;
  // Takes that exit: bound for its scene, off the cells; false when none.
  bool TakeExit();
  int GetDirectionVipPlace(const std::string& place) const;
  // Direction the place tables give the name; -1 when unknown.
  int DirectionForPlace(const std::string& place) const;
  bool IsPlace(int scene) const;
  bool IsActionPlace(const std::string& place);
  // Kind of the vip place at the person's cell; "s" when none.
  std::string GetTypePlace() const;
  // Queues a turn one step left or right (random).
  void SetNextDirection();
  // 1 when the item in hand is labelled as a weapon ("Pisto...", "Pulse"), else 0.
  int ItemAnimation() const;

  // ---- the hero's clicks --------------------------------------------------------
  // 2 (run) after a double click, which it uses up; else 1 (walk).
  static int WalkOrRunByClick();
  void HeroClickWalk();
  void HeroClickWalkToCell();
  void HeroClickWalkAppend();

  // The click on a usable object: a walk to its place (or the clicked cell),
  // a turn the way the place faces and the use action, which raises the
  // level's use flags of the hero's cell.
  void HeroClickWalkToObject();

  // ---- methods of the script class "Me" ---------------------------------------------
  int UID() const { return mUid; }
  std::string GetNameNarrow() const;
  int GetLastScene() const { return mLastScene; }
  void SetLastScene(int scene) { mLastScene = scene; }
  void SetNextScene(int scene) { mNextScene = scene; }
  int GetStateType() const { return mStateType; }
  int GetAnimation() const { return mAnimationState; }
  int GetFacing() const { return mDirection; }
  // Queues an action of that type acting in place, taken `repeat` times (the
  // way scripts play a pose); the type is a signed byte as scripts give it.
  void SetAction(char type, int repeat) { QueueAction(static_cast<signed char>(type), repeat); }
  bool IsUnderMouse() const { return mUnderMouse; }
  void SetTrace(bool trace) { mTrace = trace; }
  // Queues a turn to the direction (16 and above, or below 0: direction 0).
  void QueueTurn(int direction);
  // Queues an action of any type acting in place, taken `repeat` times.
  void QueueAction(int type, int repeat);
  void PutInSlot(int item);
  void ClearSlot();
  void QuickClearSlot();
  bool InActSlot(int item) const;
  void AllowTerrain(int index);
  void ForbidTerrain(int index);
  void ClearAllTerrain();
  void SetAllTerrain();
  // The terrain number of the person's cell equals the value.
  bool IsOnTerrain(int value);
  // "%03d_%03d_%03d" of the current scene and the person's cell.
  std::string GetPlaceFlag() const;
  void BreakPlan();
  void QuickStopPlan();
  // The cell of the point is an exit's point or lies in an exit's rectangle.
  bool IsPointInExit(float x, float y) const;
  // A bench place of the current scene lies on the cell.
  bool IsBenchAtCell(int x, int y) const;
  // Queues a walk ("run" runs) to a random reachable cell 2 .. range + 1 cells
  // away on each axis; after 128 tries, to the centre of its own cell.
  void MoveToRandom(const std::string& mode, int range);

  // ---- the person's script --------------------------------------------------------
  // Loads and runs the person's script (the heroes share "007_HERO") in a
  // context of its own where the person is "Me"; once per scene.
  void LoadScript(int ignored = 0);
  bool HasScript() const;
  // Raises an event: calls the script function of that name ("on_idle" asks
  // for the next thing to do first).
  void CallScriptEvent(const std::string& event);

  // ---- costumes ----------------------------------------------------------------
  // Adds a costume the person owns (once; at most kCostumes).
  void AddCostum(const std::string& costume);
  // Back to the costume "normal".
  void SetNormalCloth() { mCostume = "normal"; }

  // ---- plans: tables, choice, start, activation and tasks (character_plans.cpp)
  // Rebuilds the plan table: the shared plans (not for the heroes), then the
  // person's own file for the region of its scene. False when no file was read.
  bool LoadPlans();
  // Replaces the plan table by the variant "<variant>/<name>__<variant>.csv".
  bool ReloadPlan(const std::string& variant);
  // Appends the rows of all_plans.csv, each bound to the flag "<name>_<c17>".
  void LoadAllPlans();
  // Appends the hero file's "examen" rows of science 28.
  bool LoadExamPlans();
  // Chooses and starts the plan for the game time; false when the person was
  // set idle.
  bool FindPlanForTime();
  // The entry of the plan table that FindPlanForTime would start now; -1 for none.
  int ChoosePlanForTime() const;
  bool FindPlanForFlag(const std::string& flag);
  void OnStoryFlagRemoved(const std::string& flag);
  int FindCurrentPlanScene() const;
  void SetPlanAsComplete();
  // Makes entry `index` of the plan table the running plan.
  void StartPlan(int index);
  void ActivatePlanForFlag(const std::string& flag);
  void ActivatePlan(const std::string& action);
  void ClearFlagsInPlan();
  void CancelCurrentPlanItem();
  void UpdateTaskFromPlans();
  // True when the running plan has ended (or none runs).
  bool TaskEnded();
  void CompleteCurrentPlan();
  void SetTaskActive(int value) { mTaskActive = value; }
  void FactStartPlan();
  // True when the person has a task to carry out now.
  bool SetNextTask();
  void StopPlan();
  void DonePlan();
  void ResetPlanToIdleHour();
  void ResetCurrentPlan();
  void ResetPlanToIdleNow();
  std::string GetPlaceFromPlan() const { return mCurrentPlan.mLocation; }
  std::string GetActionFromPlan() const { return mCurrentPlan.mAction; }
  bool PlanInThisLocation() const;
  int StudyScene() const { return mNextPlan.mScene; }
  bool CurrentPlace(const std::string& place) const;
  bool DialogPerson() const;
  void SetAsPartner();
  std::string AssignStudyPlace(const std::string& profession, int scene, int uid);
  void RotateToLector();
  void RotateToPerson(int uid);
  bool Examenator() const;
  int CurrentExamen() const;
  void SetCurrentExamen(int exam);
  bool HasStudyPlanWithKnowledge(int science) const;
  void ExamenNoSuccess();
  void SaveStartTimeStudy();
  int CurPlanPriority() const { return mCurrentPlan.mPriority; }
  void SetCurPlanPriority(int priority) { mCurrentPlan.mPriority = priority; }
  int GetLocationFromPlan() const { return mCurrentPlan.mScene; }
  std::string TargetPlace() const { return mCurrentPlan.mLocation; }
  void SetPlaceInPlan(const std::string& place) { mCurrentPlan.mLocation = place; }
  std::string LastFlag() const { return mLastFlag; }
  void ClearLastFlag() { mLastFlag.clear(); }
  // The tick's plan-now check: true when the running task is over (or idle)
  // and the plan choice would now start another entry of the plan table.
  bool HasPlanNow() const;

  // ---- idle dispatch, end stations and travel (character_travel.cpp) --------------
  // The person has nothing to do: the next task, the walk to its place, then
  // the script's "DoPlan" or "DoIdle".
  void HandleIdle();
  bool MoveOffscreenToPlan();
  bool WalkToPlanPlace();
  int SceneForPlace(const std::string& place) const;
  int GetRoute(int target) const;
  int GetTransitScene(int target) const;
  void SetTransitScene(int target);
  int GetHeroExitX(int scene) const;
  int GetHeroExitY(int scene) const;
  int GetPersonExitX(int scene) const;
  int GetPersonExitY(int scene) const;
  bool GotoEndStation(const std::string& place);
  bool EndStation(const std::string& place);
  bool GotoEndStationXY();
  bool EndStationXY();
  bool GotoXY() const;
  void SetDirectionInSnake();
  int FindPlaceSlot(int x, int y) const;
  void SetAtEndStation(bool value) { mAtEndStation = value; }
  void SetGoingToEndStation(bool value) { mGoingToEndStation = value; }
  bool ContinuePlan();
  // For a person outside the shown scene: true when it may act now.
  bool TimeFromLocation();
  void RestartTransitTimer() { mTimers[kTransitTimer].Restart(); }
  int SearchLocationForAction(const std::string& action);
  // The person stands on the place named `place` (point or rectangle).
  bool IsAtNamedPlace(const std::string& place) const;
  // No other person has the scene as home, or one of them is in it.
  bool IsSceneOwnerPresent(int scene) const;

  // ---- talk and speech memory (character_talk.cpp) ---------------------------------
  void SetLastSpeechTime(int uid, const std::string& topic);
  int IntervalLastSpeech(int uid, const std::string& topic) const;
  int CounterLastSpeech(int uid, const std::string& topic) const;
  bool FirstSpeech(int uid) const;
  void SetLastSpeechWork();
  double GetLastSpeechWork() const { return mLastSpeechWork; }
  // Starts a talk with a neighbour; true when one was started.
  bool UpdateTalk();
  // Sets "<name>_talk", starts the plan bound to it (the talk code's way).
  void BeginTalkFlag();
  // On the hero, having reached `partner`: the answer choice opens for it and
  // the partner switches to its talk ("<id>_talk") plan.
  void BeginTalkWith(Character& partner);
  // This person stops and takes its talk plan: the talk partner's flag
  // ("<id>_talk") is set when absent and the plan bound to it starts.
  void StartTalkWithPartner();

  // ---- script values, items, money and properties (character/script_values.cpp) ----------
  bool Active() const { return IsHero(); }
  void SetAutoMode(bool on) { mAutoMode = on; }
  // Abilities 0..28; other indexes: a warning, nothing changes.
  void SetAbilities(int index, bool value);
  // The scene has no day and night light (day and night ambient alike).
  bool InternRoom() const;
  void SetMoney(int money);
  int GetCash() const;  // the hero's money
  int ItemPresent(int item) const;
  bool GiveItem(int item);
  void QuickInSlot(int item);
  static void ItemFixedInInventory(int item, int value);
  static void ItemInternetShop(int item, int flag);
  void UseThisItem(int item);
  // Properties 0..9: below 0 -> 0, floors of 1.0 for property 3 under
  // "STOP_DOCTOR" (and the hero under "jump to prison"), then the limit.
  void SetProperty(int index, float value);
  float GetProperty(int index) const;
  void SetTimerSpeed(int index, float speed);
  // Acts on the hero: knowledge of the hero's planned sciences above 30 goes
  // down by delta; a value that falls below 0 becomes 5.
  void ChangeKnowledge(int delta);
  // The "Me" SetNormalCloth: the hero in "mantia" dresses "normal" again.
  void TakeOffMantia();
  // Removes the hero's first plan entry of the table's "action", "place" and
  // "scene" (a table without them changes nothing).
  void DeleteFromPlan(const luabind::adl::object& entry);
  int GetSpeedParameter(int index) const;
  void SetSpeedParameter(int index, int value);
  double GetTimerSeconds(int index);  // real seconds since timer i restarted
  void ClearTimer(int index);
  double GetTime() const;  // the game clock's minute stamp
  float MouseX() const;
  float MouseY() const;
  int MouseXI() const;
  int MouseYI() const;
  int MouseZ() const { return 0; }
  int HeroX() const { return static_cast<int>(GetX()); }
  int HeroY() const { return static_cast<int>(GetY()); }
  int GetAscType() const { return mAscType; }
  int GetCountDown() const { return mTaskActive; }
  std::string GetProfession() const { return mProfession; }
  std::string GetSex() const { return mSex; }
  void SaveStartTime() { mSaveValue = 0; }
  std::string GetPrototypeText(int index) const;
  void ClearTaskActive() { mTaskActive = 0; }

  // ---- speech, costumes, items and queued actions (character/script_actions.cpp) ------------
  void Speak(const std::string& text);
  void QuickSpeech(const std::string& text);
  // Opens the conversation box on the game's speech key (QuickSpeech and
  // the queued speech action).
  void OpenSpeechLine();
  void ShowSpeechText(const std::u16string& text);
  void StartMusic(const std::string& name);
  void SetStoryFlag(const std::string& flag);
  void RemoveStoryFlag(const std::string& flag);
  void SetCostum(const std::string& costume);
  bool HasCostum(const std::string& costume) const;
  // Puts on a costume: the story flag "<name>_in_mantia" follows the mantle;
  // "mantia", "normal" and "bikini" are worn, other names change nothing.
  void WearCostume(const std::string& costume);
  // The hero (whoever it is called on) wears again the costume it has on,
  // when that costume is one it owns.
  void UpdateCostume();
  std::string GetCostum() const { return mCostume; }
  bool Alias(const std::string& text) const { return text == mAlias; }
  bool NoItems() const { return mInventory->GetCount() == 0; }
  bool HasItem(int item) const;
  int CountItem(int item) const;
  bool ProtagonHasItem(int item) const;
  bool Hard() const;
  void DeleteItem(int item) { mInventory->RemoveItem(item); }
  void DeleteItemByHero(int item);
  int UseItem() const { return 0; }
  int TakeItem() const;
  int GiveObjectNpc();
  void SetActivePerson(int value);
  void QuickActivePerson(int value);
  bool ActivePerson() const { return mActivePerson; }
  void SetIdleProcess();
  void LockInterface(int value);
  void ExtraPlaces();
  void SetStateType(int type);
  // Raises the level script's use-flag events of the person's cell; false
  // when there is no cell under the person.
  bool RaiseLevelUseFlags();

  // ---- documents, mail, messages and certificates (character/papers.cpp) ----------------------
  void WriteCheck(int amount, const std::string& key, const std::string& person);
  void TakeCredit(int amount, const std::string& key, const std::string& person);
  void WriteCheckJob(int messageId, int amount);
  void WriteRechnung(int, const std::string&, const std::string&, int) {}
  void AddCheque(int amount, const std::u16string& text, const std::string& person);
  void AddJobCheque(int messageId, int amount, const std::u16string& text);
  void AddCredit(int, const std::u16string&, const std::string&) {}
  bool HeroHasCheck() const;
  bool HeroHasInvoice() const;
  bool HeroHasInvoiceFromPerson(const std::string& person) const;
  int HeroHasDutyFromPerson(const std::string& person) const;
  bool HeroHasTicket(int destination) const;
  void HeroDeleteTicket(int destination);
  void CashIn();
  bool HasMail(int uid) const;
  void DeleteMail(int uid);
  void SendMail(int notify, int mail, int delayHours);
  // Puts mail number `mail` into the hero's documents with the sender's name
  // from GUI row `senderRow`; false when there is no hero.
  static bool PutMail(int notify, int mail, int delayHours, int senderRow);
  static int MailSenderRow(int mail);
  void WriteToLog(int) {}
  void SendNews(int value);
  // A document counts as arrived once its due date and time (hours past 23
  // carried into the next days) is not after the game clock.
  static bool IsDocumentDue(const DocumentRecord& document);
  // Mails of the person that have arrived, in arrival order.
  std::vector<const DocumentRecord*> DeliveredMails() const;
  bool TestRechnungFromPerson(const std::string& person) const;
  void AddTicket(int destination);
  void AddToPostPocket(int item) { mPostPocket.push_back(item); }
  bool HasDueCreditOrInvoice() const;
  void ResetDueCreditOrInvoice();
  void TakeFromPostPocket();
  // Certificates and exam answers.
  bool HasCertificat(int id) const;
  bool HasTwoCertificates() const { return mCertificates.size() >= 2; }
  void AddCertificat(int id);
  void AddDiplom();
  void AddDoctorwork();
  void RemoveCertificat(int id);
  bool HasCorrectAnswer(int exam, int question) const;
  bool HasAskedQuestion(int exam, int question) const;
  int CountCorrectAnswers(int exam) const;
  int CountAskedQuestions(int exam) const;
  AnswerPair AddCorrectAnswer(int exam, int question);
  AnswerPair AddAskedQuestion(int exam, int question);
  void RemoveCorrectAnswers(int exam);
  void RemoveAskedQuestions(int exam);
  void PruneAskedQuestions(int exam);
  // Short messages and phone numbers.
  void SendSMS(int messageId, int partnerUid);
  void SendSmsFromMenu();
  int SmsRegion() const;
  bool CanSMS() const { return mAbilities[4]; }
  bool HasAbility1() const { return mAbilities[1]; }
  void AddSMS(int uid);
  void DoSaveSMS();
  bool HasSMS(int uid) const;
  bool HasMobilNumber() const;
  bool KnowsNumberOf(int uid) const;
  void ExchangeNumbersWithAll();

  // ---- detector places, exercises, books and fast time (character/script_values.cpp) --------
  void UpdatePlaceAvailability();
  bool CanUseActiveItemOn(int vipPlace) const;
  void DoWeight();
  void DoHulaHoop();
  void AddKnowledgeFromBook(int item);
  void SpeedTime(int minutes);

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

  static constexpr int kCursorExit = 120;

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
  // Set with mFrameSoundDue by the person drawing, cleared only by the
  // step-sound check: the drawn-this-frame flag is cleared at the start of
  // every frame, before the check could see it.
  bool mStepSoundDue = false;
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
  int mIdleDepth = 0;          // nested idle dispatches (see HandleIdle)
  bool mIdleLoopLogged = false;
  int mStudyStartHour = 0, mStudyStartMinute = 0;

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
