// States, timed processes, the frame timer and the stop-watch, on a fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/process.h"
#include "platform/clock.h"

namespace {

// Everything the recording processes do, in order: "<name>.<call>".
using Journal = std::vector<std::string>;

// Stands in for a state as well as for a queued process. It notes each call in a journal shared
// with other recorders, which makes the order between them visible, and keeps the last argument
// and the number of calls.
class cRecorder : public iProcess {
 public:
  // The base class takes a UTF-16 name, made here by widening each char by itself, which is right
  // only for ASCII names.
  cRecorder(const char* name, Journal* journal, bool initResult = true)
      : iProcess(std::u16string(name, name + std::char_traits<char>::length(name))),
        mTag(name),
        mJournal(journal),
        mInitResult(initResult) {}

  bool Init(void* arg) override {
    mInitArg = arg;
    // Noted before the result is returned, so a refused Init appears in the journal too.
    mJournal->push_back(mTag + ".init");
    return mInitResult;
  }
  bool Update(void* arg) override {
    mUpdateArg = arg;
    ++mUpdates;
    mJournal->push_back(mTag + ".update");
    // Results are taken from the script in turn; past its end: true.
    const size_t i = size_t(mUpdates - 1);
    // The count has already been raised, so the first run reads entry 0. With mResults = {false}
    // the first Update returns false and later ones return true.
    return i < mResults.size() ? mResults[i] : true;
  }
  void Exit(void* arg) override {
    mExitArg = arg;
    ++mExits;
    mJournal->push_back(mTag + ".exit");
  }

