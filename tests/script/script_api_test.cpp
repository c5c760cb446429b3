// What every Lua state of the game offers: the standard libraries, the
// registered classes and the global DebugPrint.
#include <gtest/gtest.h>

#include "app/shell/process.h"
#include "platform/clock.h"
#include "script_fixture.h"

using namespace script_test;

namespace {

class ScriptApi : public HostTest {
 protected:
  // The main state and a fresh context: both must offer the same interface.
  std::vector<lua_State*> States() {
    // Each call allocates one more context, which stays allocated until the host shuts down, so a
    // test should call this once and loop over the result.
    const int context = Scripting::AllocateContext();
    return {Script::GetMainState(), StateOf(context)};
  }
  // Runs code through the host in the given state; false when it failed.
  bool Run(lua_State* state, const std::string& code) {
    const int slot = Load("snippet.lua", code);
    // Scripts run in the selected context, and main is selected by default, so only another state
    // needs a switch.
    const bool selected = state != Script::GetMainState();
    int context = -1;
    if (selected) {
      // A state does not tell its context number, so every slot is tried. StateOf returns to the
      // main context after each try, which is why the real selection has to wait until the loop is
      // over.
      for (int c = 0; c < Script::kMaxContexts; ++c)
        if (StateOf(c) == state) context = c;
      EXPECT_TRUE(Scripting::SelectContext(context));
    }
    const bool ok = Scripting::RunScript("snippet", slot);
    // The result is already stored, so the context is restored and the slot unloaded after a
    // failed run too, and the next Run starts from the main context.
    if (selected) Scripting::RestoreMainContext();
    Scripting::UnloadScript(slot);
    return ok;
  }
};

}  // namespace

TEST_F(ScriptApi, ExactlyTheGamesLibrariesAreOpen) {
  struct Case {
    const char* global;
    const char* type;
  };
  const Case cases[] = {
      {"print", "function"},   {"pairs", "function"},   {"dofile", "function"}, {"coroutine", "table"},
      {"io", "table"},         {"os", "table"},         {"string", "table"},    {"math", "table"},
      {"table", "table"},      {"_G", "table"},         {"debug", "nil"},       {"package", "nil"},
      {"require", "nil"},      {"bit32", "nil"},
  };
  for (lua_State* state : States()) {
    for (const Case& c : cases) {
      lua_getglobal(state, c.global);
      EXPECT_STREQ(luaL_typename(state, -1), c.type) << c.global;
      // Popping each value keeps the stack level over the whole table of cases.
      lua_pop(state, 1);
    }
    // One line uses three libraries: math.floor(2.5) is 2, string.format makes it "2", and
    // table.concat adds "ab", giving "2ab".
    Exec(state, "probe = string.format('%d', math.floor(2.5)) .. table.concat({'a', 'b'})");
    EXPECT_EQ(Global(state, "probe"), "2ab");
  }
}

TEST_F(ScriptApi, RegisteredNamesExistInEveryState) {
  for (lua_State* state : States()) {
    for (const char* name : {"Behavior", "Timer"}) EXPECT_EQ(Global(state, name), "userdata") << name;
    EXPECT_EQ(Global(state, "DebugPrint"), "function");
  }
}

TEST_F(ScriptApi, BehaviorCanBeNamedButOffersNothing) {
  for (lua_State* state : States()) {
    EXPECT_TRUE(Run(state, "named = Behavior ~= nil"));
    EXPECT_EQ(Global(state, "named"), "true");
    // Made after the successful run, the watch sees only the failing constructor call, which must
    // log exactly one entry.
    LogWatch log;
    EXPECT_FALSE(Run(state, "local b = Behavior()"));
    EXPECT_EQ(log.Entries().size(), 1u);
  }
}

TEST_F(ScriptApi, DebugPrintTakesAStringAndDoesNothing) {
  LogWatch log;
  EXPECT_TRUE(Run(Script::GetMainState(), "r = DebugPrint('hello %s %d')"));
  // A call that returns no value assigns nil, so r shows that DebugPrint hands nothing back. The
  // placeholders in the text have no arguments and must cause no error.
  EXPECT_EQ(Global(Script::GetMainState(), "r"), "nil");
  EXPECT_TRUE(log.Entries().empty());
  // A call without a string matches no signature: a script error.
  EXPECT_FALSE(Run(Script::GetMainState(), "DebugPrint()"));
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(ScriptApi, TimerMeasuresFrameTimeBetweenStartAndStop) {
  plat::cFakeClock clock(1000.0);
  plat::cScopedClock use(&clock);
  // The reset comes after the fake clock is installed, so the frame timer takes its start from
  // that clock and not from the real one.
  GetFrameTimer().Reset();
  for (lua_State* state : States()) {
    // The timer is kept in the global t because each Run is a separate chunk, where a local would
    // be lost. No frame has passed since Start, so Elapsed is 0.
    ASSERT_TRUE(Run(state, "t = Timer()\nt:Start()\nbefore_stop = t:Elapsed()"));
    clock.Advance(1500.0);
    // The clock counts milliseconds and Elapsed gives seconds: an advance of 1500 followed by one
    // tick reads as 1.5.
    GetFrameTimer().Tick();
    ASSERT_TRUE(Run(state, "t:Stop()\nat_stop = t:Elapsed()"));
    clock.Advance(2000.0);
    GetFrameTimer().Tick();
    // The 2000 ms after Stop must not count, so the old timer stays at 1.5, and a timer that was
    // never started reads 0.
    ASSERT_TRUE(Run(state, "later = t:Elapsed()\nfresh = Timer():Elapsed()"));
    EXPECT_EQ(Global(state, "before_stop"), "0");
    EXPECT_EQ(Global(state, "at_stop"), "1.5");
    EXPECT_EQ(Global(state, "later"), "1.5");
    EXPECT_EQ(Global(state, "fresh"), "0");
  }
  // Timers of a state are collected with it (ASan watches the frees).
  Script::ShutDown();
  ASSERT_TRUE(Script::Initialize());
}

TEST_F(ScriptApi, TimerMethodsNeedATimer) {
  LogWatch log;
  // The dot call passes 5 where the method expects its timer, so no signature matches and the run
  // fails with one log entry.
  EXPECT_FALSE(Run(Script::GetMainState(), "Timer.Start(5)"));
  EXPECT_EQ(log.Entries().size(), 1u);
}
