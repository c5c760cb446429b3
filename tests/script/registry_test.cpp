// Objects exposed to scripts: shared globals through the registry, a person's
// own "Me", and the narrowing of wide text for scripts.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include "script/behavior.h"
#include "script/registry.h"
#include "script_fixture.h"

using namespace script_test;

namespace {

// "Behavior" is registered in every state, so its objects can stand for any
// exposed game object here.
using Probe = Conditions::Behavior;

// The object a global of the state holds, null when it holds none of the type.
Probe* ProbeIn(lua_State* state, const char* name) {
  // StateOf answers null for a context that cannot be selected, so a null state has to end the
  // lookup before luabind indexes its globals.
  if (!state) return nullptr;
  luabind::object value = luabind::globals(state)[name];
  // An unset global is nil and stops here. Being userdata is not enough, because the registered
  // class name "Behavior" is userdata as well, so the cast below settles the type and turns a
  // mismatch into null instead of an exception.
  if (!value.is_valid() || luabind::type(value) != LUA_TUSERDATA) return nullptr;
  return luabind::object_cast_nothrow<Probe*>(value).value_or(nullptr);
}

// HostTest brings up a new host for each test and ShutDown empties the registry, so the exact
// sizes expected below count only what the test itself exposed.
class ScriptRegistry : public HostTest {};

}  // namespace

// This is a plain TEST, so no fixture has started a host. The ShutDown at the top also clears away
// whatever an earlier test in the same process may have left running.
TEST(ScriptRegistryOff, ExposingWithoutAHostRecordsNothing) {
  Script::ShutDown();
  Probe probe;
  EXPECT_FALSE(Script::ExposeShared(Script::gMapName, &probe));
  EXPECT_EQ(Script::RegistrySize(), 0u);
  EXPECT_FALSE(Script::ExposeLocal(&probe, "Me"));
}

TEST_F(ScriptRegistry, SharedObjectsReachMainAndLaterContexts) {
  // This context has to be allocated before anything is exposed, since the last check relies on it
  // having missed all three objects.
  const int before = Scripting::AllocateContext();
  Probe map, scroller, story;
  ASSERT_TRUE(Script::ExposeShared(Script::gMapName, &map));
  ASSERT_TRUE(Script::ExposeShared(Script::gMapScrollerName, &scroller));
  ASSERT_TRUE(Script::ExposeShared(Script::gStoryName, &story));
  EXPECT_EQ(Script::RegistrySize(), 3u);

  const int after = Scripting::AllocateContext();
  // The main state receives an object at the moment of exposure, while a context receives the
  // recorded ones when it is allocated, so both routes are checked.
  for (lua_State* state : {Script::GetMainState(), StateOf(after)}) {
    EXPECT_EQ(ProbeIn(state, "Map"), &map);
    EXPECT_EQ(ProbeIn(state, "MapScroller"), &scroller);
    EXPECT_EQ(ProbeIn(state, "Story"), &story);
  }
  // A context made before the exposure does not receive it.
  EXPECT_EQ(ProbeIn(StateOf(before), "Map"), nullptr);
}

TEST_F(ScriptRegistry, ExposingFromAContextStillTargetsTheMainState) {
  const int context = Scripting::AllocateContext();
  // With the context selected, an exposure that went to the current state would land in it. The
  // two checks at the end tell the cases apart: main holds the object and the context holds nil.
  ASSERT_TRUE(Scripting::SelectContext(context));
  Probe map;
  ASSERT_TRUE(Script::ExposeShared(Script::gMapName, &map));
  ASSERT_TRUE(Scripting::RestoreMainContext());
  EXPECT_EQ(ProbeIn(Script::GetMainState(), "Map"), &map);
  EXPECT_EQ(ProbeIn(StateOf(context), "Map"), nullptr);
}

TEST_F(ScriptRegistry, ANewerObjectReplacesTheOlderOne) {
  Probe first, second;
  ASSERT_TRUE(Script::ExposeShared(Script::gMapName, &first));
  // Allocated between the two exposures, this context is filled from the registry while "Map"
  // still means the first object.
  const int early = Scripting::AllocateContext();
  ASSERT_TRUE(Script::ExposeShared(Script::gMapName, &second));
  const int late = Scripting::AllocateContext();
  // Exposing under a name already recorded replaces the entry, so two calls leave a size of 1.
  EXPECT_EQ(Script::RegistrySize(), 1u);
  EXPECT_EQ(ProbeIn(Script::GetMainState(), "Map"), &second);
  EXPECT_EQ(ProbeIn(StateOf(late), "Map"), &second);
  // Replacement does not reach back into existing contexts, so the early one still refers to the
  // first object, which therefore has to live as long as that context may use it.
  EXPECT_EQ(ProbeIn(StateOf(early), "Map"), &first);
}