  std::string mTag;
  // Not owned. Managers call Exit when they are destroyed, so the journal has to outlive them as
  // well as the recorder.
  Journal* mJournal;
  bool mInitResult;
  std::vector<bool> mResults;
  int mUpdates = 0;
  int mExits = 0;
  // Null is both the starting value and what some tests pass on purpose. A test that expects null
  // therefore also checks the journal to see that the call took place.
  void* mInitArg = nullptr;
  void* mUpdateArg = nullptr;
  void* mExitArg = nullptr;
};

// Only the address of this variable matters. It is passed as the argument and compared, never read
// through.
int gAppTag;
void* const kApp = &gAppTag;

class ProcessTest : public ::testing::Test {
 protected:
  // The order of these members matters: the fake clock is built before the scoped clock that
  // installs it and destroyed after it, so the installed clock is a living object for as long as
  // the fixture exists.
  plat::cFakeClock mClock{0.0};
  plat::cScopedClock mUseClock{&mClock};
  Journal mJournal;
};

// ---- state stack ---------------------------------------------------------------

TEST_F(ProcessTest, StatePushRunsInitAndRefusesNullOrFailedInit) {
  cRecorder good("good", &mJournal), refused("refused", &mJournal, false);
  // Declared after the recorders, so it is destroyed before them. Its destructor still calls Exit
  // on the states left in it, here on good, and those must be alive. The tests below, and those of
  // the process queue, keep the same order.
  cStateManager states;

  EXPECT_FALSE(states.Push(nullptr, kApp));
  EXPECT_FALSE(states.Push(&refused, kApp));
  EXPECT_TRUE(states.IsEmpty());
  EXPECT_EQ(refused.mExits, 0);  // a refused state is never told to exit

  EXPECT_TRUE(states.Push(&good, kApp));
  EXPECT_EQ(good.mInitArg, kApp);
  EXPECT_EQ(states.GetTop(), &good);
  // The null push left no entry, and a refused Init is not followed by an exit.
  EXPECT_EQ(mJournal, (Journal{"refused.init", "good.init"}));
}

TEST_F(ProcessTest, StateUpdateRunsOnlyTheTop) {
  cRecorder below("below", &mJournal), top("top", &mJournal);
  cStateManager states;
  states.Push(&below, kApp);
  states.Push(&top, kApp);
  // Drops the init entries, so that the journal holds only what follows.
  mJournal.clear();

  EXPECT_TRUE(states.Update(kApp));
  EXPECT_TRUE(states.Update(kApp));
  EXPECT_EQ(top.mUpdates, 2);
  EXPECT_EQ(below.mUpdates, 0);
  EXPECT_EQ(top.mUpdateArg, kApp);
}

TEST_F(ProcessTest, StateUpdateFalsePopsAndReportsWhetherAnyIsLeft) {
  cRecorder below("below", &mJournal), top("top", &mJournal);
  cStateManager states;
  // Each state ends on its first Update.
  below.mResults = {false};
  top.mResults = {false};
  states.Push(&below, kApp);
  states.Push(&top, kApp);
  mJournal.clear();

  // The return value tells whether a state is left, not what the state returned: top returned
  // false, yet this is true.
  EXPECT_TRUE(states.Update(kApp));  // top ends, below is left
  EXPECT_EQ(states.GetTop(), &below);
  EXPECT_FALSE(states.Update(kApp));  // the last one ends
  EXPECT_TRUE(states.IsEmpty());
  EXPECT_FALSE(states.Update(kApp));  // empty stack
  // In the pass where top ended, below was not updated; its turn came only with the next call.
  EXPECT_EQ(mJournal, (Journal{"top.update", "top.exit", "below.update", "below.exit"}));
  EXPECT_EQ(top.mExitArg, kApp);
}

TEST_F(ProcessTest, StatePopAndClearExitTopFirstWithTheirArgument) {
  cRecorder a("a", &mJournal), b("b", &mJournal), c("c", &mJournal);
  cStateManager states;
  // Popping an empty stack reports false instead of failing.
  EXPECT_FALSE(states.Pop(kApp));
  states.Push(&a, kApp);
  states.Push(&b, kApp);
  states.Push(&c, kApp);
  mJournal.clear();

  EXPECT_TRUE(states.Pop(kApp));
  EXPECT_EQ(c.mExitArg, kApp);
  // The argument of each call goes on to Exit: c was popped with kApp, while b and a get the null
  // given here.
  states.Clear(nullptr);
  EXPECT_TRUE(states.IsEmpty());
  EXPECT_EQ(mJournal, (Journal{"c.exit", "b.exit", "a.exit"}));
  EXPECT_EQ(b.mExitArg, nullptr);
  EXPECT_EQ(a.mExits, 1);
}

TEST_F(ProcessTest, DestroyingTheStateStackExitsEveryStateWithNull) {
  cRecorder a("a", &mJournal), b("b", &mJournal);
  {
    // The inner block ends the stack while the recorders are still alive, so their records can be
    // checked afterwards.
    cStateManager states;
    states.Push(&a, kApp);
    states.Push(&b, kApp);
    mJournal.clear();
  }
  EXPECT_EQ(mJournal, (Journal{"b.exit", "a.exit"}));
  EXPECT_EQ(a.mExitArg, nullptr);
}

// ---- process queue ---------------------------------------------------------------

TEST_F(ProcessTest, RegisterRefusesNullOrFailedInit) {
  cRecorder refused("refused", &mJournal, false), good("good", &mJournal);
  cProcessManager processes;
  EXPECT_FALSE(processes.Register(nullptr, kApp, 0.0));
  EXPECT_FALSE(processes.Register(&refused, kApp, 0.0));
  EXPECT_TRUE(processes.IsEmpty());
  EXPECT_TRUE(processes.Register(&good, kApp, 0.0));
  EXPECT_EQ(good.mInitArg, kApp);
  EXPECT_EQ(processes.GetCount(), 1u);
  // Clearing gives a wrongly queued process its chance to exit; the check below shows that the
  // refused one was not in the queue.
  processes.Clear(nullptr);
  EXPECT_EQ(refused.mExits, 0);
}

// One process, one interval, a run of clock steps (ms before each Update) and
// the number of runs expected after each Update.
struct TimingCase {
  const char* name;
  double startMs;     // clock when the manager is built and the process registered
  double interval;    // seconds
  std::vector<double> stepsMs;
  // Running totals, one for each step, not the number of runs in that step.
  std::vector<int> runsAfter;
};

class ProcessTimingTest : public ProcessTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ProcessTimingTest, RunsWhenItsIntervalHasPassed) {
  const TimingCase& tc = GetParam();
  ASSERT_EQ(tc.stepsMs.size(), tc.runsAfter.size());
  // The clock is set before the manager is built. The first Update counts time as though the
  // previous one had been at clock 0, so a start at 10000 ms makes it see more than 10 s and the
  // process is due at once.
  mClock.Set(tc.startMs);
  cRecorder p("p", &mJournal);
  cProcessManager processes;
  ASSERT_TRUE(processes.Register(&p, kApp, tc.interval));
  for (size_t i = 0; i < tc.stepsMs.size(); ++i) {
    mClock.Advance(tc.stepsMs[i]);
    // True means that a process is still queued, even if none was due in this pass.
    EXPECT_TRUE(processes.Update(kApp));
    EXPECT_EQ(p.mUpdates, tc.runsAfter[i]) << "after update " << i;
  }
  EXPECT_EQ(p.mUpdateArg, p.mUpdates ? kApp : nullptr);
}

