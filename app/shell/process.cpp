#include "app/shell/process.h"

#include <algorithm>

#include "app/files/log.h"
#include "platform/clock.h"
#include "platform/text/text.h"

namespace {

// The process clock in seconds.
double ClockSeconds() { return plat::GetClock().Milliseconds() * 0.001; }

}  // namespace

// ---- iProcess ------------------------------------------------------------------

bool iProcess::Init(void*) { return true; }

void iProcess::Exit(void*) {}

// ---- cStateManager -------------------------------------------------------------

cStateManager::~cStateManager() { Clear(nullptr); }

bool cStateManager::Push(iProcess* state, void* arg) {
  if (!state) {
    GetLog().Error(u"Invalid state.");
    return false;
  }
  if (!state->Init(arg)) {
    GetLog().Error(u"Failed to initialize state \"%s\".", state->GetName().c_str());
    return false;
  }
  mStates.push_back(state);
  return true;
}

bool cStateManager::Pop(void* arg) {
  if (mStates.empty()) return false;
  iProcess* top = mStates.back();
  top->Exit(arg);
  mStates.pop_back();
  return true;
}

void cStateManager::Clear(void* arg) {
  while (Pop(arg)) {
  }
}

bool cStateManager::Update(void* arg) {
  if (mStates.empty()) return false;
  if (mStates.back()->Update(arg)) return true;
  Pop(arg);
  return !mStates.empty();
}

// ---- cProcessManager -----------------------------------------------------------

cProcessManager::cProcessManager() : mLastUpdate(ClockSeconds()) {}

cProcessManager::~cProcessManager() { Clear(nullptr); }

bool cProcessManager::Register(iProcess* process, void* arg, double interval) {
  if (!process) {
    GetLog().Error(u"Invalid process.");
    return false;
  }
  if (!process->Init(arg)) {
    GetLog().Error(u"Failed to initialize process \"%s\".", process->GetName().c_str());
    return false;
  }
  mProcesses.push_back(process);
  mIntervals.push_back(interval);
  // A new process carries the time of the last update as its elapsed time, so
  // one registered before the first Update is due at that Update.
  mElapsed.push_back(mLastUpdate);
  mIds.push_back(++mLastId);
  return true;
}

bool cProcessManager::PopFront(void* arg) {
  if (mProcesses.empty()) {
    if (!mClearing) GetLog().Error(u"Invalid call. Process queue is empty.");
    return false;
  }
  mProcesses.front()->Exit(arg);
  mProcesses.pop_front();
  mIntervals.pop_front();
  mElapsed.pop_front();
  mIds.pop_front();
  return true;
}

void cProcessManager::RemoveAt(size_t index, void* arg) {
  if (index >= mProcesses.size()) return;
  mProcesses[index]->Exit(arg);
  mProcesses.erase(mProcesses.begin() + static_cast<std::ptrdiff_t>(index));
  mIntervals.erase(mIntervals.begin() + static_cast<std::ptrdiff_t>(index));
  mElapsed.erase(mElapsed.begin() + static_cast<std::ptrdiff_t>(index));
  mIds.erase(mIds.begin() + static_cast<std::ptrdiff_t>(index));
}

bool cProcessManager::RemoveByName(const std::u16string& name, void* arg) {
  if (mProcesses.empty()) {
    GetLog().Error(u"Invalid call. Process queue is empty.");
    return false;
  }
  // Only the given name is folded; a process name with capitals never matches.
  const std::u16string wanted = txt::ToLower(name);
  for (size_t i = 0; i < mProcesses.size(); ++i) {
    if (mProcesses[i]->GetName() == wanted) {
      RemoveAt(i, arg);
      return true;
    }
  }
  return false;
}

void cProcessManager::Clear(void* arg) {
  if (mProcesses.empty()) return;
  mClearing = 1;
  while (PopFront(arg)) {
  }
  mClearing = 0;
}

size_t cProcessManager::FirstAfter(uint64_t id) const {
  return size_t(std::upper_bound(mIds.begin(), mIds.end(), id) - mIds.begin());
}

bool cProcessManager::Update(void* arg) {
  if (mProcesses.empty()) return false;
  const double now = ClockSeconds();
  const double dt = now - mLastUpdate;
  mLastUpdate = now;

  // A process's Update may register or remove processes, itself included, so
  // the entries are followed by their ids (which grow in queue order), not by
  // their positions: each pass takes the first entry after the one run last,
  // and after an Update the entry is looked up again. Processes registered
  // during the pass are run in it.
  std::vector<uint64_t> finished;
  uint64_t last = 0;
  for (size_t i = FirstAfter(last); i < mProcesses.size(); i = FirstAfter(last)) {
    last = mIds[i];
    mElapsed[i] += dt;
    if (mElapsed[i] < mIntervals[i]) continue;
    const bool keep = mProcesses[i]->Update(arg);
    const size_t at = FirstAfter(last - 1);
    if (at >= mIds.size() || mIds[at] != last) continue;  // removed during its Update
    if (keep)
      mElapsed[at] = 0.0;
    else
      finished.push_back(last);
  }
  // The later ones leave first.
  for (auto id = finished.rbegin(); id != finished.rend(); ++id) {
    const size_t at = FirstAfter(*id - 1);
    if (at < mIds.size() && mIds[at] == *id) RemoveAt(at, arg);
  }
  return true;
}

// ---- cFrameTimer ---------------------------------------------------------------

void cFrameTimer::Reset() {
  mScale = 0.001;
  mLastClock = plat::GetClock().Milliseconds() * mScale;
  mTime = 0.0;
  mFrameTime = 0.02;
  mCounter = 0;
  mSum = 0.0;
}

void cFrameTimer::Tick() {
  mScale = 0.001;
  const double now = plat::GetClock().Milliseconds() * mScale;
  const double dt = now - mLastClock;
  mLastClock = now;
  mTime += dt;
  ++mCounter;
  mSum += dt;
  if (mCounter >= 50) {
    mFrameTime = mSum / mCounter;
    mSum = 0.0;
    mCounter = 0;
  }
}

cFrameTimer& GetFrameTimer() {
  static cFrameTimer timer;
  return timer;
}

cFrameTimer* gFrameTimer = &GetFrameTimer();

namespace {
// The log's stamps count the frame timer's seconds.
[[maybe_unused]] const bool gLogOnFrameTimer = (SetLogClock([] { return GetFrameTimer().GetTime(); }), true);
}  // namespace

// ---- nUtil::cTimer -------------------------------------------------------------

namespace nUtil {

namespace {
double Now() { return GetFrameTimer().GetTime(); }
}  // namespace

cTimer::cTimer() : mStart(Now()), mEnd(mStart), mRunning(0) {}

void cTimer::Start() {
  mStart = Now();
  mEnd = mStart;
  mRunning = 1;
}

void cTimer::Stop() {
  mEnd = Now();
  mRunning = 0;
}

void cTimer::Restart() {
  Stop();
  Start();
}

double cTimer::TimeSinceStart() const { return Now() - mStart; }

}  // namespace nUtil
