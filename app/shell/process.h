// States and timed processes, the frame timer and the stop-watch.
//
// The application drives two collections of iProcess objects: a stack of
// states (only the top one runs each frame) and a queue of processes, each run
// at its own interval. The collections never own their objects.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class iProcess {
 public:
  explicit iProcess(std::u16string name) : mName(std::move(name)) {}

  // Called before the object enters a collection; only true admits it.
  virtual bool Init(void* arg);
  // One step; false ends the state or removes the process.
  virtual bool Update(void* arg) = 0;
  // Called once when the object leaves a collection.
  virtual void Exit(void* arg);

  const std::u16string& GetName() const { return mName; }

 protected:
  // Owners destroy their processes through their own type.
  ~iProcess() = default;

  std::u16string mName;
};

// Last-in-first-out stack of states; only the top one is updated.
class cStateManager {
 public:
  cStateManager() = default;
  virtual ~cStateManager();
  cStateManager(const cStateManager&) = delete;
  cStateManager& operator=(const cStateManager&) = delete;

  bool Push(iProcess* state, void* arg);
  bool Pop(void* arg);
  void Clear(void* arg);
  // Updates the top state; a false result pops it. Returns false when no state
  // is left.
  bool Update(void* arg);

  bool IsEmpty() const { return mStates.empty(); }
  size_t GetCount() const { return mStates.size(); }
  iProcess* GetTop() const { return mStates.empty() ? nullptr : mStates.back(); }

 private:
  std::vector<iProcess*> mStates;
};

// Queue of processes, each run when the time since its last run has reached
// its interval (at most once per Update).
class cProcessManager {
 public:
  cProcessManager();
  virtual ~cProcessManager();
  cProcessManager(const cProcessManager&) = delete;
  cProcessManager& operator=(const cProcessManager&) = delete;

  bool Register(iProcess* process, void* arg, double interval);
  bool PopFront(void* arg);
  void RemoveAt(size_t index, void* arg);
  bool RemoveByName(const std::u16string& name, void* arg);
  void Clear(void* arg);
  bool Update(void* arg);

  bool IsEmpty() const { return mProcesses.empty(); }
  size_t GetCount() const { return mProcesses.size(); }
  iProcess* GetAt(size_t index) const { return mProcesses.at(index); }
  double GetElapsedAt(size_t index) const { return mElapsed.at(index); }
  double GetLastUpdate() const { return mLastUpdate; }

 private:
  uint8_t mClearing = 0;
  // Kept in step: one entry per process, in registration order.
  std::deque<iProcess*> mProcesses;
  std::deque<double> mIntervals;
  std::deque<double> mElapsed;
  // A number given at registration, growing in queue order.
  std::deque<uint64_t> mIds;
  uint64_t mLastId = 0;
  double mLastUpdate = 0.0;

  // Index of the first entry whose id is greater than id.
  size_t FirstAfter(uint64_t id) const;
};

// The frame clock every time-dependent part reads: seconds advanced by Tick,
// and the mean tick length over blocks of 50 ticks.
class cFrameTimer {
 public:
  void Reset();
  void Tick();
  double GetTime() const { return mTime; }
  double GetFrameTime() const { return mFrameTime; }

 private:
  double mTime = 0.0;
  double mFrameTime = 0.0;
  double mScale = 0.001;
  double mLastClock = 0.0;
  uint32_t mCounter = 0;
  double mSum = 0.0;
};

cFrameTimer& GetFrameTimer();
// The same object as GetFrameTimer(), set before main runs.
extern cFrameTimer* gFrameTimer;

namespace nUtil {

// Stop-watch in seconds of frame-timer time.
class cTimer {
 public:
  cTimer();
  void Start();
  void Stop();
  // End minus start: 0 until Stop, frozen after it.
  double Elapsed() const { return mEnd - mStart; }
  void Restart();
  // Now minus start: the running value.
  double TimeSinceStart() const;
  bool IsRunning() const { return mRunning != 0; }

  double mStart;
  double mEnd;
  uint8_t mRunning;
};

}  // namespace nUtil