// In DueAtFirstUpdateAfterStartUp the 40 ms interval restarts after the first run: then 1 ms, 39
// ms and 41 ms have passed, so the second run comes at the last step. In
// OncePerUpdateRemainderDropped 350 ms give one run and the time goes back to 0; 50 ms are too few
// and 110 ms suffice. Had the remaining 250 ms been carried over, the second Update would have run
// it too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessTimingTest,
    ::testing::Values(
        // A zero interval runs at every Update, even without time passing.
        TimingCase{"ZeroIntervalEveryUpdate", 0.0, 0.0, {0.0, 0.0, 5.0}, {1, 2, 3}},
        // Started at clock 0 the first Update only adds the time since then.
        TimingCase{"DueWhenIntervalReached", 0.0, 0.5, {250.0, 250.0, 250.0, 250.0}, {0, 1, 1, 2}},
        // Registered during start-up (clock far from 0): due at the first Update.
        TimingCase{"DueAtFirstUpdateAfterStartUp", 10000.0, 0.04, {1.0, 1.0, 38.0, 2.0}, {1, 1, 1, 2}},
        // At most one run per Update; the remainder is dropped, not carried.
        TimingCase{"OncePerUpdateRemainderDropped", 0.0, 0.1, {350.0, 50.0, 60.0}, {1, 1, 2}},
        // Below the interval nothing happens however often Update is called.
        TimingCase{"ShortStepsAccumulate", 0.0, 0.25, {100.0, 100.0, 100.0}, {0, 0, 1}}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(ProcessTest, UpdateOfAnEmptyQueueReturnsFalse) {
  cProcessManager processes;
  EXPECT_FALSE(processes.Update(kApp));
}

TEST_F(ProcessTest, ProcessesRunInRegistrationOrderAtTheirOwnIntervals) {
  cRecorder fast("fast", &mJournal), slow("slow", &mJournal);
  cProcessManager processes;
  processes.Register(&fast, kApp, 0.0);
  processes.Register(&slow, kApp, 0.5);
  mJournal.clear();
  // Four steps of 250 ms make slow, at 0.5 s, due in the second and fourth pass. In both it runs
  // after fast, which was registered first.
  for (int i = 0; i < 4; ++i) {
    mClock.Advance(250.0);
    processes.Update(kApp);
  }
  EXPECT_EQ(fast.mUpdates, 4);
  EXPECT_EQ(slow.mUpdates, 2);
  EXPECT_EQ(mJournal, (Journal{"fast.update", "fast.update", "slow.update", "fast.update", "fast.update",
                               "slow.update"}));
}

TEST_F(ProcessTest, TwoProcessesEndingInOneUpdateLeaveLaterOneFirst) {
  cRecorder a("a", &mJournal), b("b", &mJournal), c("c", &mJournal), d("d", &mJournal);
  cProcessManager processes;
  // b and d end in the same pass, with others before and between them.
  b.mResults = {false};
  d.mResults = {false};
  for (cRecorder* p : {&a, &b, &c, &d}) processes.Register(p, kApp, 0.0);
  mJournal.clear();

  EXPECT_TRUE(processes.Update(kApp));
  // All four are updated before any is removed. Removal then goes from the back, which leaves the
  // positions of those still to be removed unchanged.
  EXPECT_EQ(mJournal, (Journal{"a.update", "b.update", "c.update", "d.update", "d.exit", "b.exit"}));
  ASSERT_EQ(processes.GetCount(), 2u);
  EXPECT_EQ(processes.GetAt(0), &a);
  EXPECT_EQ(processes.GetAt(1), &c);
  EXPECT_EQ(b.mExitArg, kApp);
  EXPECT_EQ(d.mExitArg, kApp);
}

TEST_F(ProcessTest, ElapsedTimesStayWithTheirProcessesAfterARemoval) {
  cRecorder ending("ending", &mJournal), waiting("waiting", &mJournal);
  cProcessManager processes;
  ending.mResults = {false};
  processes.Register(&ending, kApp, 0.0);
  processes.Register(&waiting, kApp, 0.3);
  // With 200 ms passed, ending runs and leaves, and waiting moves from position 1 to 0. Its 0.2 s
  // must move along with it.
  mClock.Advance(200.0);
  processes.Update(kApp);  // ending leaves; waiting has 0.2 s
  ASSERT_EQ(processes.GetCount(), 1u);
  EXPECT_EQ(processes.GetAt(0), &waiting);
  EXPECT_DOUBLE_EQ(processes.GetElapsedAt(0), 0.2);
  // 0.2 s + 0.15 s reaches the 0.3 s interval. Had the earlier time been lost in the removal, 0.15
  // s would not have been enough.
  mClock.Advance(150.0);
  processes.Update(kApp);
  EXPECT_EQ(waiting.mUpdates, 1);
}

TEST_F(ProcessTest, ProcessRegisteredFromUpdateJoinsTheQueue) {
  Journal journal;
  cRecorder child("child", &journal);
  // Registers its child while the manager is in the middle of Update, so the queue grows during
  // the pass.
  struct cSpawner : iProcess {
    cSpawner(cProcessManager* m, iProcess* c) : iProcess(u"spawner"), mManager(m), mChild(c) {}
    bool Update(void* arg) override {
      // Without mDone the child would be registered again at every Update.
      if (!mDone) mManager->Register(mChild, arg, 0.0);
      mDone = true;
      return true;
    }
    cProcessManager* mManager;
    iProcess* mChild;
    bool mDone = false;
  } spawner(nullptr, &child);
  cProcessManager processes;
  // The spawner has to be declared before the manager to outlive it, so the pointer can be filled
  // in only now, and before the first Update uses it.
  spawner.mManager = &processes;
  processes.Register(&spawner, kApp, 0.0);
  processes.Update(kApp);
  ASSERT_EQ(processes.GetCount(), 2u);
  EXPECT_EQ(processes.GetAt(1), &child);
  processes.Update(kApp);
  // At least one run is asked for and not an exact number, so this test holds whether or not the
  // child already ran in the pass that added it.
  EXPECT_GE(child.mUpdates, 1);
}

// A process whose Update changes the queue it runs in: queue a, m, c, d, where
// m acts on its first Update, c waits (interval 1 s) and the others run at every Update.
enum class QueueChange { RemoveSelf, RemoveFirst, RemoveLast, Clear, RegisterNew };
// The change m makes, what has to be in the journal after that one Update, and the tags left in
// the queue, in order.
struct QueueChangeCase {
  const char* name;
  QueueChange change;
  bool result;  // what m's Update returns
  Journal journal;
  std::vector<std::string> left;
};

// GoogleTest finds this function by its argument type and prints the name of the case instead of
// the bytes of the struct.
void PrintTo(const QueueChangeCase& c, std::ostream* os) { *os << c.name; }

class ProcessQueueChangeTest : public ProcessTest, public ::testing::WithParamInterface<QueueChangeCase> {};

TEST_P(ProcessQueueChangeTest, LeavesTheQueueSound) {
  const QueueChangeCase& tc = GetParam();
  cRecorder a("a", &mJournal), c("c", &mJournal), d("d", &mJournal), n("n", &mJournal);
  struct cMeddler : cRecorder {
    using cRecorder::cRecorder;
    bool Update(void* arg) override {
      // The base call comes first, so m.update is in the journal before any entry caused by the
      // change, and mUpdates is already 1 on the first run.
      cRecorder::Update(arg);
      if (mUpdates > 1) return true;  // it acts once
      switch (mChange) {
        case QueueChange::RemoveSelf: mQueue->RemoveByName(u"m", arg); break;
        // Position 0 is a, which has already run in this pass; removing it shifts m and those
        // after it down by one.
        case QueueChange::RemoveFirst: mQueue->RemoveAt(0, arg); break;
        // The last one is d, which has not run yet in this pass and must not run after its
        // removal.
        case QueueChange::RemoveLast: mQueue->RemoveAt(mQueue->GetCount() - 1, arg); break;
        case QueueChange::Clear: mQueue->Clear(arg); break;
        case QueueChange::RegisterNew: mQueue->Register(mNew, arg, 0.0); break;
      }
      // By now m may already be out of the queue. A false result must then not remove it again,
      // nor take out whatever stands in its old place.
      return mResult;
    }
    cProcessManager* mQueue = nullptr;
    iProcess* mNew = nullptr;
    QueueChange mChange = QueueChange::RemoveSelf;
    bool mResult = true;
  } m("m", &mJournal);
  cProcessManager processes;
  m.mQueue = &processes;
  m.mNew = &n;
  m.mChange = tc.change;
  m.mResult = tc.result;
  processes.Register(&a, kApp, 0.0);
  processes.Register(&m, kApp, 0.0);
  processes.Register(&c, kApp, 1.0);
  processes.Register(&d, kApp, 0.0);
  mJournal.clear();

  // 100 ms are far below c's interval of 1 s, so c only gathers time, which shows whether the
  // times stay with their processes.
  mClock.Advance(100.0);
  // True also in the case where m clears the queue: the result differs from that of an Update that
  // starts with an empty queue, which is false.
  EXPECT_TRUE(processes.Update(kApp));
  EXPECT_EQ(mJournal, tc.journal);
  std::vector<std::string> left;
  for (size_t i = 0; i < processes.GetCount(); ++i) {
    // The cast holds because each process registered in this test is a cRecorder.
    left.push_back(static_cast<cRecorder*>(processes.GetAt(i))->mTag);
    // Whatever ran has its time reset; c, which waits, keeps the 0.1 s it had.
    const double expected = left.back() == "c" ? 0.1 : 0.0;
    EXPECT_DOUBLE_EQ(processes.GetElapsedAt(i), expected) << left.back();
  }
  EXPECT_EQ(left, tc.left);
  // Being removed by hand and also returning false must still lead to a single Exit.
  for (cRecorder* p : {&a, &c, &d, &n, static_cast<cRecorder*>(&m)}) EXPECT_LE(p->mExits, 1) << p->mTag;

  // The next Update runs what is left, once each (c still waits).
  mJournal.clear();
  // The clock does not move, so c stays at 0.1 s while those with interval 0 run again. m does
  // nothing but record and return true this time.
  processes.Update(kApp);
  Journal again;
  for (const std::string& name : tc.left)
    if (name != "c") again.push_back(name + ".update");
  EXPECT_EQ(mJournal, again);
}

// When m removes a and then ends, m has moved from position 1 to 0 and c stands at position 1; it
// is m that has to leave. Its exit follows d.update, because a process that returns false is taken
// out after the pass, whereas RemoveByName, RemoveAt and Clear call Exit at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessQueueChangeTest,
    ::testing::Values(
        QueueChangeCase{"RemovesItselfAndGoesOn", QueueChange::RemoveSelf, true,
                        {"a.update", "m.update", "m.exit", "d.update"}, {"a", "c", "d"}},
        // Removed already: it is not removed a second time, nor is its neighbour.
        QueueChangeCase{"RemovesItselfAndEnds", QueueChange::RemoveSelf, false,
                        {"a.update", "m.update", "m.exit", "d.update"}, {"a", "c", "d"}},
        // The queue shifts under it: the next process still runs, c keeps its time.
        QueueChangeCase{"RemovesAnEarlierOneAndGoesOn", QueueChange::RemoveFirst, true,
                        {"a.update", "m.update", "a.exit", "d.update"}, {"m", "c", "d"}},
        QueueChangeCase{"RemovesAnEarlierOneAndEnds", QueueChange::RemoveFirst, false,
                        {"a.update", "m.update", "a.exit", "d.update", "m.exit"}, {"c", "d"}},
        QueueChangeCase{"RemovesALaterOne", QueueChange::RemoveLast, true,
                        {"a.update", "m.update", "d.exit"}, {"a", "m", "c"}},
        QueueChangeCase{"ClearsTheQueue", QueueChange::Clear, true,
                        {"a.update", "m.update", "a.exit", "m.exit", "c.exit", "d.exit"}, {}},
        // What it registers runs in the same pass, after the others.
        QueueChangeCase{"RegistersOneAndEnds", QueueChange::RegisterNew, false,
                        {"a.update", "m.update", "n.init", "d.update", "n.update", "m.exit"},
                        {"a", "c", "d", "n"}}),
    [](const ::testing::TestParamInfo<QueueChangeCase>& info) { return std::string(info.param.name); });

