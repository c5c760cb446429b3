// The Lua host: one main state, up to 175 private contexts (one per person with
// a script and one for the level script) and a repository of 175 loaded script
// texts that every context may run. All of it is process-wide state used on the
// game thread only.
#pragma once

#include <string>

struct lua_State;

namespace Script {

constexpr int kMaxContexts = 175;
constexpr int kMaxScripts = 175;

// Shuts any running host down, then opens a new main state with the standard
// libraries and the script interface. False (and logged) when no state opens.
bool Initialize();
// Frees every context, the main state and every script still loaded.
void ShutDown();
// The main state, null while scripting is off.
lua_State* GetMainState();

}  // namespace Script

namespace Scripting {

// The state RunScript, CallFunction and Script::ExposeCharacter act on: the
// main state or the selected context; null while scripting is off.
lua_State* GetCurrentState();

// Repository. Slots are 0..174; -1 means none.
int LoadScript(const std::u16string& path, bool raw);
int LoadScriptFromArchive(const std::u16string& archive, const std::u16string& entry, bool raw);
// Slot of a person's script, loading "data/script/person/<id>.lua" on first use.
int GetScriptById(const std::u16string& id);
void UnloadScript(int slot);
void UnloadAllScripts();
// The text of a slot filled by SetScriptText; null for a file-loaded slot.
const char* GetScriptText(int slot);
bool SetScriptText(int slot, const char* text);
// Runs a slot in the current state; a Lua error is logged under the label and
// gives false. A slot loaded from a file runs under the chunk name "@<file>",
// so Lua's reports name the file and line.
bool RunScript(std::string label, int slot);

// Contexts. Handles are 0..174; -1 means none.
int AllocateContext();
void FreeContext(int handle);
void FreeAllContexts();
// Makes a context current and remembers the state it replaces; selections
// nest, each RestoreMainContext goes back one level.
bool SelectContext(int handle);
bool RestoreMainContext();

// Calls the global function `name` of the current state without arguments;
// a failure is logged as label + name and gives false.
// Failures of RunScript and CallFunction are error entries. The same report
// from the same label again is counted, not logged; the count is logged when
// that label fails differently or works again, and at ShutDown.
bool CallFunction(std::string label, const std::string& name);
// Logs the error value on top of the state's stack and pops it (one error entry).
void ReportScriptError(std::string label, lua_State* state);

}  // namespace Scripting

// Opens base (with coroutine), io (with os), string, math and table in a state.
void OpenScriptLibraries(lua_State* state);
