#include "script/script_api.h"

#include <luabind/luabind.hpp>

#include "app/shell/process.h"
#include "script/behavior.h"
#include "script/registry.h"

bool RegisterScriptAPI(lua_State* state) {
  using namespace luabind;
  open(state);

  // Each class is one statement, in this order: "Map", "Story", "MapScroller",
  // "Me", "Behavior", "Timer", then the global DebugPrint. A class's block
  // comes here when the class exists, under the name constant of
  // script/registry.h where it has one.

  module(state)[class_<Conditions::Behavior>("Behavior")];

  module(state)[class_<nUtil::cTimer>("Timer")
                    .def(constructor<>())
                    .def("Start", &nUtil::cTimer::Start)
                    .def("Stop", &nUtil::cTimer::Stop)
                    .def("Elapsed", &nUtil::cTimer::Elapsed)];

  module(state)[def("DebugPrint", &DebugPrint)];
  return true;
}