TEST_F(ProcessTest, ProcessRegisteredFromInitIsQueuedAheadOfItsRegistrar) {
  // Init runs before the process is queued, so what it registers comes first.
  cRecorder helper("helper", &mJournal);
  struct cOpener : iProcess {
    cOpener(cProcessManager* m, iProcess* h) : iProcess(u"opener"), mManager(m), mHelper(h) {}
    // Runs inside the outer Register call, so the two registrations are nested. If the helper is
    // refused, the opener's Init fails with it.
    bool Init(void* arg) override { return mManager->Register(mHelper, arg, 0.04); }
    bool Update(void*) override { return true; }
    cProcessManager* mManager;
    iProcess* mHelper;
  } opener(nullptr, &helper);
  cProcessManager processes;
  // Must be set before Register, since Init uses the pointer during that call.
  opener.mManager = &processes;
  ASSERT_TRUE(processes.Register(&opener, kApp, 0.005));
  ASSERT_EQ(processes.GetCount(), 2u);
  EXPECT_EQ(processes.GetAt(0), &helper);
  EXPECT_EQ(processes.GetAt(1), &opener);
}

TEST_F(ProcessTest, PopFrontAndClearTakeProcessesInRegistrationOrder) {
  cRecorder a("a", &mJournal), b("b", &mJournal), c("c", &mJournal);
  cProcessManager processes;
  // An empty queue has nothing to pop and says so with false.
  EXPECT_FALSE(processes.PopFront(kApp));
  processes.Clear(kApp);  // nothing to do on an empty queue
  EXPECT_TRUE(mJournal.empty());
  for (cRecorder* p : {&a, &b, &c}) processes.Register(p, kApp, 0.1);
  mJournal.clear();

  EXPECT_TRUE(processes.PopFront(kApp));
  EXPECT_EQ(a.mExitArg, kApp);
  // Clear goes from the front to the back, the opposite of the state stack, which ends its newest
  // state first.
  processes.Clear(nullptr);
  EXPECT_TRUE(processes.IsEmpty());
  EXPECT_EQ(mJournal, (Journal{"a.exit", "b.exit", "c.exit"}));
  EXPECT_EQ(c.mExitArg, nullptr);
}