TEST_F(ScriptRegistry, ShutDownEmptiesTheRegistry) {
  Probe map;
  ASSERT_TRUE(Script::ExposeShared(Script::gMapName, &map));
  Script::ShutDown();
  EXPECT_EQ(Script::RegistrySize(), 0u);
  // A second host is needed to show that nothing carried over, neither into the new main state nor
  // into a new context. It also leaves TearDown a running host to shut down.
  ASSERT_TRUE(Script::Initialize());
  const int context = Scripting::AllocateContext();
  EXPECT_EQ(ProbeIn(StateOf(context), "Map"), nullptr);
  EXPECT_EQ(ProbeIn(Script::GetMainState(), "Map"), nullptr);
}

TEST_F(ScriptRegistry, EachPersonHasItsOwnMe) {
  Probe anna, bert;
  const int a = Scripting::AllocateContext();
  const int b = Scripting::AllocateContext();
  // ExposeLocal writes to the context selected at the time, so each person is exposed between a
  // select and a restore. Both use the name "Me" without clashing because every context has its
  // own globals.
  for (auto [context, person] : {std::pair{a, &anna}, std::pair{b, &bert}}) {
    ASSERT_TRUE(Scripting::SelectContext(context));
    EXPECT_TRUE(Script::ExposeLocal(person, "Me"));
    ASSERT_TRUE(Scripting::RestoreMainContext());
  }
  EXPECT_EQ(ProbeIn(StateOf(a), "Me"), &anna);
  EXPECT_EQ(ProbeIn(StateOf(b), "Me"), &bert);
  EXPECT_EQ(ProbeIn(Script::GetMainState(), "Me"), nullptr);
  EXPECT_EQ(Script::RegistrySize(), 0u);  // a person is never shared
  // A later context gets no "Me" either.
  EXPECT_EQ(ProbeIn(StateOf(Scripting::AllocateContext()), "Me"), nullptr);
}

TEST_F(ScriptRegistry, PushAndAssignGoByTheHeldType) {
  Probe probe;
  lua_State* state = Script::GetMainState();
  // The checks compare against this height instead of zero, so they hold whatever the host has
  // left on the stack.
  const int top = lua_gettop(state);

  // Types never exposed have no functions: nothing happens.
  Script::RegistryPush(state, boost::any(&probe));
  EXPECT_EQ(lua_gettop(state), top);
  Script::RegistryAssign(luabind::globals(state), "Unknown", boost::any(42));
  EXPECT_EQ(HostTest::Global(state, "Unknown"), "nil");

  // Exposing an object makes its pointer type known to the registry. The same RegistryPush call
  // that did nothing above now leaves exactly one value.
  ASSERT_TRUE(Script::ExposeShared("Probe", &probe));
  Script::RegistryPush(state, boost::any(&probe));
  ASSERT_EQ(lua_gettop(state), top + 1);
  // from_stack reads the value without removing it, so the pop that follows is what brings the
  // stack back to its old height.
  EXPECT_EQ(luabind::object_cast<Probe*>(luabind::object(luabind::from_stack(state, -1))), &probe);
  lua_pop(state, 1);

  // "Other" was never exposed under that name; the assignment works because the type held in the
  // any, Probe*, is known by now.
  Script::RegistryAssign(luabind::globals(state), "Other", boost::any(&probe));
  EXPECT_EQ(ProbeIn(state, "Other"), &probe);
}

TEST_F(ScriptRegistry, ScriptsCallIntoExposedObjectsWithoutOwningThem) {
  Probe map;
  ASSERT_TRUE(Script::ExposeShared(Script::gMapName, &map));
  // Clearing the global drops the main state's reference, and the full collection then finalises
  // the userdata while the object is still alive on the C++ stack.
  const int slot = Load("gc.lua", "Map = nil\ncollectgarbage('collect')");
  ASSERT_TRUE(Scripting::RunScript("gc", slot));
  // ASan reports a delete of the stack object here if the state owned it.
  Script::ShutDown();
  ASSERT_TRUE(Script::Initialize());
}

TEST(NarrowString, ConvertsToUtf8AndStopsWhereConversionEnds) {
  struct Case {
    std::u16string wide;
    std::string narrow;
  };
  // The split literal keeps the hex escape \x9F from swallowing the "e". U+1F600 is a surrogate
  // pair in UTF-16 and four bytes in UTF-8. The explicit length 5 keeps the embedded zero in the
  // input, and the result stops before it: "ab". An unpaired surrogate, high or low, ends the
  // result in the same way, so the "x" after 0xD800 is dropped.
  const Case cases[] = {
      {u"", ""},
      {u"eng", "eng"},
      {u"Gr\u00fc\u00dfe", "Gr\xC3\xBC\xC3\x9F" "e"},
      {u"\U0001F600!", "\xF0\x9F\x98\x80!"},
      {std::u16string(u"ab\0cd", 5), "ab"},
      {std::u16string(u"ok") + char16_t(0xD800) + u"x", "ok"},
      {std::u16string(u"ok") + char16_t(0xDC00), "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(NarrowString(c.wide), c.narrow) << c.narrow;
}
