// Registration of the script interface into one Lua state.
#pragma once

struct lua_State;

// Opens the binding library for the state and registers every script class and
// the global DebugPrint. Runs once per state; always true.
bool RegisterScriptAPI(lua_State* state);

// The class "Me" (script/me_api.cpp); part of RegisterScriptAPI.
void RegisterMeClass(lua_State* state);