TEST_F(ProcessTest, DestroyingTheQueueExitsEveryProcessWithNull) {
  cRecorder a("a", &mJournal), b("b", &mJournal);
  {
    cProcessManager processes;
    processes.Register(&a, kApp, 0.0);
    processes.Register(&b, kApp, 0.0);
    mJournal.clear();
  }
  // The destructor keeps to registration order as well.
  EXPECT_EQ(mJournal, (Journal{"a.exit", "b.exit"}));
  EXPECT_EQ(b.mExitArg, nullptr);
}

TEST_F(ProcessTest, RemoveByNameFoldsOnlyTheGivenName) {
  cRecorder lower("cursor", &mJournal), capital("Input", &mJournal);
  cProcessManager processes;
  EXPECT_FALSE(processes.RemoveByName(u"cursor", kApp));
  processes.Register(&capital, kApp, 0.0);
  processes.Register(&lower, kApp, 0.0);

  EXPECT_FALSE(processes.RemoveByName(u"Input", kApp));  // folded to "input": no match
  // Fails even in small letters, because the stored name keeps its capital I. A process meant to
  // be removed by name therefore needs a name without capitals.
  EXPECT_FALSE(processes.RemoveByName(u"input", kApp));
  // The given name is folded to "cursor", which equals the stored one.
  EXPECT_TRUE(processes.RemoveByName(u"CURSOR", kApp));
  EXPECT_EQ(lower.mExits, 1);
  EXPECT_EQ(lower.mExitArg, kApp);
  ASSERT_EQ(processes.GetCount(), 1u);
  EXPECT_EQ(processes.GetAt(0), &capital);
}

TEST_F(ProcessTest, RemoveAtOutsideTheQueueChangesNothing) {
  cRecorder a("a", &mJournal);
  cProcessManager processes;
  processes.Register(&a, kApp, 0.0);
  // Position 1 is the first one past the end of a queue with one entry. The call is ignored and no
  // process is told to exit.
  processes.RemoveAt(1, kApp);
  EXPECT_EQ(processes.GetCount(), 1u);
  EXPECT_EQ(a.mExits, 0);
  processes.RemoveAt(0, kApp);
  EXPECT_TRUE(processes.IsEmpty());
  EXPECT_EQ(a.mExits, 1);
}

// ---- frame timer -------------------------------------------------------------------

TEST_F(ProcessTest, FrameTimerStartsAtZeroAndResetGivesDefaultFrameTime) {
  cFrameTimer timer;
  EXPECT_EQ(timer.GetTime(), 0.0);
  EXPECT_EQ(timer.GetFrameTime(), 0.0);
  // The clock stands far from 0 at the reset, which shows that time is counted from Reset and not
  // from the clock's own zero.
  mClock.Set(5000.0);
  timer.Reset();
  EXPECT_EQ(timer.GetTime(), 0.0);
  EXPECT_DOUBLE_EQ(timer.GetFrameTime(), 0.02);
}

TEST_F(ProcessTest, FrameTimeIsTheMeanOfEachBlockOfFiftyTicks) {
  cFrameTimer timer;
  timer.Reset();
  // 49 ticks keep the default; the 50th sets the block's mean; the next block
  // of 40 ms ticks gives 40 ms.
  for (int i = 0; i < 49; ++i) {
    // Uneven steps, so the mean differs from the individual ticks; the frame time must not follow
    // any of them before the block is full.
    mClock.Advance(i < 25 ? 10.0 : 30.0);
    timer.Tick();
    ASSERT_DOUBLE_EQ(timer.GetFrameTime(), 0.02) << "tick " << i + 1;
  }
  // The 50th tick completes the block: 250 + 720 + 50 = 1020 ms over 50 ticks is 20.4 ms. That is
  // close to the default of 20 ms, so the comparison below has to be a tight one.
  mClock.Advance(50.0);
  timer.Tick();
  // (25 * 10 + 24 * 30 + 50) / 50 ms
  EXPECT_NEAR(timer.GetFrameTime(), (25 * 10.0 + 24 * 30.0 + 50.0) / 50.0 / 1000.0, 1e-12);
  // A full second block of 40 ms ticks. A mean over all 100 ticks would be 30.2 ms, so 40 ms shows
  // that the first block no longer counts.
  for (int i = 0; i < 50; ++i) {
    mClock.Advance(40.0);
    timer.Tick();
  }
  EXPECT_NEAR(timer.GetFrameTime(), 0.04, 1e-12);
}

TEST_F(ProcessTest, FrameTimerTimeFollowsTheClockIncludingUntickedGaps) {
  cFrameTimer timer;
  mClock.Set(1000.0);
  timer.Reset();
  mClock.Advance(16.0);
  timer.Tick();
  EXPECT_NEAR(timer.GetTime(), 0.016, 1e-12);
  // The next tick takes in the gap: 16 + 500 + 20 ms give 0.536 s since the reset.
  mClock.Advance(500.0);  // a frame that did not tick
  mClock.Advance(20.0);
  timer.Tick();
  EXPECT_NEAR(timer.GetTime(), 0.536, 1e-12);
}

// The pointer and the function must lead to the same object; with two of them, a tick of one would
// not be seen through the other.
TEST_F(ProcessTest, GlobalFrameTimerIsTheOneObject) { EXPECT_EQ(gFrameTimer, &GetFrameTimer()); }

// ---- stop-watch -----------------------------------------------------------------------

TEST_F(ProcessTest, StopWatchElapsedIsZeroUntilStoppedAndFrozenAfter) {
  // The stop-watch reads the global frame timer, which lives on between tests. Resetting it starts
  // its time again from this test's fake clock.
  GetFrameTimer().Reset();
  nUtil::cTimer watch;
  EXPECT_FALSE(watch.IsRunning());
  // Lets 0.1 s pass before the start, so a watch that counted from time 0 would show 0.35 s below
  // instead of 0.25 s.
  mClock.Advance(100.0);
  GetFrameTimer().Tick();
  watch.Start();
  EXPECT_TRUE(watch.IsRunning());
  mClock.Advance(250.0);
  GetFrameTimer().Tick();
  // Elapsed gives 0 while the watch runs; the running time is read from TimeSinceStart.
  EXPECT_EQ(watch.Elapsed(), 0.0);
  EXPECT_NEAR(watch.TimeSinceStart(), 0.25, 1e-12);
  mClock.Advance(250.0);
  GetFrameTimer().Tick();
  EXPECT_NEAR(watch.TimeSinceStart(), 0.5, 1e-12);  // keeps growing while running

  watch.Stop();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_NEAR(watch.Elapsed(), 0.5, 1e-12);
  mClock.Advance(1000.0);
  GetFrameTimer().Tick();
  EXPECT_NEAR(watch.Elapsed(), 0.5, 1e-12);
  // Stopping freezes only Elapsed. TimeSinceStart goes on from the start: 0.5 s + 1 s = 1.5 s.
  EXPECT_NEAR(watch.TimeSinceStart(), 1.5, 1e-12);

  // Both values go back to 0, and the watch runs on from the current frame time.
  watch.Restart();
  EXPECT_TRUE(watch.IsRunning());
  EXPECT_EQ(watch.Elapsed(), 0.0);
  EXPECT_EQ(watch.TimeSinceStart(), 0.0);
}

TEST_F(ProcessTest, StopWatchReadsFrameTimeNotTheClock) {
  GetFrameTimer().Reset();
  nUtil::cTimer watch;
  watch.Start();
  mClock.Advance(300.0);  // no tick: frame time has not moved
  EXPECT_EQ(watch.TimeSinceStart(), 0.0);
  // The tick brings the 300 ms in at once. Between two ticks repeated readings agree, so code
  // running within one frame sees one time.
  GetFrameTimer().Tick();
  EXPECT_NEAR(watch.TimeSinceStart(), 0.3, 1e-12);
}

}  // namespace
